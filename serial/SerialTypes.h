#pragma once
// Small value types shared by the serial component and the device layer beneath it.

#include <QtGlobal>

namespace quex {

/// Data bits; the number of bits is the ordinal plus 4.
enum class TDataBits : quint8 {
    db_4,
    db_5,
    db_6,
    db_7,
    db_8
};
/// Parity; the ordinal is what the line settings carry (0 none .. 4 space).
enum class TParityBit : quint8 {
    none,
    odd,
    even,
    mark,
    space
};
/// 1, 1.5 or 2 stop bits.
enum class TStopBits : quint8 {
    sb_1,
    sb_15,
    sb_2
};

enum class TThreadPriority {
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};

/// Line events, as a bit set: the event mask of a port and the events of one wake-up.
enum SerialEvent : quint32 {
    EvBreak = 1u << 0, // break received
    EvCts = 1u << 1, // CTS changed
    EvDsr = 1u << 2, // DSR changed
    EvError = 1u << 3, // line error (framing, parity, overrun)
    EvRing = 1u << 4, // ring indicator
    EvDcd = 1u << 5, // DCD changed
    EvRxChar = 1u << 6, // a character was received
    EvRxFlag = 1u << 7, // the event character was received
    EvTxEmpty = 1u << 8, // the last byte was sent
    EvHangup = 1u << 16, // the device has gone (never part of a mask; always reported)
};

/// Error kinds of the device layer. DeviceGone is its own kind: the adapter was unplugged or
/// the far end of a pseudo terminal closed, and the port must be treated as removed.
enum class SerialError {
    None,
    NotFound,
    Busy,
    Access,
    Unsupported,
    InvalidSettings,
    DeviceGone,
    Io
};

/// The line settings a device is configured with. Filled from a TSerial at every opening.
struct LineSettings
{
    int baudrate = 9600;
    int dataBits = 8; // 4..8; the OS may accept 5..8 only
    TParityBit parity = TParityBit::none;
    TStopBits stopBits = TStopBits::sb_1;
    bool parityCheck = false; // check (and flag) received parity
    bool rtsCts = false; // hardware handshake
    bool dtrDsr = false;
    bool xonXoff = false; // software handshake, both directions
    bool rtsActive = false; // level of RTS/DTR when not in handshake
    bool dtrActive = false;
    char xonChar = 17;
    char xoffChar = 19;
    char eventChar = 13;
    bool eliminateNullChar = false;

    bool operator==(const LineSettings&) const = default;
};

} // namespace quex
