#pragma once
// The send queue: exactly one command of normal operation is on the wire at a time, so that
// the undivided stream of replies can be matched to the command it answers.

#include "link/Command.h"

#include <QByteArray>

#include <deque>
#include <functional>

namespace quex {

class LinkPort;

/// One entry of the send queue. The text never changes once queued.
struct Senden_Zeichenliste
{
    QByteArray text;                             // from "#" up to and including the closing "\r"
    CommandKind Kommandoart = CommandKind::Plain; // how the reply is evaluated
};

class SendQueue
{
public:
    explicit SendQueue(LinkPort& port);

    /// Queues a complete command line; on an empty queue it is transmitted at once (if the
    /// port is active). The caller marks it with markNewest() before doing anything else.
    void Senden_Zeichensatz(const QByteArray& text);
    /// Sets the kind of the entry queued last.
    void markNewest(CommandKind kind);
    /// Senden_Zeichensatz followed by markNewest, the usual way to queue a framed line.
    void send(const QByteArray& text, CommandKind kind);
    /// Frames text for address and queues it.
    void send(QByteArrayView address, QByteArrayView text, CommandKind kind) { send(frame(address, text), kind); }

    /// Retires the head and transmits its successor.
    void Liste_aktualisieren();
    /// Discards every entry: no head, no tail, nothing waiting.
    void drop();

    bool isEmpty() const { return entries_.empty(); }
    /// The command in flight, or nullptr.
    const Senden_Zeichenliste* head() const { return entries_.empty() ? nullptr : &entries_.front(); }
    /// True when a command of this kind is in flight.
    bool headIs(CommandKind kind) const { return !entries_.empty() && entries_.front().Kommandoart == kind; }
    /// Entries behind the head.
    int waitingCount() const { return entries_.empty() ? 0 : static_cast<int>(entries_.size()) - 1; }

    /// Shows the waiting count when it grows (the queue-length label).
    void setWaitingShown(std::function<void(int)> fn) { waitingShown_ = std::move(fn); }
    /// Called when an entry becomes head through Liste_aktualisieren.
    void setHeadAdvanced(std::function<void(const Senden_Zeichenliste&)> fn) { headAdvanced_ = std::move(fn); }

private:
    LinkPort& port_;
    std::deque<Senden_Zeichenliste> entries_;
    std::function<void(int)> waitingShown_;
    std::function<void(const Senden_Zeichenliste&)> headAdvanced_;
};

} // namespace quex
