/*
 * Carries one parameter edit from the click on a row to the command on the line, and takes it back
 * when the drive refuses it. The chosen row's number decides between a help page only, the value
 * box, the factory reset questions and the choice editors. While an editor is open the table's
 * controls are locked; OK takes the value, closes the editor and only then stores and sends it, at
 * once or when the hook set by setBeforeChange lets it. The previous value and the written name
 * are kept so that the link's two events, refusal and then confirmation, can restore the table and
 * the catalogue.
 */
#include "params/ParameterEditor.h"

#include "base/Cp1252.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "params/ChoiceEditors.h"
#include "params/EditorPanel.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParameterNames.h"
#include "params/ParamsView.h"
#include "params/RadioGroup.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

namespace quex {

namespace {

using Cells = ParameterGridCells;

// Both ends belong to the range, so {47, 47} is the single number 47.
struct Range
{
    int first, last;
};

bool inRanges(int n, std::initializer_list<Range> ranges)
{
    for (const Range& r : ranges)
        if (n >= r.first && n <= r.last)
            return true;
    return false;
}

// Choosing one of these sets the help page and opens no editor. 0 is also what a name without a
// number gives.
bool isShownOnly(int n)
{
    return n == 0 || n == 11 || n == 12 || n == 336 || n == 403 || n == 1013;
}

} // namespace

// chooseRow() tests isShownOnly() first; a number that is neither there nor here goes on to the
// factory reset check and then to the choice editors.
bool isNumericParameter(int n)
{
    return inRanges(n, {{41, 42},     {47, 47},     {51, 51},     {91, 91},     {100, 103},   {108, 108},
                        {121, 123},   {138, 138},   {1002, 1003}, {1005, 1008}, {1010, 1010}, {1012, 1012},
                        {1018, 1020}, {1024, 1024}, {1026, 1026}, {1030, 1030}, {1037, 1037}, {1039, 1041},
                        {1044, 1044}, {1054, 1055}, {1059, 1059}, {1080, 1091}, {1096, 1096}, {1135, 1135},
                        {1138, 1139}, {1144, 1145}, {1148, 1148}, {1153, 1153}, {1155, 1155}, {1159, 1159},
                        {1161, 1161}, {1163, 1163}, {1166, 1166}, {1168, 1168}, {1171, 1171}});
}

// Kept apart from the value box list because the two differ in both directions: 1002 has a value
// box but is not sent again, while 1060 is sent again but has no value box.
bool isResendParameter(int n)
{
    return inRanges(n, {{41, 42},     {47, 47},     {51, 51},     {91, 91},     {100, 103},   {108, 108},
                        {121, 123},   {138, 138},   {1003, 1003}, {1005, 1008}, {1010, 1010}, {1012, 1012},
                        {1018, 1020}, {1024, 1024}, {1026, 1026}, {1030, 1030}, {1037, 1037}, {1039, 1041},
                        {1044, 1044}, {1054, 1055}, {1059, 1068}, {1070, 1073}, {1144, 1145}, {1148, 1148},
                        {1153, 1153}, {1155, 1155}, {1159, 1159}, {1161, 1161}, {1163, 1163}, {1166, 1166},
                        {1168, 1168}, {1171, 1171}});
}

ParameterEditor::ParameterEditor(LinkContext& ctx, ParCatalogue& catalogue, ParameterGridCells& grid,
                                 ParamsView& view, EditorPanel& panel, ChoiceEditors& choices)
    : ctx_(ctx), catalogue_(catalogue), grid_(grid), view_(view), panel_(panel), choices_(choices)
{
    // The choice editors call back here to show their widgets, so that the lock and the state
    // flags are set in one place for them.
    choices_.setInit([this](bool choice) { init_parameter_aendern(choice); });
    // Only a message that answers a ParameterWrite marks the value as refused. Messages without a
    // command, or to commands sent as Plain, leave the table alone. linkEvents_ as context ends
    // the subscription together with the editor.
    QObject::connect(&ctx.events, &LinkEvents::driveMessage, &linkEvents_,
                     [this](const QByteArray&, const Senden_Zeichenliste* head) {
                         if (head && head->Kommandoart == CommandKind::ParameterWrite)
                             valueRefused();
                     });
    QObject::connect(&ctx.events, &LinkEvents::driveMessageConfirmed, &linkEvents_,
                     [this] { noticeConfirmed(); });
}

// Both names go through Parameter_wert_check before they are compared, so a parameter is found
// whichever of its spellings the table shows. The search starts at row 1, and callers test for row
// >= 1 before they touch a cell.
int ParameterEditor::rowOf(const QString& name) const
{
    QString wanted = name;
    Parameter_wert_check(wanted);
    for (int row = 1; row < grid_.rowCount(); ++row) {
        QString shown = grid_.cell(row, Cells::NameColumn);
        Parameter_wert_check(shown);
        if (shown == wanted)
            return row;
    }
    return -1;
}

QString ParameterEditor::currentName() const
{
    return grid_.cell(grid_.currentRow(), Cells::NameColumn);
}

void ParameterEditor::Window_enable(bool enabled)
{
    view_.setParameterControlsEnabled(enabled);
}

// Called through the choice editors' callback once one of them opens. choice picks the list or the
// check group and is remembered for ok(), which checks for a missing selection only with the list.
// Clearing numeric_ makes ok() take the value from the choice editors instead of the value box.
void ParameterEditor::init_parameter_aendern(bool choice)
{
    RadioGroup* list = panel_.choiceList();
    QWidget* shown = choice ? static_cast<QWidget*>(list) : panel_.checkGroup();
    shown->show();
    shown->raise();
    // Only the left edge and the width are put back to the panel's constants; the top and the
    // height stay as they were set before.
    list->setGeometry(EditorPanel::kChoiceList.x(), list->y(), EditorPanel::kChoiceList.width(),
                      list->height());
    shown->setFocus();
    panel_.confirmPanel()->show();
    panel_.okButton()->show();
    panel_.cancelButton()->show();
    panel_.okButton()->raise();
    panel_.cancelButton()->raise();
    Window_enable(false);
    open_ = true;
    numeric_ = false;
    choiceList_ = choice;
}

void ParameterEditor::chooseRow()
{
    if (open_)
        return; // the table is locked while an editor is open
    QString name = currentName();
    const bool editable =
        name.startsWith(u'P') || name == u"V" || name == u"W" || name == u"A" || name == u"B";
    // Rows that cannot be edited open nothing; a name beginning with R, D or O only moves the
    // table's help page, for example to 1080 for R.
    if (!editable) {
        static const std::initializer_list<std::pair<char16_t, int>> byLetter = {
            {u'R', 1080}, {u'D', 1100}, {u'O', 1201}};
        for (const auto& [letter, context] : byLetter)
            if (name.startsWith(QChar(letter)))
                view_.setTableHelpContext(context);
        return;
    }
    panel_.placeStandard();
    // The editor stays bound to this parameter, whatever the table shows meanwhile.
    editedName_ = name;
    Parameter_wert_check(name);
    const int number = name.mid(1).toInt(); // 0 when it is not a number: no editor
    catalogue_.Aktueller_Parameter = number;
    view_.setMainHelpContext(number);
    view_.setTableHelpContext(number);
    const QString value = grid_.cell(grid_.currentRow(), Cells::ValueColumn);

    if (isShownOnly(number)) {
        // The main help page differs from the number in two cases: 0 shows 1000, and 12 shares
        // page 11.
        view_.setMainHelpContext(number == 0 ? 1000 : (number == 11 || number == 12) ? 11 : number);
        return;
    }
    if (isNumericParameter(number)) {
        panel_.valueEdit()->setText(value);
        panel_.valueBox()->show();
        panel_.valueBox()->raise();
        panel_.confirmPanel()->show();
        panel_.okButton()->show();
        panel_.cancelButton()->show();
        Window_enable(false);
        panel_.valueEdit()->setFocus();
        if (number == 1148)
            view_.setMainHelpContext(number);
        open_ = true;
        numeric_ = true;
        return;
    }
    // No editor opens here, so open_ stays false and the table stays usable. The warning appears
    // only after the question was accepted, and both must be accepted before the command is sent.
    // As a Plain command its refusal does not trigger the restoring of a value.
    if (number == 1004) {
        if (ctx_.mode.terminalOpen())
            return;
        if (view_.confirm(ctx_.text(Text::FactoryResetQuestion))
            && view_.warnOkCancel(ctx_.text(Text::FactoryResetWarning)))
            ctx_.send("P1004=3", CommandKind::Plain);
        return;
    }
    choices_.open(number, ChoiceEditors::wholeNumber(value));
}

// Undoes the lock set on opening. It must run on every way out of an open editor, otherwise
// chooseRow() would keep returning early.
void ParameterEditor::close()
{
    view_.setMainHelpContext(1);
    panel_.closeAll();
    Window_enable(true);
    open_ = false;
}

// The value is read before afterOk() and close() end the editor. Name, number and value are then
// passed on as copies, because the hook may run the change later, when another row may already
// have been chosen, or not at all.
void ParameterEditor::ok()
{
    if (!open_)
        return;
    const int number = catalogue_.Aktueller_Parameter;
    if (!numeric_ && choiceList_ && panel_.choiceList()->itemIndex() < 0) {
        // Nothing chosen: "-1" would be sent, a valid value for signed parameters.
        view_.warnNothingChosen(ctx_.texts.Sprachindex() == 2
                                    ? QStringLiteral("Please choose a value; nothing was sent.")
                                    : QStringLiteral("Bitte einen Wert wählen; es wurde nichts gesendet."));
        return;
    }
    const QString value = numeric_ ? panel_.valueEdit()->text() : choices_.value(number);
    choices_.afterOk(number, value);
    close();

    QString name = editedName_;
    Parameter_wert_check(name);
    if (name.mid(1).isEmpty())
        return; // never a command without a parameter name
    if (!beforeChange_) {
        send(editedName_, number, value);
        return;
    }
    // The table takes the value only when it goes out.
    beforeChange_(QStringLiteral("edit"),
                  [this, edited = editedName_, number, value] { send(edited, number, value); });
}

void ParameterEditor::send(const QString& editedName, int number, const QString& value)
{
    QString name = editedName;
    Parameter_wert_check(name);
    const QString numberText = name.mid(1);
    editedName_ = editedName;
    // The value the parameter held before, from its own row wherever that is now.
    const int row = rowOf(editedName_);
    // Must be read before the catalogue and the cell take the new value. With "100" in the table
    // and "120" entered, "100" is kept here and comes back if the drive refuses.
    Vorheriger_Wert = row >= 1 ? grid_.cell(row, Cells::ValueColumn) : catalogue_.valueOf(editedName_);
    // One datum, whatever the language of its texts.
    catalogue_.setValueOf(editedName_, value);
    writtenName_ = editedName_;
    if (row >= 1)
        grid_.setCell(row, Cells::ValueColumn, value);

    // Sent as Plain, so that a refusal of this extra command is not mistaken for a refusal of the
    // value being written.
    if (number == 1152)
        ctx_.send("P1053=0", CommandKind::Plain);
    // The name without its first letter is put behind "P": P47 with the value 120 goes out as
    // "P47=120". The kind ParameterWrite is what the refusal handler in the constructor looks for.
    ctx_.send("P" + toCp1252(numberText) + "=" + toCp1252(value), CommandKind::ParameterWrite);
}

void ParameterEditor::cancel()
{
    if (open_)
        choices_.afterOk(0, QString()); // nothing of the editor survives its closing
    close();
}

void ParameterEditor::valueBoxKey(bool enter)
{
    if (ctx_.mode.terminalOpen())
        return;
    if (enter)
        ok();
    else
        cancel();
}

// Nothing is sent unless the link is up, the port is open and the row has a value. The command
// goes out as Plain: the table's value is not changed here, so there is no earlier one to restore
// on refusal.
void ParameterEditor::enterOnTable()
{
    const QString value = grid_.cell(grid_.currentRow(), Cells::ValueColumn);
    QString name = currentName();
    if (!ctx_.Verbunden || !ctx_.Serial1.Active() || value.isEmpty() || name == u"P0")
        return;
    if (!(name.startsWith(u'P') || name == u"A" || name == u"V" || name == u"W"))
        return;
    Parameter_wert_check(name);
    bool isNumber = false;
    const int number = name.mid(1).toInt(&isNumber);
    if (!isNumber || !isResendParameter(number))
        return;
    ctx_.send(toCp1252(name) + "=" + toCp1252(value), CommandKind::Plain);
}

// Runs for every confirmed drive message; the flag singles out those that follow a refused write,
// and clearing it keeps the next confirmation from restoring again. The row is looked up anew by
// name, and the catalogue is corrected even when the view no longer shows the parameter.
void ParameterEditor::noticeConfirmed()
{
    if (!Wert_abgelehnt)
        return;
    // The drive kept its value: the table and the catalogue (and so a file saved next) say so.
    if (const int row = rowOf(writtenName_); row >= 1)
        grid_.setCell(row, Cells::ValueColumn, Vorheriger_Wert);
    catalogue_.setValueOf(writtenName_, Vorheriger_Wert);
    Wert_abgelehnt = false;
}

} // namespace quex
