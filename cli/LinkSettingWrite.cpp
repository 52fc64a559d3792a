/*
 * Sends link settings one after another and moves the tool's own link state along with the drive.
 * start sorts the rows, next takes the first and writes it, onWritten adopts the new setting and
 * asks for the value back, and onReadBack judges it and returns to next. Whatever stops this chain
 * goes through end, which hands over the result. A row leaves rows_ when its write begins, so what
 * remains there at the end was never sent.
 */
#include "cli/LinkSettingWrite.h"

#include "cli/DriveSession.h"
#include "link/LinkContext.h"

#include <algorithm>

namespace quexcli {

namespace {

using quex::ReportRow;

// The address goes last: after it, the drive answers nowhere the tool has been talking to.
int writeOrder(const QString& name)
{
    if (name == QLatin1String("P1017"))
        return 0;
    if (name == QLatin1String("P1117"))
        return 1;
    return 2;
}

} // namespace

void LinkSettingWrite::start(QList<quex::WritePlan::Row> rows, Done done)
{
    // Rows given as P1050, P1117, P1017 get the ranks 2, 1, 0 and so go out as P1017, P1117,
    // P1050. Rows of equal rank keep their given order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const quex::WritePlan::Row& a, const quex::WritePlan::Row& b) {
                         return writeOrder(a.value.name) < writeOrder(b.value.name);
                     });
    rows_ = std::move(rows);
    done_ = std::move(done);
    // Rows of an earlier run are dropped here, but an interrupt is not: after one, a further start
    // reports its rows as not sent.
    result_ = {};
    next();
}

void LinkSettingWrite::next()
{
    // The interrupt is looked at only between rows, so a value already on the line still gets its
    // read-back.
    if (rows_.isEmpty() || interrupted_) {
        end();
        return;
    }
    const quex::WritePlan::Row row = rows_.takeFirst();
    const bool started =
        s_.batch().write({row.value}, {}, [this, row](const QList<quex::BatchOutcome>& outcomes) {
            onWritten(row, outcomes.value(0));
        });
    if (!started) {
        // The write never began, so the row goes back to the front for end to report it as not
        // sent.
        rows_.prepend(row);
        end();
    }
}

void LinkSettingWrite::onWritten(const quex::WritePlan::Row& row, const quex::BatchOutcome& outcome)
{
    ReportRow out{row.value.name, row.text, row.value.value, {}, {}, ReportRow::NotConfirmed};
    // Without an acknowledgement the link state stays as it was and the remaining rows are not
    // tried.
    if (outcome.kind != quex::BatchOutcome::Acknowledged) {
        out.outcome =
            outcome.kind == quex::BatchOutcome::Refused ? ReportRow::Refused : ReportRow::NotConfirmed;
        out.detail =
            outcome.kind == quex::BatchOutcome::Refused ? outcome.message : QStringLiteral("no answer");
        result_.rows << out;
        end();
        return;
    }
    // The drive answered under its old setting and lives under the new one from now on.
    quex::LinkContext& c = s_.ctx();
    const QString& value = row.value.value;
    if (row.value.name == QLatin1String("P1050")) {
        // Going through a number gives the address one spelling: "05" becomes "5" and equals a
        // current address of "5", so nothing is switched.
        const QByteArray address = QByteArray::number(value.toInt());
        if (address != c.Antriebsadresse) {
            result_.followed << QStringLiteral("address %1 -> %2")
                                    .arg(QString::fromLatin1(c.Antriebsadresse),
                                         QString::fromLatin1(address));
            // The old address must be saved before the next line overwrites it.
            c.Letzte_Antriebsadresse = c.Antriebsadresse;
            c.Antriebsadresse = address;
            c.QUEX_Adressen[1] = value.toInt();
        }
    } else if (row.value.name == QLatin1String("P1017")) {
        // Only the value 2 selects RS485. Anything else, including text that is no number, counts
        // as RS232.
        const bool rs485 = value.toInt() == 2;
        if (rs485 != c.RS485_Betrieb) {
            result_.followed << (rs485 ? QStringLiteral("interface RS232 -> RS485")
                                       : QStringLiteral("interface RS485 -> RS232"));
            c.RS485_Betrieb = rs485;
        }
    }
    // This must come after the link state is changed, since the read has to reach the drive under
    // its new setting.
    if (!s_.batch().read({row.value.name}, {},
                         [this, row](const QList<quex::BatchOutcome>& reads) { onReadBack(row, reads); })) {
        out.detail = QStringLiteral("not read back");
        result_.rows << out;
        end();
    }
}

void LinkSettingWrite::onReadBack(const quex::WritePlan::Row& row, const QList<quex::BatchOutcome>& reads)
{
    ReportRow out{row.value.name, row.text, row.value.value, {}, {}, ReportRow::NotConfirmed};
    const quex::BatchOutcome read = reads.value(0);
    if (read.kind == quex::BatchOutcome::Answered) {
        out.readBack = read.value;
        if (quex::sameParameterValue(read.value, row.value.value))
            out.outcome = ReportRow::Confirmed;
        else
            out.detail = QStringLiteral("different value read back");
    } else {
        // A rate choice the drive applies at once leaves it silent at the rate the tool speaks.
        out.detail =
            row.value.name == QLatin1String("P1117")
                ? QStringLiteral("the drive no longer answers at this rate; its new rate is not known here")
                : QStringLiteral("no answer where the drive should now be");
    }
    result_.rows << out;
    // An unconfirmed value leaves it open how the drive can be reached, so no further row is sent.
    if (out.outcome != ReportRow::Confirmed) {
        end();
        return;
    }
    next();
}

void LinkSettingWrite::end()
{
    // What was never sent is said, not dropped.
    for (const quex::WritePlan::Row& row : std::as_const(rows_))
        result_.rows << ReportRow{
            row.value.name, row.text, row.value.value, {}, QStringLiteral("not sent"), ReportRow::NotSent};
    rows_.clear();
    // The callback is moved out of the member before it runs, so that it can begin a new run with
    // a callback of its own.
    if (Done done = std::move(done_))
        done(result_);
}

} // namespace quexcli
