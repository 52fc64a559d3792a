#pragma once
// What went over the drive line, byte for byte: each write and each read becomes a record with
// its time, direction and the command that was in flight. Watchers subscribe to the feed; while
// none does, the port carries no tap at all.

#include "base/Clock.h"
#include "link/Command.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace quex {

class LinkContext;

struct TrafficRecord
{
    static constexpr int kNoAddress = -1;
    static constexpr int kBroadcast = -2;

    qint64 sinceConnectMs = 0; // program clock, from the last time the port was opened for a connect
    qint64 wallMs = 0; // wall clock, milliseconds since the epoch
    bool sent = false;
    bool inFlight = false; // a queued command was in flight; kind and address are its own
    CommandKind kind = CommandKind::Plain;
    int address = kNoAddress; // the drive the command in flight was for
    QByteArray bytes;
};

/// The bytes as one readable line: printable characters as they are, "\r", "\n", "\t", "\\"
/// and "<0xNN>" for every other byte (and for "<" itself, so the line reads back unambiguously).
QByteArray visibleBytes(const QByteArray& bytes);
/// "23 50 35 31 3F 0D".
QByteArray hexBytes(const QByteArray& bytes);
/// The kind's name as the log and the monitor show it ("StatusQuery").
const char* commandKindName(CommandKind kind);
/// The address a command line is for: its number, kBroadcast for "*", kNoAddress without one.
int addressOfLine(QByteArrayView line);
/// One line of the traffic log (without line end):
/// "<wall clock ISO 8601 UTC with ms> <ms since connect> <TX|RX> <kind or -> <address or * or -> <visible bytes>".
QByteArray trafficLogLine(const TrafficRecord& record);
/// True for the status poll's queries and their answers.
inline bool isPollTraffic(const TrafficRecord& r)
{
    return r.inFlight && r.kind == CommandKind::StatusQuery;
}

/// The tap on the link's port, shared by every watcher.
class TrafficFeed
{
public:
    using Watcher = std::function<void(const TrafficRecord&)>;

    TrafficFeed(LinkContext& ctx, Clock& clock);
    ~TrafficFeed();

    /// Adds a watcher; returns its key. The tap is installed with the first watcher.
    int watch(Watcher watcher);
    /// Removes a watcher; the tap goes with the last one.
    void unwatch(int key);
    bool watched() const { return !watchers_.empty(); }

    /// The port opens for a connect: times count from here.
    void markConnect() { origin_ = clock_.nowMs(); }

    /// Hands on the record still being collected: a written line at once (its kind is known by
    /// now), received bytes without their closing carriage return once they are older than
    /// kPartialLineMs, or always when everything must go out (closing a log).
    void flush(bool everything = false);
    static constexpr int kPartialLineMs = 500;

private:
    void onBytes(bool sent, const QByteArray& bytes);
    TrafficRecord begin(bool sent, const QByteArray& bytes) const;
    void finish();

    LinkContext& ctx_;
    Clock& clock_;
    qint64 origin_ = 0;
    int nextKey_ = 1;
    std::map<int, Watcher> watchers_;
    // The record being collected: received bytes up to a carriage return make one line, and a
    // written line waits until the queue has marked the command's kind.
    std::optional<TrafficRecord> pending_;
    int lastAddressed_ = TrafficRecord::kNoAddress; // a line without an address is for this drive
    quint64 pendingHead_ = 0;
};

/// The last records, at most a fixed number; older ones fall out.
class TrafficRing
{
public:
    explicit TrafficRing(size_t capacity = 100000) : capacity_(capacity) {}
    void append(TrafficRecord record)
    {
        if (records_.size() == capacity_)
            records_.pop_front();
        records_.push_back(std::move(record));
        ++appended_;
    }
    void clear() { records_.clear(); }
    size_t size() const { return records_.size(); }
    size_t capacity() const { return capacity_; }
    const TrafficRecord& at(size_t i) const { return records_[i]; }
    /// Every record ever appended, also those that fell out.
    quint64 appended() const { return appended_; }

private:
    size_t capacity_;
    std::deque<TrafficRecord> records_;
    quint64 appended_ = 0;
};

} // namespace quex
