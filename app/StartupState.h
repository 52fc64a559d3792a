#pragma once
// Start-up state of the main window besides the settings file: the working directory, the
// four port slots the drive search tries, and the flags that decide when the settings file is
// read and written.

#include <QString>

#include <array>

namespace quex {

class PortInventoryView;

struct PortSlot
{
    static constexpr int kMaxName = 6;
    QString name;   // at most kMaxName characters
    int number = 0; // 0: slot never filled
};

struct StartupState
{
    QString Arbeitsverzeichnis;
    std::array<PortSlot, 5> Portplatz{}; // slots 1 to 4; index 0 unused
    bool Einstellungen_schreiben = false; // interface configured by hand: write QUEX.ini next
    bool Suche_aus_Menue = false;         // search started from the menu: do not read QUEX.ini
    QString P1028_Wert = QStringLiteral("40");
};

/// The port number in an inventory name: "COM3" -> 3, "COM12" -> 12 (the characters after
/// "COM"); 0 when they are not digits.
int portNumberFromName(const QString& name);

/// Fills slots 1 to 4 from the first four ports of the inventory, in its order; slots beyond
/// the number of ports keep what they hold.
void fillPortSlots(StartupState& state, const PortInventoryView& ports);

} // namespace quex
