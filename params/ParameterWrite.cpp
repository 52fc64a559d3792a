/*
 * Runs a parameter write as a chain of callbacks on the shared batch: run() disables the window
 * and sends the plan, onWritten() reads back what was acknowledged, and onReadBack() builds the
 * report, ends the write and starts the full read. Plan, address and outcomes are held in members
 * between these steps, so only one write can run at a time, guarded by writing_. Storing and
 * resetting are separate, shorter paths, but storeConfirmed() uses the address left by the last
 * write.
 */
#include "params/ParameterWrite.h"

#include "base/Cp1252.h"
#include "base/TextId.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"
#include "base/Textliste.h"
#include "link/ReceiveDispatcher.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParameterNames.h"
#include "params/ParamsView.h"

#include <array>

namespace quex {

namespace {

using Cells = ParameterGridCells;

// Rows the drive only shows or that would disturb it (position, registers, reset).
const std::array<const char*, 18> kNeverWritten = {"P0",    "Z",     "P2",    "P11",   "P12", "P1031",
                                                   "WR",    "WA",    "P1043", "P1046", "ADC", "P1119",
                                                   "P1120", "P1097", "P1098", "P103",  "WP",  "P1004"};

// Looks at the first outcome only, which suits a single command; an empty list counts as failure.
bool acknowledged(const QList<BatchOutcome>& o)
{
    return !o.isEmpty() && o.first().kind == BatchOutcome::Acknowledged;
}

/// Why "psave" did not go through: the drive's message, or that it never answered.
QString storeFailed(const QList<BatchOutcome>& o, bool en)
{
    const QString why = o.isEmpty() || o.first().message.isEmpty()
                            ? (en ? QStringLiteral("no answer") : QStringLiteral("keine Antwort"))
                            : o.first().message;
    return (en ? QStringLiteral("Storing in the EEPROM failed: ")
               : QStringLiteral("Speichern im EEPROM fehlgeschlagen: "))
           + why;
}

} // namespace

bool skippedInTableWrite(const QString& name, const QString& value)
{
    // A capital O anywhere in the name leaves the row out; a small one does not.
    if (name.isEmpty() || value.isEmpty() || name.contains(u'O'))
        return true;
    // Whole names are compared, so the entry "P11" does not leave out "P110".
    for (const char* n : kNeverWritten)
        if (name == QLatin1StringView(n))
            return true;
    // Here the value decides: 6 is left out, while other values go on to the check below.
    if (name.contains(QLatin1StringView("P1034")) && value == QLatin1StringView("6"))
        return true;
    // Finding the word inside a longer value is enough, and case counts.
    for (const char* word : {"POS0", "ON", "OFF"})
        if (value.contains(QLatin1StringView(word)))
            return true;
    return false;
}

ParameterWrite::ParameterWrite(LinkContext& ctx, const ParCatalogue& catalogue, ParameterGridCells& grid,
                               ParamsView& view, ParameterWriteView& writeView, ParameterBatch& batch)
    : ctx_(ctx), catalogue_(catalogue), grid_(grid), view_(view), writeView_(writeView), batch_(batch)
{}

bool ParameterWrite::english() const
{
    // Language index 2 means English; with any other index the texts are German unless English
    // reports are switched on.
    return englishReports_ || ctx_.texts.Sprachindex() == 2;
}

void ParameterWrite::writeAll()
{
    run(WritePlan::fromTable(grid_, catalogue_.Zeilenanzahl, false, english(), includePositionAndOutputs_),
        {});
}

void ParameterWrite::writeRows(const QList<WritePlan::Row>& rows, const QByteArray& address)
{
    WritePlan plan;
    plan.writes = rows;
    run(std::move(plan), address);
}

void ParameterWrite::run(WritePlan plan, const QByteArray& address)
{
    // A second write is turned away before any state changes, so the running one keeps its plan_
    // and address_.
    if (writing_ || batch_.busy()) {
        ctx_.view.showMessage(batchBusyText(english()), LinkView::Icon::Warning);
        return;
    }
    // The polling stopped here is started again by endWrite().
    ctx_.stopStatusPolling();
    ctx_.linkWatchdog.stop();
    ctx_.mode.enterNormal();
    if (!ctx_.Serial1.Active())
        return;
    writeView_.setWritingNoticeVisible(true);
    ctx_.view.setWindowEnabled(false);

    ctx_.switchTraceOff();
    writeView_.hideTraceControls();

    // The state is complete before batch_.write() is called, because onWritten(), onReadBack() and
    // interrupt() all rely on it.
    plan_ = std::move(plan);
    address_ = address;
    writes_.clear();
    writing_ = true;
    interrupted_ = false;
    batch_.write(plan_.values(), address_, [this](const QList<BatchOutcome>& w) { onWritten(w); });
}

namespace {

/// Every command was answered; after an interrupt, every command that went out.
bool everyAnswered(const QList<BatchOutcome>& outcomes, bool interrupted)
{
    // With 10 commands, 3 acknowledged and 7 never sent, the result is true after an interrupt and
    // false otherwise. A command that was sent and got no answer gives false in both cases.
    return std::none_of(outcomes.begin(), outcomes.end(), [interrupted](const BatchOutcome& o) {
        return o.kind == BatchOutcome::NoAnswer && (o.sent || !interrupted);
    });
}

} // namespace

void ParameterWrite::interrupt()
{
    if (!writing_)
        return;
    // Set before cancel(), since onWritten() reads the flag when the batch delivers its outcomes.
    interrupted_ = true;
    batch_.cancel();
}

void ParameterWrite::onWritten(const QList<BatchOutcome>& writes)
{
    writes_ = writes;
    // Only what the drive took is read back; a refused or unanswered write has nothing to confirm.
    QStringList names;
    for (const BatchOutcome& o : writes)
        if (o.kind == BatchOutcome::Acknowledged)
            names << o.name;
    // Stricter than everyAnswered(): after an interrupt, a command that was never sent counts as
    // unanswered here too.
    const bool answered = std::none_of(
        writes.begin(), writes.end(), [](const BatchOutcome& o) { return o.kind == BatchOutcome::NoAnswer; });
    // When no read-back starts, onReadBack() is called directly with an empty list; without that
    // endWrite() would not run and the window would stay disabled.
    if (interrupted_ || !answered
        || !batch_.read(names, address_, [this](const QList<BatchOutcome>& r) { onReadBack(r); }))
        onReadBack({});
}

void ParameterWrite::onReadBack(const QList<BatchOutcome>& reads)
{
    // Combines the plan, the outcomes kept by onWritten() and the values read back, which may be
    // empty.
    const WriteReport report = WriteReport::build(plan_, writes_, reads, english());
    const bool answered = everyAnswered(writes_, interrupted_);
    // Ends the write before the report is shown, so by then the window is enabled again and
    // writing() is false.
    endWrite(answered);
    writeView_.showWriteReport(report);
    if (!answered) { // the drive stopped answering: a full read would only time out as well
        ctx_.view.showMessage(ctx_.text(Text::LinkLost), LinkView::Icon::Error);
        return;
    }
    if (fullRead_)
        fullRead_();
}

void ParameterWrite::endWrite(bool acknowledged)
{
    // Cleared before writeEnded_ runs, so that callback already finds writing() false.
    writing_ = false;
    writeView_.hideProgramWritingNotice();
    writeView_.setWritingNoticeVisible(false);
    if (writeEnded_)
        writeEnded_(acknowledged);
    ctx_.startStatusPolling();
    ctx_.view.setWindowEnabled(true);
}

void ParameterWrite::store()
{
    if (!ctx_.Verbunden || !ctx_.Serial1.Active())
        return;
    // Fixed now and captured, so the result appears in the language in force when the command was
    // given.
    const bool en = english();
    const bool started =
        batch_.command(QStringLiteral("psave"), {}, [this, en](const QList<BatchOutcome>& o) {
            const bool ok = acknowledged(o);
            writeView_.showStoreResult(
                ok ? (en ? QStringLiteral("The parameters are stored in the drive's EEPROM.")
                         : QStringLiteral("Die Parameter sind im EEPROM der QUEX gespeichert."))
                   : storeFailed(o, en),
                ok);
        });
    // If the batch does not take the command, it goes out over the link directly and no store
    // result is shown from here.
    if (!started)
        ctx_.send("psave", CommandKind::Plain);
}

void ParameterWrite::storeConfirmed(const QList<NamedValue>& values)
{
    if (!ctx_.Verbunden || !ctx_.Serial1.Active() || batch_.busy())
        return;
    const bool en = english();
    // The list is captured by value because it is needed again after two rounds of answers, when
    // the caller's own may be gone.
    batch_.command(QStringLiteral("psave"), address_, [this, values, en](const QList<BatchOutcome>& o) {
        if (!acknowledged(o)) {
            writeView_.showStoreResult(storeFailed(o, en), false);
            return;
        }
        QStringList names;
        for (const NamedValue& v : values)
            names << v.name;
        batch_.read(names, address_, [this, values, en](const QList<BatchOutcome>& reads) {
            int confirmed = 0;
            // Reads and values are paired by position, so the names must be requested in the order
            // of values. A missing, unanswered or differing read stays unconfirmed: 4 matches out
            // of 5 report "4 of 5" with ok false.
            for (qsizetype i = 0; i < values.size() && i < reads.size(); ++i)
                if (reads[i].kind == BatchOutcome::Answered
                    && sameParameterValue(reads[i].value, values[i].value))
                    ++confirmed;
            const bool ok = confirmed == values.size();
            writeView_.showStoreResult(
                en ? QStringLiteral("Stored in the EEPROM; %1 of %2 values confirmed by reading them back.")
                         .arg(confirmed)
                         .arg(values.size())
                   : QStringLiteral("Im EEPROM gespeichert; %1 von %2 Werten durch Zurücklesen bestätigt.")
                         .arg(confirmed)
                         .arg(values.size()),
                ok);
        });
    });
}

void ParameterWrite::reset()
{
    // Both questions must be accepted before the command is sent; with the terminal open neither
    // is asked.
    if (!ctx_.mode.terminalOpen() && view_.confirm(ctx_.text(Text::FactoryResetQuestion))
        && view_.warnOkCancel(ctx_.text(Text::FactoryResetWarning)))
        ctx_.send("P1004=3", CommandKind::Plain);
    if (fullRead_)
        fullRead_();
}

} // namespace quex
