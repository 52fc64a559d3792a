#pragma once
// What the manual window needs from the main window: its address choice (the address list and
// address box) with the address confirmation, and its parameter table. The application
// implements it in its wiring; tests implement it with plain values.

#include <QString>

namespace quex {

class ParameterGridCells;

class ManualHost
{
public:
    virtual ~ManualHost() = default;

    /// Index of the entry selected in the main window's address list; -1 when none is.
    virtual int selectedAddressIndex() const = 0;
    /// Puts an address into the main window's address box.
    virtual void setAddressBoxText(const QString& address) = 0;
    /// The user picked a drive here, the entry at index of this window's list: the next
    /// address confirmation takes it (the link's Adresswahl_Handbetrieb).
    virtual void manualAddressChosen(int index) = 0;
    /// Confirms the address in the main address box, as its Enter key does.
    virtual void confirmAddress() = 0;
    /// The main window's parameter table; null while there is none.
    virtual ParameterGridCells* parameterTable() = 0;
};

} // namespace quex
