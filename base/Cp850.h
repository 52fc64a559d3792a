#pragma once
// Code page 850, the OEM character set of a western-European console. The drive's own texts
// (its messages, a listing typed into the terminal) use it for umlauts: 0x81 ü, 0x84 ä, 0x94 ö.

#include <QByteArray>
#include <QString>

namespace quex {

/// The bytes as code page 850 shows them. Uses Qt's converter (ICU); where Qt has no such
/// converter, the bytes are shown as Windows-1252 rather than lost.
QString fromCp850(const QByteArray& bytes);

} // namespace quex
