#include "link/Connection.h"

#include "base/Bilingual.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/DriveSearch.h"
#include "link/LinkContext.h"
#include "link/LinkPort.h"
#include "link/LineRates.h"
#include "link/LinkView.h"
#include "link/OpenFailureText.h"
#include "link/ReceiveDispatcher.h"

namespace quex {

namespace {

constexpr int kStartRate = 19200;

QString portLabel(int port)
{
    return QStringLiteral("COM%1:").arg(port);
}

// Every drive on the line answers "quit": one numbered and one plain acknowledgement are
// needed before the connection sequence goes on.
bool quitAnswered(const QByteArray& puffer)
{
    bool numbered = false;
    for (char digit = '0'; digit <= '4'; ++digit)
        numbered = numbered || puffer.contains(QByteArray("quit\rok") + digit + '\r');
    return numbered && puffer.contains("quit\rok\r");
}

} // namespace

Connection::Connection(LinkContext& ctx, ReceiveDispatcher& dispatcher, DriveSearch& search)
    : ctx_(ctx), search_(search), reconnectTimer_(ctx.clock), delayedReadTimer_(ctx.clock)
{
    reconnectTimer_.setInterval(1000);
    reconnectTimer_.setCallback([this] { reconnectTick(); });
    delayedReadTimer_.setInterval(3000);
    delayedReadTimer_.setCallback([this] { onDelayedRead(); });
    ctx_.addressAckTimer.setCallback([this] { onAddressAckTimeout(); });
    ctx_.linkWatchdog.setCallback([this] { onLinkWatchdog(); });
    ctx_.Serial1.setRemovedHandler([this] { onPortRemoved(); });
    ctx_.Serial1.setInventoryHandler([this] { onInventoryChanged(); });

    dispatcher.setExactAckCompletion(CommandKind::AddressConfirm, [this] { onAddressAcknowledged(); });
    dispatcher.setExactAckCompletion(CommandKind::Reconnect, [this] { onReconnected(); });
    dispatcher.setKindHandler(CommandKind::ConnectionQuery,
                              [this](const QByteArray& puffer, const Senden_Zeichenliste&,
                                     const QByteArray&) { return onLanguageOrFormatAnswer(puffer); });
    dispatcher.setKindHandler(CommandKind::Reconnect,
                              [this](const QByteArray& puffer, const Senden_Zeichenliste&,
                                     const QByteArray&) { return onReconnectAnswer(puffer); });
    dispatcher.setKindHandler(CommandKind::ConnectQuit,
                              [](const QByteArray& puffer, const Senden_Zeichenliste&, const QByteArray&) {
                                  return quitAnswered(puffer) ? Reply::Complete : Reply::Incomplete;
                              });
}

QString Connection::connectionRateText(int rate)
{
    switch (rate) {
    case 1200: return QStringLiteral("1200 Baud - address ");
    case 2400: return QStringLiteral("2400 Baud - address ");
    case 4800: return QStringLiteral("4800 Baud - address ");
    case 9600: return QStringLiteral("9600 Baud - address ");
    case 19200: return QStringLiteral("19200 Baud - address ");
    case 38400: return QStringLiteral("38400 Baud - address ");
    case 57600: return QStringLiteral("57600 Baud - address ");
    case 115200: return QStringLiteral("115200 Baud- address ");
    default: return QString();
    }
}

// ------------------------------------------------------------------ connect

void Connection::QUEX_Daten_Initialisieren()
{
    LinkView& view = ctx_.view;
    LinkPort& port = ctx_.Serial1;
    view.clearAddressList();
    view.setBackgroundPictureVisible(true);
    view.setViewButtonsVisible(false);
    ctx_.searchStepTimer.stop();
    port.setActive(false);
    port.setBaudrate(kStartRate);
    if (port.inventoryCount() > 0)
        port.setCOMPort(ctx_.Portplatz[1].number);
    ctx_.Masteradresse_vorhanden = false;

    if (!ctx_.Suche_aus_Menue)
        emit ctx_.events.settingsReloadRequested();
    if (ctx_.Autoscan == 1)
        search_.start();

    port.setActive(true);
    ctx_.linkWatchdog.stop();
    view.setToolTipDuration(5000);
    emit ctx_.events.connecting();
    if (!ctx_.Masteradresse_vorhanden)
        view.setMasterMenuEnabled(false);
    if (ctx_.Autoscan == 1)
        return; // the search goes on by its timers
    connectToRememberedDrive();
}

void Connection::connectToRememberedDrive()
{
    portRemoved_ = false; // a new connection: an adapter that went before is no longer awaited
    LinkView& view = ctx_.view;
    view.setCancelButtonVisible(false);
    ctx_.Antriebsadresse = addressText(ctx_.QUEX_Adressen[1]);
    if (ctx_.Antriebsadresse == "200")
        ctx_.Serial1.TrmString(frame("200", "") + frame("*", "quit"));
    queueConnectionSequence(ctx_.Antriebsadresse, CommandKind::ConnectQuit);

    ctx_.Einstellungen_schreiben = false;
    delayedReadTimer_.start();
    view.setWindowEnabled(true);
    view.setBackgroundPictureVisible(true);
    view.setViewButtonsVisible(false);
    view.setMainMenusEnabled(false);
    view.setMasterMenuEnabled(false);
    ctx_.Verbunden = true;
    const int port = ctx_.Serial1.COMPort();
    view.setBaudrateLabel(portLabel(port) + connectionRateText(ctx_.Serial1.Baudrate()),
                          LinkView::Colour::Window);
    showOpenFailure();
    emit ctx_.events.rememberedDriveAddressed();
}

void Connection::queueConnectionSequence(const QByteArray& a, CommandKind quitKind)
{
    SendQueue& q = ctx_.queue;
    q.send(a, "quit", quitKind);
    q.send(a, "P265?", CommandKind::ConnectionQuery);
    q.send(a, "P1017?", CommandKind::ConnectionQuery);
    if (quitKind == CommandKind::ConnectQuit) {
        // The connection to the remembered drive also asks for the firmware version.
        q.send(a, "ver", CommandKind::FirmwareVersion);
        ctx_.Gesamtliste = ctx_.Anzahl_QUEX < 2 || ctx_.RS485_Betrieb;
    }
    q.send(a, "P1028=" + ctx_.P1028_Wert, CommandKind::Plain);
    q.send(a, "p1035=0", CommandKind::Plain);
    q.send(a, "p1716=" + ctx_.accessValue, CommandKind::Plain);
}

void Connection::onDelayedRead()
{
    delayedReadTimer_.stop();
    LinkView& view = ctx_.view;
    view.runSplashSteps();
    view.setBaudrateLabel(portLabel(ctx_.Serial1.COMPort()) + connectionRateText(ctx_.Serial1.Baudrate()),
                          LinkView::Colour::Window);
    view.setAddressLabel(QString::fromLatin1(ctx_.Antriebsadresse));
    ctx_.startStatusPolling();
    emit ctx_.events.connected();
}

// ------------------------------------------------------------------ answers of kind 9

Reply Connection::onLanguageOrFormatAnswer(const QByteArray& puffer)
{
    // Complete once the value line is: an "=" with a carriage return after it. The echo
    // line alone, or a value line cut after its "=", must not decide the language.
    const qsizetype eq = puffer.indexOf('=');
    if (eq < 0 || puffer.indexOf('\r', eq) < 0)
        return Reply::Incomplete;
    const bool language = puffer.contains("P265");
    if (!language && !puffer.contains("P1017"))
        return Reply::Incomplete;
    QByteArray value = puffer.mid(eq + 1);
    value.remove(value.indexOf('\r'), 1);
    if (language) {
        ctx_.texts.setSprachindex(value == "0" ? 1 : 2);
        emit ctx_.events.languageChanged();
    } else {
        ctx_.Listenformat_P1017 = value == "2";
    }
    return Reply::Complete;
}

// ------------------------------------------------------------------ address choice

void Connection::chooseAddress()
{
    ctx_.stopStatusPolling();
    ctx_.linkWatchdog.stop();
    ctx_.view.setAddressChoiceVisible(true);
}

void Connection::QUEX_ini_file_schreiben()
{
    LinkView& view = ctx_.view;
    ctx_.stopStatusPolling();
    ctx_.linkWatchdog.stop();
    if (!ctx_.Antriebsadresse.isEmpty())
        ctx_.Letzte_Antriebsadresse = ctx_.Antriebsadresse;
    if (manualChoice_ >= 0)
        view.selectAddress(manualChoice_);
    const QString chosen = view.selectedAddress();
    if (!chosen.isEmpty()) {
        ctx_.Antriebsadresse = chosen.toLatin1();
        emit ctx_.events.driveChosen(chosen);
    }
    manualChoice_ = -1;

    const QByteArray& a = ctx_.Antriebsadresse;
    ctx_.queue.send(a, "", CommandKind::AddressConfirm);
    ctx_.queue.send(a, "ver", CommandKind::FirmwareVersion);
    view.setAddressChoiceVisible(false);
    ctx_.addressAckTimer.start();

    if (ctx_.Einstellungen_schreiben) {
        queueConnectionSequence(a, CommandKind::Plain);
        ctx_.Einstellungen_schreiben = false;
        emit ctx_.events.settingsSaveRequested();
    }
}

void Connection::onAddressAcknowledged()
{
    portRemoved_ = false;
    ctx_.Verbunden = true;
    ctx_.startStatusPolling();
    ctx_.view.setAddressLabel(QString::fromLatin1(ctx_.Antriebsadresse));
    ctx_.addressAckTimer.stop();
    emit ctx_.events.driveAddressed();
}

void Connection::onAddressAckTimeout()
{
    ctx_.addressAckTimer.stop();
    ctx_.Empfangspuffer.clear();
    ctx_.Verbunden = false;
    ctx_.stopStatusPolling();
    ctx_.view.setAddressLabel(QString());
    reconnectTick();
}

// ------------------------------------------------------------------ supervision

void Connection::onLinkWatchdog()
{
    if (ctx_.watchdogHeld)
        return;
    // Whatever the drive was told to do, it is stopped before the queue is given up: the stop
    // goes out ahead of the commands that are dropped. The drive did not answer, so whether it
    // heard the stop is unknown: it is owed one again when it answers the call back.
    const QByteArrayList moving = ctx_.mode.moving();
    ctx_.stopMotion();
    ctx_.mode.owe(moving);
    ctx_.Anzahl_QUEX = 0;
    loseDrive(ctx_.text(Text::LinkLost)); // drops the queue, which writes the stop queued above
    reconnectTimer_.start();
}

void Connection::onPortRemoved()
{
    // The adapter is gone: nothing can reach the drive (a stop neither), and nothing may be
    // kept for later. The reconnect waits for the adapter instead of calling into a closed port.
    // A port the search only probes is the search's: it goes on with the next one.
    if (!ctx_.mode.normal())
        return;
    portRemoved_ = true;
    ctx_.mode.owe(ctx_.mode.moving()); // nothing could stop them now: first thing on return
    ctx_.Verbunden = false;
    ctx_.addressAckTimer.stop();
    reconnectTimer_.stop();
    ctx_.stopStatusPolling();
    const bool en = ctx_.texts.Sprachindex() == 2;
    loseDrive(portLabel(ctx_.Serial1.COMPort()) + bilingual(en, " Adapter entfernt", " adapter removed"));
    ctx_.Empfangspuffer.clear();
}

void Connection::loseDrive(const QString& status)
{
    LinkView& view = ctx_.view;
    view.setBaudrateLabel(status, LinkView::Colour::Red);
    view.setPositionDisplayVisible(false);
    view.setLinkPictureVisible(false);
    view.setAddressLabel(QString());
    if (!ctx_.Antriebsadresse.isEmpty()) // a second loss must not forget the drive
        ctx_.Letzte_Antriebsadresse = ctx_.Antriebsadresse;
    ctx_.Antriebsadresse.clear();
    ctx_.linkWatchdog.stop();
    view.hideWaitNotices();
    ctx_.queue.drop();
    emit ctx_.events.linkLost();
}

void Connection::onInventoryChanged()
{
    LinkPort& port = ctx_.Serial1;
    if (!portRemoved_ || port.Active() || !port.present())
        return;
    // The adapter is back under its number: the same port with the same settings, then the
    // call to the drive that was in use, which resumes the poll when it answers.
    port.setActive(true);
    if (showOpenFailure())
        return; // tried again at the next change of the devices
    portRemoved_ = false;
    ctx_.view.setBaudrateLabel(ctx_.text(Text::LinkLost), LinkView::Colour::Red);
    if (ctx_.Letzte_Antriebsadresse.isEmpty())
        return;
    reconnectTimer_.start();
    reconnectTick();
}

bool Connection::showOpenFailure()
{
    LinkPort& port = ctx_.Serial1;
    if (port.Active())
        return false;
    const QString why = openFailureText(port, ctx_.texts.Sprachindex() == 2);
    if (!why.isEmpty())
        ctx_.view.setBaudrateLabel(why, LinkView::Colour::Red);
    return true;
}

void Connection::reconnectTick()
{
    if (!ctx_.Serial1.Active() || ctx_.Letzte_Antriebsadresse.isEmpty())
        return; // a closed port takes nothing (the adapter's return starts the calls again), and "#" alone calls no drive
    // Whatever waited is given up: the call to the last drive starts a fresh queue, behind
    // what brings the drives back under control (program entry ended, owed stops).
    ctx_.queue.drop();
    ctx_.Empfangspuffer.clear();
    ctx_.restoreControl();
    ctx_.queue.send(ctx_.Letzte_Antriebsadresse, "", CommandKind::Reconnect);
}

Reply Connection::onReconnectAnswer(const QByteArray& puffer)
{
    // The drive prompts for a program line: it is still in program entry (a write cut off by
    // the lost link, or left so before the program started). Every further call would become a
    // line of its program; the next call ends the entry first.
    if (!puffer.contains("pgm\r"))
        return Reply::Incomplete;
    if (!ctx_.mode.driveInProgramEntry()) {
        ctx_.mode.driveEntersProgramEntry(ctx_.Letzte_Antriebsadresse);
        emit ctx_.events.programEntryStopped(true);
    }
    return Reply::Refused;
}

void Connection::onReconnected()
{
    LinkView& view = ctx_.view;
    ctx_.Verbunden = true;
    reconnectTimer_.stop();
    ctx_.Anzahl_QUEX = 1;
    view.setSearchAgainButtonVisible(false);
    ctx_.Antriebsadresse = ctx_.Letzte_Antriebsadresse;
    ctx_.startStatusPolling();
    view.setBaudrateLabel(ctx_.Verbindungstext, LinkView::Colour::Window);
    view.setLinkPictureVisible(true);
    view.setAddressLabel(QString::fromLatin1(ctx_.Antriebsadresse));
    ctx_.send("p1035=0", CommandKind::Plain);
    emit ctx_.events.driveAddressed();
}

// ------------------------------------------------------------------ manual configuration

void Connection::endManualConfiguration(const QString& portEntry)
{
    LinkView& view = ctx_.view;
    LinkPort& port = ctx_.Serial1;
    if (port.inventoryCount() > 0) {
        port.setCOMPort(portEntry.mid(3).toInt());
        view.endPortList();
    }
    view.setNotice(true, ctx_.text(Text::ConfigureInterface));
    emit ctx_.events.serialSettingsRequested();
    view.setNotice(false, QString());
    view.setAddressBoxText(QStringLiteral("1"));
    chooseAddress();
    port.setActive(true);
    ctx_.Verbunden = true;
    applyManualRate(port.Baudrate());
    ctx_.Einstellungen_schreiben = true;
}

void Connection::applyManualRate(int rate)
{
    QString label = portLabel(ctx_.Serial1.COMPort());
    if (const LineRate* row = lineRate(rate); row && row->manualText) {
        label += QLatin1String(row->manualText);
        ctx_.searchStepTimer.setInterval(row->manualStepMs);
        ctx_.timings.statusPollMs = row->manualPollMs;
        if (row->manualWatchdogMs > 0)
            ctx_.linkWatchdog.setInterval(row->manualWatchdogMs);
        ctx_.timings.parameterLoadTimeoutMs = 2000;
    }
    ctx_.view.setBaudrateLabel(label, LinkView::Colour::Window);
    ctx_.Verbindungstext = label;
}

} // namespace quex
