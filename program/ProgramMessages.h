#pragma once
// The program feature's own messages to the user, in both languages of the texts.

#include <QString>

namespace quex {

class Textliste;

/// What became of the text a message is about.
enum class Refused {
    Inserted,
    Written,
    Saved
};

/// A character the drive's code page cannot hold, at line (counted from 1).
QString outsideCodePageMessage(const Textliste& texts, int line, const QString& character, Refused what);

/// A program longer than the drive holds is not written.
QString tooManyLinesMessage(const Textliste& texts, int lines, int maxLines);

/// A program file just opened holds a character the drive's code page lacks (a file saved as
/// UTF-8 can): which line, which character.
QString unstorableCharacterInFileMessage(const Textliste& texts, int line, const QString& character);

struct ProgramCut;
/// What the drive would do with a program that goes on after an empty or indented line, as a
/// question (leave out the empty lines and leading blanks, then write?) and as the refusal.
QString cutProgramQuestion(const Textliste& texts, const ProgramCut& cut);
QString cutProgramMessage(const Textliste& texts, const ProgramCut& cut);

/// What a message says was not done with the editor's program.
enum class NotDone {
    Written,
    Saved,
    Compared
};
/// A program read is still arriving; the program is not written, saved or compared meanwhile.
QString readInProgressMessage(const Textliste& texts, NotDone what = NotDone::Written);

/// The window that shows the editor's program beside the drive's.
QString comparisonTitle(const Textliste& texts);
/// Its line when both hold the same program.
QString comparisonSameText(const Textliste& texts);
/// The button that compares, and the box that verifies every write.
QString compareButtonText(const Textliste& texts);
QString verifyBoxText(const Textliste& texts);
/// The program read back after a write differs from what was sent, first at line (counted
/// from 1 in the editor). missing: the drive's program ended before that line.
QString verifyFailedMessage(const Textliste& texts, int line, const QString& sent, const QString& listed,
                            bool missing);

/// A stop ended a program write. entered: the drive was taking lines and "quit" ended its
/// program entry, so it now holds the first `held` of `sent` lines; otherwise no line had
/// reached it and it keeps its program.
QString writeStoppedMessage(const Textliste& texts, bool entered, int held, int sent);
/// The drive was found still taking a program when the link came back; "quit" ended that.
QString programEntryFoundMessage(const Textliste& texts, int held);

/// Asked before the editor's text, kept neither in a file nor in the drive, is replaced.
QString discardQuestion(const Textliste& texts);

} // namespace quex
