#pragma once
// A drive in program entry stores the lines taken so far when "quit" ends the entry, unless a
// jump in them leads to a label the program lacks: then it refuses the whole program and
// keeps the one it held. Ending an interrupted write with such a jump leaves the drive's
// program as it was instead of a cut-off one.

#include <QByteArray>
#include <QStringList>

namespace quex {

/// A jump ("GT n") to the smallest label number that no line of lines defines ("Ln").
QByteArray unresolvedJump(const QStringList& lines);

} // namespace quex
