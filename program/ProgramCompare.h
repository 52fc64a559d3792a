#pragma once
// The editor's program beside the drive's: what a write sends, and a line diff of two
// programs. Pure functions, without windows.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quex {

/// One editor line as a write sends it.
struct SentLine
{
    int editorLine = 0; // 0-based
    QString text; // without the address prefix
};

/// The lines a write sends, in order: the program part of the text, without lines that hold
/// only the address prefix, each without its prefix.
QList<SentLine> linesToSend(const QStringList& editorLines);

/// The editor's whole program as the drive would list it had it taken every line: each line
/// without its address prefix, lines of only the prefix left out, trailing blank lines left
/// out. Lines after an empty or indented line stay, so that a comparison shows them.
QStringList wholeProgram(const QStringList& editorLines);

/// One row of a line diff.
struct DiffRow
{
    enum class Side {
        Both,
        EditorOnly,
        DriveOnly
    };
    Side side = Side::Both;
    QString text;
    int editorLine = -1; // 0-based, -1 when the row is the drive's only
    int driveLine = -1; // 0-based, -1 when the row is the editor's only
};

/// The shortest edit from the editor's lines to the drive's, as rows in order (a longest
/// common subsequence; for very long and very different programs a line-by-line pairing).
QList<DiffRow> diffLines(const QStringList& editor, const QStringList& drive);

/// The first place (0-based, into both lists) where they differ; nullopt when equal.
std::optional<int> firstDifference(const QStringList& a, const QStringList& b);

} // namespace quex
