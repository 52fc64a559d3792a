#pragma once
// The cyclic status poll: while a drive is connected, a batch of queries (kind 5) asks for
// position, in-position, error and warning registers, outputs, analogue value, power stage,
// program state and inputs. One batch is in flight at a time: the answer to the inputs query
// starts the poll timer again. The poll also completes the output-toggle queries (kinds 6
// and 10) that the manual window's output buttons send.
//
// The poll owns its timer, which runs while the link wants the poll (statusPollWanted) at the
// line's interval, and re-arms the link watchdog with every batch, so a drive that stops
// answering is noticed by the link's watchdog.

#include "base/Clock.h"
#include "link/ReceiveDispatcher.h"
#include "manual/MotionAnimation.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>

#include <functional>

namespace quex {

class LinkContext;
class ParCatalogue;
class StatusView;

/// What the poll reads from or tells the other features. Every hook is optional: an empty
/// flag reads false, an empty action does nothing (see each for its default).
struct StatusPollHooks
{
    /// Bytes still in the port's transmit queue (TrmCount); a batch waits while any remain.
    std::function<int()> transmitPending;
    /// The main window is enabled; long exchanges disable it and the poll waits. Default true.
    std::function<bool()> windowEnabled;

    std::function<bool()> programReading; // the program listing is being read
    std::function<bool()> terminalInput; // the terminal takes typed input
    std::function<bool()> rs232Stopped; // the terminal stopped the line

    /// The encoder set-up is running: a completed cycle is its next step, not the next batch.
    std::function<bool()> encoderRunning;
    /// The encoder set-up has already been told of the first completed poll cycle.
    std::function<bool()> encoderTold;
    /// Tells the running encoder set-up that a poll cycle completed (its next step).
    std::function<void()> tellEncoder;

    /// Clears the terminal's output field.
    std::function<void()> clearTerminalOutput;

    /// The drive reported "in position". The trace owner releases its single step here when
    /// its step was held (Schritt_frei clear): it enables the trace-mode and single-step
    /// buttons, sets Schritt_frei and shows the program editor. Called on every such report.
    std::function<void()> inPosition;

    /// The catalogue row at which the parameter read-back met output O1; 0 when none. The
    /// output toggle writes its new value there. Default: the first catalogue entry named
    /// "O1" or "P1201 (O1)".
    std::function<int()> outputO1Row;
};

class StatusPoll
{
public:
    static constexpr int kBatchWatchdogMs = 10000;
    static constexpr int kMaxWaiting = 10;

    /// Listens to the link for when to poll and registers the status and output replies.
    StatusPoll(LinkContext& ctx, ReceiveDispatcher& dispatcher, ParCatalogue& catalogue, StatusView& view);
    /// Hands the poll timer and the three kinds back; the link outlives the poll.
    ~StatusPoll();
    StatusPoll(const StatusPoll&) = delete;
    StatusPoll& operator=(const StatusPoll&) = delete;

    StatusPollHooks& hooks() { return hooks_; }
    MotionAnimation& animation() { return animation_; }
    Timer& timer() { return timer_; }

    /// The batch for the current address and firmware, in the order it is queued.
    QByteArrayList batch() const;

    /// The poll timer's tick: queue a batch, or wait and keep the link watchdog from firing.
    void tick();
    /// One status reply.
    Reply completeStatus(const QByteArray& puffer);
    /// An output query: the output's current state arrived; queue its opposite.
    /// Answers in the reply so far, counted by their complete value lines.
    static int completeAnswers(const QByteArray& puffer);
    Reply completeOutput(const QByteArray& puffer, const Senden_Zeichenliste& head);

private:
    bool mayStartBatch() const;
    void act(const QByteArray& puffer);
    void showInPosition(const QByteArray& value);
    void showPowerStage(const QByteArray& value);
    void inputsArrived(const QByteArray& value, int firstInput, bool tellsEncoder);
    int outputO1Row() const;
    bool flag(const std::function<bool()>& fn) const { return fn ? fn() : false; }

    LinkContext& ctx_;
    ReceiveDispatcher& dispatcher_;
    ParCatalogue& catalogue_;
    StatusView& view_;
    StatusPollHooks hooks_;
    Timer timer_;
    MotionAnimation animation_;
    QObject linkEvents_; // scope of the link-event subscriptions
};

} // namespace quex
