/*
 * Turns readability of the device's descriptor into dispatches on the owner, pausing the notifier
 * when a wake-up could not be handled.
 */
#include "serial/TSerWatch.h"

#include "serial/SerialDevice.h"
#include "serial/SerialTypes.h"
#include "serial/TSerial.h"

#include <QSocketNotifier>

namespace quex {

TSerWatch::TSerWatch(TSerial* owner, SerialDevice* device) : QObject(nullptr), owner_(owner), device_(device)
{
    notifier_ = new QSocketNotifier(qintptr(device->eventHandle()), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TSerWatch::onReadable);
}

TSerWatch::~TSerWatch() = default;

void TSerWatch::abandon()
{
    abandoned_ = true;
    device_ = nullptr;
    setWatching(false);
}

void TSerWatch::resume()
{
    // abandoned_ is tested first because abandon() has nulled device_.
    if (!abandoned_ && !dispatching_ && !hungUp_ && !device_->inputFull())
        setWatching(true);
}

void TSerWatch::setWatching(bool on)
{
    if (notifier_->isEnabled() != on)
        notifier_->setEnabled(on);
}

void TSerWatch::onReadable()
{
    if (abandoned_)
        return;
    if (dispatching_) {
        // Readable again while a handler still runs: looked at once it has returned.
        setWatching(false);
        return;
    }
    const quint32 events = device_->takeEvents();
    if (events & EvHangup)
        hungUp_ = true; // a hung-up descriptor stays readable: nothing more to watch
    // Nothing is read here, so a full device pauses the watch until a read in TSerial calls
    // resume().
    if (hungUp_ || device_->inputFull())
        setWatching(false);
    TSerial* owner = owner_.data();
    if (events == 0 || !owner)
        return;
    // A handler may close the port or delete the owner, so this object can be gone once dispatch()
    // returns.
    QPointer<TSerWatch> self(this);
    dispatching_ = true;
    owner->dispatch(events);
    if (!self)
        return;
    dispatching_ = false;
    // Undoes a pause made by a nested wake-up; does nothing if the handler led to abandon().
    resume();
}

} // namespace quex
