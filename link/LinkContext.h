#pragma once
// What the drive link is: its port, send queue, receive buffer, the selected drive and the
// line's state, the link's own timers, and the events through which features hear what
// happens on the line. Everything here lives on the user-interface thread, so nothing is
// locked. Features keep their own state and timers; the link knows none of them.

#include "base/Clock.h"
#include "link/LinkEvents.h"
#include "link/LinkMode.h"
#include "link/LinkSettings.h"
#include "link/SendQueue.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace quex {

class LinkPort;
class LinkView;
class Textliste;

/// One of the first four ports of the inventory, which the search tries in turn.
struct PortSlot
{
    QString name; // for example "COM3"
    int number = 0; // 0 while the slot is unused
};

class LinkContext
{
public:
    /// settings: the one object the settings file fills; the link works on it directly.
    LinkContext(Clock& clock, Textliste& texts, LinkPort& port, LinkView& view, LinkSettings& settings);
    LinkContext(const LinkContext&) = delete;
    LinkContext& operator=(const LinkContext&) = delete;

    Clock& clock;
    Textliste& texts;
    LinkPort& Serial1;
    LinkView& view;

    SendQueue queue;
    QByteArray Empfangspuffer;
    /// What the line is doing and what the drives are in; the only copy of either.
    LinkMode mode;

    LinkSettings& settings;
    // The settings' fields under the names the link has always used (the same objects).
    int& Autoscan;
    int& Anzahl_QUEX;
    std::array<int, LinkSettings::kMaxAdressen + 1>& QUEX_Adressen;
    bool& RS485_Betrieb;
    QString& Verbindungstext;
    bool& Masteradresse_vorhanden;
    LinkTimings& timings;
    static constexpr int kMaxDrives = LinkSettings::kMaxAdressen;

    QByteArray Antriebsadresse; // decimal address as text; empty while the link is lost
    QByteArray Letzte_Antriebsadresse;
    bool Verbunden = false;
    bool Statusabfrage_aktiv = false;
    bool Gesamtliste = false;
    bool Listenformat_P1017 = false;

    QByteArray P1028_Wert = "40";
    int Firmwarenummer = 0;
    bool Erweiterte_Variante = false;
    QString Versionstext;

    // Settings and start-up state that the connection and the search read or set.
    bool Suche_aus_Menue = false;
    bool Einstellungen_schreiben = false;
    std::array<PortSlot, 5> Portplatz{}; // slots 1..4; [0] unused

    /// The eight-digit value written to parameter 1716 in the connection sequences. It comes
    /// from the build configuration (see AccessValue.h); it is never shown or logged.
    QByteArray accessValue;

    /// The encoder set-up measures with long silences; meanwhile the watchdog holds still.
    bool watchdogHeld = false;

    // The link's own timers. Features stop and re-arm the watchdog around their exchanges.
    Timer linkWatchdog; // the settings' interval (2000 ms) at start
    Timer addressAckTimer; // the settings' interval (1000 ms) at start
    Timer searchStepTimer; // 400 ms

    LinkEvents events;

    /// The cyclic status poll is wanted from now on (Statusabfrage_aktiv) or must pause.
    void startStatusPolling();
    void stopStatusPolling();
    /// The drive that was in use stopped answering (or its adapter went): its address is kept
    /// only as the last one, for the reconnect.
    bool linkLost() const { return Antriebsadresse.isEmpty() && !Letzte_Antriebsadresse.isEmpty(); }
    /// Puts the link's working data back to its initial state (part of init_daten).
    void resetWorkingData();
    /// Textliste entry n in the current language.
    QString text(int n) const;
    /// A command line to the selected drive: "#" + Antriebsadresse + text + "\r".
    QByteArray command(QByteArrayView text) const { return frame(Antriebsadresse, text); }
    /// Queues text for the selected drive. Nothing while no drive is selected (the link is
    /// lost): without its address a command reaches whichever drive on a bus was addressed last.
    void send(QByteArrayView text, CommandKind kind)
    {
        if (!Antriebsadresse.isEmpty())
            queue.send(command(text), kind);
    }

    /// Trace mode off in the selected drive ("TROFF"); a program it runs in trace mode is
    /// stopped.
    void switchTraceOff();

    /// Queues a command that moves the axis of the drive at address ("*": every drive);
    /// refused (false) while the port is closed. Every later stop goes there too.
    bool sendMotion(QByteArrayView address, QByteArrayView text);
    /// The one way to stop: every drive set moving since the last stop, and the drive at
    /// address (the selected one when empty), ahead of everything queued. A drive taking a
    /// program is first brought out of program entry, so that the stop is not stored as a
    /// program line. While the port is closed the stops are owed and go out first when the
    /// line is back; the events say which drives were stopped or could not be.
    void stopMotion(QByteArrayView address = {});
    /// stopMotion for a drive whose program must stay as it was: a drive in program entry is
    /// first sent discardLine, a program line it takes that makes it refuse the whole program
    /// at "quit" (a jump to a label the program lacks), so that "quit" leaves the program it
    /// held before in place instead of storing the lines taken so far. A "quit" already on
    /// the wire ends the entry as it is: the drive has taken every line by then.
    void stopMotionKeepingProgram(QByteArrayView discardLine, QByteArrayView address = {});
    /// The line is back: a drive still in program entry leaves it, then the stops owed since
    /// the port closed or the link was lost go out, ahead of everything else.
    void restoreControl();

private:
    /// Queues a stop for each of targets, a drive in program entry brought out of it first.
    void stopEach(const QByteArrayList& targets);
    /// Ends the drive's program entry ahead of a stop, or takes back a program write that
    /// has not reached the drive yet.
    void endProgramEntry();

    QByteArray discardLine_; // set while stopMotionKeepingProgram runs
};

} // namespace quex
