#include "params/ParameterRead.h"

#include "base/Bilingual.h"
#include "base/Cp1252.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "link/LinkView.h"
#include "link/ReceiveDispatcher.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParamsView.h"
#include "params/TableViews.h"

#include <algorithm>
#include <cmath>

namespace quex {

namespace {

constexpr int kSingleListingDelay = 50;
constexpr int kBlinkInterval = 300;
constexpr int kBlocks = 11; // blocks after the first
constexpr double kListingBytes = 1800; // a typical whole listing, for the progress

// The whole is an estimate (a typical listing); a longer one stays at 100 until it ends.
int percent(double part, double whole)
{
    return static_cast<int>(std::clamp<long>(std::lround(part * 100.0 / whole), 0, 100));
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
    : ctx_(ctx),
      catalogue_(catalogue),
      grid_(grid),
      view_(view),
      views_(views),
      parser_(catalogue, grid),
      singleListingTimer_(ctx.clock),
      blinkTimer_(ctx.clock),
      loadTimeout_(ctx.clock)
{
    singleListingTimer_.setInterval(kSingleListingDelay);
    singleListingTimer_.setCallback([this] {
        singleListingTimer_.stop();
        ctx_.send("P1028=" + ctx_.P1028_Wert, CommandKind::Plain);
        ctx_.send("listp", CommandKind::ParameterListing);
    });
    blinkTimer_.setInterval(kBlinkInterval);
    blinkTimer_.setCallback([this] { onBlink(); });
    loadTimeout_.setInterval(ctx.timings.parameterLoadTimeoutMs);
    loadTimeout_.setCallback([this] { onLoadTimeout(); });

    LinkEvents& events = ctx.events;
    QObject::connect(&events, &LinkEvents::connected, &linkEvents_, [this] { readAll(); });
    QObject::connect(&events, &LinkEvents::searchFinished, &linkEvents_,
                     [this](bool singleListing) { afterSearch(singleListing); });
    QObject::connect(&events, &LinkEvents::driveAddressed, &linkEvents_, [this] { showWhoseValues(); });
}

QString ParameterRead::tableTitle(const QByteArray& drive)
{
    return QStringLiteral("QUEX-EEProm Parameter - address ") + QString::fromLatin1(drive);
}

void ParameterRead::showWhoseValues()
{
    // Another drive answers now, but the table still holds the values the last read brought:
    // the title keeps naming that drive and says so, and its detail names the read.
    const QByteArray& read = catalogue_.tableDrive;
    if (read.isEmpty())
        return; // nothing read yet, or a file's values: the title names the file
    const QByteArray& selected = ctx_.Antriebsadresse;
    if (read == selected) {
        view_.setTitle(tableTitle(read));
        view_.setTitleDetail({});
        return;
    }
    const bool en = ctx_.texts.Sprachindex() == 2;
    const QString now = QString::fromLatin1(selected);
    view_.setTitle(tableTitle(read)
                   + bilingual(en, " – nicht die gewählte QUEX %1", " – not the selected drive %1").arg(now));
    const QString command = QStringLiteral("\"%1 > %2\"")
                                .arg(ctx_.text(Text::MenuDriveParameters).remove(u'&'),
                                     ctx_.text(Text::MenuReadAgain).remove(u'&'));
    view_.setTitleDetail(
        bilingual(en, "Die Tabelle zeigt die Werte der QUEX %1; gewählt ist QUEX %2. %3 liest ihre Werte.",
                  "The table shows the values of drive %1; drive %2 is selected. %3 reads its values.")
            .arg(QString::fromLatin1(read), now, command));
}

void ParameterRead::registerKinds(ReceiveDispatcher& dispatcher)
{
    for (CommandKind kind : {CommandKind::ParameterListing, CommandKind::ListingFirstPart,
                             CommandKind::ListingMiddlePart, CommandKind::ListingLastPart}) {
        dispatcher.setKindHandler(kind, [this](const QByteArray& puffer, const Senden_Zeichenliste& head,
                                               const QByteArray&) { return onListing(puffer, head); });
    }
}

void ParameterRead::afterSearch(bool singleListing)
{
    resetCounters();
    if (singleListing)
        startSingleListingRead();
    else
        queueListingRequests();
    blinkTimer_.stop();
    startLoadTimeout();
}

void ParameterRead::queueListingRequests()
{
    if (ctx_.Gesamtliste) {
        ctx_.send("listp", CommandKind::ParameterListing);
        return;
    }
    ctx_.send("listp1.20", CommandKind::ListingFirstPart);
    for (int i = 1; i <= kBlocks; ++i)
        ctx_.send("listp" + QByteArray::number(20 * i + 1) + ".20",
                  i < kBlocks ? CommandKind::ListingMiddlePart : CommandKind::ListingLastPart);
}

void ParameterRead::startLoadTimeout()
{
    waiting_ = true; // until the listing is in or the time-out gives the read up
    loadTimeout_.start(ctx_.timings.parameterLoadTimeoutMs);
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
    ctx_.mode.enterNormal();

    view_.setProgramLampsVisible(false);
    view_.setTransferButtonVisible(false);
    view_.showParameterView();

    ctx_.switchTraceOff();
    ctx_.send("p1028=" + ctx_.P1028_Wert, CommandKind::Plain);
    parser_.resetCounters();
    queueListingRequests();

    view_.setProgressVisible(true);
    view_.setProgress(0);
    blinkTimer_.stop();
    startLoadTimeout();
    view_.setTitle(tableTitle(ctx_.Antriebsadresse));
}

void ParameterRead::restartLoadTimeout()
{
    // Every chunk gives the drive the whole time again, for as long as the read waits: the
    // time-out is the one way out of a read whose listing never completes, and the read holds
    // the windows until then. Whether the poll is wanted says nothing about that: the manual
    // window asks for it as soon as it is activated, a status query queued before the read
    // when it is answered.
    loadTimeout_.stop();
    if (waiting_)
        startLoadTimeout();
}

Reply ParameterRead::onListing(const QByteArray& Empfangspuffer, const Senden_Zeichenliste& head)
{
    const CommandKind kind = head.Kommandoart;
    if (kind == CommandKind::ParameterListing)
        view_.setProgress(percent(static_cast<double>(Empfangspuffer.size()), kListingBytes));
    restartLoadTimeout();
    if (!holdsFinalOk(Empfangspuffer))
        return Reply::Incomplete;

    // The lines start after the echo of the request.
    QByteArrayView listentext(Empfangspuffer);
    const bool blocks = ctx_.Anzahl_QUEX > 1 && !ctx_.RS485_Betrieb;
    const QByteArrayView marker = blocks ? QByteArrayView(".20\r\r") : QByteArrayView("listp\r\r");
    const qsizetype at = listentext.indexOf(marker);
    if (at < 0 && blocks)
        return Reply::Incomplete;
    if (at >= 0)
        listentext = listentext.sliced(at + marker.size());
    if (!holdsFinalOk(listentext))
        return Reply::Incomplete;

    if (kind == CommandKind::ParameterListing || kind == CommandKind::ListingFirstPart)
        parser_.resetCounters();
    const bool last = kind == CommandKind::ParameterListing || kind == CommandKind::ListingLastPart;
    parser_.parse(fromCp1252(listentext), ctx_.texts.Sprachindex());

    loadTimeout_.stop();
    ctx_.linkWatchdog.start();
    view_.setProgress(percent(parser_.Bitnamenzaehler(), 200));
    if (last)
        finish();
    return Reply::Complete;
}

void ParameterRead::finish()
{
    view_.setParameterLoadingNoticeVisible(false);
    view_.setProgress(100);
    blinkTimer_.start();
    waiting_ = false;
    loadTimeout_.stop();
    ctx_.view.setPositionDisplayVisible(true);
    ctx_.Verbunden = true;

    ctx_.send("ver", CommandKind::FirmwareVersion);
    ctx_.startStatusPolling();

    ctx_.view.setWindowEnabled(true);
    ctx_.view.setMainMenusEnabled(true);
    ctx_.view.setMasterMenuEnabled(ctx_.Masteradresse_vorhanden);
    ctx_.view.setSearchAgainButtonVisible(false);
    catalogue_.tableDrive = ctx_.Antriebsadresse;
    catalogue_.tableFromFile = false;
    view_.setTitle(tableTitle(ctx_.Antriebsadresse));
    view_.setTitleDetail({});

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

void ParameterRead::onLoadTimeout()
{
    LinkView& view = ctx_.view;
    waiting_ = false; // a listing that still arrives must not arm the time-out again
    loadTimeout_.stop();
    blinkTimer_.stop();
    view.hideWaitNotices();
    if (!ersterZeitablauf_)
        view.showMessage(ctx_.text(Text::DriveDoesNotAnswer), LinkView::Icon::Error);
    view.setBaudrateLabel(ctx_.text(Text::LinkLost), LinkView::Colour::Red);
    view.setAddressLabel(QString());
    view.setPercentLabelVisible(false);
    view.setWindowEnabled(true);
    ctx_.startStatusPolling();
    if (ersterZeitablauf_) {
        ersterZeitablauf_ = false;
        if (firstTimeout_)
            firstTimeout_();
    } else {
        view.setSearchAgainButtonVisible(true);
    }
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
