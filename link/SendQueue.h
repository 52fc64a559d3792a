#pragma once
// The send queue: exactly one command of normal operation is on the wire at a time, so that
// the undivided stream of replies can be matched to the command it answers.
//
// A stop has a lane of its own: it goes out ahead of everything waiting, takes every motion
// command queued before it out of the queue, and waits at most kStopWaitMs for the command in
// flight to be answered before it is written anyway. A listing or the search's version query
// that it goes out past is asked again after it, as their owners wait for the answer. A motion
// command is refused while the port is closed, so nothing moves the axis later than the user
// asked.

#include "base/Clock.h"
#include "link/Command.h"

#include <QByteArray>

#include <algorithm>
#include <deque>
#include <functional>

namespace quex {

class LinkPort;

/// One entry of the send queue. The text never changes once queued.
struct Senden_Zeichenliste
{
    QByteArray text; // from "#" up to and including the closing "\r"
    CommandKind Kommandoart = CommandKind::Plain; // how the reply is evaluated
    bool motion = false; // moves the axis: removed by a stop, never kept for a closed port
    bool stop = false; // a stop: ahead of everything, never dropped unwritten
    bool written = false; // on the wire
    bool waitedLong = false; // a "quit" in the stop lane got its longer wait for an answer
    quint64 id = 0; // tells entries apart after the queue moved
};

class SendQueue
{
public:
    /// How long a stop waits for the answer to the command in flight before it is written.
    static constexpr int kStopWaitMs = 50;
    /// How long a stop waits behind a "quit" that ends program entry: the stop must not reach
    /// the drive before it has left program entry, or it would be stored as a program line.
    static constexpr int kEntryEndWaitMs = 500;

    SendQueue(LinkPort& port, Clock& clock);

    /// Queues a complete command line with the kind that evaluates its reply; on an empty queue
    /// it is transmitted at once (if the port is active). The only way in for a plain command:
    /// the line and its kind are queued together, so no entry ever waits unmarked.
    void send(const QByteArray& text, CommandKind kind);
    /// Frames text for address and queues it.
    void send(QByteArrayView address, QByteArrayView text, CommandKind kind)
    {
        send(frame(address, text), kind);
    }
    /// Queues a command that moves the axis. Refused (false, nothing queued) while the port
    /// is closed: it must never go out later, when nobody expects the axis to move.
    bool sendMotion(const QByteArray& text, CommandKind kind = CommandKind::Plain);
    /// Queues a stop ahead of every waiting command and removes the motion commands queued
    /// before it. With a command in flight it goes out on that command's answer, or after
    /// kStopWaitMs without one. The same stop still queued (waiting or in flight) is not
    /// queued a second time.
    void sendStop(const QByteArray& text, CommandKind kind = CommandKind::Plain);
    /// Removes every entry of kind that is not on the wire yet; returns how many went.
    int takeBack(CommandKind kind);

    /// Retires the head and transmits its successor.
    void Liste_aktualisieren();
    /// Discards every entry: no head, no tail, nothing waiting. A stop not yet written is
    /// written first (if the port is open).
    void drop();

    bool isEmpty() const { return entries_.empty(); }
    /// The command in flight, or nullptr.
    const Senden_Zeichenliste* head() const { return entries_.empty() ? nullptr : &entries_.front(); }
    /// True when a command of this kind is in flight.
    bool headIs(CommandKind kind) const { return !entries_.empty() && entries_.front().Kommandoart == kind; }
    /// True when a command of this kind is queued (in flight or waiting).
    bool contains(CommandKind kind) const
    {
        return std::any_of(entries_.begin(), entries_.end(),
                           [kind](const Senden_Zeichenliste& e) { return e.Kommandoart == kind; });
    }
    /// Entries behind the head.
    int waitingCount() const { return entries_.empty() ? 0 : static_cast<int>(entries_.size()) - 1; }

    /// Shows the waiting count when it grows (the queue-length label).
    void setWaitingShown(std::function<void(int)> fn) { waitingShown_ = std::move(fn); }
    /// Called when an entry becomes head through Liste_aktualisieren.
    void setHeadAdvanced(std::function<void(const Senden_Zeichenliste&)> fn)
    {
        headAdvanced_ = std::move(fn);
    }
    /// Called with every entry as it goes on the wire.
    void setWritten(std::function<void(const Senden_Zeichenliste&)> fn) { written_ = std::move(fn); }
    /// Called with every entry retired by its answer (Liste_aktualisieren).
    void setRetired(std::function<void(const Senden_Zeichenliste&)> fn) { retired_ = std::move(fn); }
    /// Called with the command in flight that a stop went out without waiting for and that is
    /// given up (one asked again after the stop is not); its late answer ends up in the stop's
    /// reply, where the acknowledgement of the stop retires both.
    void setHeadAbandoned(std::function<void(const Senden_Zeichenliste&)> fn)
    {
        headAbandoned_ = std::move(fn);
    }

private:
    /// The two steps of send(): queue the line (as a plain command), then mark its kind.
    void Senden_Zeichensatz(const QByteArray& text);
    void markNewest(CommandKind kind);
    void push(Senden_Zeichenliste entry);
    /// Removes the entries not on the wire for which which() holds; returns how many went.
    int removeWaiting(const std::function<bool(const Senden_Zeichenliste&)>& which);
    void transmitHead();
    void onStopWait();

    LinkPort& port_;
    Timer stopWait_;
    std::deque<Senden_Zeichenliste> entries_;
    quint64 nextId_ = 1;
    std::function<void(int)> waitingShown_;
    std::function<void(const Senden_Zeichenliste&)> headAdvanced_;
    std::function<void(const Senden_Zeichenliste&)> headAbandoned_;
    std::function<void(const Senden_Zeichenliste&)> written_;
    std::function<void(const Senden_Zeichenliste&)> retired_;
};

} // namespace quex
