#pragma once
// The editors of the parameters that hold a code: choice lists, several choices at once, and
// check boxes for bit fields, with texts in the user's language. Each turns the row's value
// into a selection and the selection back into the value text that OK sends.

#include <QString>

#include <functional>
#include <optional>

namespace quex {

class EditorPanel;
class LinkContext;
class ParCatalogue;
class ParamsView;
class RadioGroup;
class TableViews;

class ChoiceEditors
{
public:
    ChoiceEditors(LinkContext& ctx, ParCatalogue& catalogue, EditorPanel& panel, ParamsView& view,
                  TableViews& views);

    /// Shows the editor of a number in the value; false when the number has no such editor.
    /// v is empty when the value is not a whole number: nothing is selected or checked.
    bool open(int number, std::optional<int> v);
    /// The value text of the open editor.
    QString value(int number) const;
    /// Work after OK that only some editors have (the interface flag of P1017, the list place).
    void afterOk(int number, const QString& value);

    /// The shown control gets the focus, the confirm panel shows and the window is locked.
    void setInit(std::function<void(bool choice)> init) { init_ = std::move(init); }
    /// Selects a row of the table (the mask editors after rebuilding the full view).
    void setSelectRow(std::function<void(int row)> select) { selectRow_ = std::move(select); }

    /// The row's value as a whole number; empty when it is not one.
    static std::optional<int> wholeNumber(const QString& text);

private:
    bool openSignedFamily(int number, std::optional<int> v);
    bool openOwnMapping(int number, std::optional<int> v);
    bool openPlain(int number, std::optional<int> v);
    bool openMulti(int number, std::optional<int> v);
    bool openBits(int number, std::optional<int> v);
    void openP1038(std::optional<int> v);
    void showList(int number, int title, int hint, const QStringList& entries, int helpContext);
    QString text(int n) const;

    LinkContext& ctx_;
    ParCatalogue& catalogue_;
    EditorPanel& panel_;
    ParamsView& view_;
    TableViews& views_;
    std::function<void(bool)> init_;
    std::function<void(int)> selectRow_;
    bool p1038Open_ = false;
    int coveredEntry_ = -1; // the choice-list entry a strip covers, -1 for none
};

} // namespace quex
