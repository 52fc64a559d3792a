#pragma once
// Exchanges with the simulated drive in virtual time, measured against the time the bytes
// need on the wire: a full parameter read, a program write, comparing, writing and verifying
// the whole parameter set, and the status poll.

#include <QString>

#include <vector>

namespace quexbench {

struct WireFigure
{
    QString name;
    int baud = 0;
    long roundTrips = 0; ///< command lines written in the measured span
    double elapsedMs = 0; ///< virtual time the exchange took
    double lowerBoundMs = 0; ///< bytes both ways at 10 bits each, plus one turnaround per line
    double cpuUsPerTrip = 0; ///< CPU time of the program's own code per round trip
    bool completed = false; ///< the exchange ended as it should within its time limit

    double ratio() const { return lowerBoundMs > 0 ? elapsedMs / lowerBoundMs : 0; }
};

struct WireOptions
{
    QString resourceDir; ///< the parameter text files
    int pollSeconds = 60; ///< virtual time the status poll is watched
    int repeats = 3; ///< CPU time is the median of this many runs
};

std::vector<WireFigure> runWireBenchmarks(const WireOptions& options);

} // namespace quexbench
