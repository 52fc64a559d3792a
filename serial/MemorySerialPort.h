#pragma once
// An in-memory serial line: the program opens it like any port (attach it under a COM number),
// and the far end - a test or the simulated drive - writes bytes that the program receives,
// sees every byte the program writes, and reads the line settings the program set.
//
// Delivery in tests: after farWrite(), call settle() on the user-interface thread. When it
// returns, the port's event thread has woken for those bytes and every notification it raised
// (OnRxChar included, with SyncEventHandling) has run. No sleeps, no time-outs.

#include "serial/SerialDevice.h"

#include <QByteArray>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace quex {

class MemorySerialPort : public std::enable_shared_from_this<MemorySerialPort>
{
public:
    static std::shared_ptr<MemorySerialPort> create();
    ~MemorySerialPort();

    /// Makes this port COM<number> for the process (SerialDeviceRegistry). Rescan the
    /// inventory afterwards so that the number is listed.
    void attachAs(int number);
    /// Withdraws the number again (the port stays usable if it is open).
    void detach();

    /// Bytes from the far end: the program will receive them. Safe from any thread.
    void farWrite(const QByteArray& bytes);
    /// Called with every chunk the program writes, on the program's writing thread.
    void setOnProgramWrite(std::function<void(const QByteArray&)> callback);

    /// Like unplugging the adapter: the number is withdrawn and an open device hangs up.
    void remove();

    /// Runs the user-interface thread's events until the event thread has taken everything
    /// written with farWrite() (and a removal) and its notifications have run. Returns at once
    /// when the port is closed or no notification asks for received characters.
    void settle();

    bool isOpen() const;
    /// The line settings of the last configuration by the program.
    LineSettings lineSettings() const;
    bool rts() const;
    bool dtr() const;
    bool breakOn() const;
    /// Bytes written with farWrite() that the program has not read yet.
    int pendingForProgram() const;

private:
    friend class MemorySerialDevice;
    MemorySerialPort() = default;
    std::unique_ptr<SerialDevice> open(SerialError* error);
    bool settledLocked() const;
    static void wakeUiThread();

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    QByteArray toProgram_;
    std::function<void(const QByteArray&)> onProgramWrite_;
    LineSettings settings_;
    int attachedAs_ = 0;
    quint64 session_ = 0; // bumped at every opening, so a stale device cannot act
    bool open_ = false;
    bool removed_ = false;
    bool hangupReported_ = false;
    bool rts_ = false;
    bool dtr_ = false;
    bool break_ = false;
    quint32 mask_ = 0;
    quint64 rxSeq_ = 0; // farWrite() calls so far
    quint64 seenSeq_ = 0; // those the waiter has woken for
    bool waiting_ = false;
    bool wakeRequested_ = false;
    char eventChar_ = 13;
    bool flagPending_ = false;
};

} // namespace quex
