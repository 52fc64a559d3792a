#pragma once
// The link's settings as the settings file QUEX.ini holds them, plus what reading it derives:
// the text the baud-rate label shows once a link stands, and the timer intervals that follow
// from the rate and the number of drives. One object: the application's settings file reads
// and writes it, the link works on it (LinkContext refers to its fields), nothing copies it.

#include <QString>

#include <array>

namespace quex {

/// Intervals that follow from the line's rate and the number of drives on it. The status poll
/// and the parameter read take their own timers' intervals from here each time they start
/// them; the link's watchdog and address timers are set from here after the file is read.
struct LinkTimings
{
    int statusPollMs = 50; // status poll, before a rate is known
    int linkWatchdogMs = 2000; // link watchdog
    int parameterLoadTimeoutMs = 20000;
    int addressAckMs = 1000; // address-acknowledge timer
};

struct LinkSettings
{
    static constexpr int kMaxAdressen = 126;

    int Autoscan = 0; // 1: search for the drive at start
    int Anzahl_QUEX = 0; // drives on the line; 0: none known
    std::array<int, kMaxAdressen + 1> QUEX_Adressen{}; // entries 1..126; [0] unused
    bool RS485_Betrieb = false;
    QString Verbindungstext; // what the baud-rate label shows once linked
    bool Masteradresse_vorhanden = false; // a drive at address 200 is listed
    LinkTimings timings;

    /// Address n, n from 1 to 126; 0 outside.
    int adresse(int n) const { return inRange(n) ? QUEX_Adressen[static_cast<size_t>(n)] : 0; }
    void setAdresse(int n, int value)
    {
        if (inRange(n))
            QUEX_Adressen[static_cast<size_t>(n)] = value;
    }

private:
    static bool inRange(int n) { return n >= 1 && n <= kMaxAdressen; }
};

} // namespace quex
