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
    : owner_(owner), device_(std::move(device)), sync_(syncEventHandling),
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
    const quint64 ticket = ++posted_;
    QPointer<TSerial> owner = owner_;
    if (!owner)
        return;
    QMetaObject::invokeMethod(
        owner.data(),
        [shared, owner, events, ticket] {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->stopped)
                    return;  // closed meanwhile: a late dispatch has nothing to deliver
            }
            if (owner)
                owner->dispatch(events);
            {
                std::lock_guard lock(shared->mutex);
                shared->done = ticket;
            }
            shared->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    shared->cv.wait(lock, [&] { return shared->stopped || shared->done >= ticket; });
}

} // namespace quex
