#include "link/SendQueue.h"

#include "link/LinkPort.h"

#include <algorithm>
#include <utility>

namespace quex {

namespace {

// Queries that change nothing in the drive and whose owner cannot go on without their answer:
// the parameter read holds the windows until its listing is in, and the search takes its next
// step only on the answer to the version query in flight. A stop that goes out past one of
// them must not cost that answer.
bool askedAgainAfterStop(CommandKind kind)
{
    switch (kind) {
    case CommandKind::ParameterListing:
    case CommandKind::ListingFirstPart:
    case CommandKind::ListingMiddlePart:
    case CommandKind::ListingLastPart:
    case CommandKind::SearchVersion: return true;
    default: return false;
    }
}

} // namespace

SendQueue::SendQueue(LinkPort& port, Clock& clock) : port_(port), stopWait_(clock)
{
    stopWait_.setSingleShot(true);
    stopWait_.setInterval(kStopWaitMs);
    stopWait_.setCallback([this] { onStopWait(); });
}

void SendQueue::push(Senden_Zeichenliste entry)
{
    entry.id = nextId_++;
    const bool wasEmpty = entries_.empty();
    entries_.push_back(std::move(entry));
    if (!wasEmpty) {
        if (waitingShown_)
            waitingShown_(waitingCount());
        return;
    }
    // An inactive port leaves the entry unsent at the head until the queue is dropped.
    if (port_.Active())
        transmitHead();
}

void SendQueue::transmitHead()
{
    Senden_Zeichenliste& head = entries_.front();
    head.written = port_.TrmString(head.text) > 0;
    if (head.written && written_)
        written_(head);
}

void SendQueue::Senden_Zeichensatz(const QByteArray& text)
{
    push({text, CommandKind::Plain});
}

void SendQueue::markNewest(CommandKind kind)
{
    if (!entries_.empty())
        entries_.back().Kommandoart = kind;
}

void SendQueue::send(const QByteArray& text, CommandKind kind)
{
    Senden_Zeichensatz(text);
    markNewest(kind);
}

bool SendQueue::sendMotion(const QByteArray& text, CommandKind kind)
{
    if (!port_.Active())
        return false;
    Senden_Zeichenliste entry{text, kind};
    entry.motion = true;
    push(std::move(entry));
    return true;
}

int SendQueue::removeWaiting(const std::function<bool(const Senden_Zeichenliste&)>& which)
{
    // The head is on the wire already (or held on a closed port, where it is dropped as well).
    const auto before = entries_.size();
    for (auto it = entries_.begin(); it != entries_.end();) {
        const bool inFlight = it == entries_.begin() && it->written;
        it = (!inFlight && which(*it)) ? entries_.erase(it) : std::next(it);
    }
    return static_cast<int>(before - entries_.size());
}

int SendQueue::takeBack(CommandKind kind)
{
    const int taken =
        removeWaiting([kind](const Senden_Zeichenliste& e) { return e.Kommandoart == kind && !e.stop; });
    if (taken > 0 && waitingShown_)
        waitingShown_(waitingCount());
    return taken;
}

void SendQueue::sendStop(const QByteArray& text, CommandKind kind)
{
    // A motion command queued before the stop must never go out after it.
    removeWaiting([](const Senden_Zeichenliste& e) { return e.motion; });
    // The same stop still queued (the manual window's, then the program's own on leaving):
    // only the command in flight and other stops lie ahead of it, so nothing can set the axis
    // moving between the two, and the drive would only read it twice.
    if (std::any_of(entries_.begin(), entries_.end(),
                    [&text](const Senden_Zeichenliste& e) { return e.stop && e.text == text; }))
        return;
    Senden_Zeichenliste stop{text, kind};
    stop.stop = true;
    stop.id = nextId_++;
    if (entries_.empty()) {
        entries_.push_back(std::move(stop));
        if (port_.Active())
            transmitHead();
        return;
    }
    // Behind the command in flight and any stop already waiting, ahead of everything else.
    auto at = std::next(entries_.begin());
    while (at != entries_.end() && at->stop)
        ++at;
    entries_.insert(at, std::move(stop));
    if (waitingShown_)
        waitingShown_(waitingCount());
    if (!stopWait_.isActive())
        stopWait_.start(kStopWaitMs);
}

void SendQueue::onStopWait()
{
    if (entries_.size() < 2 || !entries_[1].stop)
        return; // the command in flight was answered in time and the stop went out with it
    Senden_Zeichenliste& head = entries_.front();
    if (head.stop && head.Kommandoart == CommandKind::ProgramQuit && !head.waitedLong) {
        head.waitedLong = true;
        stopWait_.start(kEntryEndWaitMs - kStopWaitMs);
        return;
    }
    Senden_Zeichenliste abandoned = std::move(entries_.front());
    entries_.pop_front();
    transmitHead();
    if (entries_.size() >= 2 && entries_[1].stop)
        stopWait_.start(kStopWaitMs); // the next stop waits for this one as long as it waited
    if (askedAgainAfterStop(abandoned.Kommandoart)) {
        // Its late answer goes with the stop's reply and is cleared with it. The question goes
        // out again right after the stops, still ahead of everything queued behind it.
        abandoned.written = false;
        abandoned.id = nextId_++;
        auto at = entries_.begin();
        while (at != entries_.end() && at->stop)
            ++at;
        entries_.insert(at, std::move(abandoned));
        return;
    }
    if (headAbandoned_)
        headAbandoned_(abandoned);
}

void SendQueue::Liste_aktualisieren()
{
    if (entries_.empty())
        return;
    const Senden_Zeichenliste retired = std::move(entries_.front());
    entries_.pop_front();
    if (retired_)
        retired_(retired);
    if (entries_.empty())
        return;
    transmitHead();
    if (!(entries_.size() >= 2 && entries_[1].stop))
        stopWait_.stop(); // no stop is waiting behind the new head
    if (headAdvanced_)
        headAdvanced_(entries_.front());
}

void SendQueue::drop()
{
    stopWait_.stop();
    // A stop must reach the drive even when everything else is given up.
    for (const Senden_Zeichenliste& e : entries_) {
        if (e.stop && !e.written && port_.Active()) {
            port_.TrmString(e.text);
            if (written_)
                written_(e);
        }
    }
    entries_.clear();
}

} // namespace quex
