#pragma once
// Identity of the program as the desktop shows it.

#include <QString>

namespace quex::app {

inline const QString kApplicationTitle = QStringLiteral("QUEX Programmiersoftware Version V 2.12a");
inline const QString kApplicationHelpFile = QStringLiteral("QUEX_HILFE_2008.hlp");
/// The main window's designed title; the language switch rebuilds it from the texts.
inline const QString kMainWindowTitle = QStringLiteral("KALMOR - QUEX/NQUEX Ansteuerung  V2.12a");
/// The fixed line of the status bar.
inline const QString kMakerLine =
    QStringLiteral("KALMOR Antriebstechnik - QUEX/NQUEX Schrittmotorsteuerungen");

} // namespace quex::app
