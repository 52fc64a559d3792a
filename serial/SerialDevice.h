#pragma once
// The operating system beneath the serial component, as one small interface. The component
// keeps all the logic; a device only opens, configures, moves bytes, reports queue counts and
// modem lines, and waits for line events. The POSIX backend (PosixSerialDevice.cpp) is chosen by
// the build; MemorySerialPort provides an in-process device for tests and the simulated drive.

#include "serial/SerialTypes.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quex {

class SerialDevice
{
public:
    enum ModemLine {
        LineCts = 1,
        LineDsr = 2,
        LineRing = 4,
        LineDcd = 8,
        LineRts = 16,
        LineDtr = 32
    };

    virtual ~SerialDevice();

    /// Applies the line settings; an error kind when the OS or the driver refuses them.
    virtual SerialError configure(const LineSettings& settings) = 0;

    /// Reads up to count bytes. With waitMs > 0 it waits up to waitMs for all count bytes,
    /// otherwise it takes only what has arrived. Returns the number read, -1 on failure.
    virtual qint64 read(char* buffer, qint64 count, int waitMs) = 0;
    /// Writes count bytes. With waitMs > 0 it waits up to waitMs for all of them to be taken,
    /// otherwise it writes what fits now. Returns the number written, -1 on failure.
    virtual qint64 write(const char* buffer, qint64 count, int waitMs) = 0;

    /// Bytes waiting to be read and bytes still to be sent; false on failure.
    virtual bool queueCounts(int& received, int& toSend) = 0;
    /// Waits until every byte written has left the port, but no longer than waitMs. True when
    /// nothing is left to send, false when the time ran out (a line held by flow control) or
    /// the device failed. Never flushes: what is still queued stays queued.
    virtual bool drain(int waitMs) = 0;
    /// Every received byte there is now, without waiting; empty when there is none or the
    /// device failed (see gone()).
    virtual QByteArray readAvailable();

    /// Bit set of ModemLine; 0 when the device cannot tell.
    virtual int modemLines() = 0;
    virtual bool setRts(bool on) = 0;
    virtual bool setDtr(bool on) = 0;
    virtual bool setBreak(bool on) = 0;

    /// The events (SerialEvent bits) that waitEvents() reports. A hang-up is always reported.
    virtual void setEventMask(quint32 mask) = 0;
    /// Blocks until an event of the mask or a hang-up, or until wake(). Returns the events of
    /// this wake-up, 0 when woken. A received-character event is reported once per wake-up for
    /// the bytes that arrived since the last one, however many there are. A device may hold it
    /// back while a line comes in pieces, until the event character arrives or the line has been
    /// quiet for a few characters' time. After a hang-up has
    /// been reported the wait only ends by wake(), so a dead device never floods the caller.
    virtual quint32 waitEvents() = 0;
    /// Ends a waitEvents() that is under way (or the next one); safe from any thread.
    virtual void wake() = 0;

    /// A descriptor that polls readable when takeEvents() may have something to report, for a
    /// caller that watches it in its own event loop instead of blocking a thread in
    /// waitEvents(); -1 when the device offers none.
    virtual int eventHandle() const { return -1; }
    /// The events that have come since the last look, without waiting: 0 when there are none.
    /// Every piece of a line is announced as it comes; the hang-up rules are those of
    /// waitEvents(), except that nothing more is reported after the hang-up.
    virtual quint32 takeEvents() { return 0; }
    /// A descriptor that polls writable when write() takes bytes again, for a caller that keeps
    /// what the device could not take and writes it later instead of waiting; -1 when the
    /// device offers none (its writes then take everything at once or wait).
    virtual int writeHandle() const { return -1; }
    /// True while the device holds as many received bytes as it will: until a read makes room,
    /// it takes no more from the line and eventHandle() should not be watched.
    virtual bool inputFull() const { return false; }

    /// True once the device has hung up (unplugged adapter, closed pseudo-terminal master).
    virtual bool gone() const = 0;
    /// The kind of the last failure.
    virtual SerialError lastError() const = 0;
};

/// Opens the OS device node at path exclusively for reading and writing (non-blocking, raw).
/// Returns null and sets *error when it cannot be opened or is held by another opener.
std::unique_ptr<SerialDevice> openSystemSerialDevice(const QString& path, SerialError* error);

/// Opens the device behind COM number `number`: an in-memory port attached under that number
/// (SerialDeviceRegistry) or else the device node that the port inventory lists for it.
std::unique_ptr<SerialDevice> openSerialPort(int number, SerialError* error);

} // namespace quex
