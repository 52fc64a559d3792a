#pragma once
// The event thread of an open TSerial. It only waits on the device and dispatches; it never
// reads or writes. With SyncEventHandling the dispatch runs on the component's thread; this
// thread hands the next one over only after the previous one has run there, so dispatches never
// overlap and keep their order. A stop request releases that wait, so closing never deadlocks.

#include "serial/SerialTypes.h"

#include <QPointer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace quex {

class SerialDevice;
class TSerial;

class TSerThread : public QThread
{
    Q_OBJECT
public:
    TSerThread(TSerial* owner, std::shared_ptr<SerialDevice> device, bool syncEventHandling);
    ~TSerThread() override;

    /// Starts the thread at the given priority.
    void startWith(TThreadPriority priority);
    /// Asks the thread to end after its current wait or dispatch; wakes the wait. Any thread.
    void requestStop();
    bool stopRequested() const;
    /// The events of the last wake-up.
    quint32 lastEvents() const { return lastEvents_; }

protected:
    void run() override;

private:
    // Shared with the queued dispatch, which may outlive this object.
    struct HandOver
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool stopped = false;
        bool waiting = false; // the event thread sleeps until `done` catches up
        quint64 done = 0;
    };

    void handOver(quint32 events);

    QPointer<TSerial> owner_;
    std::shared_ptr<SerialDevice> device_;
    const bool sync_;
    std::shared_ptr<HandOver> handOver_;
    quint64 posted_ = 0;
    std::atomic<quint32> lastEvents_{0};
};

} // namespace quex
