#pragma once
// The access value that the connection sequences write to parameter 1716 of every drive.
// It is an installation setting, chosen when the program is built: the CMake cache
// variable QUEX_P1716_ACCESS_VALUE (eight digits, default 00000000). Keep it out of
// messages, traces and logs.

#include <QByteArray>

namespace quex {

QByteArray configuredAccessValue();

} // namespace quex
