#pragma once
// What the settings file QUEX.ini holds: the link's settings (drives, addresses, RS485, the
// rate's label and timings), which the link works on directly, and the help files of the two
// languages.

#include "link/LinkSettings.h"

#include <QString>

namespace quex {

struct QuexSettings : LinkSettings
{
    QString helpFileGerman; // "QUEX_HILFE="
    QString helpFileEnglish; // "QUEX_HELP="
    QString Antriebsadresse; // entry 1 of the addresses as text, after reading
    bool holdToJog = false; // the manual window's jog buttons run only while held
};

} // namespace quex
