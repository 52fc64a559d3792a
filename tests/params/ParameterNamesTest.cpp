/*
 * Checks how parameter names are translated and sorted out on their way from the drive's listing
 * to the table and back into a write. check_Parameter turns a listed short name into its label,
 * puts it into the grid and records the rows of ten particular parameters; Parameter_wert_check
 * turns a label or short name back into the plain P number. Both rewrite the string they are
 * given, so the tests pass copies. check2_Parameter decides whether a listed name takes up a table
 * row at all.
 */
#include "params/ParameterGrid.h"
#include "params/ParameterNames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quex;

namespace {

struct NameCase
{
    const char* listed; // as the drive lists it
    const char* label; // as the table shows it
    const char* plain; // what a write sends
};

// Every short name the drive uses, and two names outside the table.
const std::vector<NameCase> kNames = {
    {"W", "P47 (W)", "P47"},
    {"V", "P91 (V)", "P91"},
    {"A", "P138 (A)", "P138"},
    {"B", "P1096 (B)", "P1096"},
    {"C1", "P100 (C1)", "P100"},
    {"C2", "P101 (C2)", "P101"},
    {"C3", "P102 (C3)", "P102"},
    {"POS", "P336 (POS)", "P336"},
    {"D", "P1100 (D)", "P1100"},
    {"D2", "P1164 (D2)", "P1164"},
    {"DB", "P1165 (DB)", "P1165"},
    {"LP", "P1042 (LP)", "P1042"},
    {"X", "P1047 (X)", "P1047"},
    {"ADC", "P1046 (ADC)", "P1046"},
    {"R0", "P1080 (R0)", "P1080"},
    {"R1", "P1081 (R1)", "P1081"},
    {"R2", "P1082 (R2)", "P1082"},
    {"R3", "P1083 (R3)", "P1083"},
    {"R4", "P1084 (R4)", "P1084"},
    {"R5", "P1085 (R5)", "P1085"},
    {"R6", "P1086 (R6)", "P1086"},
    {"R7", "P1087 (R7)", "P1087"},
    {"R8", "P1088 (R8)", "P1088"},
    {"R9", "P1089 (R9)", "P1089"},
    {"R10", "P1090 (R10)", "P1090"},
    {"R11", "P1091 (R11)", "P1091"},
    {"M1", "P1101 (M1)", "P1101"},
    {"M2", "P1102 (M2)", "P1102"},
    {"M3", "P1103 (M3)", "P1103"},
    {"O1", "P1201 (O1)", "P1201"},
    {"O2", "P1202 (O2)", "P1202"},
    {"O3", "P1203 (O3)", "P1203"},
    {"O4", "P1204 (O4)", "P1204"},
    {"O5", "P1205 (O5)", "P1205"},
    {"O6", "P1206 (O6)", "P1206"},
    {"O7", "P1207 (O7)", "P1207"},
    {"O8", "P1208 (O8)", "P1208"},
    {"O9", "P1209 (O9)", "P1209"},
    {"O10", "P1210 (O10)", "P1210"},
    {"O11", "P1211 (O11)", "P1211"},
    {"O12", "P1212 (O12)", "P1212"},
    {"O13", "P1213 (O13)", "P1213"},
    {"O14", "P1214 (O14)", "P1214"},
    {"O15", "P1215 (O15)", "P1215"},
    {"O16", "P1216 (O16)", "P1216"},
    {"P51", "P51", "P51"},
    {"P47", "P47", "P47"},
    {"o1", "o1", "o1"},
    {"P47 (V)", "P47 (V)", "P47 (V)"},
};

} // namespace

// Listed name -> table label -> plain name, for every short name.
TEST(ParameterNames, EveryShortNameMapsBothWays)
{
    // The names outside the table must pass unchanged: "o1" differs in case from "O1", and "P47
    // (V)" pairs P47 with the short name of P91.
    for (const NameCase& c : kNames) {
        // A fresh grid for each name, so that a label left in row 5 by the name before cannot
        // satisfy the check.
        ParameterGrid grid;
        Parameterzeilen zeilen{};
        QString name = c.listed;
        check_Parameter(name, 5, zeilen, grid);
        EXPECT_EQ(name, c.label) << c.listed;
        EXPECT_EQ(grid.cell(5, ParameterGridCells::NameColumn), c.label) << c.listed;

        QString fromLabel = c.label;
        Parameter_wert_check(fromLabel);
        EXPECT_EQ(fromLabel, c.plain) << c.label;
        QString fromShort = c.listed;
        Parameter_wert_check(fromShort);
        EXPECT_EQ(fromShort, c.plain) << c.listed;
    }
    // Ties the list above to the real table: a short name added there fails here until the count,
    // and with it the list, is brought up to date.
    EXPECT_EQ(shortNames().size(), 45u);
}

// Only the exact ten names record their row; "P47" is not "W".
TEST(ParameterNames, ManualWindowRowsAreRecordedByExactName)
{
    ParameterGrid grid;
    Parameterzeilen zeilen{};
    // The order matters: the position of a name here is its index in zeilen, so "W" at 0 must
    // record row 10 and "P108" at 9 row 19.
    const char* listed[] = {"W", "V", "A", "P1003", "P41", "P42", "P1019", "P1020", "P1018", "P108"};
    for (int i = 0; i < 10; ++i) {
        QString name = listed[i];
        check_Parameter(name, 10 + i, zeilen, grid);
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(zeilen[i], 10 + i) << listed[i];

    const Parameterzeilen before = zeilen;
    // Near misses: the plain numbers of W and V, a trailing blank, lower case and a mere beginning
    // of P41. None may put 99 over a recorded row.
    for (const char* other : {"P47", "P91", "P1003 ", "p41", "P4", "P1081"}) {
        QString name = other;
        check_Parameter(name, 99, zeilen, grid);
    }
    EXPECT_EQ(zeilen, before);

    // A row that does not fit a byte is not recorded as a wrapped-around row.
    QString w = "W";
    // Cut to a byte, 300 would become 44 (300 - 256); the row 10 recorded for W earlier must stand
    // instead.
    check_Parameter(w, 300, zeilen, grid);
    EXPECT_EQ(zeilen[ManualW], 10);
}

TEST(ParameterNames, DroppedRowsDoNotAdvance)
{
    struct Case
    {
        const char* name;
        bool kept;
    };
    // Names are matched whole: "IN" is dropped but "INx" stays, and P1098 stays between the
    // dropped P1097 and P1099. An empty name keeps its row too.
    const Case cases[] = {
        {"P2", false},    {"P3", false},  {"IN", false},    {"P20", true},    {"P21", true},
        {"P35", true},    {"INx", true},  {"P1097", false}, {"P1099", false}, {"P1128", false},
        {"P1154", false}, {"WA", false},  {"WR3", false},   {"WP", false},    {"J6", false},
        {"Z", false},     {"XZY", false}, {"P1098", true},  {"P51", true},    {"P1096 (B)", true},
        {"", true},       {"P", true},
    };
    for (const Case& c : cases) {
        int row = 7;
        // The row is changed in place: a kept name moves it from 7 to 8, a dropped one leaves it
        // at 7 for the next name to use.
        check2_Parameter(c.name, row);
        EXPECT_EQ(row, c.kept ? 8 : 7) << c.name;
    }
}
