#pragma once
// The program feature's own messages to the user, in both languages of the texts.

#include <QString>

namespace quex {

class Textliste;

/// What became of the text a message is about.
enum class Refused { Inserted, Written, Saved };

/// A character the drive's code page cannot hold, at line (counted from 1).
QString outsideCodePageMessage(const Textliste& texts, int line, const QString& character, Refused what);

/// A program longer than the drive holds is not written.
QString tooManyLinesMessage(const Textliste& texts, int lines, int maxLines);

/// Asked before the editor's text, kept neither in a file nor in the drive, is replaced.
QString discardQuestion(const Textliste& texts);

} // namespace quex
