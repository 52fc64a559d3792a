#include "params/ParameterWrite.h"

#include "base/Cp1252.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"
#include "link/ReceiveDispatcher.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParameterNames.h"
#include "params/ParamsView.h"

#include <array>

namespace quex {

namespace {

using Cells = ParameterGridCells;

constexpr int kResetQuestion = 102;
constexpr int kResetWarning = 103;
constexpr int kNoConnection = 74;

// Rows the drive only shows or that would disturb it (position, registers, reset).
const std::array<const char*, 18> kNeverWritten = {
    "P0", "Z", "P2", "P11", "P12", "P1031", "WR", "WA", "P1043", "P1046",
    "ADC", "P1119", "P1120", "P1097", "P1098", "P103", "WP", "P1004"};

} // namespace

bool skippedInTableWrite(const QString& name, const QString& value)
{
    if (name.isEmpty() || value.isEmpty() || name.contains(u'O'))
        return true;
    for (const char* n : kNeverWritten)
        if (name == QLatin1StringView(n))
            return true;
    if (name.contains(QLatin1StringView("P1034")) && value == QLatin1StringView("6"))
        return true;
    for (const char* word : {"POS0", "ON", "OFF"})
        if (value.contains(QLatin1StringView(word)))
            return true;
    return false;
}

ParameterWrite::ParameterWrite(LinkContext& ctx, const ParCatalogue& catalogue,
                               ParameterGridCells& grid, ParamsView& view, ParameterWriteView& writeView)
    : ctx_(ctx), catalogue_(catalogue), grid_(grid), view_(view), writeView_(writeView), stallGuard_(ctx.clock)
{
    stallGuard_.setInterval(kStallMs);
    stallGuard_.setCallback([this] { onStallCheck(); });
    QObject::connect(&ctx.events, &LinkEvents::driveMessageConfirmed, &linkEvents_,
                     [this] { noticeConfirmed(); });
}

void ParameterWrite::registerKinds(ReceiveDispatcher& dispatcher)
{
    dispatcher.setExactAckCompletion(CommandKind::LastParameterWrite, [this] { onLastWriteAcknowledged(); });
}

void ParameterWrite::writeAll()
{
    ctx_.stopStatusPolling();
    ctx_.linkWatchdog.stop();
    ctx_.Verbindungszustand = 0;
    if (!ctx_.Serial1.Active())
        return;
    writeView_.setWritingNoticeVisible(true);
    ctx_.view.setWindowEnabled(false);

    SendQueue& q = ctx_.queue;
    ctx_.send("TROFF", CommandKind::Plain);
    if (ctx_.Trace_Modus)
        ctx_.send("s", CommandKind::Plain);
    ctx_.Trace_Modus = false;
    writeView_.hideTraceControls();

    for (int r = 1;; ++r) {
        QString name = grid_.cell(r, Cells::NameColumn);
        Parameter_wert_check(name);
        const QString value = grid_.cell(r, Cells::ValueColumn);
        if (!skippedInTableWrite(name, value))
            ctx_.send(toCp1252(name + u'=' + value), CommandKind::Plain);
        if (grid_.cell(r + 1, Cells::TextColumn).isEmpty() || r == catalogue_.Zeilenanzahl
            || r >= Cells::kMaxRow)
            break;
    }
    q.markNewest(CommandKind::LastParameterWrite);

    writing_ = true;
    lastHead_.clear();
    lastWaiting_ = -1;
    stallGuard_.start();
}

void ParameterWrite::onLastWriteAcknowledged()
{
    endWrite(true);
    // The dispatcher retires the acknowledged entry after this, which lets the read go out.
    if (fullRead_)
        fullRead_();
}

void ParameterWrite::endWrite(bool acknowledged)
{
    writing_ = false;
    stallGuard_.stop();
    writeView_.hideProgramWritingNotice();
    writeView_.setWritingNoticeVisible(false);
    if (writeEnded_)
        writeEnded_(acknowledged);
    ctx_.startStatusPolling();
    ctx_.view.setWindowEnabled(true);
}

void ParameterWrite::noticeConfirmed()
{
    if (writing_ && ctx_.queue.isEmpty()) {
        endWrite();
        if (fullRead_)
            fullRead_();
    }
}

void ParameterWrite::onStallCheck()
{
    if (!writing_) {
        stallGuard_.stop();
        return;
    }
    const Senden_Zeichenliste* head = ctx_.queue.head();
    if (!head) { // the queue was dropped elsewhere (link lost): nothing more will come
        endWrite();
        return;
    }
    const bool moved = head->text != lastHead_ || ctx_.queue.waitingCount() != lastWaiting_;
    lastHead_ = head->text;
    lastWaiting_ = ctx_.queue.waitingCount();
    if (moved || writeView_.driveNoticeOpen())
        return;
    // The drive stopped answering in the middle of the write: give the window back.
    ctx_.queue.drop();
    endWrite();
    ctx_.view.showMessage(ctx_.text(kNoConnection), LinkView::Icon::Error);
}

void ParameterWrite::store()
{
    if (ctx_.Verbunden && ctx_.Serial1.Active())
        ctx_.send("psave", CommandKind::Plain);
}

void ParameterWrite::reset()
{
    if (!ctx_.Terminal_offen && view_.confirm(ctx_.text(kResetQuestion))
        && view_.warnOkCancel(ctx_.text(kResetWarning)))
        ctx_.send("P1004=3", CommandKind::Plain);
    if (fullRead_)
        fullRead_();
}

} // namespace quex
