/*
 * Checks callback timers and one-shots against a clock. Most tests arm a timer on a virtual clock,
 * and advance() moves time forward and runs what falls due on the way, so counters show exact
 * results. One test runs the real clock on the Qt event loop and takes real time.
 */
#include "base/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using quex::Timer;
using quex::VirtualClock;

TEST(VirtualClock, FiresPeriodicAndOneShotTimersInDueOrder)
{
    VirtualClock clock;
    std::vector<std::pair<char, qint64>> log;
    Timer poll(clock, [&] { log.push_back({'p', clock.nowMs()}); });
    Timer once(clock, [&] { log.push_back({'o', clock.nowMs()}); });
    poll.setInterval(200);
    once.setSingleShot(true);
    once.setInterval(450);
    poll.start();
    once.start();

    clock.advance(1000);

    // During a callback nowMs() is the due time, not the end of the advance. A timer due exactly
    // at the end, 1000, still runs.
    const std::vector<std::pair<char, qint64>> expected{{'p', 200}, {'p', 400}, {'o', 450},
                                                        {'p', 600}, {'p', 800}, {'p', 1000}};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(once.isActive());
    EXPECT_TRUE(poll.isActive());
}

TEST(VirtualClock, TimerSemanticsOfStartStopIntervalAndEnabled)
{
    VirtualClock clock;
    int fired = 0;
    Timer t(clock, [&] { ++fired; });
    t.setInterval(1000);
    t.start();
    clock.advance(600);
    t.setEnabled(true); // already running: no restart
    clock.advance(400);
    EXPECT_EQ(fired, 1);

    clock.advance(500);
    // Now is 1500, so the timer is next due at 3500; counted from the last firing at 1000 it would
    // run at 3000 and fail the check at 3499.
    t.setInterval(2000); // changing the interval of a running timer restarts it
    clock.advance(1999);
    EXPECT_EQ(fired, 1);
    clock.advance(1);
    EXPECT_EQ(fired, 2);

    t.stop();
    clock.advance(10000);
    EXPECT_EQ(fired, 2);
}

TEST(VirtualClock, CallbackMayStopOrRestartItsOwnTimerAndOthers)
{
    VirtualClock clock;
    int a = 0, b = 0;
    Timer tb(clock, [&] { ++b; });
    Timer ta(clock);
    ta.setCallback([&] {
        ++a;
        ta.stop(); // one-shot behaviour by stopping itself first
        tb.stop(); // and cancelling a timer due at the same instant
    });
    // Started first although tb was built first; the test needs ta to run first at 100, or b would
    // reach 1.
    ta.start(100);
    tb.start(100);
    clock.advance(1000);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(VirtualClock, SingleShotIsCancelledWithItsContext)
{
    VirtualClock clock;
    int fired = 0;
    auto* context = new QObject;
    clock.singleShot(10, context, [&] { ++fired; });
    clock.singleShot(20, nullptr, [&] { fired += 10; });
    // Cancels the call due at 10, so fired ends at 10 and not 11.
    delete context;
    clock.advance(100);
    EXPECT_EQ(fired, 10);
}

TEST(VirtualClock, DestroyedTimerNeverFires)
{
    VirtualClock clock;
    int fired = 0;
    {
        Timer t(clock, [&] { ++fired; });
        t.start(10);
    }
    clock.advance(100);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(clock.armedCount(), 0);
}

TEST(RealClock, TimerFiresOnTheEventLoop)
{
    quex::RealClock clock;
    int fired = 0;
    Timer t(clock, [&] {
        ++fired;
        t.stop();
    });
    t.start(5);
    QElapsedTimer guard;
    guard.start();
    // The two-second limit makes a dead timer fail the test and not hang it.
    while (fired == 0 && guard.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(fired, 1);
}

TEST(VirtualClock, ClockMayBeDestroyedWithOneShotsPending)
{
    auto clock = std::make_unique<VirtualClock>();
    clock->singleShot(100, nullptr, [] {});
    clock.reset(); // must neither crash nor call into a half-destroyed clock
    // Reaching this line is the check.
    SUCCEED();
}
