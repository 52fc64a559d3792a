/*
 * Decides which rows of the parameter table are written and afterwards judges how each of them
 * fared. fromTable sorts the rows into writes and skipped by asking skipReason; values() gives the
 * writes in plan order, and build joins the plan with the write outcomes and the read-back. Write
 * outcomes are matched by position but read-backs by name, so the write outcomes must keep the
 * plan's order. The counts, the confirmed values and the text are all derived from the finished
 * rows.
 */
#include "params/WriteReport.h"

#include "base/Bilingual.h"
#include "params/ParameterGrid.h"
#include "params/ParameterNames.h"
#include "params/ParameterWrite.h"

#include <QHash>

namespace quex {

namespace {

using Cells = ParameterGridCells;

bool oneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == QLatin1StringView(n))
            return true;
    return false;
}

} // namespace

bool sameParameterValue(const QString& a, const QString& b)
{
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x == y)
        return true;
    bool okX = false;
    bool okY = false;
    const double dx = x.toDouble(&okX);
    const double dy = y.toDouble(&okY);
    return okX && okY && dx == dy;
}

bool readOnlyParameter(const QString& name)
{
    return oneOf(name, {"P336", "P403", "P1013", "P1300", "P1301"});
}

bool linkSettingParameter(const QString& name)
{
    return oneOf(name, {"P1050", "P1117", "P1017"});
}

QList<NamedValue> WritePlan::values() const
{
    QList<NamedValue> v;
    v.reserve(writes.size());
    for (const Row& r : writes)
        v << r.value;
    return v;
}

bool positionOrOutputParameter(const QString& name)
{
    if (name == QLatin1StringView("P51"))
        return true;
    // Both ends of the range belong to it: "P1216" gives 1216 and passes, "P1217" does not. If the
    // rest after the P is no number, toInt leaves number false.
    bool number = false;
    const int n = name.startsWith(u'P') ? name.mid(1).toInt(&number) : 0;
    return number && n >= 1201 && n <= 1216;
}

// The first reason that applies wins, so an empty P1050 is reported as having no value whatever
// the flags say. The flags lift only the link and the position/output holds; a shown-only or
// read-only row stays out in any case.
QString WritePlan::skipReason(const QString& name, const QString& value, bool includeLinkSettings,
                              bool english, bool includePositionAndOutputs)
{
    if (value.isEmpty())
        return bilingual(english, "kein Wert", "no value");
    if (skippedInTableWrite(name, value))
        return bilingual(english, "nur Anzeige", "shown only");
    if (readOnlyParameter(name))
        return bilingual(english, "nur lesbar", "read-only");
    if (linkSettingParameter(name) && !includeLinkSettings)
        return bilingual(english, "nicht geschrieben (würde Adresse/Baudrate/Schnittstelle ändern)",
                         "not written (would change address/rate/interface)");
    if (positionOrOutputParameter(name) && !includePositionAndOutputs)
        return bilingual(english, "nicht geschrieben (würde die Position setzen oder einen Ausgang schalten)",
                         "not written (would set the position or switch an output)");
    return {};
}

WritePlan WritePlan::fromTable(const ParameterGridCells& grid, int rows, bool includeLinkSettings,
                               bool english, bool includePositionAndOutputs)
{
    WritePlan plan;
    // Row 0 is not read, and the cap at kMaxRow keeps a too large rows from reaching beyond the
    // grid.
    for (int r = 1; r <= std::min(rows, Cells::kMaxRow); ++r) {
        const QString label = grid.cell(r, Cells::NameColumn);
        if (label.isEmpty())
            continue; // no parameter in this row
        // The check gets a copy of the label to work on, because the comparisons in skipReason and
        // the lookup in build need plain names such as "P336".
        QString name = label;
        Parameter_wert_check(name);
        const QString value = grid.cell(r, Cells::ValueColumn);
        const QString text = grid.cell(r, Cells::TextColumn);
        // Built before the decision is known: its detail doubles as the verdict, and an empty one
        // sends the row to the writes instead.
        ReportRow skip{name, text, value, {}, {}, ReportRow::Skipped};
        skip.detail = skipReason(name, value, includeLinkSettings, english, includePositionAndOutputs);
        if (!skip.detail.isEmpty())
            plan.skipped << skip;
        else
            plan.writes << Row{text, {name, value}, grid.cell(r, Cells::UnitColumn).trimmed()};
    }
    return plan;
}

WriteReport WriteReport::build(const WritePlan& plan, const QList<BatchOutcome>& writes,
                               const QList<BatchOutcome>& readBack, bool english)
{
    // The hash holds pointers into readBack, valid only as long as that list is unchanged, which
    // covers this call. If a name occurs twice, the later outcome replaces the earlier one.
    QHash<QString, const BatchOutcome*> read;
    for (const BatchOutcome& o : readBack)
        read.insert(o.name, &o);
    WriteReport report;
    for (qsizetype i = 0; i < plan.writes.size(); ++i) {
        const WritePlan::Row& row = plan.writes[i];
        ReportRow out{row.value.name, row.text, row.value.value, {}, {}, ReportRow::NotConfirmed};
        // The outcomes may be fewer than the planned writes when the write ended early: with five
        // writes and three outcomes, the last two rows get null here and count as not sent.
        const BatchOutcome* w = i < writes.size() ? &writes[i] : nullptr;
        const BatchOutcome* r = read.value(row.value.name);
        // Filled in whatever became of the write, so a refused row still shows what the drive
        // holds.
        if (r && r->kind == BatchOutcome::Answered)
            out.readBack = r->value;
        // The order of these branches matters, as the write's own fate is settled before the
        // read-back is looked at. Branches that set no outcome keep the NotConfirmed from above. A
        // write without an answer counts as not sent only if it never went out; once sent, the
        // drive may have taken it, so it is unconfirmed.
        if (!w || (w->kind == BatchOutcome::NoAnswer && !w->sent)) {
            out.outcome = ReportRow::NotSent;
            out.detail = bilingual(english, "nicht gesendet", "not sent");
        } else if (w->kind == BatchOutcome::NoAnswer) {
            out.detail = bilingual(english, "keine Antwort", "no answer");
        } else if (w->kind == BatchOutcome::Refused) {
            out.outcome = ReportRow::Refused;
            out.detail = w->message;
        } else if (!r || r->kind != BatchOutcome::Answered) {
            // A refused query shows the drive's own message; a missing or unanswered one gets the
            // general text.
            out.detail = r && r->kind == BatchOutcome::Refused
                             ? r->message
                             : bilingual(english, "nicht zurückgelesen", "not read back");
        } else if (sameParameterValue(r->value, row.value.value)) {
            out.outcome = ReportRow::Confirmed;
        } else {
            out.detail = bilingual(english, "anderer Wert zurückgelesen", "different value read back");
        }
        report.rows_ << out;
    }
    // Skipped rows come after all planned ones, so the report does not follow the table's row
    // order.
    report.rows_ << plan.skipped;
    return report;
}

int WriteReport::count(ReportRow::Outcome outcome) const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                          [outcome](const ReportRow& r) { return r.outcome == outcome; }));
}

bool WriteReport::clean() const
{
    // Skipped rows do not count against the result, but a report of nothing but skipped rows is
    // not clean, since nothing was confirmed.
    return count(ReportRow::Confirmed) > 0 && count(ReportRow::Refused) == 0
           && count(ReportRow::NotConfirmed) == 0 && count(ReportRow::NotSent) == 0;
}

QList<NamedValue> WriteReport::confirmedValues() const
{
    QList<NamedValue> v;
    // Passes on the table's text, not the drive's, so a value read back as "100.0" is still listed
    // as the "100" that was written.
    for (const ReportRow& r : rows_)
        if (r.outcome == ReportRow::Confirmed)
            v << NamedValue{r.name, r.written};
    return v;
}

QString WriteReport::outcomeText(ReportRow::Outcome outcome, bool english)
{
    switch (outcome) {
    case ReportRow::Confirmed: return bilingual(english, "bestätigt", "confirmed");
    case ReportRow::Refused: return bilingual(english, "abgelehnt", "refused");
    case ReportRow::NotConfirmed: return bilingual(english, "nicht bestätigt", "not confirmed");
    case ReportRow::Skipped: return bilingual(english, "nicht geschrieben", "skipped");
    case ReportRow::NotSent: return bilingual(english, "nicht gesendet", "not sent");
    }
    return {};
}

QString WriteReport::summary(bool english) const
{
    // Each arg fills the lowest marker left, so counts and words must alternate in the marker
    // order. The last pair, such as ", 2 not sent", appears only if there are such rows.
    return QStringLiteral("%1 %2, %3 %4, %5 %6, %7 %8")
               .arg(count(ReportRow::Confirmed))
               .arg(outcomeText(ReportRow::Confirmed, english))
               .arg(count(ReportRow::Refused))
               .arg(outcomeText(ReportRow::Refused, english))
               .arg(count(ReportRow::NotConfirmed))
               .arg(outcomeText(ReportRow::NotConfirmed, english))
               .arg(count(ReportRow::Skipped))
               .arg(outcomeText(ReportRow::Skipped, english))
           + (count(ReportRow::NotSent) > 0 ? QStringLiteral(", %1 %2")
                                                  .arg(count(ReportRow::NotSent))
                                                  .arg(outcomeText(ReportRow::NotSent, english))
                                            : QString());
}

QString WriteReport::toText(bool english) const
{
    QString text = summary(english) + u'\n';
    text += english ? QStringLiteral("Parameter\tText\tWritten\tRead back\tResult\tDetail\n")
                    : QStringLiteral("Parameter\tText\tGeschrieben\tZurückgelesen\tErgebnis\tHinweis\n");
    // The order of the cells must match the column titles above.
    for (const ReportRow& r : rows_)
        text += QStringList{r.name, r.text, r.written, r.readBack, outcomeText(r.outcome, english), r.detail}
                    .join(u'\t')
                + u'\n';
    return text;
}

} // namespace quex
