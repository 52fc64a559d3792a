#include "params/ParameterRead.h"

#include "base/Bilingual.h"
#include "base/Cp1252.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "link/LinkView.h"
#include "link/ReceiveDispatcher.h"
#include "params/ParCatalogue.h"
#include "params/ParameterBatch.h"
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

/// Rows 1..n as a parameter file holds them.
QList<ParameterFileRow> gridRows(const ParameterGridCells& grid, int n)
{
    QList<ParameterFileRow> rows;
    rows.reserve(n);
    for (int r = 1; r <= n; ++r) {
        ParameterFileRow row{
            grid.cell(r, ParameterGridCells::TextColumn), grid.cell(r, ParameterGridCells::NameColumn),
            grid.cell(r, ParameterGridCells::UnitColumn), grid.cell(r, ParameterGridCells::ValueColumn)};
        if (!row.name.isEmpty() || !row.unit.isEmpty() || !row.text.isEmpty())
            rows << row;
    }
    return rows;
}

} // namespace

struct ParameterRead::Capture
{
    Capture(const ParCatalogue& from) : catalogue(from), parser(catalogue, grid) {}
    ParCatalogue catalogue; // in its files' order, for the texts of the listed names
    ParameterGrid grid;
    ListingParser parser;
    Captured done;
    // Given up while its listing was still on its way: what still comes of it is taken off
    // the line and dropped, never parsed into the table.
    bool abandoned = false;
};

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
      loadTimeout_(ctx.clock),
      captureTimeout_(ctx.clock)
{
    // A drive that stops answering is given up as a batch gives it up: long before the load
    // time-out, which leaves a slow listing of many drives its time.
    captureTimeout_.setInterval(ParameterBatch::kStallMs);
    captureTimeout_.setCallback(
        [this] { finishCapture(QStringLiteral("the drive did not list its parameters (no answer)")); });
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
    // A lost line takes what was queued with it: a capture given up waits for nothing more.
    QObject::connect(&events, &LinkEvents::linkLost, &linkEvents_, [this] {
        if (!capture_)
            return;
        captureTimeout_.stop();
        Captured done = capture_->abandoned ? Captured() : std::move(capture_->done);
        capture_.reset();
        // Told after the loss has been handled, not from inside it.
        if (done)
            ctx_.clock.singleShot(0, &linkEvents_,
                                  [done] { done({}, QStringLiteral("the link to the drive was lost")); });
    });
}

ParameterRead::~ParameterRead() = default;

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

bool ParameterRead::capture(Captured done)
{
    // One listing at a time: the answers of both would share the listing kinds.
    if (capture_ || waiting_ || !ctx_.Verbunden || ctx_.Antriebsadresse.isEmpty())
        return false;
    capture_ = std::make_unique<Capture>(catalogue_);
    capture_->catalogue.loadTextFiles();
    capture_->parser.resetCounters();
    capture_->done = std::move(done);
    ctx_.stopStatusPolling();
    ctx_.linkWatchdog.stop();
    ctx_.switchTraceOff();
    ctx_.send("p1028=" + ctx_.P1028_Wert, CommandKind::Plain);
    queueListingRequests();
    captureTimeout_.start();
    return true;
}

void ParameterRead::finishCapture(const QString& error)
{
    captureTimeout_.stop();
    if (!capture_ || capture_->abandoned)
        return;
    Captured done = std::move(capture_->done);
    std::unique_ptr<Capture> c;
    if (error.isEmpty())
        c = std::move(capture_);
    else
        capture_->abandoned = true;
    QList<ParameterFileRow> rows;
    if (error.isEmpty()) {
        // The same end trim as the table's.
        int n = c->parser.row() - 1;
        while (n > 1 && c->grid.cell(n, ParameterGridCells::ValueColumn) == QLatin1StringView("ok"))
            --n;
        rows = gridRows(c->grid, n);
    }
    ctx_.linkWatchdog.start();
    ctx_.startStatusPolling();
    done(rows, rows.isEmpty() && error.isEmpty() ? QStringLiteral("the drive listed no parameters") : error);
}

std::optional<QByteArrayView> ParameterRead::listedLines(const QByteArray& Empfangspuffer) const
{
    if (!holdsFinalOk(Empfangspuffer))
        return std::nullopt;
    // The lines start after the echo of the request.
    QByteArrayView listentext(Empfangspuffer);
    const bool blocks = ctx_.Anzahl_QUEX > 1 && !ctx_.RS485_Betrieb;
    const QByteArrayView marker = blocks ? QByteArrayView(".20\r\r") : QByteArrayView("listp\r\r");
    const qsizetype at = listentext.indexOf(marker);
    if (at < 0 && blocks)
        return std::nullopt;
    if (at >= 0)
        listentext = listentext.sliced(at + marker.size());
    if (!holdsFinalOk(listentext))
        return std::nullopt;
    return listentext;
}

Reply ParameterRead::onCaptureListing(const QByteArray& Empfangspuffer, CommandKind kind)
{
    const std::optional<QByteArrayView> lines = listedLines(Empfangspuffer);
    const bool last = kind == CommandKind::ParameterListing || kind == CommandKind::ListingLastPart;
    if (capture_->abandoned) {
        if (lines && last)
            capture_.reset();
        return lines ? Reply::Complete : Reply::Incomplete;
    }
    captureTimeout_.start(); // every chunk gives the drive the time again
    if (!lines)
        return Reply::Incomplete;
    if (kind == CommandKind::ParameterListing || kind == CommandKind::ListingFirstPart)
        capture_->parser.resetCounters();
    capture_->parser.parse(fromCp1252(*lines), ctx_.texts.Sprachindex());
    if (last) {
        // Once the dispatcher has retired the listing: the caller may queue at once.
        captureTimeout_.stop();
        ctx_.clock.singleShot(0, &linkEvents_, [this] { finishCapture({}); });
    }
    return Reply::Complete;
}

Reply ParameterRead::onListing(const QByteArray& Empfangspuffer, const Senden_Zeichenliste& head)
{
    const CommandKind kind = head.Kommandoart;
    if (capture_)
        return onCaptureListing(Empfangspuffer, kind);
    if (kind == CommandKind::ParameterListing)
        view_.setProgress(percent(static_cast<double>(Empfangspuffer.size()), kListingBytes));
    restartLoadTimeout();
    const std::optional<QByteArrayView> lines = listedLines(Empfangspuffer);
    if (!lines)
        return Reply::Incomplete;
    const QByteArrayView listentext = *lines;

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
    // Every row, before a view may leave some out.
    QList<ParameterFileRow> rows;
    if (readFinished_)
        rows = gridRows(grid_, n);
    views_.showCurrentView();
    if (readFinished_)
        readFinished_(ctx_.Antriebsadresse, rows);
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
