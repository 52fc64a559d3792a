/*
 * Turns the port inventory into numbered slots for the drive search, taking each number from the
 * digits in the port's name.
 */
#include "app/StartupState.h"

#include "app/SerialSeams.h"

#include <algorithm>

namespace quex {

int portNumberFromName(const QString& name)
{
    // Four characters (COM3): the fourth is the number; otherwise the fourth and fifth.
    const QString digits = name.size() == 4 ? name.mid(3, 1) : name.mid(3, 2);
    bool ok = false;
    const int n = digits.toInt(&ok);
    // toInt() also accepts a sign or surrounding spaces, so "COM+5" would give 5 without this
    // digit check; with it the result is 0.
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    return ok && allDigits ? n : 0;
}

void fillPortSlots(StartupState& state, const PortInventoryView& ports)
{
    const int n = std::min(ports.portCount(), 4);
    for (int i = 0; i < n; ++i) {
        const QString name = ports.portName(i);
        PortSlot& slot = state.Portplatz[static_cast<size_t>(i) + 1];
        slot.name = name.left(kPortSlotNameMax);
        slot.number = portNumberFromName(name);
    }
}

} // namespace quex
