#include "link/LinkContext.h"

#include "base/Textliste.h"
#include "link/AccessValue.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"

#include <utility>

namespace quex {

namespace {

constexpr char kMasterAddress[] = "200"; // the drive that runs the bus in master mode

} // namespace

LinkContext::LinkContext(Clock& c, Textliste& t, LinkPort& port, LinkView& v, LinkSettings& s)
    : clock(c),
      texts(t),
      Serial1(port),
      view(v),
      queue(port, c),
      settings(s),
      Autoscan(s.Autoscan),
      Anzahl_QUEX(s.Anzahl_QUEX),
      QUEX_Adressen(s.QUEX_Adressen),
      RS485_Betrieb(s.RS485_Betrieb),
      Verbindungstext(s.Verbindungstext),
      Masteradresse_vorhanden(s.Masteradresse_vorhanden),
      timings(s.timings),
      accessValue(configuredAccessValue()),
      linkWatchdog(c),
      addressAckTimer(c),
      searchStepTimer(c)
{
    linkWatchdog.setInterval(s.timings.linkWatchdogMs);
    addressAckTimer.setInterval(s.timings.addressAckMs);
    searchStepTimer.setInterval(400);
    queue.setWaitingShown([this](int waiting) { view.setQueueLengthLabel(waiting); });
    // What the drive is in follows from what went out and what it answered.
    queue.setWritten([this](const Senden_Zeichenliste& e) {
        if (e.Kommandoart != CommandKind::ProgramLine)
            return;
        if (mode.driveInProgramEntry())
            mode.programLineSent();
        else // "new": a program write goes to the selected drive
            mode.driveEntersProgramEntry(Antriebsadresse);
    });
    queue.setRetired([this](const Senden_Zeichenliste& e) {
        if (e.Kommandoart == CommandKind::ProgramQuit)
            mode.driveLeftProgramEntry();
        if (e.stop && e.text.endsWith("s\r") && e.text.startsWith('#'))
            mode.stopAnswered(QByteArrayView(e.text).sliced(1, e.text.size() - 3));
    });
}

void LinkContext::startStatusPolling()
{
    // While the link is lost there is no drive to ask, and the watchdog the poll re-arms would
    // only give up the address once more.
    if (linkLost())
        return;
    Statusabfrage_aktiv = true;
    emit events.statusPollWanted(true);
}

void LinkContext::stopStatusPolling()
{
    Statusabfrage_aktiv = false;
    emit events.statusPollWanted(false);
}

void LinkContext::resetWorkingData()
{
    queue.drop();
    Empfangspuffer.clear();
    mode.reset();
    Verbunden = false;
    Anzahl_QUEX = 0;
    Statusabfrage_aktiv = false; // the poll timer itself is left alone
    Einstellungen_schreiben = false;
    Suche_aus_Menue = false;
    Firmwarenummer = 0;
    P1028_Wert = "40";
    view.setAddressLabel(QString());
    view.setBaudrateLabel(QStringLiteral("baudrate"), LinkView::Colour::Window);
}

void LinkContext::switchTraceOff()
{
    send("TROFF", CommandKind::Plain);
    if (mode.tracing())
        send("s", CommandKind::Plain);
    mode.leaveTrace();
}

bool LinkContext::sendMotion(QByteArrayView address, QByteArrayView text)
{
    if (!queue.sendMotion(frame(address, text)))
        return false;
    mode.motionSent(address);
    return true;
}

void LinkContext::stopMotion(QByteArrayView address)
{
    QByteArrayList targets = mode.moving();
    QByteArray own = address.isEmpty() ? Antriebsadresse : address.toByteArray();
    if (own.isEmpty())
        own = Letzte_Antriebsadresse; // the link is lost, the drive may still move
    if (!own.isEmpty() && !targets.contains(own) && !targets.contains("*"))
        targets.append(own);
    if (targets.isEmpty())
        return;
    if (!Serial1.Active()) {
        // Nothing can reach the drives now: they are stopped first thing when the line is back.
        mode.owe(targets);
        emit events.stopNotSent(targets);
        return;
    }
    if (mode.masterRelay()) {
        // The master drive runs its own program and commands the bus: its program is stopped,
        // then every drive, as switching master mode off does.
        queue.sendStop(frame(kMasterAddress, "S"));
        queue.sendStop(frame("*", "s"));
        mode.stopSent("*");
    }
    stopEach(targets);
    if (mode.masterRelay())
        targets << kMasterAddress << "*";
    emit events.stopSent(targets);
}

void LinkContext::stopMotionKeepingProgram(QByteArrayView discardLine, QByteArrayView address)
{
    discardLine_ = discardLine.toByteArray();
    stopMotion(address);
    discardLine_.clear();
}

void LinkContext::restoreControl()
{
    if (!Serial1.Active())
        return;
    const QByteArrayList owed = mode.owed();
    stopEach(owed);
    if (!owed.isEmpty())
        emit events.stopSent(owed);
}

void LinkContext::stopEach(const QByteArrayList& targets)
{
    // Drives moving elsewhere on the bus are stopped first; the drive in program entry (if
    // any) leaves it, and takes its stop only after its "quit" is answered.
    const QByteArray entry = mode.programEntryAddress();
    for (const QByteArray& a : targets) {
        if (a != entry) {
            queue.sendStop(frame(a, "s"));
            mode.stopSent(a);
        }
    }
    endProgramEntry();
    if (!entry.isEmpty() && targets.contains(entry)) {
        queue.sendStop(frame(entry, "s"));
        mode.stopSent(entry);
    }
}

void LinkContext::endProgramEntry()
{
    // Program lines not yet on the wire are given up: the drive must not take a stop, or
    // anything after it, as part of its program.
    const bool takenBack =
        queue.takeBack(CommandKind::ProgramLine) + queue.takeBack(CommandKind::ProgramQuit) > 0;
    if (mode.driveInProgramEntry()) {
        const Senden_Zeichenliste* head = queue.head();
        const bool quitOnWire = head && head->written && head->Kommandoart == CommandKind::ProgramQuit;
        if (!discardLine_.isEmpty() && !quitOnWire)
            queue.sendStop(frame(mode.programEntryAddress(), discardLine_), CommandKind::ProgramLine);
        // "quit" is the only way out of program entry; it does not move the axis. The drive
        // keeps the lines it has taken, or its old program where it refuses the new one.
        queue.sendStop(frame(mode.programEntryAddress(), "quit"), CommandKind::ProgramQuit);
        emit events.programEntryStopped(true);
    } else if (takenBack) {
        emit events.programEntryStopped(false);
    }
}

QString LinkContext::text(int n) const
{
    return texts.text(n);
}

} // namespace quex
