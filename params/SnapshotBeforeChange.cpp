/*
 * Saves a drive's parameter rows in the history and reports the outcome through done. Finished
 * table reads land in recent_ through the handler set in the constructor; before() either reuses
 * those rows or asks read_ for a capture, and both ways lead to keep(), which saves the rows under
 * the drive's identity. busy_ covers a running capture, so a second request in that time fails
 * instead of starting another.
 */
#include "params/SnapshotBeforeChange.h"

#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "params/ParameterRead.h"

namespace quex {

SnapshotBeforeChange::SnapshotBeforeChange(LinkContext& ctx, ParameterRead& read, ParameterHistory& history)
    : ctx_(ctx), read_(read), history_(history)
{
    read_.setReadFinished([this](const QByteArray& drive, const QList<ParameterFileRow>& rows) {
        recent_ = {drive, ctx_.clock.nowMs(), rows};
    });
}

DriveIdentity SnapshotBeforeChange::identity(const QList<ParameterFileRow>& rows) const
{
    DriveIdentity id;
    id.address = QString::fromLatin1(ctx_.Antriebsadresse);
    if (ctx_.Firmwarenummer > 0)
        id.firmware = QString::number(ctx_.Firmwarenummer);
    id.rate = QString::number(ctx_.Serial1.Baudrate());
    id.lineInterface = ctx_.RS485_Betrieb ? QStringLiteral("RS485") : QStringLiteral("RS232");
    // Without a row named P1119 the serial number keeps its default; with several, the last one
    // counts.
    for (const ParameterFileRow& row : rows)
        if (row.name == QLatin1StringView("P1119"))
            id.serial = row.value.trimmed();
    id.port = portIdentity(ctx_.Serial1.COMPort(), ctx_.Serial1.devicePath());
    return id;
}

void SnapshotBeforeChange::before(const QString& reason, const Done& done)
{
    const auto fail = [this, done](const QString& error) {
        ctx_.clock.singleShot(0, &scope_, [done, error] {
            done(Result{false, {}, error, false, false, {}});
        });
    };
    if (busy_) {
        fail(QStringLiteral("a snapshot is being taken already"));
        return;
    }
    // An age of exactly 60000 ms still counts: a read at 100000 is reused at 160000 but not at
    // 160001. atMs is -1 while nothing is remembered.
    const bool fresh = recent_.atMs >= 0 && !recent_.rows.isEmpty() && recent_.drive == ctx_.Antriebsadresse
                       && ctx_.clock.nowMs() - recent_.atMs <= kReuseMs;
    if (fresh) {
        // Copied, because recent_ may be cleared or replaced before the timer fires.
        const QList<ParameterFileRow> rows = recent_.rows;
        ctx_.clock.singleShot(0, &scope_, [this, reason, rows, done] { keep(reason, rows, true, done); });
        return;
    }
    // Set ahead of capture(), so that the callback's reset to false cannot be overwritten
    // afterwards.
    busy_ = true;
    const bool started =
        read_.capture([this, reason, done](const QList<ParameterFileRow>& rows, const QString& error) {
            busy_ = false;
            recent_ = {};
            if (!error.isEmpty()) {
                done(Result{false, {}, error, false, false, {}});
                return;
            }
            keep(reason, rows, false, done);
        });
    if (!started) {
        busy_ = false;
        fail(read_.capturing() ? QStringLiteral("the drive is still answering an earlier read")
                               : QStringLiteral("no drive is connected"));
    }
}

void SnapshotBeforeChange::keep(const QString& reason, const QList<ParameterFileRow>& rows, bool reused,
                                const Done& done)
{
    Result result;
    result.identity = identity(rows);
    const ParameterHistory::Saved saved = history_.save(result.identity, reason, rows, now());
    result.ok = saved.ok;
    result.path = saved.path;
    result.error = saved.error;
    result.reused = reused;
    result.storageFailed = !saved.ok;
    // A change follows: the table's read no longer shows what the drive holds.
    recent_ = {};
    // Comes last, because done may start the change or call before() again and must find recent_
    // already empty.
    done(result);
}

} // namespace quex
