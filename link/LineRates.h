#pragma once
// What each line rate means for the link's timing, in one table for every path that sets it:
// the drive search, the settings file and the manual interface configuration.
//
// The status poll asks about a dozen values per cycle; its interval gives that batch room on
// the wire at each rate (the batch takes about 150 ms at 1200 baud and under 10 ms from 19200
// up, where the drive's own turnaround decides and 100 ms is the floor). The search's bus scan
// waits for every drive on a bus to answer, so it grows as the rate falls, and the slow rates
// lengthen the link watchdog. The manual interface configuration has always set values of its
// own: a 400 ms poll at 1200 baud, a 3 s watchdog from 4800 down and a search step of 500 ms at
// 1200 baud. Installations are tuned to both sets, so both are kept, side by side here.

#include <QString>

#include <array>

namespace quex {

struct LineRate
{
    int rate;
    int pollMs; // status poll set by the search and by the settings file
    int busScanMs; // the search's wait for the answers of a bus
    int searchWatchdogMs; // link watchdog set by the search; 0 leaves it
    // Set by a manual interface configuration, which offers every rate but 2400.
    const char* manualText; // the baud-rate label's text; null: not offered
    int manualStepMs;
    int manualPollMs;
    int manualWatchdogMs; // 0 leaves it
};

inline constexpr std::array<LineRate, 8> kLineRates{{
    {1200, 800, 2500, 3000, "  1200 baud - address", 500, 400, 3000},
    {2400, 400, 2000, 3000, nullptr, 0, 0, 0},
    {4800, 300, 1500, 0, "  4800 baud - address", 400, 300, 3000},
    {9600, 250, 1000, 0, "  9600 baud - address", 400, 250, 0},
    {19200, 200, 500, 0, " 19200 baud - address", 400, 200, 0},
    {38400, 100, 500, 0, " 38400 baud - address", 400, 100, 0},
    {57600, 100, 400, 0, " 57600 baud - address", 400, 100, 0},
    {115200, 100, 300, 0, " 115200 baud - address", 400, 100, 0},
}};

/// The row of rate; null for a rate the drives do not run at.
const LineRate* lineRate(int rate);

/// The order in which the search tries the rates: the usual ones first.
inline constexpr std::array<int, 8> kSearchRateOrder{19200, 38400, 57600, 115200, 9600, 4800, 2400, 1200};

} // namespace quex
