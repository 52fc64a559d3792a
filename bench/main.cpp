// quex-bench: the program's speed against the simulated drive, in one run.
//
//   quex-bench [--smoke] [--quex PATH] [--sim PATH] [--no-process]
//
// The wire figures run in virtual time inside this process; the process figures start the
// real program and quex-sim (found beside this binary's build folder) under a virtual X server.

#include "bench/ProcessBench.h"
#include "bench/WireBench.h"
#include "sim/SimConfig.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

// Returns the word after name, or fallback when name is absent or is the last word, as in
// "quex-bench --sim".
QString arg(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// A negative figure means there is no value and prints as n/a; zero prints as a number.
QString fixed(double v, int decimals)
{
    return v < 0 ? QStringLiteral("n/a") : QString::number(v, 'f', decimals);
}

void printWire(const std::vector<quexbench::WireFigure>& figures)
{
    std::printf("%-24s %7s %7s %11s %11s %7s %14s %12s %s\n", "exchange", "baud", "trips", "time ms",
                "wire ms", "ratio", "overhead/trip", "CPU/trip us", "");
    for (const auto& f : figures) {
        // Time beyond the bound, shared out over the trips: 1100 ms against 1000 ms in 50 trips
        // gives 2 ms each. With no trips it is 0, which avoids a division by zero.
        const double overhead =
            f.roundTrips > 0 ? (f.elapsedMs - f.lowerBoundMs) / static_cast<double>(f.roundTrips) : 0;
        std::printf("%-24s %7d %7ld %11.0f %11.1f %7.2f %11.2f ms %12.1f %s\n", qPrintable(f.name), f.baud,
                    f.roundTrips, f.elapsedMs, f.lowerBoundMs, f.ratio(), overhead, f.cpuUsPerTrip,
                    f.completed ? "" : "INCOMPLETE");
    }
}

void printProcess(const quexbench::ProcessFigures& p)
{
    std::printf("\n%-40s %s\n", "start to first window (ms)", qPrintable(fixed(p.firstWindowMs, 0)));
    // Null means that no title was recorded; a window with an empty title still gets its line, as
    // "".
    if (!p.firstWindowTitle.isNull())
        std::printf("%-40s \"%s\"\n", "  first window", qPrintable(p.firstWindowTitle));
    std::printf("%-40s %s\n", "idle CPU while polling (% of one core)",
                qPrintable(fixed(p.idleCpuPercent, 2)));
    std::printf("%-40s %s\n", "  quex-sim meanwhile (% of one core)", qPrintable(fixed(p.simCpuPercent, 2)));
    std::printf("%-40s %s\n", "peak memory VmHWM (kB)",
                p.peakMemoryKb < 0 ? "n/a" : qPrintable(QString::number(p.peakMemoryKb)));
    if (!p.note.isEmpty())
        std::printf("note: %s\n", qPrintable(p.note));
}

} // namespace

int main(int argc, char* argv[])
{
    // The features own widgets that are never shown; the wire figures need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin here, so the variable has to be set above; a platform already
    // set in the environment is kept.
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool smoke = args.contains(QStringLiteral("--smoke"));
    // The binary is expected one folder below the build root, so the default paths lead to
    // app/quex and sim/quex-sim beside its own folder.
    const QDir buildDir(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));

    quexbench::WireOptions wire;
    wire.resourceDir = QStringLiteral(QUEX_RESOURCES);
    // A smoke run shortens the spans and takes one CPU sample instead of the median of three.
    wire.pollSeconds = smoke ? 5 : 60;
    wire.repeats = smoke ? 1 : 3;
    std::printf(
        "Exchanges with the simulated drive in virtual time. \"wire ms\" is the lower bound: every\n"
        "character of both directions at 10 bits, plus the drive's turnaround of %d ms per command\n"
        "line. The simulated line hands each byte over at its exact arrival time, and the program's\n"
        "own work takes no virtual time (its CPU time is the last column). The status poll waits for\n"
        "its interval between batches, so its ratio is the line's idle share, not a loss.\n\n",
        quexsim::LineConfig{}.turnaroundMs);
    printWire(quexbench::runWireBenchmarks(wire));
    // Pushes the wire table out before the process runs, which take seconds, so that it is visible
    // meanwhile even through a pipe.
    std::fflush(stdout);

    if (args.contains(QStringLiteral("--no-process")))
        return 0;
    quexbench::ProcessOptions proc;
    // Either path can be given by its option; without it the program in the build folder is used.
    proc.quexPath = arg(args, QStringLiteral("--quex"), buildDir.filePath(QStringLiteral("app/quex")));
    proc.simPath = arg(args, QStringLiteral("--sim"), buildDir.filePath(QStringLiteral("sim/quex-sim")));
    proc.resourceDir = wire.resourceDir;
    proc.settleSeconds = smoke ? 3 : 6;
    proc.idleSeconds = smoke ? 2 : 10;
    printProcess(quexbench::runProcessBenchmarks(proc));
    return 0;
}
