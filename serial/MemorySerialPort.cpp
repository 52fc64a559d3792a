/*
 * Joins two ends of a serial line through buffers and flags in one shared object, guarded by a
 * single mutex. The registry's opener leads to open(), which hands out a device bound to the
 * current session number; bytes from farWrite() queue up until the device's read() takes them,
 * while its write() passes bytes straight to the far end's callback. A thread in waitEvents()
 * sleeps on the condition variable and is roused by new bytes, a removal or wake(). settle()
 * compares the sequence counters and the waiting flag to learn when that thread has caught up.
 */
#include "serial/MemorySerialPort.h"

#include "serial/SerialDeviceRegistry.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <cstring>

namespace quex {

class MemorySerialDevice final : public SerialDevice
{
public:
    MemorySerialDevice(std::shared_ptr<MemorySerialPort> port, quint64 session)
        : port_(std::move(port)), session_(session)
    {}

    ~MemorySerialDevice() override
    {
        std::lock_guard lock(port_->mutex_);
        // A device whose session is over must not close the port for a later one.
        if (live())
            port_->open_ = false;
    }

    SerialError configure(const LineSettings& s) override
    {
        std::lock_guard lock(port_->mutex_);
        if (!live() || port_->removed_)
            return SerialError::DeviceGone;
        port_->settings_ = s;
        // Kept apart from settings_ because farWrite() checks each arriving chunk for this
        // character.
        port_->eventChar_ = s.eventChar;
        port_->rts_ = s.rtsActive;
        port_->dtr_ = s.dtrActive;
        return SerialError::None;
    }

    // Does not wait: it returns 0 at once when nothing is queued, and -1 once the port is removed
    // or the session has ended.
    qint64 read(char* buffer, qint64 count, int /*waitMs*/) override
    {
        std::lock_guard lock(port_->mutex_);
        if (!live() || port_->removed_)
            return -1;
        const qint64 take = std::min<qint64>(count, port_->toProgram_.size());
        std::memcpy(buffer, port_->toProgram_.constData(), size_t(take));
        port_->toProgram_.remove(0, take);
        return take;
    }

    qint64 write(const char* buffer, qint64 count, int /*waitMs*/) override
    {
        std::function<void(const QByteArray&)> callback;
        {
            std::lock_guard lock(port_->mutex_);
            if (!live() || port_->removed_)
                return -1;
            // The copy lets the callback run after the lock is released, even if
            // setOnProgramWrite() replaces it meanwhile. Calling it under the lock would deadlock
            // as soon as it used farWrite(), because the mutex is not recursive.
            callback = port_->onProgramWrite_;
        }
        // Outside the lock: the far end may answer at once with farWrite().
        if (callback && count > 0)
            callback(QByteArray(buffer, count));
        return count;
    }

    bool queueCounts(int& received, int& toSend) override
    {
        std::lock_guard lock(port_->mutex_);
        if (!live() || port_->removed_)
            return false;
        received = int(port_->toProgram_.size());
        toSend = 0;
        return true;
    }

    // A write hands its bytes to the far end before it returns: nothing is ever left to send.
    bool drain(int /*waitMs*/) override
    {
        std::lock_guard lock(port_->mutex_);
        return live() && !port_->removed_;
    }

    int modemLines() override
    {
        std::lock_guard lock(port_->mutex_);
        return (port_->rts_ ? LineRts : 0) | (port_->dtr_ ? LineDtr : 0);
    }
    // Only a reference to the flag is passed on; setFlag() reads and writes it under the lock.
    bool setRts(bool on) override { return setFlag(port_->rts_, on); }
    bool setDtr(bool on) override { return setFlag(port_->dtr_, on); }
    bool setBreak(bool on) override { return setFlag(port_->break_, on); }

    void setEventMask(quint32 mask) override
    {
        std::lock_guard lock(port_->mutex_);
        if (live())
            port_->mask_ = mask;
    }

    // Returns 0 for a wake request or an ended session, otherwise the events that occurred. The
    // order of the checks matters: a wake request comes before a hang-up, and a hang-up before
    // received bytes, which are no longer reported after a removal.
    quint32 waitEvents() override
    {
        std::unique_lock lock(port_->mutex_);
        for (;;) {
            if (!live())
                return 0;
            if (port_->wakeRequested_) {
                port_->wakeRequested_ = false;
                return 0;
            }
            // Reported once per session and regardless of the mask; without the flag the loop
            // would return the same hang-up at every call.
            if (port_->removed_ && !port_->hangupReported_) {
                port_->hangupReported_ = true;
                return EvHangup;
            }
            if (!port_->removed_ && port_->rxSeq_ != port_->seenSeq_) {
                // Several writes merge into one event: with rxSeq_ at 3 and seenSeq_ at 0, one
                // wake-up covers all three chunks.
                port_->seenSeq_ = port_->rxSeq_;
                quint32 events = EvRxChar | (port_->flagPending_ ? quint32(EvRxFlag) : 0u);
                port_->flagPending_ = false;
                events &= port_->mask_;
                if (events)
                    return events;
                // The mask hid everything, but the bytes count as seen, so settle() does not wait
                // for them.
                continue;
            }
            // Set under the lock, which wait() releases only once this thread sleeps. The
            // user-interface thread is woken first, but it can check the flag only after that
            // release.
            port_->waiting_ = true;
            MemorySerialPort::wakeUiThread();
            port_->cv_.wait(lock);
            port_->waiting_ = false;
        }
    }

    void wake() override
    {
        std::lock_guard lock(port_->mutex_);
        if (!live())
            return;
        // The request stays set until waitEvents() takes it, so a wake() that comes before the
        // wait is not lost.
        port_->wakeRequested_ = true;
        port_->cv_.notify_all();
    }

    bool gone() const override
    {
        std::lock_guard lock(port_->mutex_);
        return port_->removed_;
    }
    SerialError lastError() const override { return gone() ? SerialError::DeviceGone : SerialError::None; }

private:
    // The caller must hold the mutex.
    bool live() const { return port_->open_ && port_->session_ == session_; }
    bool setFlag(bool& flag, bool on)
    {
        std::lock_guard lock(port_->mutex_);
        if (!live() || port_->removed_)
            return false;
        flag = on;
        return true;
    }

    std::shared_ptr<MemorySerialPort> port_;
    const quint64 session_;
};

std::shared_ptr<MemorySerialPort> MemorySerialPort::create()
{
    return std::shared_ptr<MemorySerialPort>(new MemorySerialPort);
}

MemorySerialPort::~MemorySerialPort() = default;

void MemorySerialPort::attachAs(int number)
{
    // A port has one number at a time. detach() locks the mutex itself, so it has to run before
    // the lock below is taken.
    detach();
    // The registry's opener must not keep the port alive; once the port is destroyed, opening the
    // number reports NotFound.
    std::weak_ptr<MemorySerialPort> weak = weak_from_this();
    SerialDeviceRegistry::attach(number, [weak](SerialError* error) -> std::unique_ptr<SerialDevice> {
        if (auto port = weak.lock())
            return port->open(error);
        if (error)
            *error = SerialError::NotFound;
        return nullptr;
    });
    std::lock_guard lock(mutex_);
    attachedAs_ = number;
    // Attaching again after remove() plugs the adapter back in.
    removed_ = false;
}

void MemorySerialPort::detach()
{
    int number = 0;
    {
        std::lock_guard lock(mutex_);
        // Taking the number out under the lock makes a second detach() do nothing, and the
        // registry is then called without the mutex held.
        std::swap(number, attachedAs_);
    }
    if (number > 0)
        SerialDeviceRegistry::detach(number);
}

std::unique_ptr<SerialDevice> MemorySerialPort::open(SerialError* error)
{
    std::lock_guard lock(mutex_);
    SerialError result = SerialError::None;
    if (removed_)
        result = SerialError::NotFound;
    else if (open_)
        result = SerialError::Busy; // exclusive, like a real port
    if (error)
        *error = result;
    if (result != SerialError::None)
        return nullptr;
    open_ = true;
    // From here on, devices of earlier sessions fail their live() check.
    ++session_;
    toProgram_.clear();
    mask_ = 0;
    // Bytes counted in an earlier session must not raise an event in this one.
    seenSeq_ = rxSeq_;
    hangupReported_ = false;
    wakeRequested_ = false;
    flagPending_ = false;
    return std::make_unique<MemorySerialDevice>(shared_from_this(), session_);
}

void MemorySerialPort::farWrite(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    std::lock_guard lock(mutex_);
    if (!open_ || removed_)
        return; // nobody listens: the bytes are lost on the line, as on a real wire
    toProgram_.append(bytes);
    // The flag stays pending until waitEvents() next looks at new bytes, so it survives later
    // chunks without the event character.
    if (bytes.contains(eventChar_))
        flagPending_ = true;
    ++rxSeq_;
    cv_.notify_all();
}

void MemorySerialPort::setOnProgramWrite(std::function<void(const QByteArray&)> callback)
{
    std::lock_guard lock(mutex_);
    onProgramWrite_ = std::move(callback);
}

void MemorySerialPort::remove()
{
    // The number goes first, so that the registry no longer leads to a port that is about to hang
    // up.
    detach();
    std::lock_guard lock(mutex_);
    removed_ = true;
    cv_.notify_all();
}

// The caller must hold the mutex. waiting_ alone is not enough: after a notify it stays true until
// the waiter runs again, so the counters and the hang-up flag are compared too.
bool MemorySerialPort::settledLocked() const
{
    if (!open_ || mask_ == 0)
        return true; // nothing to deliver, or no event thread runs for an empty mask
    const bool rxDone = !(mask_ & (EvRxChar | EvRxFlag)) || removed_ || seenSeq_ == rxSeq_;
    const bool hangupDone = !removed_ || hangupReported_;
    return waiting_ && rxDone && hangupDone;
}

void MemorySerialPort::settle()
{
    for (;;) {
        QCoreApplication::processEvents();
        {
            std::lock_guard lock(mutex_);
            if (settledLocked())
                break;
        }
        // Sleeps until something is posted or the event thread calls wakeUiThread() before its
        // next wait; then the state is checked again.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents(); // what the last wake-up posted
}

void MemorySerialPort::wakeUiThread()
{
    if (auto* app = QCoreApplication::instance())
        if (auto* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
}

bool MemorySerialPort::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

LineSettings MemorySerialPort::lineSettings() const
{
    std::lock_guard lock(mutex_);
    return settings_;
}

bool MemorySerialPort::rts() const
{
    std::lock_guard lock(mutex_);
    return rts_;
}

bool MemorySerialPort::dtr() const
{
    std::lock_guard lock(mutex_);
    return dtr_;
}

bool MemorySerialPort::breakOn() const
{
    std::lock_guard lock(mutex_);
    return break_;
}

int MemorySerialPort::pendingForProgram() const
{
    std::lock_guard lock(mutex_);
    return int(toProgram_.size());
}

} // namespace quex
