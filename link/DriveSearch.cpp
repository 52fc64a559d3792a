/*
 * Finds drives by probing port slots at one rate after another, then collects addresses and
 * firmware versions and sets up the link for the first drive. The step timer drives the scan until
 * received text proves a drive. Two runs of the bus scan timer then send the address query and
 * read the answers, and the versions are asked one drive at a time through the send queue. After
 * that the step timer is started again, and its next tick finishes the search.
 */
#include "link/DriveSearch.h"

#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/AddressAnswers.h"
#include "link/LineRates.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"
#include "link/OpenFailureText.h"
#include "link/ReceiveDispatcher.h"
#include "link/VersionAnswer.h"

#include <QStringList>

#include <algorithm>

namespace quex {

namespace {

constexpr int kOldFirmwareBelow = 51203;
constexpr int kForeignFirmwareFrom = 990000;

/// The rate that search step s tries: four steps (the four port slots) per rate.
const LineRate& rateOfSearchStep(int step)
{
    // Step 6 gives 6 / 4 = 1, the second rate of the order. The result is dereferenced directly,
    // so each rate in kSearchRateOrder needs a row that lineRate() finds.
    return *lineRate(kSearchRateOrder[static_cast<size_t>(std::clamp(step / 4, 0, 7))]);
}

bool isNewFirmware(int number)
{
    // 51203 is new; 51202 and 990000 are not, and neither is 0, the number stored for a drive
    // without a readable version.
    return number >= kOldFirmwareBelow && number < kForeignFirmwareFrom;
}

} // namespace

DriveSearch::DriveSearch(LinkContext& ctx, ReceiveDispatcher& dispatcher)
    : ctx_(ctx), busScanTimer_(ctx.clock), versionTimer_(ctx.clock)
{
    busScanTimer_.setInterval(500);
    busScanTimer_.setCallback([this] { onBusScanTimer(); });
    versionTimer_.setInterval(kVersionAnswerTimeoutMs);
    versionTimer_.setCallback([this] { onVersionTimeout(); });
    ctx_.searchStepTimer.setCallback([this] { onSearchStepTimer(); });
    dispatcher.setSearchHandlers([this] { evaluate(); }, [this] { onVersionKinds(); });
}

int DriveSearch::rateOfStep(int step)
{
    return rateOfSearchStep(step).rate;
}

void DriveSearch::resetWorkingData()
{
    kurzprobe_ = false;
    altfirmware_ = false;
    busabfrageschritt_ = 0;
    versionsliste_.fill(0);
    versionTimer_.stop();
    busScanTimer_.stop();
}

void DriveSearch::start()
{
    resetWorkingData(); // a search always begins with the long probe and no answers
    openFailures_.clear();
    result_ = SearchResult();
    portsOpened_.clear();
    // Scan mode must be on before the probe goes out, because evaluate() looks for a drive only in
    // that mode.
    ctx_.mode.enterScan();
    suchschritt_ = 0;
    ctx_.Serial1.setActive(true);
    ctx_.view.setSearchStatus(true, QStringLiteral("QUEX werden gesucht"));
    // Stands for the long probe of step 0: kurzprobe_ is still false, so the first tick sends the
    // short probe and the second one moves past step 0.
    ctx_.Serial1.TrmString(frame("200", "") + frame("*", "quit"));
    ctx_.searchStepTimer.start(400);
    ctx_.view.setMainMenusEnabled(false);
    ctx_.view.setMasterMenuEnabled(false);
    ctx_.view.setWindowEnabled(true);
}

void DriveSearch::cancel()
{
    ctx_.view.setCancelButtonVisible(false);
    if (ctx_.mode.line() == LineMode::Scan) {
        kurzprobe_ = false;
        // Nothing is torn down here: with the step at kFailedStep the next tick of the step timer
        // ends in fail(), which reports and cleans up.
        suchschritt_ = kFailedStep;
        result_.cancelled = true;
    }
    emit ctx_.events.searchCancelled();
}

void DriveSearch::onSearchStepTimer()
{
    if (ctx_.mode.line() == LineMode::Scan)
        scanTick();
    else if (ctx_.mode.line() == LineMode::AddressQuery)
        finish();
    else
        ctx_.searchStepTimer.stop();
}

// ------------------------------------------------------------------ port and rate scan

QString DriveSearch::slotName(int slot) const
{
    // A slot without a port probed the port set before; name that one.
    if (ctx_.Serial1.inventoryCount() >= slot && !ctx_.Portplatz[slot].name.isEmpty())
        return ctx_.Portplatz[slot].name;
    return QStringLiteral("COM%1").arg(ctx_.Serial1.COMPort());
}

void DriveSearch::scanTick()
{
    LinkPort& port = ctx_.Serial1;
    ctx_.searchStepTimer.stop();
    // A step takes two ticks, long probe then short. kurzprobe_ still tells what was sent last, so
    // the step advances only after a short probe.
    if (kurzprobe_)
        ++suchschritt_;
    kurzprobe_ = !kurzprobe_;
    while (suchschritt_ < kFailedStep && !stepWanted(suchschritt_))
        ++suchschritt_;
    // The port is closed before its number and rate change, and the buffer emptied, so that text
    // from the previous port is not credited to the next.
    port.setActive(false);
    ctx_.Empfangspuffer.clear();
    if (suchschritt_ >= kFailedStep) {
        fail();
        return;
    }
    const int s = suchschritt_;
    const int slot = s % 4 + 1;
    if (port.inventoryCount() >= slot)
        port.setCOMPort(ctx_.Portplatz[slot].number);
    // The rate changes where a group of four steps begins. With a rate or slot filter that first
    // step may be skipped, so the rate is then set at every step.
    if (s % 4 == 0 || s == 1 || !rates_.isEmpty() || skipEmptySlots_)
        port.setBaudrate(rateOfSearchStep(s).rate);
    if (s == 1 || s == 4 || s == 8 || s == 12 || s == 16 || s == 20)
        ctx_.searchStepTimer.setInterval(400);
    else if (s == 24 || s == 28)
        ctx_.searchStepTimer.setInterval(500);
    ctx_.view.setBaudrateLabel(QStringLiteral("COM%1:%2").arg(port.COMPort()).arg(port.Baudrate()),
                               LinkView::Colour::Window);
    port.setActive(true);
    recordPortTried();
    // The long probe also wakes a master drive at 200 that may hold the line.
    const QByteArray probe = frame("*", "quit");
    port.TrmString(kurzprobe_ ? probe : probe + frame("200", "quit") + frame("200", ""));
    ctx_.searchStepTimer.start();
}

bool DriveSearch::stepWanted(int step) const
{
    if (!rates_.isEmpty() && !rates_.contains(rateOfSearchStep(step).rate))
        return false;
    return !skipEmptySlots_ || ctx_.Portplatz[static_cast<size_t>(step % 4 + 1)].number != 0;
}

void DriveSearch::recordPortTried()
{
    LinkPort& port = ctx_.Serial1;
    SearchPort& tried = result_.port(port.COMPort());
    tried.path = port.devicePath();
    if (port.Active()) {
        portsOpened_ << port.COMPort();
        tried.outcome = SearchPort::Outcome::NoAnswer;
        tried.reason.clear();
        return;
    }
    // Said at once and again at the end: a port without rights is not a port without drive.
    const QString why = openFailureText(port, ctx_.texts.Sprachindex() == 2);
    if (why.isEmpty())
        return;
    ctx_.view.setBaudrateLabel(why, LinkView::Colour::Red);
    if (!openFailures_.contains(why))
        openFailures_ << why;
    // A port that opened at an earlier step keeps its outcome; a later failure does not turn it
    // into one that cannot be opened.
    if (portsOpened_.contains(port.COMPort()))
        return;
    switch (port.openFailure().kind) {
    case LinkPort::OpenFailure::NoPermission: tried.outcome = SearchPort::Outcome::NoPermission; break;
    case LinkPort::OpenFailure::Busy: tried.outcome = SearchPort::Outcome::Busy; break;
    case LinkPort::OpenFailure::SettingsRefused: tried.outcome = SearchPort::Outcome::SettingsRefused; break;
    default: tried.outcome = SearchPort::Outcome::CannotOpen; break;
    }
    tried.reason = why;
}

void DriveSearch::conclude()
{
    result_.ended = true;
    emit ctx_.events.searchEnded();
}

void DriveSearch::evaluate()
{
    if (ctx_.mode.line() == LineMode::Scan) {
        const QByteArray& puffer = ctx_.Empfangspuffer;
        // After the long probe only an echo proves a drive; after the short one "ok" does.
        if (puffer.contains("ok") && (puffer.contains('#') || kurzprobe_))
            detect();
        return;
    }
    if (ctx_.Empfangspuffer.contains("P1050=") && ctx_.Empfangspuffer.contains("\n\r"))
        ctx_.view.setSearchAgainButtonVisible(false);
}

void DriveSearch::detect()
{
    // cancel() may have set the step to kFailedStep while an answer was still on its way; the
    // limit keeps slot and rate within the scanned steps.
    const int s = std::min(suchschritt_, kFailedStep - 1);
    const LineRate& group = rateOfSearchStep(s);
    ctx_.Verbindungstext = slotName(s % 4 + 1) + QStringLiteral(":%1 Baud - address ").arg(group.rate);
    ctx_.timings.statusPollMs = group.pollMs;
    busScanTimer_.setInterval(group.busScanMs);
    if (group.searchWatchdogMs > 0)
        ctx_.linkWatchdog.setInterval(group.searchWatchdogMs);
    ctx_.timings.parameterLoadTimeoutMs = 2000;
    ctx_.view.setBaudrateLabel(ctx_.Verbindungstext, LinkView::Colour::Window);
    ctx_.view.setLinkPictureVisible(true);
    result_.port(ctx_.Serial1.COMPort()).outcome = SearchPort::Outcome::DrivesFound;
    foundRate_ = group.rate;
    ctx_.mode.enterAddressQuery();
    ctx_.Empfangspuffer.clear();
    busScanTimer_.start();
    // In address query mode a tick of this timer means finish(), so it must rest until
    // closeAfterVersions() starts it. The interval below is for that start.
    ctx_.searchStepTimer.stop();
    if (group.rate == 38400)
        ctx_.searchStepTimer.setInterval(800);
}

void DriveSearch::fail()
{
    LinkView& view = ctx_.view;
    LinkPort& port = ctx_.Serial1;
    ctx_.searchStepTimer.stop();
    QString message = ctx_.text(Text::NoDriveFound);
    if (!openFailures_.isEmpty())
        message += u'\n' + openFailures_.join(u'\n');
    view.showMessage(message, LinkView::Icon::Error);
    view.setBaudrateLabel(ctx_.text(Text::LinkLost), LinkView::Colour::Red);
    view.setSearchStatus(false, QString());
    view.setCancelButtonVisible(false);
    // scanTick() has already closed the port; only its number goes back to the first slot, or to 0
    // without any port.
    port.setCOMPort(port.inventoryCount() > 0 ? ctx_.Portplatz[1].number : 0);
    view.setPositionDisplayVisible(false);
    view.setLinkPictureVisible(false);
    ctx_.mode.enterNormal();
    handBackLine();
    view.setBackgroundPictureVisible(false);
    view.setViewButtonsVisible(true);
    view.resetWindowSize();
    view.setWindowEnabled(true);
    view.setMainMenusEnabled(true);
    conclude();
}

void DriveSearch::handBackLine()
{
    // While the search holds the line the dispatcher completes no command, so whatever the
    // queue took meanwhile (above all a stop pressed during the search, which went out at
    // once) can never be answered through it: its answer went to the search, and everything
    // queued behind it would wait for good. The queue starts afresh; a stop not yet written
    // still goes out.
    ctx_.queue.drop();
}

// ------------------------------------------------------------------ address query

void DriveSearch::onBusScanTimer()
{
    busScanTimer_.stop();
    // The first run drops what the probe left in the buffer and sends the query; the second, one
    // interval later, reads the answers. At 500 ms the query goes out after 500 ms and is
    // evaluated after 1000 ms.
    if (busabfrageschritt_ == 0) {
        ctx_.Empfangspuffer.clear();
        ctx_.Serial1.TrmString(frame("*", "P1050?"));
        busabfrageschritt_ = 1;
        busScanTimer_.start();
        return;
    }
    evaluateAddresses();
}

void DriveSearch::evaluateAddresses()
{
    std::vector<int> addresses = parseAddressAnswers(ctx_.Empfangspuffer);
    sortAddresses(addresses);
    const int n = static_cast<int>(addresses.size());
    // Drives on an RS485 interface answer without echoing the command: what the line is, the
    // drives have just shown, whatever the settings file said before the search.
    if (n > 0 && ctx_.Empfangspuffer.contains("P1050="))
        ctx_.RS485_Betrieb = !ctx_.Empfangspuffer.contains('#');
    ctx_.Anzahl_QUEX = n;
    QStringList shown;
    for (int k = 1; k <= n; ++k) {
        // The sorted list counts from 0, QUEX_Adressen from 1: answers 5, 200, 3 fill places 1 to
        // 3 with 3, 200, 5, and the drive at 3 becomes the one in use.
        const int address = addresses[static_cast<size_t>(k - 1)];
        ctx_.QUEX_Adressen[static_cast<size_t>(k)] = address;
        if (address == 200)
            ctx_.Masteradresse_vorhanden = true;
        shown << QString::number(address);
    }
    ctx_.view.setAddresses(shown);
    for (int k = 1; k <= n; ++k)
        result_.drives.append(
            {ctx_.Serial1.COMPort(), foundRate_, ctx_.QUEX_Adressen[static_cast<size_t>(k)], {}});
    if (n == 0) // an echo without any address is no drive to connect to
        result_.port(ctx_.Serial1.COMPort()).outcome = SearchPort::Outcome::NoAnswer;

    // More drives get longer waits: three give 3000 ms for the parameter load, 1500 ms for the
    // address acknowledgement and 6000 ms for the watchdog.
    ctx_.timings.parameterLoadTimeoutMs = n == 1 ? 10000 : n * 1000;
    if (n > 1) {
        ctx_.addressAckTimer.setInterval(n * 500);
        ctx_.linkWatchdog.setInterval(n * 2000);
    }
    ctx_.Antriebsadresse = addressText(ctx_.QUEX_Adressen[1]);
    ctx_.view.setAddressLabel(QString::fromLatin1(ctx_.Antriebsadresse));
    ctx_.Empfangspuffer.clear();
    ctx_.view.setSearchAgainButtonVisible(false);
    // Normal mode lets the dispatcher complete commands again. The old queue must go before the
    // version query is sent, or the query would be dropped with it.
    ctx_.mode.enterNormal();
    handBackLine();

    ctx_.send("ver", CommandKind::SearchVersion);
    versionsindex_ = 1;
    versionsliste_[0] = n;
    versionTimer_.start();
}

// ------------------------------------------------------------------ firmware versions

void DriveSearch::onVersionKinds()
{
    if (ctx_.queue.headIs(CommandKind::SearchVersion)) {
        QByteArray& puffer = ctx_.Empfangspuffer;
        const qsizetype at = puffer.indexOf("Version");
        // The answer may arrive in pieces; nothing is taken until a carriage return closes its
        // line.
        if (at < 0 || puffer.indexOf('\r', at) < 0)
            return;
        const qsizetype end = puffer.indexOf('\r', at);
        // In "Version 1.2\r" the return is at 11, which leaves 11 - 0 - 8 = 3 characters, "1.2".
        const QString shown = QString::fromLatin1(puffer.mid(at + 8, end - at - 8)).trimmed();
        if (versionsindex_ >= 1 && versionsindex_ <= result_.drives.size())
            result_.drives[versionsindex_ - 1].firmware = shown;
        QByteArray code = puffer.mid(at + 8);
        code.remove(6, 1);
        // Emptied before takeVersion() asks the next drive, so that this answer is not read as
        // that drive's.
        puffer.clear();
        const auto number = firmwareNumberFromCode(code.left(6));
        if (number) {
            ctx_.Firmwarenummer = *number;
            if (!isNewFirmware(*number))
                altfirmware_ = true;
        }
        // An unreadable version is stored as 0. It does not set altfirmware_, but it keeps the
        // drive from being sent P1127=1.
        takeVersion(number.value_or(0));
    }
    if (ctx_.queue.headIs(CommandKind::SearchClose))
        closeAfterVersions();
}

void DriveSearch::onVersionTimeout()
{
    versionTimer_.stop();
    // A tick that comes when no version query is at the head, or outside normal mode, must not
    // enter a version.
    if (!ctx_.queue.headIs(CommandKind::SearchVersion) || !ctx_.mode.normal())
        return;
    // The drive never answered: keep it as unknown and go on with the next one.
    ctx_.Empfangspuffer.clear();
    takeVersion(0);
    if (ctx_.queue.headIs(CommandKind::SearchClose))
        closeAfterVersions();
}

void DriveSearch::takeVersion(int number)
{
    versionsliste_[static_cast<size_t>(versionsindex_)] = number;
    askNextOrConclude();
}

void DriveSearch::askNextOrConclude()
{
    SendQueue& q = ctx_.queue;
    if (versionsindex_ < ctx_.Anzahl_QUEX) {
        ++versionsindex_;
        q.send(addressText(ctx_.QUEX_Adressen[static_cast<size_t>(versionsindex_)]), "ver",
               CommandKind::SearchVersion);
        q.Liste_aktualisieren();
        versionTimer_.start();
        return;
    }
    versionTimer_.stop();
    if (!altfirmware_) {
        closeAfterVersions();
        return;
    }
    // Older firmware shares the line: the newer drives are told so, one after the other,
    // without waiting for their acknowledgements.
    int last = ctx_.QUEX_Adressen[1];
    // Addresses 3, 7 and 9 with versions 60000, 40000 and 0: drive 7 has set altfirmware_, only
    // drive 3 is sent P1127=1, and the closing command goes to 3 as well. Without any newer drive
    // it goes to the first address.
    for (int k = 1; k <= ctx_.Anzahl_QUEX; ++k) {
        if (!isNewFirmware(versionsliste_[static_cast<size_t>(k)]))
            continue;
        last = ctx_.QUEX_Adressen[static_cast<size_t>(k)];
        q.send(addressText(last), "P1127=1", CommandKind::Plain);
        q.Liste_aktualisieren();
    }
    q.send(addressText(last), "", CommandKind::SearchClose);
    q.Liste_aktualisieren();
}

void DriveSearch::closeAfterVersions()
{
    // The next tick finds address query mode, so finish() runs from the timer and not from within
    // the version handling.
    ctx_.searchStepTimer.start();
    ctx_.mode.enterAddressQuery();
    ctx_.queue.Liste_aktualisieren();
}

// ------------------------------------------------------------------ finish

void DriveSearch::finish()
{
    LinkView& view = ctx_.view;
    const int n = ctx_.Anzahl_QUEX;
    ctx_.mode.enterNormal();
    handBackLine();
    view.setSearchStatus(false, QString());
    ctx_.searchStepTimer.stop();
    ctx_.Verbunden = n > 0;
    view.setBackgroundPictureVisible(false);
    view.setViewButtonsVisible(true);
    view.setSearchAgainButtonVisible(false);
    view.resetWindowSize();
    if (!ctx_.Serial1.Active())
        ctx_.Serial1.setActive(true);
    if (n > 0) {
        ctx_.Antriebsadresse = addressText(ctx_.QUEX_Adressen[1]);
        const QString shown = QString::fromLatin1(ctx_.Antriebsadresse);
        view.setAddressLabel(shown);
        view.setAddressBoxText(shown);
        emit ctx_.events.driveChosen(shown);
    }
    // detect() set the poll time for one drive; with three drives 300 ms becomes 900 ms. The value
    // is multiplied in place, so this must happen once per search.
    ctx_.timings.statusPollMs *= n;
    ctx_.timings.parameterLoadTimeoutMs = n * 2000;
    ctx_.linkWatchdog.setInterval(n * 2000);
    if (n > 1)
        emit ctx_.events.severalDrivesFound();
    ctx_.Gesamtliste = n < 2;

    if (ctx_.Verbunden) {
        const QByteArray& a = ctx_.Antriebsadresse;
        SendQueue& q = ctx_.queue;
        ctx_.Empfangspuffer.clear();
        // Version, language and listing format are asked of the first drive alone; the writes
        // after them go to "*" and so address every drive on the line.
        q.send(a, "ver", CommandKind::FirmwareVersion);
        q.send(a, "P265?", CommandKind::ConnectionQuery);
        q.send(a, "P1017?", CommandKind::ConnectionQuery);
        q.send("*", "P1028=" + ctx_.P1028_Wert, CommandKind::Plain);
        q.send("*", "p1035=0", CommandKind::Plain);
        q.send("*", "p1716=" + ctx_.accessValue, CommandKind::Plain);
    }
    view.setCancelButtonVisible(false);
    view.showProgressStart();
    // The parameter read of the first drive follows; it arms its own load time-out.
    emit ctx_.events.searchFinished(ctx_.Gesamtliste);
    // Cleared only after the signal; Connection sets it again when the chosen drive acknowledges
    // its address.
    ctx_.Verbunden = false;
    conclude();
}

} // namespace quex
