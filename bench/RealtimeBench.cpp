// quex-realtime: what the host costs, measured on real processes.
//
//   quex-realtime --quex PATH [--quex PATH2] [--label NAME]... [--baud 19200,115200]
//                 [--platform offscreen,xcb] [--windows main,each,all] [--seconds 30] [--settle 8]
//                 [--display :N] [--paced] [--repeat N] [--smaps DIR] [--smoke]
//   quex-realtime --first-window N --quex PATH [--quex PATH2] [--label NAME]... [--display :N]
//
// A drive of our own serves a pseudo-terminal, published as COM1 in the QUEX-Ports.ini of a
// scratch working directory, and answers every command line at once and in one write (no
// turnaround, no pacing), so whatever time passes between its answer and the next command is the
// host's (with --paced it answers in pieces of a millisecond's worth of bytes each, as a real
// line does; the reaction then counts from the last piece). Its answers come from the simulated drive's model, so the program connects, reads the
// parameters and starts its status poll as it would on a real line.
//
// Each program given (the one before a change and the one after, say) runs against it in turn,
// per rate and per platform, interleaved so that all of them see the same load on the machine;
// beside them a bare client (poll/read/write, no Qt, in a child process of this tool) sends the
// same status batches at the same interval on the same kind of terminal.
//
// Per run, once the poll runs and the start-up has settled:
// - reaction: from the start of the drive's write of an answer to the first byte of the next
//   command, at the drive, for every command that follows an answer within a batch (median and 99th percentile);
// - CPU: user+system time of the process from /proc/<pid>/stat over the span, in % of one core;
// - context switches: voluntary plus involuntary, summed over every thread of the process
//   (/proc/<pid>/task/*/status), per status command answered in the span;
// - peak memory (VmHWM) at the end.
//
// With --windows all the program also opens each of its windows once (the manual window, its
// live plot, the terminal, the traffic monitor, the search result) before the span, and keeps
// them open through it: a module of this benchmark, loaded into the program (OpenWindows.cpp),
// opens them through their menu items and buttons. With "each" it opens them the same way but
// closes each again before the next (the plot together with the manual window), as a user
// looks at one after the other. "main" is the main window alone. Under X the time from the
// start of the process until its first window is mapped is taken too.
//
// --first-window N measures the start alone, under X: each program is started N times, the
// programs taking turns, and ended as soon as its first window is mapped. Beside the wall time
// from the start of the process to the mapping it gives the CPU time the process used until then
// (user+system, all threads), which a loaded machine disturbs far less.
//
// --repeat N runs the whole set N times, interleaved, and adds a table of the medians. --smaps DIR
// keeps each run's /proc/<pid>/smaps and status from the end of its span, to see where the memory is.

#include "base/Clock.h"
#include "bench/XMapWatch.h"
#include "sim/SimConfig.h"
#include "sim/SimLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

double usSince(SteadyClock::time_point a, SteadyClock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

speed_t speedOf(int baud)
{
    return baud == 115200 ? B115200 : baud == 57600 ? B57600 : baud == 38400 ? B38400 : B19200;
}

int pollIntervalMs(int baud)
{
    return baud >= 38400 ? 100 : 200;
} // as the program sets it for one drive

void makeRaw(int fd, int baud)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    cfsetispeed(&t, speedOf(baud));
    cfsetospeed(&t, speedOf(baud));
    ::tcsetattr(fd, TCSANOW, &t);
}

// --- the drive -------------------------------------------------------------------------------

/// A drive on a pseudo-terminal that answers at once. Runs on a thread of its own.
class InstantDrive
{
public:
    /// paced: the answer comes in pieces of what the line carries in a millisecond, one piece
    /// per millisecond, as a real line and adapter deliver it; otherwise in one write.
    InstantDrive(int baud, bool paced) : baud_(baud), paced_(paced) {}
    ~InstantDrive() { stop(); }

    bool open()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return false;
        const char* name = ::ptsname(master_);
        if (!name)
            return false;
        slavePath_ = QString::fromLocal8Bit(name);
        // Our own handle on the slave: the master never sees a hang-up when a client closes.
        slaveKeep_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slaveKeep_ < 0)
            return false;
        makeRaw(slaveKeep_, baud_);
        thread_ = std::thread([this] { run(); });
        return true;
    }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (slaveKeep_ >= 0)
            ::close(slaveKeep_);
        if (master_ >= 0)
            ::close(master_);
        slaveKeep_ = master_ = -1;
    }
    QString slavePath() const { return slavePath_; }

    /// Starts a new measuring span: reactions and commands are counted from now on.
    void startSpan()
    {
        std::lock_guard lock(mutex_);
        reactionsUs_.clear();
        commands_ = 0;
    }
    std::vector<double> reactions() const
    {
        std::lock_guard lock(mutex_);
        return reactionsUs_;
    }
    long commands() const
    {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    /// Status batches seen so far (the last query of a batch).
    long batches() const { return batches_; }

private:
    void run()
    {
        quex::VirtualClock clock;
        quexsim::LineConfig config;
        config.turnaroundMs = 0;
        config.drives = {quexsim::DriveConfig{}};
        config.drives.front().baud = baud_;
        quexsim::SimLine line(clock, config);
        line.setHostLineSettings(baud_, 8, 'N', 1);
        QByteArray out;
        line.onHostReceive = [&](const QByteArray& bytes) { out += bytes; };

        QByteArray pending; // a command line not yet complete
        QByteArray lastCommand; // the command answered last
        bool answered = false;
        SteadyClock::time_point answeredAt;
        char buf[4096];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(master_, buf, sizeof buf);
            const auto now = SteadyClock::now();
            if (n <= 0)
                continue;
            if (pending.isEmpty() && answered) {
                // The first byte of the next command: the host's reaction, when it answered
                // within a batch (after the batch's last query the poll waits its interval).
                if (!lastCommand.endsWith("P1300?")) {
                    std::lock_guard lock(mutex_);
                    reactionsUs_.push_back(usSince(answeredAt, now));
                }
                answered = false;
            }
            pending.append(buf, n);
            qsizetype cr;
            while ((cr = pending.indexOf('\r')) >= 0) {
                const QByteArray command = pending.left(cr);
                line.hostWrite(pending.left(cr + 1));
                pending.remove(0, cr + 1);
                for (int i = 0; i < 100000 && line.busy(); ++i)
                    clock.advance(20);
                lastCommand = command;
                if (command.endsWith("P1300?"))
                    ++batches_;
                {
                    std::lock_guard lock(mutex_);
                    ++commands_;
                }
            }
            if (!out.isEmpty()) {
                // The clock is read before the answer's (last) write: the reader may run before
                // this thread returns from write(), on a loaded machine even for all of its turn,
                // and a clock read after the write would leave that time out.
                if (paced_) {
                    const qsizetype piece = (baud_ / 10 + 999) / 1000; // 10 bits a character
                    for (qsizetype at = 0; at < out.size() && !stop_; at += piece) {
                        if (at > 0)
                            ::poll(nullptr, 0, 1);
                        answeredAt = SteadyClock::now();
                        writeAll(out.mid(at, piece));
                    }
                } else {
                    answeredAt = SteadyClock::now();
                    writeAll(out);
                }
                out.clear();
                answered = true;
            }
        }
    }
    void writeAll(const QByteArray& bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size() && !stop_) {
            const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 50);
            } else if (!(n < 0 && errno == EINTR)) {
                return;
            }
        }
    }

    const int baud_;
    const bool paced_;
    int master_ = -1;
    int slaveKeep_ = -1;
    QString slavePath_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<long> batches_{0};
    mutable std::mutex mutex_;
    std::vector<double> reactionsUs_;
    long commands_ = 0;
};

// --- the bare client ---------------------------------------------------------------------------

/// The status batch as the program sends it to drive 1 (firmware above 300: with ADC).
const char* const kBatch[] = {"#1P51?\r", "#P336?\r", "#P11?\r", "#P12?\r",  "#O1?\r", "#O2?\r",
                              "#O3?\r",   "#O4?\r",   "#ADC?\r", "#P134?\r", "#P0?\r", "#P1300?\r"};

/// A reply is whole when it holds a value ("=", ON, OFF, RUN) and two carriage returns.
bool replyComplete(const std::string& r)
{
    const bool value = r.find('=') != std::string::npos || r.find("ON") != std::string::npos
                       || r.find("OFF") != std::string::npos || r.find("RUN") != std::string::npos;
    const size_t first = r.find('\r');
    return value && first != std::string::npos && r.find('\r', first + 1) != std::string::npos;
}

[[noreturn]] void bareClient(const char* path, int baud)
{
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        std::_Exit(2);
    makeRaw(fd, baud);
    const int interval = pollIntervalMs(baud);
    char buf[512];
    std::string reply;
    for (;;) {
        for (const char* command : kBatch) {
            [[maybe_unused]] auto w = ::write(fd, command, std::strlen(command));
            reply.clear();
            while (!replyComplete(reply)) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0)
                    break;
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0)
                    reply.append(buf, size_t(n));
                else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                    std::_Exit(3);
            }
        }
        ::poll(nullptr, 0, interval);
    }
}

// --- process figures -------------------------------------------------------------------------

std::optional<double> cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

long statusField(const QString& file, const char* key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

struct Switches
{
    long voluntary = 0; ///< a thread went to sleep and was woken again: a wake-up
    long involuntary = 0; ///< a thread was preempted (the machine's load)
};

/// Context switches of every thread of the process.
Switches contextSwitches(qint64 pid)
{
    Switches sum;
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString file = taskDir + QLatin1Char('/') + tid + QStringLiteral("/status");
        sum.voluntary += std::max(0L, statusField(file, "voluntary_ctxt_switches:"));
        sum.involuntary += std::max(0L, statusField(file, "nonvoluntary_ctxt_switches:"));
    }
    return sum;
}

struct Row
{
    QString who;
    QString platform;
    int baud = 0;
    bool ok = false;
    QString note;
    double medianUs = -1;
    double p99Us = -1;
    long trips = 0;
    double cpuPercent = -1;
    double switchesPerCommand = -1;
    double wakeupsPerCommand = -1;
    long peakKb = -1;
    double firstWindowMs = -1; ///< under X: start of the process until its first window is mapped
    QString windows; ///< "main": the main window alone; "all": every window opened once
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

struct Options
{
    QStringList programs;
    QStringList labels;
    QList<int> bauds{19200, 115200};
    QStringList platforms{QStringLiteral("offscreen"), QStringLiteral("xcb")};
    QStringList windows{QStringLiteral("main"), QStringLiteral("each"), QStringLiteral("all")};
    int repeat = 1;
    QString opener; ///< the module that opens every window (OpenWindows.cpp)
    QString smaps; ///< a folder for each run's /proc/<pid>/smaps and status at the end, or empty
    int firstWindowRuns = 0; ///< --first-window N: only the start, N times per program
    int seconds = 30;
    int settle = 8;
    QString display;
    QString resources;
    bool paced = false;
};

bool prepareWorkDir(const QString& dir, const Options& o, int baud, const QString& slave)
{
    for (const QFileInfo& f : QDir(o.resources).entryInfoList(QDir::Files))
        QFile::copy(f.filePath(), QDir(dir).filePath(f.fileName()));
    QFile ini(QDir(dir).filePath(QStringLiteral("QUEX.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.write("QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=" + QByteArray::number(baud)
              + "\r\nHardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=1\r\nRS485=0\r\n");
    ini.close();
    QFile ports(QDir(dir).filePath(QStringLiteral("QUEX-Ports.ini")));
    if (!ports.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ports.write("COM1=" + slave.toLocal8Bit() + "\n");
    return true;
}

/// Waits until the drive has answered `batches` more status batches; false on time-out.
bool waitForBatches(const InstantDrive& drive, long batches, int timeoutMs)
{
    const long target = drive.batches() + batches;
    QElapsedTimer t;
    t.start();
    while (drive.batches() < target) {
        if (t.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

/// Measures one span on a running process whose drive is polled.
void measure(Row& row, qint64 pid, InstantDrive& drive, const Options& o)
{
    QThread::sleep(static_cast<unsigned long>(o.settle));
    drive.startSpan();
    const std::optional<double> cpuBefore = cpuSeconds(pid);
    const Switches switchesBefore = contextSwitches(pid);
    QElapsedTimer span;
    span.start();
    QThread::sleep(static_cast<unsigned long>(o.seconds));
    const std::optional<double> cpuAfter = cpuSeconds(pid);
    const Switches switchesAfter = contextSwitches(pid);
    const double seconds = double(span.nsecsElapsed()) / 1e9;
    const long commands = drive.commands();
    const std::vector<double> reactions = drive.reactions();
    row.trips = long(reactions.size());
    row.medianUs = percentile(reactions, 0.5);
    row.p99Us = percentile(reactions, 0.99);
    if (cpuBefore && cpuAfter)
        row.cpuPercent = (*cpuAfter - *cpuBefore) / seconds * 100.0;
    if (commands > 0) {
        const long voluntary = switchesAfter.voluntary - switchesBefore.voluntary;
        const long involuntary = switchesAfter.involuntary - switchesBefore.involuntary;
        row.switchesPerCommand = double(voluntary + involuntary) / double(commands);
        row.wakeupsPerCommand = double(voluntary) / double(commands);
    }
    row.peakKb = statusField(QStringLiteral("/proc/%1/status").arg(pid), "VmHWM:");
    if (!o.smaps.isEmpty()) {
        // Where the memory is, per mapping, for a closer look (heap, stacks, each library).
        static int run = 0;
        const QString base = QDir(o.smaps).filePath(
            QStringLiteral("%1-%2-%3-%4-%5")
                .arg(++run)
                .arg(row.who, row.platform, row.windows.isEmpty() ? QStringLiteral("-") : row.windows)
                .arg(row.baud));
        for (const char* file : {"smaps", "status"}) {
            QFile in(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
            QFile out(base + QLatin1Char('.') + QLatin1String(file));
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                out.write(in.readAll());
        }
    }
    row.ok = commands > 0;
    if (!row.ok)
        row.note = QStringLiteral("no status command in the span");
}

/// Tells the module in the program to open every window, and waits until it has; false with a
/// note when it could not.
bool openEveryWindow(const QString& folder, Row& row)
{
    QFile go(QDir(folder).filePath(QStringLiteral("go")));
    if (!go.open(QIODevice::WriteOnly)) {
        row.note = QStringLiteral("cannot signal the window opener");
        return false;
    }
    go.close();
    const QString donePath = QDir(folder).filePath(QStringLiteral("done"));
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(donePath)) {
        if (t.elapsed() > 30000) {
            row.note = QStringLiteral("the windows did not open (is the opener module loaded?)");
            return false;
        }
        QThread::msleep(50);
    }
    QFile done(donePath);
    if (!done.open(QIODevice::ReadOnly)) {
        row.note = QStringLiteral("no report from the window opener");
        return false;
    }
    QStringList missing;
    for (const QByteArray& line : done.readAll().split('\n'))
        if (line.endsWith(" missing"))
            missing << QString::fromUtf8(line.chopped(8));
    if (!missing.isEmpty()) {
        row.note = QStringLiteral("not opened: ") + missing.join(QStringLiteral(", "));
        return false;
    }
    return true;
}

/// Sets the program's process up to run quietly in the working folder on the given platform, and
/// returns its environment for the caller to add to and set.
QProcessEnvironment programEnvironment(QProcess& quex, const QString& workDir, const QString& platform,
                                       const Options& o)
{
    quex.setProcessChannelMode(QProcess::MergedChannels);
    quex.setStandardOutputFile(QProcess::nullDevice());
    quex.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (platform == QLatin1String("xcb"))
        env.insert(QStringLiteral("DISPLAY"), o.display);
    return env;
}

Row runProgram(const QString& program, const QString& label, const QString& platform,
               const QString& windowSet, int baud, const Options& o)
{
    Row row;
    row.who = label;
    row.platform = platform;
    row.windows = windowSet;
    row.baud = baud;
    InstantDrive drive(baud, o.paced);
    QTemporaryDir work;
    if (!drive.open() || !work.isValid() || !prepareWorkDir(work.path(), o, baud, drive.slavePath())) {
        row.note = QStringLiteral("no terminal or working directory");
        return row;
    }
    QProcess quex;
    QProcessEnvironment env = programEnvironment(quex, work.path(), platform, o);
    const bool allWindows = windowSet == QLatin1String("all") || windowSet == QLatin1String("each");
    const QString openerFolder = QDir(work.path()).filePath(QStringLiteral("bench-windows"));
    if (allWindows) {
        QDir(work.path()).mkdir(QStringLiteral("bench-windows"));
        const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
        env.insert(QStringLiteral("LD_PRELOAD"),
                   preload.isEmpty() ? o.opener : o.opener + QLatin1Char(':') + preload);
        env.insert(QStringLiteral("QUEX_BENCH_OPEN_WINDOWS"), openerFolder);
        if (windowSet == QLatin1String("each"))
            env.insert(QStringLiteral("QUEX_BENCH_CLOSE_WINDOWS"), QStringLiteral("1"));
    }
    quex.setProcessEnvironment(env);
    quexbench::XMapWatch windows;
    const bool watching = platform == QLatin1String("xcb") && windows.connect(o.display);
    QElapsedTimer sinceStart;
    sinceStart.start();
    quex.start(program, {});
    if (!quex.waitForStarted(5000)) {
        row.note = QStringLiteral("did not start");
        return row;
    }
    if (watching && windows.waitForMappedWindow(quex.processId(), 30000))
        row.firstWindowMs = double(sinceStart.nsecsElapsed()) / 1e6;
    if (!waitForBatches(drive, 2, 60000))
        row.note = QStringLiteral("the poll did not start");
    else if (!allWindows || openEveryWindow(openerFolder, row))
        measure(row, quex.processId(), drive, o);
    if (quex.state() != QProcess::Running) {
        row.ok = false;
        row.note = QStringLiteral("ended early");
    }
    quex.terminate();
    if (!quex.waitForFinished(5000)) {
        quex.kill();
        quex.waitForFinished(3000);
    }
    return row;
}

QString fixed(double v, int decimals)
{
    return v < 0 ? QStringLiteral("n/a") : QString::number(v, 'f', decimals);
}

struct Start
{
    double wallMs = -1; ///< start of the process until its first window is mapped
    double cpuMs = -1; ///< CPU time of the process until then
};

/// Starts the program in a scratch folder, its drive answering as in the other runs, and ends
/// it as soon as its first window is mapped.
Start startOnce(const QString& program, const Options& o)
{
    Start start;
    InstantDrive drive(115200, false);
    QTemporaryDir work;
    if (!drive.open() || !work.isValid() || !prepareWorkDir(work.path(), o, 115200, drive.slavePath()))
        return start;
    QProcess quex;
    quex.setProcessEnvironment(programEnvironment(quex, work.path(), QStringLiteral("xcb"), o));
    quexbench::XMapWatch windows;
    if (!windows.connect(o.display))
        return start;
    QElapsedTimer sinceStart;
    sinceStart.start();
    quex.start(program, {});
    if (quex.waitForStarted(5000) && windows.waitForMappedWindow(quex.processId(), 30000)) {
        start.wallMs = double(sinceStart.nsecsElapsed()) / 1e6;
        if (const std::optional<double> cpu = cpuSeconds(quex.processId()))
            start.cpuMs = *cpu * 1000.0;
    }
    quex.kill();
    quex.waitForFinished(3000);
    return start;
}

/// --first-window N: the programs started in turn, N times each; medians and quartiles.
void measureStarts(const Options& o)
{
    std::vector<std::vector<Start>> starts(size_t(o.programs.size()));
    for (int round = 0; round < o.firstWindowRuns; ++round)
        for (qsizetype i = 0; i < o.programs.size(); ++i)
            starts[size_t(i)].push_back(startOnce(o.programs.at(i), o));
    std::printf("Start to first window under X, %d starts each, the programs taking turns: wall time from\n"
                "the start of the process until its first window is mapped, and the CPU time the process\n"
                "used until then (user+system, in the kernel's ticks of %ld ms); 25th percentile, median,\n"
                "75th percentile.\n\n",
                o.firstWindowRuns, 1000 / sysconf(_SC_CLK_TCK));
    std::printf("%-15s %6s %8s %8s %8s %8s %8s %8s\n", "process", "starts", "wall p25", "wall med",
                "wall p75", "CPU p25", "CPU med", "CPU p75");
    for (qsizetype i = 0; i < o.programs.size(); ++i) {
        std::vector<double> wall, cpu;
        for (const Start& s : starts[size_t(i)]) {
            if (s.wallMs >= 0)
                wall.push_back(s.wallMs);
            if (s.cpuMs >= 0)
                cpu.push_back(s.cpuMs);
        }
        std::printf("%-15s %6zu %8s %8s %8s %8s %8s %8s\n", qPrintable(o.labels.at(i).left(15)), wall.size(),
                    qPrintable(fixed(percentile(wall, 0.25), 0)), qPrintable(fixed(percentile(wall, 0.5), 0)),
                    qPrintable(fixed(percentile(wall, 0.75), 0)), qPrintable(fixed(percentile(cpu, 0.25), 0)),
                    qPrintable(fixed(percentile(cpu, 0.5), 0)), qPrintable(fixed(percentile(cpu, 0.75), 0)));
    }
}

Row runBare(int baud, const Options& o, const QByteArray& self)
{
    Row row;
    row.who = QStringLiteral("bare client");
    row.platform = QStringLiteral("-");
    row.baud = baud;
    InstantDrive drive(baud, o.paced);
    if (!drive.open()) {
        row.note = QStringLiteral("no terminal");
        return row;
    }
    const QByteArray path = drive.slavePath().toLocal8Bit();
    const QByteArray rate = QByteArray::number(baud);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(self.constData(), self.constData(), "--bare-client", path.constData(), rate.constData(),
                nullptr);
        std::_Exit(127);
    }
    if (pid < 0) {
        row.note = QStringLiteral("no fork");
        return row;
    }
    if (waitForBatches(drive, 2, 10000))
        measure(row, pid, drive, o);
    else
        row.note = QStringLiteral("the client did not poll");
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return row;
}

void printRows(const std::vector<Row>& rows)
{
    std::printf("%-15s %-9s %-7s %6s %6s %7s %7s %6s %6s %7s %8s %8s %7s\n", "process", "platform", "windows",
                "baud", "trips", "med ms", "p99 ms", "ratio", "CPU %", "csw/cmd", "wake/cmd", "VmHWM kB",
                "1st win");
    for (const Row& r : rows) {
        double bare = -1;
        for (const Row& b : rows)
            if (b.baud == r.baud && b.platform == QLatin1String("-") && b.medianUs > 0)
                bare = b.medianUs;
        const double ratio = (bare > 0 && r.medianUs > 0) ? r.medianUs / bare : -1;
        std::printf("%-15s %-9s %-7s %6d %6ld %7s %7s %6s %6s %7s %8s %8s %7s %s\n",
                    qPrintable(r.who.left(15)), qPrintable(r.platform),
                    qPrintable(r.windows.isEmpty() ? QStringLiteral("-") : r.windows), r.baud, r.trips,
                    qPrintable(fixed(r.medianUs / 1000.0, 3)), qPrintable(fixed(r.p99Us / 1000.0, 3)),
                    qPrintable(fixed(ratio, 2)), qPrintable(fixed(r.cpuPercent, 2)),
                    qPrintable(fixed(r.switchesPerCommand, 2)), qPrintable(fixed(r.wakeupsPerCommand, 2)),
                    r.peakKb < 0 ? "n/a" : qPrintable(QString::number(r.peakKb)),
                    qPrintable(fixed(r.firstWindowMs, 0)), qPrintable(r.note));
    }
}

double median(std::vector<double> v)
{
    return percentile(std::move(v), 0.5);
}

/// Medians over the repeated runs, one line per program, platform, windows and rate.
void printMedians(const std::vector<Row>& rows)
{
    std::printf("\nMedians of the runs that succeeded (runs: how many of them):\n");
    std::printf("%-15s %-9s %-7s %6s %5s %7s %6s %8s %7s\n", "process", "platform", "windows", "baud", "runs",
                "med ms", "CPU %", "VmHWM kB", "1st win");
    std::vector<const Row*> firsts;
    for (const Row& r : rows) {
        const bool seen = std::any_of(firsts.begin(), firsts.end(), [&r](const Row* f) {
            return f->who == r.who && f->platform == r.platform && f->windows == r.windows
                   && f->baud == r.baud;
        });
        if (!seen)
            firsts.push_back(&r);
    }
    for (const Row* f : firsts) {
        std::vector<double> reaction, cpu, peak, first;
        for (const Row& r : rows) {
            if (r.who != f->who || r.platform != f->platform || r.windows != f->windows || r.baud != f->baud
                || !r.ok)
                continue;
            reaction.push_back(r.medianUs);
            cpu.push_back(r.cpuPercent);
            if (r.peakKb >= 0)
                peak.push_back(double(r.peakKb));
            if (r.firstWindowMs >= 0)
                first.push_back(r.firstWindowMs);
        }
        std::printf("%-15s %-9s %-7s %6d %5zu %7s %6s %8s %7s\n", qPrintable(f->who.left(15)),
                    qPrintable(f->platform),
                    qPrintable(f->windows.isEmpty() ? QStringLiteral("-") : f->windows), f->baud,
                    reaction.size(), qPrintable(fixed(median(reaction) / 1000.0, 3)),
                    qPrintable(fixed(median(cpu), 2)), qPrintable(fixed(median(peak), 0)),
                    qPrintable(fixed(median(first), 0)));
    }
}

/// A virtual X server on the given display for the runs on xcb; stopped at the end.
class Xvfb
{
public:
    ~Xvfb()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(3000);
        }
    }
    bool start(const QString& display)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty() || display.isEmpty())
            return false;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + display.mid(1);
        if (QFileInfo::exists(socket))
            return true; // already served
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(xvfb,
                       {display, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i)
            QThread::msleep(50);
        return QFileInfo::exists(socket);
    }

private:
    QProcess process_;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--bare-client") == 0)
        bareClient(argv[2], std::atoi(argv[3]));

    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    Options o;
    o.resources = QStringLiteral(QUEX_RESOURCES);
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const QString next = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (a == QLatin1String("--smoke")) {
            o.seconds = 1;
            o.settle = 0;
            o.bauds = {115200};
            o.platforms = {QStringLiteral("offscreen")};
            o.repeat = 1;
            continue;
        }
        if (a == QLatin1String("--paced")) {
            o.paced = true;
            continue;
        }
        if (next.isNull()) {
            std::fprintf(stderr, "quex-realtime: %s needs a value\n", qPrintable(a));
            return 2;
        }
        ++i;
        if (a == QLatin1String("--quex"))
            o.programs << QFileInfo(next).absoluteFilePath();
        else if (a == QLatin1String("--label"))
            o.labels << next;
        else if (a == QLatin1String("--seconds"))
            o.seconds = std::max(1, next.toInt());
        else if (a == QLatin1String("--settle"))
            o.settle = std::max(0, next.toInt());
        else if (a == QLatin1String("--display"))
            o.display = next;
        else if (a == QLatin1String("--resources"))
            o.resources = next;
        else if (a == QLatin1String("--platform"))
            o.platforms = next.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == QLatin1String("--windows"))
            o.windows = next.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == QLatin1String("--smaps")) {
            o.smaps = QFileInfo(next).absoluteFilePath();
            QDir().mkpath(o.smaps);
        } else if (a == QLatin1String("--first-window"))
            o.firstWindowRuns = std::max(1, next.toInt());
        else if (a == QLatin1String("--repeat"))
            o.repeat = std::max(1, next.toInt());
        else if (a == QLatin1String("--baud")) {
            o.bauds.clear();
            for (const QString& b : next.split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.bauds << b.toInt();
        } else {
            std::fprintf(stderr, "quex-realtime: unknown option %s\n", qPrintable(a));
            return 2;
        }
    }
    if (o.programs.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: quex-realtime --quex PATH [--quex PATH2] [--label NAME]... [--baud 19200,115200]\n"
            "       [--platform offscreen,xcb] [--windows main,each,all] [--seconds 30] [--settle 8]\n"
            "       [--display :N] [--paced] [--repeat N] [--smaps DIR] [--smoke]\n"
            "       quex-realtime --first-window N --quex PATH [--quex PATH2] [--label NAME]... [--display "
            ":N]\n");
        return 2;
    }
    for (qsizetype i = o.labels.size(); i < o.programs.size(); ++i)
        o.labels << (o.programs.size() == 1 ? QStringLiteral("quex") : QStringLiteral("quex #%1").arg(i + 1));

    Xvfb x;
    if (o.platforms.contains(QLatin1String("xcb"))) {
        if (o.display.isEmpty())
            o.display = QStringLiteral(":99");
        if (!x.start(o.display)) {
            std::fprintf(stderr, "quex-realtime: no X server on %s; offscreen only\n", qPrintable(o.display));
            o.platforms.removeAll(QStringLiteral("xcb"));
        }
    }

    for (const QString& w : o.windows)
        if (w != QLatin1String("main") && w != QLatin1String("all") && w != QLatin1String("each")) {
            std::fprintf(stderr, "quex-realtime: --windows takes main, all and each, not %s\n",
                         qPrintable(w));
            return 2;
        }
    // The module that opens the windows is built beside this tool.
    o.opener =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libquex-open-windows.so"));
    if ((o.windows.contains(QLatin1String("all")) || o.windows.contains(QLatin1String("each")))
        && !QFileInfo::exists(o.opener)) {
        std::fprintf(stderr, "quex-realtime: %s is not built\n", qPrintable(o.opener));
        return 2;
    }

    if (o.firstWindowRuns > 0) {
        if (o.display.isEmpty())
            o.display = QStringLiteral(":99");
        if (!x.start(o.display)) {
            std::fprintf(stderr, "quex-realtime: --first-window needs an X server on %s\n",
                         qPrintable(o.display));
            return 2;
        }
        measureStarts(o);
        return 0;
    }

    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    std::vector<Row> rows;
    for (int round = 0; round < o.repeat; ++round)
        for (int baud : o.bauds) {
            rows.push_back(runBare(baud, o, self));
            std::fprintf(stderr, "done: bare %d\n", baud);
            for (const QString& platform : o.platforms)
                for (const QString& windows : o.windows)
                    for (qsizetype i = 0; i < o.programs.size(); ++i) {
                        rows.push_back(
                            runProgram(o.programs.at(i), o.labels.at(i), platform, windows, baud, o));
                        std::fprintf(stderr, "done: %s %s %s %d\n", qPrintable(o.labels.at(i)),
                                     qPrintable(platform), qPrintable(windows), baud);
                    }
        }
    std::printf(
        "Reaction: last byte of the drive's answer to the first byte of the next command, within a\n"
        "status batch, at the drive (it answers at once); ratio: median against the bare client's at\n"
        "the same rate. CPU: user+system over %d s of polling, %% of one core. csw/cmd: context\n"
        "switches of all threads (voluntary and involuntary) per status command; wake/cmd: the\n"
        "voluntary ones alone (a thread slept and was woken). VmHWM: peak memory at the end. 1st win:\n"
        "start of the process until the X server maps its first window, in ms (X only). windows: main,\n"
        "the main window alone; all, every window opened once before the span and kept open; each,\n"
        "every window opened once and closed again before the next.\n\n",
        o.seconds);
    printRows(rows);
    if (o.repeat > 1)
        printMedians(rows);
    bool allOk = true;
    for (const Row& r : rows)
        allOk = allOk && r.ok;
    return allOk ? 0 : 1;
}
