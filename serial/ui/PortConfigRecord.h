#pragma once
// The port configuration record that the settings dialog edits: its own size and version, no
// provider data, and the driver's line-settings block. Only the fields the dialog shows or the
// copy rules touch are modelled; the record is kept from one use of the dialog to the next.

#include <QtGlobal>

namespace quex {

enum class RtsControl : quint8 {
    Disable,
    Enable,
    Handshake,
    Toggle
};

struct LineSettingsBlock
{
    quint32 BaudRate = 0;
    quint8 ByteSize = 0;
    quint8 Parity = 0; // 0 none, 1 odd, 2 even, 3 mark, 4 space
    quint8 StopBits = 0; // 0 one, 1 one and a half, 2 two
    bool fParity = false; // parity checking
    bool fOutxCtsFlow = false;
    bool fOutX = false; // XOn/XOff on transmit
    bool fInX = false; // XOn/XOff on receive
    RtsControl fRtsControl = RtsControl::Disable;

    bool operator==(const LineSettingsBlock&) const = default;
};

struct PortConfigRecord
{
    quint32 size = sizeof(PortConfigRecord);
    quint16 version = 1;
    quint32 providerSize = 0; // no provider data
    LineSettingsBlock dcb;
};

/// Fills the block from a text of the form "baud=9600 parity=N data=8 stop=1"; keys not in
/// the text keep their value. False (block unchanged) for a malformed text.
bool buildLineSettings(const char* text, LineSettingsBlock& block);

} // namespace quex
