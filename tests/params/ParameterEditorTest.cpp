// The parameter editor on its widgets: which editor a row opens, how values map onto choices
// and check boxes, and what OK, Cancel, Enter and Escape send.

#include "FakeParamsView.h"
#include "link/LinkFixture.h"
#include "params/ParCatalogue.h"
#include "params/ParameterTable.h"
#include "params/ParamsFeature.h"
#include "params/RadioGroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace quex;
using paramstest::FakeParamsView;
using C = ParameterGridCells;

namespace {

// sendEvent delivers at once and straight to the widget, so no focus or visible window is needed,
// and the event may live on the stack. Only the press is sent, no release.
void press(QWidget* w, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A connected drive with address 1 and the editor on real widgets. The feature holds on to the
// members declared before it, so it has to stay last: it is built after them and destroyed before
// them.
struct EditorRig
{
    EditorRig()
    {
        link.port.active = true;
        // This address is the "1" in the "#1" that begins each expected command.
        link.ctx().Antriebsadresse = "1";
        link.ctx().Verbunden = true;
        table.setRowCount(3);
        // Sixteen names, one for each check box of a 16-bit value; box n carries the name n + 1.
        for (int n = 1; n <= 16; ++n)
            catalogue.addBitname(QStringLiteral("B%1").arg(n));
        feature.views().Bitmaskenzeilen_erfasst = true; // as after a read
    }
    /// Puts a row with this name and value and chooses it.
    void choose(const QString& name, const QString& value)
    {
        link.link.queue().drop(); // the previous write is answered
        table.setCell(1, C::NameColumn, name);
        table.setCell(1, C::ValueColumn, value);
        table.selectRow(1);
        feature.editor().chooseRow();
    }
    RadioGroup* list() { return feature.panel().choiceList(); }
    // Gives the lines written since the previous call, as the tests with several writes rely on.
    // Keep the result in a variable if it is needed twice.
    QByteArrayList sent() { return link.writtenLines(); }

    linktest::LinkRig link;
    ParCatalogue catalogue;
    ParameterTable table;
    FakeParamsView view;
    QWidget area;
    ParamsFeature feature{link.ctx(), link.link.dispatcher(), catalogue, table, view, &area};
};

// One way through a choice editor: open it with a value, check the index shown, pick an index,
// press OK. The case {"P1036", "2", 2, 5, "0"} shows index 2 for the value 2 and sends 0 once
// index 5 is picked.
struct ChoiceCase
{
    const char* name;
    const char* value;
    int selected; // index shown, -1 none
    int pick; // index chosen before OK
    const char* sends; // nullptr: nothing may be sent
};

class ChoiceMapping : public ::testing::TestWithParam<ChoiceCase>
{};

TEST_P(ChoiceMapping, ValueSelectsAndSelectionSends)
{
    const ChoiceCase& c = GetParam();
    EditorRig rig;
    rig.choose(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
    // An editor that did not open would make the index checks below meaningless, so the test ends
    // here.
    ASSERT_TRUE(rig.feature.editor().isOpen());
    EXPECT_EQ(rig.list()->itemIndex(), c.selected);
    // An index of -1 clears the selection, which is how the case without a command is made.
    rig.list()->setItemIndex(c.pick);
    rig.feature.editor().ok();
    const QByteArrayList sent = rig.sent();
    if (!c.sends) {
        EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').constData();
        return;
    }
    ASSERT_FALSE(sent.isEmpty());
    QString name = QString::fromLatin1(c.name);
    // The command takes the name only up to its first blank: "P1201 (O1)" with the choice 0 is
    // sent as "#1P1201=0". Only the last line written is compared.
    EXPECT_EQ(sent.last(), "#1" + name.section(u' ', 0, 0).toLatin1() + "=" + c.sends);
}

// Index and value are often different numbers: in P1036 the value -3 sits at index 8, and in P1034
// index 0 sends 1. A value outside the list either falls back on an entry, as 5 in P44 shows index
// 2 and sends 2, or selects nothing, as 0 in P1045 does.
INSTANTIATE_TEST_SUITE_P(
    Editors, ChoiceMapping,
    ::testing::Values(ChoiceCase{"P1036", "-3", 8, 8, "-3"}, ChoiceCase{"P1036", "2", 2, 5, "0"},
                      ChoiceCase{"P1160", "-8", 17, 17, "-8"}, ChoiceCase{"P1025", "-2", 10, 3, "3"},
                      ChoiceCase{"P44", "66", 3, 3, "66"}, ChoiceCase{"P44", "5", 2, 2, "2"},
                      ChoiceCase{"P1034", "12", 7, 0, "1"}, ChoiceCase{"P1045", "9", 8, 8, "9"},
                      ChoiceCase{"P1045", "0", -1, 0, "1"},
                      ChoiceCase{"P1014", "3", 3, -1, nullptr}, // nothing chosen
                      ChoiceCase{"P1014", "x1", -1, 1, "1"}, // not a whole number: no entry
                      ChoiceCase{"P1201 (O1)", "1", 1, 0, "0"}));

TEST(ParameterEditor, ListLabelsComeFromTheTexts)
{
    EditorRig rig;
    // The texts have to be there before the row is chosen, since the labels are made up when the
    // editor opens.
    rig.link.texts.append(1, 131, QStringLiteral("keine"));
    rig.link.texts.append(1, 133, QStringLiteral("aus"));
    rig.choose(QStringLiteral("P1036"), QStringLiteral("-3"));
    EXPECT_EQ(rig.list()->count(), 10);
    EXPECT_EQ(rig.list()->itemText(5), QStringLiteral("keine"));
    // Index 8 stands for -3, so its label joins "O3" with the text for off.
    EXPECT_EQ(rig.list()->itemText(8), QStringLiteral("O3: aus"));
    // isHidden is asked rather than isVisible, because the surrounding area is never shown and
    // isVisible would be false for each control in it.
    EXPECT_FALSE(rig.feature.panel().strip(0)->isHidden());
}

TEST(ParameterEditor, BitFieldsCheckTheBitsAndSendTheirSum)
{
    EditorRig rig;
    // 32768 is bit 15 alone, so only the last of the sixteen boxes is checked. Adding box 0 makes
    // 32769.
    rig.choose(QStringLiteral("P1060"), QStringLiteral("32768"));
    EditorPanel& p = rig.feature.panel();
    EXPECT_EQ(p.checkedBits(), 32768);
    EXPECT_EQ(p.checkBox(15)->text(), QStringLiteral("B16"));
    EXPECT_FALSE(p.checkBox(15)->isHidden());
    p.checkBox(0)->setChecked(true);
    rig.feature.editor().ok();
    EXPECT_EQ(rig.sent().last(), "#1P1060=32769");
    EXPECT_TRUE(p.checkBox(15)->isHidden()); // closing hides the second column

    // 255 has bits 0 to 7 set, but this editor offers only boxes 0 to 5. The sum sent back is
    // therefore 63; bits 6 and 7 are lost on OK.
    rig.choose(QStringLiteral("P1011"), QStringLiteral("255"));
    EXPECT_TRUE(p.checkBox(6)->isHidden()); // boxes the editor does not label
    rig.feature.editor().ok();
    EXPECT_EQ(rig.sent().last(), "#1P1011=63");
}

// Boxes 0 to 2 exclude each other: while one is checked, the other two are disabled. Box 1 counts
// 1 and box 2 counts 2, while boxes 3 and 4 add 4 and 8 on their own. Moving from box 1 to box 2
// thus turns 13 into 14.
TEST(ParameterEditor, P1038KeepsItsTrioExclusive)
{
    EditorRig rig;
    rig.choose(QStringLiteral("P1038"), QStringLiteral("13"));
    EditorPanel& p = rig.feature.panel();
    EXPECT_TRUE(p.checkBox(1)->isChecked());
    EXPECT_TRUE(p.checkBox(3)->isChecked());
    EXPECT_TRUE(p.checkBox(4)->isChecked()); // 13 = trio 1 + 4 + 8
    EXPECT_FALSE(p.checkBox(0)->isEnabled());
    EXPECT_FALSE(p.checkBox(2)->isEnabled());
    // click acts like the user's mouse and does nothing on a disabled box, so the later click on
    // box 2 works only because this one has enabled it again.
    p.checkBox(1)->click(); // unchecking enables the other two
    EXPECT_TRUE(p.checkBox(0)->isEnabled());
    p.checkBox(2)->click();
    EXPECT_FALSE(p.checkBox(1)->isEnabled());
    rig.feature.editor().ok();
    EXPECT_EQ(rig.sent().last(), "#1P1038=14");
    // The boxes are shared by the editors, so closing has to enable them for the next one.
    EXPECT_TRUE(p.checkBox(1)->isEnabled());
}

// Each bit has its own group with index 0 for clear and 1 for set. In P147 the list shows bit 2,
// extra group 0 bit 0 and extra group 7 bit 8: 260 is 256 + 4, and setting bit 0 gives 261. In
// P1140 the list shows bit 1 and extra group 0 bit 0, so 2 becomes 3.
TEST(ParameterEditor, P147AndP1140ShowOneChoicePerBit)
{
    EditorRig rig;
    rig.choose(QStringLiteral("P147"), QStringLiteral("260")); // bits 2 and 8
    EditorPanel& p = rig.feature.panel();
    EXPECT_EQ(rig.list()->itemIndex(), 1);
    EXPECT_EQ(p.extraGroup(7)->itemIndex(), 1); // bit 8
    EXPECT_EQ(p.extraGroup(0)->itemIndex(), 0);
    p.extraGroup(0)->setItemIndex(1);
    rig.feature.editor().ok();
    EXPECT_EQ(rig.sent().last(), "#1P147=261");
    EXPECT_TRUE(p.extraGroup(7)->isHidden());
    // Closing also empties the groups; entries left behind would mix with those of the next editor
    // that uses them.
    EXPECT_EQ(p.extraGroup(7)->count(), 0);

    rig.choose(QStringLiteral("P1140"), QStringLiteral("2"));
    EXPECT_EQ(p.extraGroup(0)->itemIndex(), 0);
    EXPECT_EQ(rig.list()->itemIndex(), 1);
    p.extraGroup(0)->setItemIndex(1);
    rig.feature.editor().ok();
    EXPECT_EQ(rig.sent().last(), "#1P1140=3");
}

// The editors place themselves around their texts: the strip lies on the repeated "none"
// wherever the list put it, a bit name too long for its column is cut with the whole name on
// its pointer, and the confirm panel lies below every control of the open editor.
TEST(ParameterEditor, EditorsMakeRoomForTheirTextsAndKeepClearOfTheConfirmPanel)
{
    EditorRig rig;
    rig.link.texts.append(1, 131, QStringLiteral("keine"));
    // Long labels make the layout depend on the width of its texts.
    for (int e : {329, 330, 331, 332})
        rig.link.texts.append(1, e, QStringLiteral("aus bei Fahrtbeginn und Fahrtende"));
    EditorPanel& p = rig.feature.panel();
    // Hidden controls are left out, as their last position means nothing. The rectangles can be
    // compared only while the controls share a parent, because geometry is relative to it.
    const auto clearOfPanel = [&p](const char* what) {
        const QRect panel = p.confirmPanel()->geometry();
        for (QWidget* w : std::initializer_list<QWidget*>{p.choiceList(), p.checkGroup()}) {
            if (!w->isHidden()) {
                EXPECT_FALSE(w->geometry().intersects(panel)) << what << " " << w->objectName().toStdString();
            }
        }
        for (int g = 0; g < EditorPanel::kExtraGroups; ++g) {
            if (!p.extraGroup(g)->isHidden()) {
                EXPECT_FALSE(p.extraGroup(g)->geometry().intersects(panel)) << what << " group " << g;
            }
        }
        // The panel moves down to clear the controls, but not below this limit.
        EXPECT_LE(p.confirmPanel()->y(), EditorPanel::kLowestPanelTop) << what;
    };
    struct Covered
    {
        const char* name;
        int entry;
    };
    // The number is the index of the "none" entry in that editor's list, the one the strip has to
    // cover.
    for (const Covered c : {Covered{"P1036", 5}, Covered{"P1025", 8}, Covered{"P1160", 9}}) {
        rig.choose(QString::fromLatin1(c.name), QStringLiteral("0"));
        const QRadioButton* head = rig.list()->button(c.entry);
        EXPECT_EQ(head->text(), QStringLiteral("keine"));
        EXPECT_TRUE(rig.list()->contentsRect().contains(head->geometry()))
            << c.name; // laid out, below the caption
        // The button's position is relative to the list and the strip's to the list's parent, so
        // the list's position is added before comparing.
        EXPECT_EQ(p.strip(0)->geometry(), head->geometry().translated(rig.list()->pos())) << c.name;
        EXPECT_FALSE(p.strip(0)->isHidden());
        clearOfPanel(c.name);
        rig.feature.editor().cancel();
    }

    rig.choose(QStringLiteral("P1060"), QStringLiteral("0"));
    QCheckBox* box = p.checkBox(0);
    EXPECT_EQ(box->text(), QStringLiteral("B1")); // short names stay whole
    EXPECT_TRUE(box->toolTip().isEmpty());
    clearOfPanel("P1060");
    rig.feature.editor().cancel();

    // These rows open differently built editors on the same controls; cancelling after each one
    // makes the next start from a closed editor.
    for (const char* name : {"P147", "P1140", "P1022", "P1011", "P1038", "P1053", "P1034"}) {
        rig.choose(QString::fromLatin1(name), QStringLiteral("0"));
        clearOfPanel(name);
        rig.feature.editor().cancel();
    }
}

TEST(ParameterEditor, ABitNameTooLongForItsColumnIsCutWithTheWholeNameOnItsPointer)
{
    EditorRig rig;
    const QString longName(ParCatalogue::kBitnameLength, u'W'); // as long as the drive may send
    // With the sixteen names of the rig gone, the long one becomes number 1 and so labels box 0.
    rig.catalogue.clearBitnamen();
    rig.catalogue.addBitname(longName);
    rig.choose(QStringLiteral("P1060"), QStringLiteral("1"));
    QCheckBox* box = rig.feature.panel().checkBox(0);
    EXPECT_EQ(box->toolTip(), longName);
    // The character is the ellipsis that marks a shortened text.
    EXPECT_TRUE(box->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(box->accessibleName(), longName);
    EXPECT_TRUE(box->isChecked());
    rig.feature.editor().ok();
    // Only the label is cut; the box still stands for bit 0, so the value 1 goes back unchanged.
    EXPECT_EQ(rig.sent().last(), "#1P1060=1");
}

TEST(ParameterEditor, ValueBoxOkWritesKind20AndShowsTheValue)
{
    EditorRig rig;
    // The catalogue entry has to carry the whole name with its suffix, or the value would not
    // reach it. The command on the line drops the suffix.
    rig.catalogue.setPar_Text(1, 1, ParCatalogue::Name, QStringLiteral("P47 (W)"));
    rig.choose(QStringLiteral("P47 (W)"), QStringLiteral("100"));
    EditorPanel& p = rig.feature.panel();
    EXPECT_EQ(p.valueEdit()->text(), QStringLiteral("100"));
    EXPECT_FALSE(rig.view.controlsEnabled);
    p.valueEdit()->setText(QStringLiteral("250"));
    press(p.valueEdit(), Qt::Key_Return);
    EXPECT_EQ(rig.sent(), QByteArrayList{"#1P47=250"});
    // No answer has arrived yet, so the command is still at the head of the queue.
    EXPECT_EQ(rig.link.link.queue().head()->Kommandoart, quex::CommandKind::ParameterWrite);
    EXPECT_EQ(rig.table.cell(1, C::ValueColumn), QStringLiteral("250"));
    EXPECT_EQ(rig.catalogue.Par_Text(1, 1, ParCatalogue::Wert), QStringLiteral("250"));
    // The value from before the change is kept, because a refusal by the drive has to bring it
    // back.
    EXPECT_EQ(rig.feature.editor().Vorheriger_Wert, QStringLiteral("100"));
    EXPECT_TRUE(rig.view.controlsEnabled);
    EXPECT_TRUE(p.valueBox()->isHidden());
}

TEST(ParameterEditor, EscapeAndCancelSendNothingAndKeepTheTable)
{
    EditorRig rig;
    rig.choose(QStringLiteral("P1019"), QStringLiteral("30"));
    rig.feature.panel().valueEdit()->setText(QStringLiteral("99"));
    press(rig.feature.panel().valueEdit(), Qt::Key_Escape);
    EXPECT_TRUE(rig.sent().isEmpty());
    EXPECT_FALSE(rig.feature.editor().isOpen());
    EXPECT_EQ(rig.table.cell(1, C::ValueColumn), QStringLiteral("30"));
    // While the terminal is open the keys do nothing.
    rig.link.ctx().mode.openTerminal();
    // The row still opens its editor with the terminal open; it is the Escape key that must have
    // no effect, so the editor stays open.
    rig.choose(QStringLiteral("P1019"), QStringLiteral("30"));
    press(rig.feature.panel().valueEdit(), Qt::Key_Escape);
    EXPECT_TRUE(rig.feature.editor().isOpen());
}

TEST(ParameterEditor, RowsWithoutEditor)
{
    EditorRig rig;
    for (const char* name : {"P336 (POS)", "P0", "P1028", "ADC", "Px"}) {
        rig.choose(QString::fromLatin1(name), QStringLiteral("1"));
        EXPECT_FALSE(rig.feature.editor().isOpen()) << name;
    }
    rig.choose(QStringLiteral("R3"), QString());
    EXPECT_EQ(rig.view.tableHelp, 1080);
    // P1004 asks twice; No sends nothing, Yes and OK reset the drive.
    rig.view.answerYes = false;
    // No ends the dialogue after the first question and Yes leads to the second, so the two runs
    // together ask three times. The value sent is 3, whatever the row shows.
    rig.choose(QStringLiteral("P1004"), QStringLiteral("0"));
    EXPECT_TRUE(rig.sent().isEmpty());
    rig.view.answerYes = true;
    rig.choose(QStringLiteral("P1004"), QStringLiteral("0"));
    EXPECT_EQ(rig.sent(), QByteArrayList{"#1P1004=3"});
    EXPECT_EQ(rig.view.questions, 3);
}

TEST(ParameterEditor, EnterOnTheTableResendsOnlyEditableNumbers)
{
    EditorRig rig;
    // Does not go through choose, which would open the editor. The queue is dropped after each
    // command so that the next one does not wait for an answer.
    const auto enterOn = [&rig](const char* name, const char* value) {
        rig.table.setCell(1, C::NameColumn, QString::fromLatin1(name));
        rig.table.setCell(1, C::ValueColumn, QString::fromLatin1(value));
        rig.table.selectRow(1);
        rig.feature.editor().enterOnTable();
        rig.link.link.queue().drop();
        return rig.sent();
    };
    EXPECT_EQ(enterOn("P91 (V)", "300"), QByteArrayList{"#1P91=300"});
    EXPECT_EQ(enterOn("P1065", "7"), QByteArrayList{"#1P1065=7"});
    // P1014 is set through a list of choices, so Enter on its row sends nothing although the value
    // is a number. An empty value and a missing connection block it as well.
    EXPECT_TRUE(enterOn("P1014", "2").isEmpty());
    EXPECT_TRUE(enterOn("P41", "").isEmpty());
    rig.link.ctx().Verbunden = false;
    EXPECT_TRUE(enterOn("P41", "5").isEmpty());
}

TEST(ParameterEditor, RefusedValueIsPutBackWhenTheNoticeIsConfirmed)
{
    EditorRig rig;
    rig.choose(QStringLiteral("P1019"), QStringLiteral("30"));
    rig.feature.panel().valueEdit()->setText(QStringLiteral("9999"));
    rig.feature.editor().ok();
    // A refusal alone changes nothing in the table: the rejected 9999 stays until the notice is
    // confirmed, which restores 30 and clears the flag.
    rig.feature.editor().valueRefused();
    EXPECT_EQ(rig.table.cell(1, C::ValueColumn), QStringLiteral("9999"));
    rig.feature.editor().noticeConfirmed();
    EXPECT_EQ(rig.table.cell(1, C::ValueColumn), QStringLiteral("30"));
    EXPECT_FALSE(rig.feature.editor().Wert_abgelehnt);
}

TEST(ParameterEditor, OkWritesTheRowTheEditorWasOpenedForInEveryLanguage)
{
    EditorRig rig;
    // Both parameters are known in both languages, so a value stored under the wrong entry or in
    // one language only would show.
    for (int lang = 1; lang <= 2; ++lang) {
        rig.catalogue.setPar_Text(lang, 1, ParCatalogue::Name, QStringLiteral("P1019"));
        rig.catalogue.setPar_Text(lang, 2, ParCatalogue::Name, QStringLiteral("P1020"));
    }
    rig.table.setCell(2, C::NameColumn, QStringLiteral("P1020"));
    rig.table.setCell(2, C::ValueColumn, QStringLiteral("300"));
    rig.choose(QStringLiteral("P1019"), QStringLiteral("30"));
    rig.feature.panel().valueEdit()->setText(QStringLiteral("45"));
    rig.table.selectRow(2); // the user clicks another row while the editor is open
    rig.feature.editor().ok();

    EXPECT_EQ(rig.sent(), QByteArrayList{"#1P1019=45"});
    EXPECT_EQ(rig.table.cell(1, C::ValueColumn), QStringLiteral("45"));
    EXPECT_EQ(rig.table.cell(2, C::ValueColumn), QStringLiteral("300"));
    // One value, whatever language the texts are shown in.
    EXPECT_EQ(rig.catalogue.Par_Text(1, 1, ParCatalogue::Wert), QStringLiteral("45"));
    EXPECT_EQ(rig.catalogue.Par_Text(2, 1, ParCatalogue::Wert), QStringLiteral("45"));
    EXPECT_TRUE(rig.catalogue.Par_Text(1, 2, ParCatalogue::Wert).isEmpty());

    // Refused, the value goes back in the row and the catalogue, not where the table points.
    rig.feature.editor().valueRefused();
    rig.feature.editor().noticeConfirmed();
    EXPECT_EQ(rig.table.cell(1, C::ValueColumn), QStringLiteral("30"));
    EXPECT_EQ(rig.table.cell(2, C::ValueColumn), QStringLiteral("300"));
    EXPECT_EQ(rig.catalogue.Par_Text(1, 1, ParCatalogue::Wert), QStringLiteral("30"));
    EXPECT_EQ(rig.catalogue.Par_Text(2, 1, ParCatalogue::Wert), QStringLiteral("30"));
}

TEST(ParameterEditor, AChoiceWithNothingSelectedSendsNothingAndSaysSo)
{
    EditorRig rig;
    rig.choose(QStringLiteral("P1034"), QStringLiteral("77")); // a value none of its choices has
    // P1034 opens even for a value it does not know, with nothing selected. OK must then not
    // invent a value, and the editor stays open.
    ASSERT_TRUE(rig.feature.editor().isOpen());
    ASSERT_EQ(rig.list()->itemIndex(), -1);
    rig.feature.editor().ok();
    EXPECT_TRUE(rig.sent().isEmpty());
    EXPECT_EQ(rig.view.warnings.size(), 1);
    EXPECT_TRUE(rig.feature.editor().isOpen()) << "the user can still choose";
}

} // namespace
