/*
 * Drives a port's output lines and reports its input lines without transferring data. Open() gets
 * the device and fixes the mode for that opening: in polling mode input() asks the device at each
 * read, in event mode a TSerPortThread stores the levels and calls the handlers. Port and thread
 * share the device and the levels through shared_ptr, so either can let go first. A hang-up seen
 * by the thread is queued to the port's own thread, where onDeviceHangup() rescans the inventory
 * and drops the device.
 */
#include "serial/TSerPort.h"

#include "serial/SerialDevice.h"
#include "serial/TCOMManager.h"

#include <QMetaObject>
#include <QPointer>

namespace quex {

namespace {

constexpr quint32 kModemEvents = EvCts | EvDsr | EvDcd | EvRing;

QThread::Priority toQt(TThreadPriority p)
{
    switch (p) {
    case TThreadPriority::tpIdle: return QThread::IdlePriority;
    case TThreadPriority::tpLowest: return QThread::LowestPriority;
    case TThreadPriority::tpLower: return QThread::LowPriority;
    case TThreadPriority::tpNormal: return QThread::NormalPriority;
    case TThreadPriority::tpHigher: return QThread::HighPriority;
    case TThreadPriority::tpHighest: return QThread::HighestPriority;
    case TThreadPriority::tpTimeCritical: return QThread::TimeCriticalPriority;
    }
    return QThread::NormalPriority;
}

} // namespace

// An asserted bit becomes false: lines = 9 (LineCts and LineDcd) stores cts and dcd as false, dsr
// and ri as true.
void storeIdleLevels(SerPortLevels& levels, int lines)
{
    levels.cts = !(lines & SerialDevice::LineCts);
    levels.dsr = !(lines & SerialDevice::LineDsr);
    levels.ri = !(lines & SerialDevice::LineRing);
    levels.dcd = !(lines & SerialDevice::LineDcd);
}

// ---------------------------------------------------------------------------------------------
// TSerPortThread

TSerPortThread::TSerPortThread(TSerPort* port, std::shared_ptr<SerialDevice> device,
                               std::shared_ptr<SerPortLevels> levels, Notifications notifications)
    : port_(port), device_(std::move(device)), levels_(std::move(levels)), notify_(std::move(notifications))
{
    setObjectName(QStringLiteral("TSerPortThread"));
}

TSerPortThread::~TSerPortThread()
{
    requestStop();
    wait();
}

void TSerPortThread::requestStop()
{
    // Set before the wake, so that the woken loop in run() sees it and ends instead of waiting
    // again.
    stop_ = true;
    device_->wake();
}

void TSerPortThread::recordLevels()
{
    storeIdleLevels(*levels_, device_->modemLines());
}

void TSerPortThread::raise(quint32 events)
{
    // stop_ is tested again before each handler, so once a handler closes the port, the remaining
    // changes of the same wake-up are dropped.
    auto fire = [this](const TCustomSerial::Notify& fn) {
        if (fn && !stop_)
            fn(port_);
    };
    if (events & EvCts)
        fire(notify_.OnCts);
    if (events & EvDsr)
        fire(notify_.OnDsr);
    if (events & EvRing)
        fire(notify_.OnRing);
    if (events & EvDcd)
        fire(notify_.OnDcd);
}

void TSerPortThread::run()
{
    // The first pass does not wait: it only records the levels the port starts with.
    recordLevels();
    while (!stop_) {
        const quint32 events = device_->waitEvents();
        if (events == 0 || stop_)
            continue;
        if (events & EvHangup) {
            // The device has gone; the owner learns it on its own thread.
            QPointer<TSerPort> owner(port_);
            QMetaObject::invokeMethod(
                port_,
                [owner] {
                    if (owner)
                        owner->onDeviceHangup();
                },
                Qt::QueuedConnection);
            // The loop goes back to waiting; after a hang-up only the wake() in requestStop() ends
            // that wait.
            continue;
        }
        // Levels are stored before the handlers run, so a handler that calls In_CTS() does not
        // read the value from before the event.
        recordLevels();
        raise(events);
    }
}

// ---------------------------------------------------------------------------------------------
// TSerPort

TSerPort::TSerPort(QObject* parent) : TCustomSerial(parent)
{
    threadPriority_ = TThreadPriority::tpIdle;
}

TSerPort::~TSerPort()
{
    Close();
}

bool TSerPort::Open()
{
    if (active_ || comPort_ <= 0)
        return false;
    // Frozen for this opening, so that setPollingMode() on an open port cannot switch input() or
    // Close() to the other mode halfway.
    pollingInForce_ = pollingMode_;
    SerialError error = SerialError::None;
    device_ = openSerialPort(comPort_, &error);
    // The line settings are the plain defaults: this port never transfers data.
    if (device_ && device_->configure(LineSettings{}) != SerialError::None)
        device_.reset();
    if (device_ && !pollingInForce_) {
        device_->setEventMask(kModemEvents); // its result is of no interest
        // The handlers are copied into the thread, so one assigned after this point is raised only
        // from the next opening on.
        thread_ = std::make_unique<TSerPortThread>(
            this, device_, levels_, TSerPortThread::Notifications{OnCts, OnDsr, OnRing, OnDcd});
        thread_->start(toQt(threadPriority_));
    }
    if (device_)
        applyOutputs();
    active_ = device_ != nullptr;
    if (!active_)
        pollingInForce_ = false;
    else
        COMManager().RegisterOwner(this);
    return active_;
}

// The stored outputs follow the idle convention while the device calls take the asserted state,
// hence the inversion: the defaults false, false and true assert DTR and RTS and send no break.
void TSerPort::applyOutputs()
{
    device_->setDtr(!outDtr_);
    device_->setRts(!outRts_);
    device_->setBreak(!outTxd_);
}

// Called from another thread, this returns only when no handler is running and none will start.
// Called from a handler, the thread is still finishing, and its own reference keeps the device
// alive after the caller resets device_.
void TSerPort::stopThread()
{
    if (!thread_)
        return;
    thread_->requestStop();
    if (QThread::currentThread() == thread_.get()) {
        // Closed from a notification on the event thread itself: it ends after the handler
        // returns and is deleted then.
        TSerPortThread* self = thread_.release();
        connect(self, &QThread::finished, self, &QObject::deleteLater);
    } else {
        thread_->wait();
        thread_.reset();
    }
}

void TSerPort::Close()
{
    if (!active_)
        return;
    if (!pollingInForce_ && device_)
        device_->setEventMask(0);
    stopThread();
    device_.reset();
    active_ = false;
    pollingInForce_ = false;
    COMManager().RegisterOwner(this);
}

void TSerPort::COMRemoved()
{
    stopThread();
    device_.reset(); // the node is gone; this only frees our descriptor
    pollingInForce_ = false;
    TCustomSerial::COMRemoved();
}

bool TSerPort::deviceGone() const
{
    return device_ && device_->gone();
}

void TSerPort::onDeviceHangup()
{
    // This call was queued, so the port may have been closed, or opened again on a live device,
    // since the hang-up.
    if (!active_ || !deviceGone())
        return;
    COMManager().Rescan();
    // Rescan() has already called COMRemoved() if an inventory entry names this port as owner, and
    // device_ is then null. This covers a port that no entry names.
    if (active_ && deviceGone())
        COMRemoved();
}

void TSerPort::setOut_DTR(bool value)
{
    outDtr_ = value;
    if (active_ && device_)
        device_->setDtr(!value);
}

void TSerPort::setOut_RTS(bool value)
{
    outRts_ = value;
    if (active_ && device_)
        device_->setRts(!value);
}

void TSerPort::setOut_TxD(bool value)
{
    outTxd_ = value;
    if (active_ && device_)
        device_->setBreak(!value);
}

bool TSerPort::input(Line line)
{
    // In event mode or on a closed port this block is skipped and the stored level is returned
    // without asking the device.
    if (pollingInForce_ && active_ && device_) {
        // Only the asked line is renewed; the others keep what they were last read as.
        const int lines = device_->modemLines();
        switch (line) {
        case Line::Dcd: levels_->dcd = !(lines & SerialDevice::LineDcd); break;
        case Line::Dsr: levels_->dsr = !(lines & SerialDevice::LineDsr); break;
        case Line::Cts: levels_->cts = !(lines & SerialDevice::LineCts); break;
        case Line::Ri: levels_->ri = !(lines & SerialDevice::LineRing); break;
        }
    }
    switch (line) {
    case Line::Dcd: return levels_->dcd;
    case Line::Dsr: return levels_->dsr;
    case Line::Cts: return levels_->cts;
    case Line::Ri: return levels_->ri;
    }
    return false;
}

bool TSerPort::In_DCD()
{
    return input(Line::Dcd);
}
bool TSerPort::In_DSR()
{
    return input(Line::Dsr);
}
bool TSerPort::In_CTS()
{
    return input(Line::Cts);
}
bool TSerPort::In_RI()
{
    return input(Line::Ri);
}

} // namespace quex
