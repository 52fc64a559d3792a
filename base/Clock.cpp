#include "base/Clock.h"

#include <QTimer>

#include <algorithm>

namespace quex {

// ---------------------------------------------------------------- Clock

Clock::~Clock() = default;

void Clock::singleShot(int ms, QObject* context, std::function<void()> fn)
{
    // Finished one-shots are collected here rather than deleted inside their own callback.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [](const std::unique_ptr<Timer>& t) { return !t->isActive(); }),
                    oneShots_.end());
    auto timer = std::make_unique<Timer>(*this);
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    timer->setSingleShot(true);
    timer->setCallback([guard, hasContext, fn = std::move(fn)] {
        if (!hasContext || guard)
            fn();
    });
    timer->start(std::max(ms, 0));
    oneShots_.push_back(std::move(timer));
}

void Clock::fire(Timer* timer)
{
    timer->fire();
}

// ---------------------------------------------------------------- Timer

Timer::Timer(Clock& clock, std::function<void()> onTimeout) : clock_(clock), onTimeout_(std::move(onTimeout))
{}

Timer::~Timer()
{
    stop();
    clock_.forget(this);
}

void Timer::setInterval(int ms)
{
    ms = std::max(ms, 0);
    if (ms == intervalMs_)
        return;
    intervalMs_ = ms;
    if (active_)
        start();
}

void Timer::start()
{
    if (active_)
        clock_.disarm(this);
    active_ = true;
    dueMs_ = clock_.nowMs() + intervalMs_;
    clock_.arm(this, dueMs_);
}

void Timer::start(int ms)
{
    intervalMs_ = std::max(ms, 0);
    start();
}

void Timer::stop()
{
    if (!active_)
        return;
    active_ = false;
    clock_.disarm(this);
}

void Timer::setEnabled(bool enabled)
{
    if (enabled && !active_)
        start();
    else if (!enabled)
        stop();
}

void Timer::fire()
{
    if (!active_)
        return;
    if (singleShot_) {
        active_ = false;
    } else {
        // Periodic: the next tick is one interval after this one was due, so virtual time
        // keeps an exact cadence; a zero interval still moves on by one millisecond.
        dueMs_ = std::max(dueMs_ + std::max(intervalMs_, 1), clock_.nowMs());
        clock_.arm(this, dueMs_);
    }
    if (onTimeout_) {
        auto callback = onTimeout_; // the callback may replace itself or destroy nothing else
        callback();
    }
}

// ---------------------------------------------------------------- RealClock

RealClock::RealClock()
{
    elapsed_.start();
}

RealClock::~RealClock()
{
    releaseOneShots();
}

qint64 RealClock::nowMs() const
{
    return elapsed_.elapsed();
}

void RealClock::arm(Timer* timer, qint64 dueMs)
{
    auto& qt = qtimers_[timer];
    if (!qt) {
        qt = std::make_unique<QTimer>();
        qt->setSingleShot(true);
        qt->setTimerType(Qt::PreciseTimer);
        QObject::connect(qt.get(), &QTimer::timeout, [timer] { Clock::fire(timer); });
    }
    qt->start(static_cast<int>(std::max<qint64>(dueMs - nowMs(), 0)));
}

void RealClock::disarm(Timer* timer)
{
    // The QTimer stays with its Timer until that is destroyed: most timers (watchdogs, reply
    // time-outs) are stopped and started again for every command, and making a QTimer each
    // time cost an allocation, a connection and a posted deletion per command.
    auto it = qtimers_.find(timer);
    if (it != qtimers_.end())
        it->second->stop();
}

void RealClock::forget(Timer* timer)
{
    auto it = qtimers_.find(timer);
    if (it == qtimers_.end())
        return;
    it->second->stop();
    // The Timer may be destroyed inside its QTimer's own timeout signal: the QTimer goes later.
    it->second.release()->deleteLater();
    qtimers_.erase(it);
}

// ---------------------------------------------------------------- VirtualClock

VirtualClock::VirtualClock() = default;
VirtualClock::~VirtualClock()
{
    releaseOneShots();
}

void VirtualClock::arm(Timer* timer, qint64 dueMs)
{
    disarm(timer);
    armed_.push_back({std::max(dueMs, now_), seq_++, timer});
}

void VirtualClock::disarm(Timer* timer)
{
    auto it =
        std::find_if(armed_.begin(), armed_.end(), [timer](const Armed& a) { return a.timer == timer; });
    if (it == armed_.end())
        return;
    *it = armed_.back(); // the list is unordered: the earliest is searched for when needed
    armed_.pop_back();
}

size_t VirtualClock::earliest() const
{
    const auto it = std::min_element(armed_.begin(), armed_.end(),
                                     [](const Armed& a, const Armed& b) { return a.before(b); });
    return static_cast<size_t>(it - armed_.begin());
}

std::optional<qint64> VirtualClock::nextDueMs() const
{
    if (armed_.empty())
        return std::nullopt;
    return armed_[earliest()].dueMs;
}

void VirtualClock::advance(qint64 ms)
{
    advanceTo(now_ + std::max<qint64>(ms, 0));
}

void VirtualClock::advanceTo(qint64 t)
{
    t = std::max(t, now_);
    if (settle_)
        settle_();
    for (size_t i = earliest(); i < armed_.size() && armed_[i].dueMs <= t; i = earliest()) {
        Timer* timer = armed_[i].timer;
        now_ = armed_[i].dueMs;
        armed_[i] = armed_.back();
        armed_.pop_back();
        Clock::fire(timer);
        if (settle_)
            settle_();
    }
    now_ = t;
    if (settle_)
        settle_();
}

} // namespace quex
