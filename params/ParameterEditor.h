#pragma once
// The frame shared by all parameter editors: choosing a row opens the editor that suits the
// parameter (a value box, a choice or bit-field editor, or none), OK stores the new value in
// the catalogue and the table and writes it into the drive, Cancel closes without a trace. A
// value the drive refuses is put back into the table once the user confirmed the notice.

#include <QObject>
#include <QString>

#include <functional>

namespace quex {

class ChoiceEditors;
class EditorPanel;
class LinkContext;
class ParCatalogue;
class ParameterGridCells;
class ParamsView;

class ParameterEditor
{
public:
    ParameterEditor(LinkContext& ctx, ParCatalogue& catalogue, ParameterGridCells& grid, ParamsView& view,
                    EditorPanel& panel, ChoiceEditors& choices);

    /// A click on a cell of the table: the editor of the current row's parameter.
    void chooseRow();
    void ok();
    void cancel();
    /// Enter in the value box is OK and Escape is Cancel, except while the terminal is open.
    void valueBoxKey(bool enter);
    /// Enter on the table: the current row's value is sent again.
    void enterOnTable();

    /// The drive answered the single write with a drive message (the editor hears it from
    /// the link; public for the views that show the notice without a link).
    void valueRefused() { Wert_abgelehnt = true; }
    /// The user confirmed the drive's notice: a refused value is put back into the table.
    void noticeConfirmed();
    /// Asked before a confirmed value goes to the drive: runs change once what the drive holds
    /// is kept (or the user chose to go on without); never calling it leaves the table as it was.
    using BeforeChange = std::function<void(const QString& reason, std::function<void()> change)>;
    void setBeforeChange(BeforeChange fn) { beforeChange_ = std::move(fn); }

    void init_parameter_aendern(bool choice);
    void Window_enable(bool enabled);

    bool isOpen() const { return open_; }

    QString Vorheriger_Wert;
    bool Wert_abgelehnt = false;

private:
    void close();
    void send(const QString& editedName, int number, const QString& value);
    BeforeChange beforeChange_;
    QString currentName() const;

    LinkContext& ctx_;
    ParCatalogue& catalogue_;
    ParameterGridCells& grid_;
    ParamsView& view_;
    EditorPanel& panel_;
    ChoiceEditors& choices_;
    bool open_ = false;
    bool numeric_ = false;
    bool choiceList_ = false; // the open editor is a choice list
    // The open editor and the last value written belong to a parameter, not to a row: a view
    // or language switch or a new read meanwhile puts other parameters in the rows.
    QString editedName_; // the parameter's name as the table showed it
    QString writtenName_; // the parameter of the last value written, put back when refused
    /// The row that shows the parameter now, or -1 when the view does not show it.
    int rowOf(const QString& name) const;
    QObject linkEvents_; // scope of the link-event subscriptions
};

/// Parameters edited in the value box.
bool isNumericParameter(int number);
/// Parameters whose value Enter on the table sends again.
bool isResendParameter(int number);

} // namespace quex
