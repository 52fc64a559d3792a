/*
 * Reads parameters from one or two drives and lists the rows whose values differ, writing nothing
 * itself. A compare with the table needs one batch run; a compare of two drives starts its second
 * run from the first one's callback, since the batch refuses a run while another is busy. The
 * answers are then paired with the rows by position, so the list of names asked for must keep one
 * entry per row, in row order.
 */
#include "params/ParameterCompare.h"

#include <QHash>

namespace quex {

namespace {

// A refusal counts as an answer here; only NoAnswer makes a read incomplete. An empty list is
// complete.
bool complete(const QList<BatchOutcome>& reads)
{
    return std::none_of(reads.begin(), reads.end(),
                        [](const BatchOutcome& o) { return o.kind == BatchOutcome::NoAnswer; });
}

} // namespace

QStringList ParameterCompare::namesOf(const QList<WritePlan::Row>& rows)
{
    QStringList names;
    names.reserve(rows.size());
    for (const WritePlan::Row& r : rows)
        names << r.value.name;
    return names;
}

bool ParameterCompare::compareWithDrive(const QList<WritePlan::Row>& rows, const QByteArray& address,
                                        Done done)
{
    return batch_.read(namesOf(rows), address,
                       [rows, done = std::move(done)](const QList<BatchOutcome>& reads) {
                           done(differing(rows, {}, reads, false), complete(reads));
                       });
}

bool ParameterCompare::compareDrives(const QList<WritePlan::Row>& rows, const QByteArray& source,
                                     const QByteArray& target, Done done)
{
    // The callback reaches batch_ through this, so the object must live until the first run has
    // ended.
    return batch_.read(namesOf(rows), source,
                       [this, rows, target, done = std::move(done)](const QList<BatchOutcome>& first) {
                           // With no second reads differing() skips every row, so an unfinished
                           // first run reports an empty list and false.
                           if (!complete(first)) {
                               done(differing(rows, first, {}, true), false);
                               return;
                           }
                           const bool started = batch_.read(
                               namesOf(rows), target, [rows, first, done](const QList<BatchOutcome>& second) {
                                   done(differing(rows, first, second, true), complete(second));
                               });
                           // The return value only tells whether the first run started, so a
                           // second run that cannot start is reported through done.
                           if (!started)
                               done({}, false);
                       });
}

QList<CompareRow> ParameterCompare::differing(const QList<WritePlan::Row>& rows,
                                              const QList<BatchOutcome>& sourceReads,
                                              const QList<BatchOutcome>& targetReads, bool fromDrive)
{
    QList<CompareRow> out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const WritePlan::Row& row = rows[i];
        CompareRow c{row.value.name, row.text, row.value.value, {}, row.unit, {}};
        if (fromDrive) {
            const BatchOutcome* s = i < sourceReads.size() ? &sourceReads[i] : nullptr;
            if (!s || s->kind != BatchOutcome::Answered)
                continue; // the first drive has no value to offer
            c.source = s->value;
            c.unit = s->unit;
        }
        const BatchOutcome* t = i < targetReads.size() ? &targetReads[i] : nullptr;
        if (!t || t->kind == BatchOutcome::NoAnswer)
            continue; // not compared: the line gave up before this row
        // A refused row is listed without comparing values; a message in detail makes proposed()
        // false, so the row is not chosen for writing.
        if (t->kind == BatchOutcome::Refused) {
            c.detail = t->message;
        } else {
            c.target = t->value;
            if (!t->unit.isEmpty())
                c.unit = t->unit;
            if (sameParameterValue(c.source, c.target))
                continue;
        }
        out << c;
    }
    return out;
}

} // namespace quex
