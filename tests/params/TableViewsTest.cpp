// The basic and the full view of the parameter table, built from the catalogue in table order.

#include "FakeParamsView.h"
#include "link/LinkFixture.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/TableViews.h"

#include <gtest/gtest.h>

using namespace quex;
using paramstest::FakeParamsView;
using C = ParameterGridCells;

namespace {

// Catalogue order, not the order of the view: entry 0 becomes catalogue row 1, "P91 (V)" row 12
// and P1060 row 50. The tests below rely on these places, and ViewRig on there being at least 50
// names.
const char* const kBasicNames[] = {
    "P1010", "P1011",   "P1014", "P147",  "P76",   "P44",   "P160",     "P121",  "P122",  "P123",
    "P1037", "P91 (V)", "P41",   "P1003", "P1019", "P1020", "P138 (A)", "P1030", "P42",   "P1018",
    "P1021", "P1022",   "P1098", "P1029", "P1053", "P1054", "P1055",    "P1143", "P1144", "P1145",
    "P1138", "P1139",   "P1140", "P1152", "P1153", "P1155", "P1156",    "P1158", "P1160", "P1161",
    "P1162", "P1163",   "P1023", "P1130", "P1036", "P1125", "P1126",    "P1131", "P1132", "P1060"};

struct ViewRig
{
    // The value of each row is its own number, so a value cell in the grid tells which catalogue
    // row it came from. Rows past 50 get made-up names, for example P2051 in row 51. Both
    // languages share names and values and differ only in the text.
    explicit ViewRig(int rows = 50)
    {
        for (int r = 1; r <= rows; ++r) {
            const QString name =
                r <= 50 ? QString::fromLatin1(kBasicNames[r - 1]) : QStringLiteral("P%1").arg(2000 + r);
            for (int lang = 1; lang <= 2; ++lang) {
                catalogue.setPar_Text(lang, r, ParCatalogue::Text,
                                      QStringLiteral("text %1/%2").arg(r).arg(lang));
                catalogue.setPar_Text(lang, r, ParCatalogue::Name, name);
                catalogue.setPar_Text(lang, r, ParCatalogue::Wert, QString::number(r));
            }
        }
        catalogue.Zeilenanzahl = rows + 1;
        // Only these titles are supplied, each with its number in the text, so a title cell shows
        // which text was looked up.
        for (int t : {193, 194, 222, 195, 196, 223, 323, 338, 324})
            link.texts.append(1, t, QStringLiteral("title %1").arg(t));
    }
    linktest::LinkRig link;
    ParCatalogue catalogue;
    ParameterGrid grid;
    FakeParamsView view;
    TableViews views{link.ctx(), catalogue, grid, view};
};

// Each group is a title, its parameters and an empty row: title 193 in row 1, P1010 to P147 in
// rows 2 to 5, row 6 empty, title 194 in row 7.
TEST(TableViews, BasicViewGroupsWithAndWithoutTheExtendedVariant)
{
    for (const bool extended : {false, true}) {
        ViewRig rig;
        rig.link.ctx().Erweiterte_Variante = extended;
        rig.views.Grundparameter_Anzeigen();
        const auto& g = rig.grid;
        EXPECT_EQ(g.cell(1, C::TextColumn), QStringLiteral("title 193"));
        EXPECT_EQ(g.cell(2, C::NameColumn), QStringLiteral("P1010"));
        EXPECT_EQ(g.cell(2, C::ValueColumn), QStringLiteral("1"));
        EXPECT_EQ(g.cell(5, C::NameColumn), QStringLiteral("P147"));
        EXPECT_EQ(g.cell(6, C::TextColumn), QString()); // the empty row between groups
        EXPECT_EQ(g.cell(7, C::TextColumn), QStringLiteral("title 194"));
        EXPECT_EQ(g.cell(46, C::NameColumn), QStringLiteral("P1140"));
        if (extended) {
            // The group under title 338 takes rows 48 to 58: the title, the nine parameters P1152
            // to P1163 and the empty row. Without it everything after moves up by 11, so P1132
            // goes from row 66 to 55 and the row count from 67 to 56.
            EXPECT_EQ(g.cell(48, C::TextColumn), QStringLiteral("title 338"));
            EXPECT_EQ(g.cell(59, C::TextColumn), QStringLiteral("title 324"));
            EXPECT_EQ(g.cell(66, C::NameColumn), QStringLiteral("P1132"));
            EXPECT_EQ(g.rowCount(), 67);
        } else {
            EXPECT_EQ(g.cell(48, C::TextColumn), QStringLiteral("title 324"));
            EXPECT_EQ(g.cell(55, C::NameColumn), QStringLiteral("P1132"));
            EXPECT_EQ(g.rowCount(), 56);
        }
    }
}

// The view looks for the name exactly as listed, "P91 (V)". When the catalogue has only "P91", the
// place stays empty instead of closing up, so P41 keeps row 20.
TEST(TableViews, AParameterListedUnderItsOwnNameGivesAnEmptyRow)
{
    ViewRig rig;
    rig.catalogue.setPar_Text(1, 12, ParCatalogue::Name, QStringLiteral("P91"));
    rig.views.Grundparameter_Anzeigen();
    EXPECT_EQ(rig.grid.cell(19, C::NameColumn), QString());
    EXPECT_EQ(rig.grid.cell(19, C::ValueColumn), QString());
    EXPECT_EQ(rig.grid.cell(20, C::NameColumn), QStringLiteral("P41"));
}

TEST(TableViews, ViewButtonSwitchesAndTwicePressedReturns)
{
    ViewRig rig;
    rig.views.Grundparameter_Anzeigen();
    // A shown view and a title come before the button is pressed. The next test provides neither,
    // and there the same button asks for a read instead of switching.
    rig.view.titleText = QStringLiteral("QUEX-EEProm Parameter - address 1");
    rig.views.parameterEditorButton();
    EXPECT_FALSE(rig.catalogue.Grundansicht);
    // The full view has one grid row for each of the 50 catalogue rows plus row 0, without titles
    // or empty rows, so P1060 stands in row 50 as in the catalogue.
    EXPECT_EQ(rig.grid.rowCount(), 51);
    EXPECT_EQ(rig.grid.cell(50, C::NameColumn), QStringLiteral("P1060"));
    rig.views.parameterEditorButton();
    EXPECT_TRUE(rig.catalogue.Grundansicht);
    EXPECT_EQ(rig.grid.rowCount(), 56);
    // While a read completes the button only shows the view.
    rig.views.parameterEditorButton(true);
    EXPECT_TRUE(rig.catalogue.Grundansicht);
}

TEST(TableViews, ViewButtonStartsAReadWhileTheTableWasNeverFilled)
{
    ViewRig rig;
    int reads = 0;
    rig.views.setFullRead([&reads] { ++reads; });
    rig.views.parameterEditorButton();
    EXPECT_EQ(reads, 1);
}

TEST(TableViews, FullViewShowsZeilenanzahlRowsAndRecordsMaskRowsFromWhatWasShown)
{
    // Zeilenanzahl is 121 here, so row 150 lies beyond the shown rows. Its name must still reach
    // the grid, while the row count stays at 121.
    ViewRig rig(120);
    rig.catalogue.setPar_Text(1, 150, ParCatalogue::Name, QStringLiteral("P9999"));
    // 77 is a marker that no search would give: as long as it stands, no row was recorded.
    rig.catalogue.Bitmaskenzeilen()[0] = 77;
    rig.views.Grundparameter_Anzeigen();
    rig.views.Alle_Parameter_Anzeigen(); // the basic view shown before holds no P1060
    EXPECT_EQ(rig.catalogue.Bitmaskenzeilen()[0], 77);
    EXPECT_EQ(rig.grid.rowCount(), 121);
    EXPECT_EQ(rig.grid.cell(120, C::NameColumn), QStringLiteral("P2120"));
    EXPECT_EQ(rig.grid.cell(150, C::NameColumn), QStringLiteral("P9999")); // filled, hidden

    // Clearing the flag lets the rows be recorded again. The search uses what the grid held before
    // the call, now the full view with P1060 in row 50, so the marker gives way to 50.
    rig.views.Bitmaskenzeilen_erfasst = false;
    rig.views.Alle_Parameter_Anzeigen(); // now the full view is what is shown
    EXPECT_EQ(rig.catalogue.Bitmaskenzeilen()[0], 50);
}

} // namespace
