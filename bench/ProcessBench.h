#pragma once
// The real program and the simulated drive as separate processes: the time until the program
// shows its first window, its CPU while it polls a connected drive, and its peak memory.

#include <QString>

namespace quexbench {

struct ProcessOptions
{
    QString quexPath; ///< the program
    QString simPath; ///< quex-sim
    QString resourceDir; ///< copied into the program's working directory
    int settleSeconds = 6; ///< after the window appears, until the drive is surely polled
    int idleSeconds = 5; ///< span over which the idle CPU is sampled
};

struct ProcessFigures
{
    QString note; ///< why a figure is missing, or how it was taken
    double firstWindowMs = -1; ///< start of the process until its first top-level window is mapped
    QString firstWindowTitle;
    double idleCpuPercent = -1; ///< user+system time of the program while polling, in % of one core
    double simCpuPercent = -1; ///< the same for quex-sim (shows the poll really ran)
    long peakMemoryKb = -1; ///< VmHWM of the program
};

ProcessFigures runProcessBenchmarks(const ProcessOptions& options);

} // namespace quexbench
