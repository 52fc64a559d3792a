// The line diff of the editor's and the drive's program and the first difference after a
// write, as pure functions.

#include "program/ProgramCompare.h"

#include <gtest/gtest.h>

namespace {

using quex::DiffRow;
using Side = DiffRow::Side;

// Puts a diff into one string so that a case fits on a line: ' ' for a line on both sides, '-' for
// the editor only, '+' for the drive only. B replaced by X gives " A|-B|+X| C".
QString shown(const QList<DiffRow>& rows)
{
    QStringList out;
    for (const DiffRow& r : rows)
        out << (r.side == Side::Both         ? QStringLiteral(" ")
                : r.side == Side::EditorOnly ? QStringLiteral("-")
                                             : QStringLiteral("+"))
                   + r.text;
    return out.join(QLatin1Char('|'));
}

// The last case has "L1 E" twice in the editor. Pairing the second one keeps two lines unchanged;
// pairing the first would keep only one.
TEST(ProgramCompare, DiffShowsTheFewestLinesAsChanged)
{
    struct Case
    {
        QStringList editor, drive;
        QString rows;
    };
    for (const Case& c :
         std::vector<Case>{{{"A", "B", "C"}, {"A", "B", "C"}, " A| B| C"},
                           {{"A", "B", "C"}, {"A", "X", "C"}, " A|-B|+X| C"},
                           {{"A", "C"}, {"A", "B", "C"}, " A|+B| C"},
                           {{"A", "B", "C", "D"}, {"B", "C"}, "-A| B| C|-D"},
                           {{}, {"A"}, "+A"},
                           {{"L1 E", "GT 1", "L1 E"}, {"GT 1", "L1 E", "L2"}, "-L1 E| GT 1| L1 E|+L2"}}) {
        SCOPED_TRACE(c.rows.toStdString());
        const QList<DiffRow> rows = quex::diffLines(c.editor, c.drive);
        EXPECT_EQ(shown(rows), c.rows);
        // A negative index means that the row has no line on that side; any other has to point at
        // the very text shown.
        for (const DiffRow& r : rows) {
            if (r.editorLine >= 0) {
                EXPECT_EQ(c.editor.at(r.editorLine), r.text);
            }
            if (r.driveLine >= 0) {
                EXPECT_EQ(c.drive.at(r.driveLine), r.text);
            }
        }
    }
}

// With no line in common, 3000 and 3000 lines give 6000 rows. They have to alternate, E0 then D0,
// and not list the whole editor before the drive.
TEST(ProgramCompare, LongProgramsThatDifferEverywhereArePairedLineByLine)
{
    QStringList editor, drive;
    for (int i = 0; i < 3000; ++i) {
        editor << QStringLiteral("E%1").arg(i);
        drive << QStringLiteral("D%1").arg(i);
    }
    const QList<DiffRow> rows = quex::diffLines(editor, drive);
    ASSERT_EQ(rows.size(), 6000);
    EXPECT_EQ(rows.at(0).text, QStringLiteral("E0"));
    EXPECT_EQ(rows.at(1).text, QStringLiteral("D0"));
}

// The prefix "#3" is cut off, and the empty line and the bare "#3" after it leave one empty line
// together. The leading blank of " E" stays.
TEST(ProgramCompare, TheWholeProgramKeepsLinesAfterAnEmptyLineButNotTrailingBlanks)
{
    EXPECT_EQ(quex::wholeProgram({"#3L1", "E", "", "#3", "L2", " E", "", "  "}),
              (QStringList{"L1", "E", "", "L2", " E"}));
    EXPECT_TRUE(quex::wholeProgram({""}).isEmpty());
}

// The index counts from 0, and where one program is shorter it is the length of the shorter one. 0
// is a real difference, so equality shows only as nullopt.
TEST(ProgramCompare, FirstDifference)
{
    EXPECT_EQ(quex::firstDifference({"A", "B"}, {"A", "B"}), std::nullopt);
    EXPECT_EQ(quex::firstDifference({"A", "B"}, {"A", "C"}), 1);
    EXPECT_EQ(quex::firstDifference({"A", "B"}, {"A"}), 1);
    EXPECT_EQ(quex::firstDifference({}, {"A"}), 0);
}

} // namespace
