#pragma once
// Before anything changes a drive's parameters, a complete copy of what it held goes into the
// parameter history. The copy comes from a full read of that drive, taken for the purpose
// without touching the table (which may hold a file about to be written), or from the table's
// own read of the same drive when that is under a minute old and nothing was changed since.
// The window and the command-line tool both ask here before every change, so whether a
// snapshot was taken, and why not, is decided in one place.

#include "params/ParameterHistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>

#include <functional>

namespace quex {

class LinkContext;
class ParameterRead;

class SnapshotBeforeChange
{
public:
    /// A read of the table may stand in for a snapshot's own read for this long.
    static constexpr qint64 kReuseMs = 60'000;

    struct Result
    {
        bool ok = false;
        QString path; // the snapshot kept
        QString error; // why none could be kept
        bool reused = false; // the table's recent read was kept instead of a read of its own
        bool storageFailed = false; // the drive was read, but the history could not keep it
        DriveIdentity identity;
    };
    using Done = std::function<void(const Result&)>;

    SnapshotBeforeChange(LinkContext& ctx, ParameterRead& read, ParameterHistory& history);

    /// Takes the snapshot of the selected drive, then calls done (on a later turn of the event
    /// loop, never from inside this call). reason names the change ("write", "set", ...).
    void before(const QString& reason, const Done& done);
    bool busy() const { return busy_; }

    /// The identity of the selected drive, its serial number from rows.
    DriveIdentity identity(const QList<ParameterFileRow>& rows) const;

    /// The wall clock (UTC) written into the snapshots; a test may fix it.
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }
    /// The table's read may no longer stand in: something was written that did not ask here.
    void forgetRecentRead() { recent_ = {}; }

    ParameterHistory& history() { return history_; }

private:
    void keep(const QString& reason, const QList<ParameterFileRow>& rows, bool reused, const Done& done);
    QDateTime now() const { return now_ ? now_() : QDateTime::currentDateTimeUtc(); }

    LinkContext& ctx_;
    ParameterRead& read_;
    ParameterHistory& history_;
    std::function<QDateTime()> now_;
    struct Recent
    {
        QByteArray drive;
        qint64 atMs = -1;
        QList<ParameterFileRow> rows;
    };
    Recent recent_;
    bool busy_ = false;
    QObject scope_;
};

} // namespace quex
