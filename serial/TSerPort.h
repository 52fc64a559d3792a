#pragma once
// The line-control port: opens a serial port only to drive its output lines (DTR, RTS, and TxD
// as a break level) and to read its input lines (DCD, DSR, CTS, RI), either on demand (polling
// mode) or through an event thread that records their changes and raises one notification per
// changed line. Line levels follow the idle convention: true means "not asserted".

#include "serial/TSerial.h"

#include <QThread>

#include <atomic>
#include <memory>

namespace quex {

class SerialDevice;
class TSerPort;

/// The input levels as last seen; written by the event thread, read by the getters.
struct SerPortLevels
{
    std::atomic<bool> dcd{false};
    std::atomic<bool> dsr{false};
    std::atomic<bool> cts{false};
    std::atomic<bool> ri{false};
};

/// The event thread of an open TSerPort in event mode. It records the starting levels without
/// waiting, then waits for modem-line events and raises the notifications on itself.
class TSerPortThread : public QThread
{
    Q_OBJECT
public:
    struct Notifications
    {
        TCustomSerial::Notify OnCts, OnDsr, OnRing, OnDcd;
    };

    TSerPortThread(TSerPort* port, std::shared_ptr<SerialDevice> device,
                   std::shared_ptr<SerPortLevels> levels, Notifications notifications);
    ~TSerPortThread() override;

    /// Asks the thread to end after its current wait or notification; wakes the wait.
    void requestStop();

protected:
    void run() override;

private:
    void recordLevels();
    void raise(quint32 events);

    TSerPort* port_; // sender of the notifications; only passed on, never dereferenced here
    std::shared_ptr<SerialDevice> device_;
    std::shared_ptr<SerPortLevels> levels_;
    Notifications notify_;
    std::atomic<bool> stop_{false};
};

class TSerPort : public TCustomSerial
{
    Q_OBJECT
public:
    explicit TSerPort(QObject* parent = nullptr);
    ~TSerPort() override;

    bool Open() override;
    void Close() override;
    void COMRemoved() override;
    bool deviceGone() const override;

    bool Out_DTR() const { return outDtr_; }
    /// Stored; on an open port DTR is set at once (false asserts it).
    void setOut_DTR(bool value);
    bool Out_RTS() const { return outRts_; }
    void setOut_RTS(bool value);
    bool Out_TxD() const { return outTxd_; }
    /// Stored; on an open port false holds a break, true lets TxD idle.
    void setOut_TxD(bool value);

    // In polling mode the line is queried at the moment of reading; otherwise the level last
    // seen by the event thread is returned.
    bool In_DCD();
    bool In_DSR();
    bool In_CTS();
    bool In_RI();

    bool PollingMode() const { return pollingMode_; }
    /// Takes effect at the next opening.
    void setPollingMode(bool value) { pollingMode_ = value; }

    /// True while an event thread of the current opening runs.
    bool hasEventThread() const { return thread_ != nullptr; }

    // Raised on the event thread itself; a handler that touches the user interface must hand
    // its work over on its own.
    Notify OnCts;
    Notify OnDsr;
    Notify OnRing;
    Notify OnDcd;

private:
    enum class Line {
        Dcd,
        Dsr,
        Cts,
        Ri
    };
    bool input(Line line);
    void applyOutputs();
    void stopThread();
    void onDeviceHangup();
    friend class TSerPortThread;

    bool outDtr_ = false;
    bool outRts_ = false;
    bool outTxd_ = true;
    bool pollingMode_ = false;
    bool pollingInForce_ = false;
    std::shared_ptr<SerPortLevels> levels_ = std::make_shared<SerPortLevels>();
    std::shared_ptr<SerialDevice> device_;
    std::unique_ptr<TSerPortThread> thread_;
};

/// Levels of a modem-line bit set (SerialDevice::ModemLine) in the idle convention.
void storeIdleLevels(SerPortLevels& levels, int lines);

} // namespace quex
