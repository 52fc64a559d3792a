/*
 * Runs the simulated drive and the program as child processes in a scratch folder and reads their
 * figures from /proc. The drive comes first, since its ports file must be there before the program
 * starts; a virtual X server follows if one can be had, and the program is last. Start-up is timed
 * by the first map event on that server, CPU by two samples around a sleep. A setup step that
 * fails returns early with a note and leaves the figures not yet taken at -1. On return the locals
 * end in reverse order: the program, the X server, the drive, then the folder.
 */
#include "bench/ProcessBench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#if QUEX_BENCH_XCB
#include <xcb/xcb.h>
#endif

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace quexbench {

namespace {

/// A child process that is ended (and reaped) when this goes.
class Child
{
public:
    Child()
    {
        // Both output channels go to the null device, so a talkative child can neither block on a
        // full pipe nor mix its text into the benchmark's output.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(QProcess::nullDevice());
    }
    ~Child() { stop(); }
    bool start(const QString& program, const QStringList& args, const QString& dir,
               const QProcessEnvironment& env)
    {
        process_.setWorkingDirectory(dir);
        process_.setProcessEnvironment(env);
        process_.start(program, args);
        return process_.waitForStarted(5000);
    }
    // Asks politely first and kills only after 3 s without an exit. A second call finds the
    // process not running and returns, so an explicit stop() may precede the destructor's.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }

private:
    QProcess process_;
};

/// User plus system time of a process in seconds, from /proc/<pid>/stat.
std::optional<double> cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = f.readAll();
    // The command name in parentheses may hold blanks; the fields count from after it.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    // Index 0 is the state letter after the parenthesis, so 11 and 12 are the user and system
    // ticks. At 100 ticks a second, 150 + 100 ticks make 2.5 s.
    const double ticks = static_cast<double>(fields.at(11).toLongLong() + fields.at(12).toLongLong());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long peakMemoryKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   51234 kB" yields 51234. The result is -1 if the file cannot be
    // opened or has no such line.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool prepareWorkDir(const QString& dir, const QString& resources)
{
    const QFileInfoList files = QDir(resources).entryInfoList(QDir::Files);
    for (const QFileInfo& f : files)
        QFile::copy(f.filePath(), QDir(dir).filePath(f.fileName()));
    return !files.isEmpty();
}

bool waitForPortsFile(const QString& dir)
{
    // Tries for about 5 s (100 × 50 ms). The content is checked as well as the file's presence,
    // because the file may exist before its COM1 line has been written.
    for (int i = 0; i < 100; ++i) {
        QFile f(QDir(dir).filePath(QStringLiteral("QUEX-Ports.ini")));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("COM1="))
            return true;
        QThread::msleep(50);
    }
    return false;
}

#if QUEX_BENCH_XCB
/// A virtual X server on a free display number, and a connection to it that watches the
/// top-level windows being mapped.
class XServer
{
public:
    ~XServer()
    {
        // The connection is closed while its server still runs; it is null when start() never got
        // one.
        if (connection_)
            xcb_disconnect(connection_);
        server_.stop();
    }
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        for (int n = 90; n < 140; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            display_ = QStringLiteral(":%1").arg(n);
            if (!server_.start(xvfb,
                               {display_, QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp"), QStringLiteral("-noreset")},
                               QDir::tempPath(), QProcessEnvironment::systemEnvironment()))
                return false;
            // The server needs a moment before it accepts clients, so the connection is tried for
            // about 5 s. xcb_connect returns an object even on failure, which is why each failed
            // attempt is disconnected too.
            for (int i = 0; i < 200 && server_.running(); ++i) {
                xcb_connection_t* c = xcb_connect(display_.toLatin1().constData(), nullptr);
                if (!xcb_connection_has_error(c)) {
                    connection_ = c;
                    // The event mask is set before start() returns, and so before the program is
                    // launched; a window mapped earlier than that would go unnoticed.
                    watchRoot();
                    return true;
                }
                xcb_disconnect(c);
                QThread::msleep(25);
            }
            server_.stop(); // taken meanwhile by someone else: try the next number
        }
        return false;
    }
    QString display() const { return display_; }

    /// Waits for the first top-level window of process pid to be mapped; returns its title.
    std::optional<QString> waitForMappedWindow(qint64 pid, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            // Empties the event queue before sleeping on the socket: the property requests below
            // may already have read further events into the queue, and poll() would not report
            // those.
            while (xcb_generic_event_t* ev = xcb_poll_for_event(connection_)) {
                std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(ev, &std::free);
                // The top bit only marks events sent by another client, so it is masked off before
                // the type is compared.
                if ((ev->response_type & 0x7f) != XCB_MAP_NOTIFY)
                    continue;
                const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(ev)->window;
                const std::optional<quint32> owner = cardinal(w, atom("_NET_WM_PID"));
                // A window that does not state its process counts as the program's; one that names
                // a different process is passed over.
                if (!owner || *owner == static_cast<quint32>(pid))
                    return title(w);
            }
            pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&p, 1, 20);
        }
        return std::nullopt;
    }

private:
    void watchRoot()
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        // On the root window this mask reports the mapping of its direct children, which are the
        // top-level windows.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    xcb_atom_t atom(const char* name)
    {
        auto* r = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    QByteArray property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
    {
        // The length counts 32-bit units, so at most 4096 bytes are fetched. A missing property,
        // or one of another type, gives an empty value.
        auto* r = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, w, property, type, 0, 1024), nullptr);
        QByteArray value;
        if (r)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                               xcb_get_property_value_length(r));
        std::free(r);
        return value;
    }
    std::optional<quint32> cardinal(xcb_window_t w, xcb_atom_t a)
    {
        const QByteArray v = property(w, a, XCB_ATOM_CARDINAL);
        if (v.size() < 4)
            return std::nullopt;
        quint32 n = 0;
        memcpy(&n, v.constData(), 4);
        return n;
    }
    QString title(xcb_window_t w)
    {
        const QByteArray utf8 = property(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        // The older name property is the fallback; its STRING type is Latin-1, not UTF-8.
        return utf8.isEmpty() ? QString::fromLatin1(property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                              : QString::fromUtf8(utf8);
    }

    Child server_;
    QString display_;
    xcb_connection_t* connection_ = nullptr;
};
#else
/// Built without the X protocol headers: no window time.
class XServer
{
public:
    // Returning false sends runProcessBenchmarks down its offscreen branch, where
    // waitForMappedWindow is not called.
    bool start() { return false; }
    QString display() const { return {}; }
    std::optional<QString> waitForMappedWindow(qint64, int) { return std::nullopt; }
};
#endif

std::optional<double> cpuPercent(qint64 pid, double seconds, const std::optional<double>& before)
{
    const std::optional<double> after = cpuSeconds(pid);
    if (!before || !after || seconds <= 0)
        return std::nullopt;
    // From 2.10 s to 2.35 s of CPU time over a 5 s span is 5 %. A process with several busy
    // threads can exceed 100.
    return (*after - *before) / seconds * 100.0;
}

} // namespace

ProcessFigures runProcessBenchmarks(const ProcessOptions& o)
{
    ProcessFigures f;
    if (!QFileInfo(o.quexPath).isExecutable() || !QFileInfo(o.simPath).isExecutable()) {
        f.note = QStringLiteral("program or quex-sim not built");
        return f;
    }
    QTemporaryDir work;
    if (!work.isValid() || !prepareWorkDir(work.path(), o.resourceDir)) {
        f.note = QStringLiteral("no working directory");
        return f;
    }
    Child sim;
    // The ports file name is relative, so it lands in the drive's working directory, the same
    // folder waitForPortsFile looks in and the program later runs in.
    if (!sim.start(o.simPath, {QStringLiteral("--ports-file"), QStringLiteral("QUEX-Ports.ini")}, work.path(),
                   QProcessEnvironment::systemEnvironment())
        || !waitForPortsFile(work.path())) {
        f.note = QStringLiteral("quex-sim did not publish its port");
        return f;
    }

    XServer x;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const bool onX = x.start();
    if (onX) {
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        f.note = QStringLiteral("no Xvfb: no window time; offscreen for the rest");
    }

    Child quex;
    QElapsedTimer sinceStart;
    // Started before the launch, so that creating the process and loading its libraries count
    // towards the first window.
    sinceStart.start();
    if (!quex.start(o.quexPath, {}, work.path(), env)) {
        f.note = QStringLiteral("the program did not start");
        return f;
    }
    if (onX) {
        if (const std::optional<QString> title = x.waitForMappedWindow(quex.pid(), 30000)) {
            f.firstWindowMs = static_cast<double>(sinceStart.nsecsElapsed()) / 1e6;
            f.firstWindowTitle = *title;
        } else {
            f.note = QStringLiteral("no window within 30 s");
        }
    }

    QThread::sleep(static_cast<unsigned long>(o.settleSeconds));
    const std::optional<double> quexBefore = cpuSeconds(quex.pid());
    const std::optional<double> simBefore = cpuSeconds(sim.pid());
    QElapsedTimer span;
    span.start();
    QThread::sleep(static_cast<unsigned long>(o.idleSeconds));
    // The span is measured rather than taken from idleSeconds, since a sleep can overrun on a
    // loaded machine. At 100 ticks a second, one tick over 5 s is 0.2 %, the finest step these
    // percentages can show.
    const double seconds = static_cast<double>(span.nsecsElapsed()) / 1e9;
    f.idleCpuPercent = cpuPercent(quex.pid(), seconds, quexBefore).value_or(-1);
    f.simCpuPercent = cpuPercent(sim.pid(), seconds, simBefore).value_or(-1);
    // Read while the child has not yet been stopped, as its /proc entry goes with it. The peak
    // covers the whole run, start-up included, not just the idle span.
    f.peakMemoryKb = peakMemoryKb(quex.pid());
    if (!quex.running())
        f.note = QStringLiteral("the program ended early");
    return f;
}

} // namespace quexbench
