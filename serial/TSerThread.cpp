#include "serial/TSerThread.h"

#include "serial/SerialDevice.h"
#include "serial/TSerial.h"

#include <QMetaObject>

namespace quex {

namespace {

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

TSerThread::TSerThread(TSerial* owner, std::shared_ptr<SerialDevice> device, bool syncEventHandling)
    : owner_(owner),
      device_(std::move(device)),
      sync_(syncEventHandling),
      handOver_(std::make_shared<HandOver>())
{
    setObjectName(QStringLiteral("TSerThread"));
}

TSerThread::~TSerThread()
{
    requestStop();
    wait();
}

void TSerThread::startWith(TThreadPriority priority)
{
    start(toQt(priority));
}

void TSerThread::requestStop()
{
    {
        std::lock_guard lock(handOver_->mutex);
        handOver_->stopped = true;
    }
    handOver_->cv.notify_all();
    device_->wake();
}

bool TSerThread::stopRequested() const
{
    std::lock_guard lock(handOver_->mutex);
    return handOver_->stopped;
}

void TSerThread::run()
{
    while (!stopRequested()) {
        const quint32 events = device_->waitEvents();
        if (events == 0 || stopRequested())
            continue;
        lastEvents_ = events;
        if (sync_) {
            handOver(events);
        } else if (TSerial* owner = owner_.data()) {
            owner->dispatch(events);
        }
    }
}

void TSerThread::handOver(quint32 events)
{
    auto shared = handOver_;
    QPointer<TSerial> owner = owner_;
    if (!owner)
        return;
    {
        // One dispatch at a time, in order: the one handed over last must have run before the
        // next is handed over. It almost always has (the reply that woke us was asked for by
        // it), so this seldom waits.
        std::unique_lock lock(shared->mutex);
        shared->waiting = true;
        shared->cv.wait(lock, [&] { return shared->stopped || shared->done >= posted_; });
        shared->waiting = false;
        if (shared->stopped)
            return;
    }
    const quint64 ticket = ++posted_;
    QMetaObject::invokeMethod(
        owner.data(),
        [shared, owner, events, ticket] {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->stopped)
                    return; // closed meanwhile: a late dispatch has nothing to deliver
            }
            if (owner)
                owner->dispatch(events);
            bool waited = false;
            {
                std::lock_guard lock(shared->mutex);
                shared->done = ticket;
                waited = shared->waiting;
            }
            if (waited)
                shared->cv.notify_all();
        },
        Qt::QueuedConnection);
    // Back to the device at once rather than sleeping until the dispatch has run: waking up
    // only to go back to the wait would cost a thread switch for every received chunk.
}

} // namespace quex
