#pragma once
// Start-up state of the main window besides the settings file: the working directory, the
// four port slots the drive search tries, and the flags that decide when the settings file is
// read and written.

#include "link/LinkContext.h" // PortSlot: the slots are handed to the drive search as they are

#include <QString>

#include <array>

namespace quex {

class PortInventoryView;

/// A slot keeps at most this many characters of the port's name.
inline constexpr int kPortSlotNameMax = 6;

struct StartupState
{
    QString Arbeitsverzeichnis;
    std::array<PortSlot, 5> Portplatz{}; // slots 1 to 4; index 0 unused
    bool Einstellungen_schreiben = false; // interface configured by hand: write QUEX.ini next
    bool Suche_aus_Menue = false; // search started from the menu: do not read QUEX.ini
    QString P1028_Wert = QStringLiteral("40");
};

/// The port number in an inventory name: "COM3" -> 3, "COM12" -> 12 (the characters after
/// "COM"); 0 when they are not digits.
int portNumberFromName(const QString& name);

/// Fills slots 1 to 4 from the first four ports of the inventory, in its order; slots beyond
/// the number of ports keep what they hold.
void fillPortSlots(StartupState& state, const PortInventoryView& ports);

} // namespace quex
