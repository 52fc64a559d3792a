/*
 * Prepares the editor's lines for sending or comparing and works out the differences between two
 * programs. linesToSend stops at the program's end, while wholeProgram goes through every line.
 * diffLines sets the equal beginning and end aside and compares only the middle, through a table
 * of common lengths or, if that grew too large, by position. The indices in its rows count in the
 * full lists, not in the middle part.
 */
#include "program/ProgramCompare.h"

#include "program/ProgramText.h"

#include <algorithm>
#include <vector>

namespace quex {

QList<SentLine> linesToSend(const QStringList& editorLines)
{
    QList<SentLine> out;
    const int end = programEnd(editorLines);
    for (int i = 0; i < end; ++i) {
        if (!onlyAddressPrefix(editorLines.at(i)))
            out.append({i, withoutAddressPrefix(editorLines.at(i))});
    }
    return out;
}

QStringList wholeProgram(const QStringList& editorLines)
{
    QStringList out;
    for (const QString& line : editorLines) {
        if (!onlyAddressPrefix(line))
            out << withoutAddressPrefix(line);
    }
    // Only the end is trimmed; blank lines between others stay and count in a comparison.
    while (!out.isEmpty() && blankLine(out.constLast()))
        out.removeLast();
    return out;
}

std::optional<int> firstDifference(const QStringList& a, const QStringList& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a.at(i) != b.at(i))
            return static_cast<int>(i);
    }
    // One list is the beginning of the other: with 3 and 5 lines the result is 3, one past the
    // shorter list's end.
    if (a.size() != b.size())
        return static_cast<int>(n);
    return std::nullopt;
}

namespace {

// Beyond this many cells the table of common lengths costs too much memory; two programs of
// 999 lines each need about a million.
constexpr qsizetype kMaxCells = 4'000'000;

void pairByPosition(const QStringList& editor, const QStringList& drive, int e0, int d0, int eEnd, int dEnd,
                    QList<DiffRow>& rows)
{
    // Both indices advance together, so after one inserted line the rest matches only where lines
    // happen to be equal at the same place.
    for (int e = e0, d = d0; e < eEnd || d < dEnd; ++e, ++d) {
        if (e < eEnd && d < dEnd && editor.at(e) == drive.at(d)) {
            rows.append({DiffRow::Side::Both, editor.at(e), e, d});
            continue;
        }
        if (e < eEnd)
            rows.append({DiffRow::Side::EditorOnly, editor.at(e), e, -1});
        if (d < dEnd)
            rows.append({DiffRow::Side::DriveOnly, drive.at(d), -1, d});
    }
}

} // namespace

QList<DiffRow> diffLines(const QStringList& editor, const QStringList& drive)
{
    QList<DiffRow> rows;
    // Equal beginnings and ends need no table.
    int head = 0;
    while (head < editor.size() && head < drive.size() && editor.at(head) == drive.at(head))
        ++head;
    int eEnd = static_cast<int>(editor.size());
    int dEnd = static_cast<int>(drive.size());
    // Stopping at head keeps a line from being counted in both the beginning and the end: for "A",
    // "A" against "A", the single drive line is already used up by head.
    while (eEnd > head && dEnd > head && editor.at(eEnd - 1) == drive.at(dEnd - 1)) {
        --eEnd;
        --dEnd;
    }
    for (int i = 0; i < head; ++i)
        rows.append({DiffRow::Side::Both, editor.at(i), i, i});

    const int n = eEnd - head;
    const int m = dEnd - head;
    // Widened before multiplying so that the product cannot overflow int for long programs.
    if (qsizetype(n + 1) * (m + 1) > kMaxCells) {
        pairByPosition(editor, drive, head, head, eEnd, dEnd, rows);
    } else {
        // common[i][j]: longest common subsequence of the editor from i and the drive from j.
        std::vector<int> common(std::size_t(n + 1) * (m + 1), 0);
        const auto at = [m](int i, int j) { return std::size_t(i) * (m + 1) + j; };
        // Filled from the end backwards, because each cell needs its neighbours below and to the
        // right. Row n and column m stay 0, as nothing is common once one side is used up.
        for (int i = n - 1; i >= 0; --i)
            for (int j = m - 1; j >= 0; --j)
                common[at(i, j)] = editor.at(head + i) == drive.at(head + j)
                                       ? common[at(i + 1, j + 1)] + 1
                                       : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
        int i = 0;
        int j = 0;
        while (i < n || j < m) {
            // Equal lines are taken together; otherwise the side is dropped whose loss keeps the
            // longer common rest, the editor's on a tie, so a replaced line shows the editor's row
            // first. For "A", "B" against "B", "C" this gives A as editor only, B as both, C as
            // drive only.
            if (i < n && j < m && editor.at(head + i) == drive.at(head + j)) {
                rows.append({DiffRow::Side::Both, editor.at(head + i), head + i, head + j});
                ++i;
                ++j;
            } else if (j >= m || (i < n && common[at(i + 1, j)] >= common[at(i, j + 1)])) {
                rows.append({DiffRow::Side::EditorOnly, editor.at(head + i), head + i, -1});
                ++i;
            } else {
                rows.append({DiffRow::Side::DriveOnly, drive.at(head + j), -1, head + j});
                ++j;
            }
        }
    }
    // The ends have equal length but may start at different indices, so each side counts from its
    // own end mark.
    for (int k = 0; k < editor.size() - eEnd; ++k)
        rows.append({DiffRow::Side::Both, editor.at(eEnd + k), eEnd + k, dEnd + k});
    return rows;
}

} // namespace quex
