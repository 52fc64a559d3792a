#include "params/ParameterRead.h"

#include "base/Cp1252.h"
#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "link/LinkView.h"
#include "link/ReceiveDispatcher.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParamsView.h"
#include "params/TableViews.h"

#include <cmath>

namespace quex {

namespace {

constexpr int kSingleListingDelay = 50;
constexpr int kBlinkInterval = 300;
constexpr int kBlocks = 11;            // blocks after the first
constexpr double kListingBytes = 1800; // a typical whole listing, for the progress

int percent(double part, double whole)
{
    return static_cast<int>(std::lround(part * 100.0 / whole));
}

// The listing is complete once its closing "ok" line is there. The line is matched whole, so
// a unit or value that happens to hold "ok", or a chunk that ends between "ok" and its
// carriage return, does not end the answer early.
bool holdsFinalOk(QByteArrayView text)
{
    return text.startsWith("ok\r") || text.contains("\rok\r");
}

} // namespace

ParameterRead::ParameterRead(LinkContext& ctx, ParCatalogue& catalogue, ParameterGridCells& grid,
                             ParamsView& view, TableViews& views)
    : ctx_(ctx), catalogue_(catalogue), grid_(grid), view_(view), views_(views),
      parser_(catalogue, grid), singleListingTimer_(ctx.clock), blinkTimer_(ctx.clock)
{
    singleListingTimer_.setInterval(kSingleListingDelay);
    singleListingTimer_.setCallback([this] {
        singleListingTimer_.stop();
        ctx_.queue.send(command("P1028=" + ctx_.P1028_Wert), 0);
        ctx_.queue.send(command("listp"), 14);
    });
    blinkTimer_.setInterval(kBlinkInterval);
    blinkTimer_.setCallback([this] { onBlink(); });
}

void ParameterRead::registerKinds(ReceiveDispatcher& dispatcher)
{
    for (int kind : {14, 16, 17, 18}) {
        dispatcher.setKindHandler(kind, [this](QByteArray& puffer, const Senden_Zeichenliste& head,
                                               const QByteArray&) { onListing(puffer, head); });
    }
}

QByteArray ParameterRead::command(const QByteArray& text) const
{
    return "#" + ctx_.Antriebsadresse + text + "\r";
}

void ParameterRead::readAll()
{
    catalogue_.Sprachauswahl(ctx_.texts.Sprachindex(), 1, grid_);
    QUEX_Parameter_Neu_Lesen();
}

void ParameterRead::startSingleListingRead()
{
    singleListingTimer_.start();
}

void ParameterRead::QUEX_Parameter_Neu_Lesen()
{
    views_.Bitmaskenzeilen_erfasst = true;
    if (!ctx_.Verbunden)
        return;
    ctx_.stopStatusPolling();
    ctx_.linkWatchdog.stop();
    ctx_.view.setWindowEnabled(false);
    ctx_.Verbindungszustand = 0;

    view_.setProgramLampsVisible(false);
    view_.setTransferButtonVisible(false);
    view_.showParameterView();

    SendQueue& q = ctx_.queue;
    q.send(command("TROFF"), 0);
    if (ctx_.Trace_Modus)
        q.send(command("s"), 0);
    ctx_.Trace_Modus = false;
    q.send(command("p1028=" + ctx_.P1028_Wert), 0);
    parser_.resetCounters();
    if (ctx_.Gesamtliste) {
        q.send(command("listp"), 14);
    } else {
        q.send(command("listp1.20"), 16);
        for (int i = 1; i <= kBlocks; ++i)
            q.send(command("listp" + QByteArray::number(20 * i + 1) + ".20"), i < kBlocks ? 17 : 18);
    }

    view_.setProgressVisible(true);
    view_.setProgress(0);
    blinkTimer_.stop();
    ctx_.parameterLoadTimeout.start();
    view_.setTitle(QStringLiteral("QUEX-EEProm Parameter - address ")
                   + QString::fromLatin1(ctx_.Antriebsadresse));
}

void ParameterRead::restartLoadTimeout()
{
    ctx_.parameterLoadTimeout.stop();
    if (!ctx_.Statusabfrage_aktiv)
        ctx_.parameterLoadTimeout.start();
}

void ParameterRead::onListing(QByteArray& Empfangspuffer, const Senden_Zeichenliste& head)
{
    const int kind = head.Kommandoart;
    if (kind == 14)
        view_.setProgress(percent(static_cast<double>(Empfangspuffer.size()), kListingBytes));
    restartLoadTimeout();
    if (!holdsFinalOk(Empfangspuffer))
        return;

    // The lines start after the echo of the request.
    QByteArrayView listentext(Empfangspuffer);
    const bool blocks = ctx_.Anzahl_QUEX > 1 && !ctx_.RS485_Betrieb;
    const QByteArrayView marker = blocks ? QByteArrayView(".20\r\r") : QByteArrayView("listp\r\r");
    const qsizetype at = listentext.indexOf(marker);
    if (at < 0 && blocks)
        return;
    if (at >= 0)
        listentext = listentext.sliced(at + marker.size());
    if (!holdsFinalOk(listentext))
        return;

    if (kind == 14 || kind == 16)
        parser_.resetCounters();
    const bool last = kind == 14 || kind == 18;
    parser_.parse(fromCp1252(listentext.toByteArray()), ctx_.texts.Sprachindex());

    Empfangspuffer.clear();
    ctx_.parameterLoadTimeout.stop();
    ctx_.queue.Liste_aktualisieren();
    ctx_.linkWatchdog.start();
    view_.setProgress(percent(parser_.Bitnamenzaehler(), 200));
    if (last)
        finish();
}

void ParameterRead::finish()
{
    view_.setParameterLoadingNoticeVisible(false);
    view_.setProgress(100);
    blinkTimer_.start();
    ctx_.parameterLoadTimeout.stop();
    ctx_.view.setPositionDisplayVisible(true);
    ctx_.Verbunden = true;

    ctx_.queue.send(command("ver"), 15);
    ctx_.startStatusPolling();

    ctx_.view.setWindowEnabled(true);
    ctx_.view.setMainMenusEnabled(true);
    ctx_.view.setMasterMenuEnabled(ctx_.Masteradresse_vorhanden);
    ctx_.view.setSearchAgainButtonVisible(false);
    view_.setTitle(QStringLiteral("QUEX-EEProm Parameter - address ")
                   + QString::fromLatin1(ctx_.Antriebsadresse));

    // The end trim: a closing "ok" read as a row is not a parameter.
    int n = parser_.row() - 1;
    while (n > 1 && grid_.cell(n, ParameterGridCells::ValueColumn) == QLatin1StringView("ok"))
        --n;
    catalogue_.Zeilenanzahl = n + 1;
    grid_.setRowCount(n + 1);

    catalogue_.Parameter_Sichern(grid_, n);
    catalogue_.Sortieren_Parameter(grid_, n, ctx_.texts.Sprachindex());
    views_.showCurrentView();
}

void ParameterRead::onBlink()
{
    if (view_.progressVisible()) {
        view_.setProgressVisible(false);
        view_.setProgress(0);
        views_.parameterEditorButton(true);
        return;
    }
    view_.blinkWaitingLabel();
}

} // namespace quex
