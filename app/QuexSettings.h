#pragma once
// What the settings file QUEX.ini holds, plus what reading it derives: the text the baud-rate
// label shows once a link stands, and the timer intervals that follow from the rate and the
// number of drives. The timers themselves belong to the link and the status poll; they take
// their intervals from here.

#include <QString>

#include <array>

namespace quex {

/// Intervals of timers owned by other subsystems, as the settings file sets them.
struct LinkTimings
{
    int statusPollMs = 50;           // status poll, before a drive is known
    int linkWatchdogMs = 2000;       // link watchdog
    int parameterLoadTimeoutMs = 20000;
    int addressAckMs = 1000;         // address-acknowledge timer
};

struct QuexSettings
{
    static constexpr int kMaxAdressen = 126;

    int Autoscan = 0;                // 1: search for the drive at start
    int Anzahl_QUEX = 0;             // drives on the line; 0: none known
    bool RS485_Betrieb = false;
    QString helpFileGerman;          // "QUEX_HILFE="
    QString helpFileEnglish;         // "QUEX_HELP="
    QString Verbindungstext;         // what the baud-rate label shows once linked
    bool Masteradresse_vorhanden = false; // a drive at address 200 is listed
    QString Antriebsadresse;         // entry 1 of the addresses as text, after reading
    LinkTimings timings;

    /// Address n, n from 1 to 126; 0 outside.
    int adresse(int n) const { return inRange(n) ? adressen_[static_cast<size_t>(n)] : 0; }
    void setAdresse(int n, int value)
    {
        if (inRange(n))
            adressen_[static_cast<size_t>(n)] = value;
    }

private:
    static bool inRange(int n) { return n >= 1 && n <= kMaxAdressen; }
    std::array<int, kMaxAdressen + 1> adressen_{}; // index 0 unused: addresses count from 1
};

} // namespace quex
