// The lines of the drive's parameter listing as they become table rows.

#include "params/ListingParser.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"

#include <gtest/gtest.h>

using namespace quex;

namespace {

using C = ParameterGridCells;

// The parser is built from the catalogue and the grid, so it is declared after them: members are
// constructed in this order and destroyed in reverse.
struct Rig
{
    Rig()
    {
        // A small catalogue in its files' order.
        const char* rows[][3] = {{"Position", "P51", ""}, {"Speed", "P91", "V"},  {"Target", "P47", "W"},
                                 {"Power", "P134", ""},   {"Limit", "P1005", ""}, {"Mode", "P5", ""}};
        int k = 1;
        for (const auto& r : rows) {
            for (int lang = 1; lang <= 2; ++lang) {
                // The language number is appended to each text, giving "Position1" and
                // "Position2", so an expected text also proves which language was used.
                catalogue.setPar_Text(lang, k, ParCatalogue::Text,
                                      QString::fromLatin1(r[0]) + QString::number(lang));
                catalogue.setPar_Text(lang, k, ParCatalogue::Name, QString::fromLatin1(r[1]));
                catalogue.setPar_Text(lang, k, ParCatalogue::Einheit, QString::fromLatin1(r[2]));
            }
            ++k;
        }
        // Must come after the loop, which would otherwise write P134 back. Only language 1
        // changes, so entry 4 can't be found there as P134, and a test that expects "Power1" shows
        // that the entry was reached by its position.
        catalogue.setPar_Text(1, 4, ParCatalogue::Name, QStringLiteral("P1134")); // P134 has no own name line
        parser.resetCounters();
    }
    QString at(int row, int column) const { return grid.cell(row, column); }

    ParCatalogue catalogue;
    ParameterGrid grid;
    ListingParser parser{catalogue, grid};
};

// One raw line and the cells it must leave in row 1. "old" and "before" are the values put there
// beforehand, so expecting them means the cell stays untouched.
struct LineCase
{
    const char* line;
    const char* name;
    const char* value;
    const char* unit;
};

class ListingLine : public ::testing::TestWithParam<LineCase>
{};

TEST_P(ListingLine, SplitsNameValueAndUnit)
{
    Rig rig;
    // Filled in advance to tell a cell that was cleared from one never written: "P51=12" empties
    // the unit, while "P5=abc def" keeps "old".
    rig.grid.setCell(1, C::UnitColumn, QStringLiteral("old"));
    rig.grid.setCell(1, C::NameColumn, QStringLiteral("before"));
    rig.parser.parse(QString::fromLatin1(GetParam().line), 1);
    EXPECT_EQ(rig.at(1, C::NameColumn), QString::fromLatin1(GetParam().name));
    EXPECT_EQ(rig.at(1, C::ValueColumn), QString::fromLatin1(GetParam().value));
    EXPECT_EQ(rig.at(1, C::UnitColumn), QString::fromLatin1(GetParam().unit));
    // row() is the next row to fill. It moves from 1 to 2 for every case, even when the line is
    // cut short or its name isn't recognised.
    EXPECT_EQ(rig.parser.row(), 2);
}

// The value ends after its last digit and the rest becomes the unit with its leading space: "1000
// mm" gives "1000" and " mm", "-12.5mm" gives "-12.5" and "mm".
INSTANTIATE_TEST_SUITE_P(
    Lines, ListingLine,
    ::testing::Values(LineCase{"P51=1000 mm\rok\r", "P51", "1000", " mm"},
                      LineCase{"P5=abc def\rok\r", "P5", "abc def", "old"}, // no digits: unit stays
                      LineCase{"P1005=-12.5mm\rok\r", "P1005", "-12.5", "mm"},
                      LineCase{"V=300\rok\r", "P91 (V)", "300", ""},
                      LineCase{"P12345678=5\rok\r", "before", "P12345678=5", "old"}, // "=" too far right
                      LineCase{"P51=", "P51", "", "old"}, // cut after "="
                      LineCase{"P51=12", "P51", "12", ""})); // cut inside the value

TEST(ListingParser, TextsComeFromTheCatalogueEntryThatKnowsTheName)
{
    Rig rig;
    // The second argument is the language shown in the grid. The catalogue keeps the row's text in
    // language 1 as well, which Zeilentext(row, language) reads back below.
    rig.parser.parse(u"W=5\rP99=1\rok\r", 2);
    EXPECT_EQ(rig.at(1, C::TextColumn), QStringLiteral("Target2"));
    EXPECT_EQ(rig.catalogue.Zeilentext(1, 1), QStringLiteral("Target1"));
    // A name nobody knows is shown under its own name (entry 200 has no text here): an empty
    // text would end the table for saving and writing.
    EXPECT_EQ(rig.at(2, C::TextColumn), QStringLiteral("P99"));
    EXPECT_EQ(rig.catalogue.Zeilentext(2, 1), QStringLiteral("P99"));
    EXPECT_EQ(rig.parser.Katalogzeiger(), 200);
}

TEST(ListingParser, BareStateWordTakesTheEntryAfterThePreviousLine)
{
    Rig rig;
    // Each of the five lines before "ok" takes a row, which leaves row() at 6. P47 is entry 3, so
    // OFF takes entry 4.
    rig.parser.parse(u"P47=5\rOFF\rRS\rPOSR\rP51=7\rok\r", 1);
    EXPECT_EQ(rig.at(2, C::NameColumn), QStringLiteral("P134"));
    EXPECT_EQ(rig.at(2, C::ValueColumn), QStringLiteral("OFF"));
    EXPECT_EQ(rig.at(2, C::TextColumn), QStringLiteral("Power1")); // entry after P47's entry 3
    // The line right after a state word is read as an ordinary line: no name, the word as value.
    EXPECT_EQ(rig.at(3, C::ValueColumn), QStringLiteral("RS"));
    EXPECT_EQ(rig.at(3, C::NameColumn), QString());
    // POSR is turned into a named parameter with the value 0, whereas OFF keeps the word itself as
    // its value.
    EXPECT_EQ(rig.at(4, C::NameColumn), QStringLiteral("P1043"));
    EXPECT_EQ(rig.at(4, C::ValueColumn), QStringLiteral("0"));
    EXPECT_EQ(rig.at(5, C::NameColumn), QStringLiteral("P51"));
    EXPECT_EQ(rig.parser.row(), 6);
}

TEST(ListingParser, DroppedNamesAreOverwrittenAndP3IsSkipped)
{
    Rig rig;
    // P3, P1097, Z and P2 use up no row: P51 lands in row 1 and P20 in row 2, so row() ends at 3.
    rig.parser.parse(u"P3=0\rP1097=9\rZ=4\rP51=1\rP2=5\rP20=3\rok\r", 1);
    EXPECT_EQ(rig.at(1, C::NameColumn), QStringLiteral("P51"));
    EXPECT_EQ(rig.at(2, C::NameColumn), QStringLiteral("P20")); // only exactly "P2" is dropped
    EXPECT_EQ(rig.parser.row(), 3);
}

TEST(ListingParser, ManyLinesNeverFillPastTheLastRow)
{
    Rig rig;
    QString listing;
    for (int i = 0; i < 3000; ++i)
        listing += QStringLiteral("P%1=%2 x\r").arg(i + 4000).arg(i);
    listing += QStringLiteral("ok\r");
    rig.parser.parse(listing, 1);
    EXPECT_EQ(rig.parser.row(), ListingParser::kLastRow + 1);
    // Line i goes to row i + 1 and is named P(4000 + i), so row 201 holds i = 200.
    EXPECT_EQ(rig.at(201, C::NameColumn), QStringLiteral("P4200"));
    EXPECT_EQ(rig.catalogue.Bitnamenliste().size(), ParCatalogue::kBitnamen);
}

TEST(ListingParser, BitNamesLeaveOutTheRowsBeforeTheHighRegisters)
{
    Rig rig;
    // R6, R7 and R11, the three rows directly before P1092, drop out of the list; R5 before them
    // stays.
    rig.parser.parse(u"R5=0\rR6=0\rR7=0\rR11=0\rP1092=0\rP1093=0\rok\r", 1);
    const QStringList expected = {QStringLiteral("P1085 (R5)"), QStringLiteral("P1092"),
                                  QStringLiteral("P1093")};
    EXPECT_EQ(rig.catalogue.Bitnamenliste(), expected);
}

TEST(ListingParser, LinesOfAnyLengthAndNoDigitsDoNotStopTheParse)
{
    Rig rig;
    const QString longLine = QStringLiteral("P5=") + QString(100000, u'x') + u'\r';
    rig.parser.parse(longLine + QStringLiteral("=\r\r\rP51=1\rok\r"), 1);
    EXPECT_EQ(rig.at(1, C::ValueColumn).size(), 100000);
    // The long line takes row 1, the lone "=" row 2 and the two empty lines rows 3 and 4, so P51
    // comes in row 5.
    EXPECT_EQ(rig.at(5, C::NameColumn), QStringLiteral("P51"));
}

} // namespace
