#pragma once
// The state that the drive link shares with the features built on it (parameters, program,
// manual operation, application shell). Everything here lives on the user-interface thread,
// so nothing is locked. Features read and write the flags directly and reach the link's
// shared timers and the status poll through this one object.

#include "base/Clock.h"
#include "link/SendQueue.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

namespace quex {

class LinkPort;
class LinkView;
class Textliste;

/// One of the first four ports of the inventory, which the search tries in turn.
struct PortSlot
{
    QString name;   // for example "COM3"
    int number = 0; // 0 while the slot is unused
};

/// Operations of other subsystems that the link triggers. Each is optional; an empty one
/// does nothing (or, for the status poll, switches the shared poll timer).
struct LinkHooks
{
    std::function<void()> startStatusPolling;
    std::function<void()> stopStatusPolling;

    std::function<void()> readAllParameters;          // a full parameter read from the drive
    std::function<void()> startSingleListingRead;     // the read with one listing
    std::function<void()> resetParameterReadCounters;
    std::function<void()> stopBlinkTimer;

    std::function<void()> startProgramRead;           // reading the program after connecting
    std::function<void()> startProgramWriteTimeout;
    std::function<void()> stopProgramWriteTimeout;
    std::function<bool()> programWriteActive;
    std::function<void()> clearProgramWriteFlag;

    std::function<bool()> encoderSetupRunning;

    std::function<void()> formCreate;                 // the main window's creation sequence
    std::function<void()> readSettingsFile;           // QUEX_ini_file_lesen
    std::function<void()> writeSettingsFile;
    std::function<void()> applyLanguage;              // without reloading the parameter texts
    std::function<void()> runSerialSettingsDialog;
    std::function<void()> selectHelpFileForLanguage;
};

class LinkContext
{
public:
    LinkContext(Clock& clock, Textliste& texts, LinkPort& port, LinkView& view);
    LinkContext(const LinkContext&) = delete;
    LinkContext& operator=(const LinkContext&) = delete;

    Clock& clock;
    Textliste& texts;
    LinkPort& Serial1;
    LinkView& view;

    SendQueue queue;
    QByteArray Empfangspuffer;
    /// 0 normal operation, 1 port and rate scan, 2 address query and finish of the search.
    int Verbindungszustand = 0;

    QByteArray Antriebsadresse;        // decimal address as text; empty while the link is lost
    QByteArray Letzte_Antriebsadresse;
    bool Verbunden = false;
    bool RS485_Betrieb = false;
    bool Mastermodus = false;
    bool Terminal_offen = false;
    bool Statusabfrage_aktiv = false;
    bool Trace_Modus = false;
    bool Gesamtliste = false;
    bool Listenformat_P1017 = false;

    int Anzahl_QUEX = 0;
    static constexpr int kMaxDrives = 126;
    std::array<int, kMaxDrives + 1> QUEX_Adressen{}; // entries 1..126; [0] unused

    QByteArray P1028_Wert = "40";
    int Firmwarenummer = 0;
    bool Erweiterte_Variante = false;
    QString Versionstext;

    // Settings and start-up state that the connection and the search read or set.
    int Autoscan = 0;
    bool Suche_aus_Menue = false;
    bool Einstellungen_schreiben = false;
    bool Masteradresse_vorhanden = false;
    QString Verbindungstext;
    std::array<PortSlot, 5> Portplatz{}; // slots 1..4; [0] unused

    /// The eight-digit value written to parameter 1716 in the connection sequences. It comes
    /// from the build configuration (see AccessValue.h); it is never shown or logged.
    QByteArray accessValue;

    // Timers that several subsystems start, stop or re-time. Each owner sets the callback.
    Timer statusPollTimer;       // the status poll's tick (50 ms until a rate sets it)
    Timer linkWatchdog;          // 2000 ms at start
    Timer parameterLoadTimeout;  // 20000 ms at start
    Timer addressAckTimer;       // 1000 ms
    Timer searchStepTimer;       // 400 ms

    LinkHooks hooks;

    void startStatusPolling();
    void stopStatusPolling();
    /// Puts the link's working data back to its initial state (part of init_daten).
    void resetWorkingData();
    /// Textliste entry n in the current language.
    QString text(int n) const;
    /// Drive address as the decimal text that goes into commands.
    static QByteArray addressText(int address) { return QByteArray::number(address); }
};

/// Runs an optional hook.
inline void call(const std::function<void()>& fn)
{
    if (fn)
        fn();
}
inline bool ask(const std::function<bool()>& fn)
{
    return fn ? fn() : false;
}

} // namespace quex
