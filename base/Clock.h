#pragma once
// The program's one source of time. Every timer and every "n ms later" is made through a
// Clock, so that tests can replace the real clock by a VirtualClock and run minutes of drive
// time in milliseconds, deterministically and without sleeping.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QTimer;

namespace quex {

class Timer;

class Clock
{
public:
    virtual ~Clock();
    /// Milliseconds since the clock was created.
    virtual qint64 nowMs() const = 0;

    /// Runs fn once, ms milliseconds from now, unless context has been destroyed by then.
    void singleShot(int ms, QObject* context, std::function<void()> fn);

protected:
    friend class Timer;
    virtual void arm(Timer* timer, qint64 dueMs) = 0;
    virtual void disarm(Timer* timer) = 0;
    /// The timer is being destroyed: whatever the clock keeps for it goes (after disarm()).
    virtual void forget(Timer*) {}
    static void fire(Timer* timer);
    /// Each concrete clock calls this in its destructor: pending one-shots disarm through the
    /// clock's own virtual functions, which no longer exist once ~Clock runs.
    void releaseOneShots() { oneShots_.clear(); }

private:
    std::vector<std::unique_ptr<Timer>> oneShots_;
};

/// An interval timer that only moves when its clock says so. A plain object owned by the
/// state machine that uses it; destroying it stops it. Semantics follow the classic
/// component timer: setInterval on a running timer restarts it, setEnabled(true) on a
/// running timer changes nothing, start() always restarts.
class Timer
{
public:
    explicit Timer(Clock& clock, std::function<void()> onTimeout = {});
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setCallback(std::function<void()> onTimeout) { onTimeout_ = std::move(onTimeout); }
    void setInterval(int ms);
    int interval() const { return intervalMs_; }
    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isSingleShot() const { return singleShot_; }

    void start();
    void start(int ms);
    void stop();
    void setEnabled(bool enabled);
    bool isActive() const { return active_; }
    /// Time at which the timer fires next (only meaningful while active).
    qint64 dueMs() const { return dueMs_; }
    Clock& clock() const { return clock_; }

private:
    friend class Clock;
    void fire();

    Clock& clock_;
    std::function<void()> onTimeout_;
    int intervalMs_ = 1000;
    bool singleShot_ = false;
    bool active_ = false;
    qint64 dueMs_ = 0;
};

/// Wall-clock time on Qt's event loop.
class RealClock final : public Clock
{
public:
    RealClock();
    ~RealClock() override;
    qint64 nowMs() const override;

protected:
    void arm(Timer* timer, qint64 dueMs) override;
    void disarm(Timer* timer) override;
    void forget(Timer* timer) override;

private:
    QElapsedTimer elapsed_;
    std::unordered_map<Timer*, std::unique_ptr<QTimer>> qtimers_;
};

/// Simulated time for tests. Time stands still until advance() moves it; due timers then fire
/// in order of their due time (ties in the order they were armed), each at its own instant.
class VirtualClock final : public Clock
{
public:
    VirtualClock();
    ~VirtualClock() override;
    qint64 nowMs() const override { return now_; }

    /// Moves time forward by ms, firing every timer that falls due on the way.
    void advance(qint64 ms);
    /// Moves time to the absolute instant t (never backwards).
    void advanceTo(qint64 t);
    /// Fires timers that are due now (interval 0) without moving time.
    void runDue() { advanceTo(now_); }
    /// Number of armed timers, and the instant of the earliest (nullopt when none is armed).
    int armedCount() const { return static_cast<int>(armed_.size()); }
    std::optional<qint64> nextDueMs() const;

    /// Called after each timer has fired and once after advance() reaches its target, so that
    /// a test harness can deliver what the firing caused (posted events, serial data).
    void setSettleHook(std::function<void()> hook) { settle_ = std::move(hook); }

protected:
    void arm(Timer* timer, qint64 dueMs) override;
    void disarm(Timer* timer) override;

private:
    struct Armed
    {
        qint64 dueMs;
        quint64 seq; // arming order, for ties
        Timer* timer;
        bool before(const Armed& other) const
        {
            return dueMs != other.dueMs ? dueMs < other.dueMs : seq < other.seq;
        }
    };
    /// The index of the earliest armed timer, or armed_.size() when none is armed.
    size_t earliest() const;

    qint64 now_ = 0;
    quint64 seq_ = 0;
    // A handful of timers are armed at a time, and they are armed and disarmed for every
    // command: a flat list searched in full beats a sorted tree with a node per arming.
    std::vector<Armed> armed_;
    std::function<void()> settle_;
};

} // namespace quex
