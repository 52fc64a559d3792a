/*
 * Measures how efficiently the program talks to a drive over a serial line, using a simulated
 * drive and virtual time, so that a long transfer costs little real time. A scenario builds its
 * own Session, connects, takes a Mark, starts an operation through the rig and advances the clock
 * until a condition on the program's state holds, then takes a second Mark. figure() turns the two
 * marks into round trips, elapsed time, a theoretical minimum and CPU time per trip. For the CPU
 * share it replays the session's write log against a bare simulated drive and subtracts that cost.
 * Elapsed times are virtual milliseconds, whereas CPU times are real ones.
 */
#include "bench/WireBench.h"

#include "bench/harness/FeatureRig.h"
#include "bench/harness/SimPort.h"
#include "params/ParameterCompare.h"
#include "params/ParameterWrite.h"
#include "sim/SimDrive.h"
#include "sim/SimLine.h"

#include <algorithm>
#include <ctime>
#include <functional>

namespace quexbench {

namespace {

// Counts the CPU time of the whole process, all threads included, so scenarios must run one after
// another. The absolute value means nothing here; callers subtract two readings.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Write
{
    // Virtual time of the write; replayCpuMs() sends the bytes again at this same millisecond.
    qint64 at;
    int baud;
    QByteArray bytes;
};

/// Where a measured span starts or ends.
struct Mark
{
    qint64 ms = 0;
    // Length of the log at this moment, which is also the index of the first write made after the
    // mark.
    size_t writes = 0;
    qint64 bytesOut = 0;
    qint64 bytesIn = 0;
    double cpu = 0;
};

quexsim::LineConfig lineConfig(int baud)
{
    quexsim::LineConfig c;
    c.drives.front().baud = baud;
    return c;
}

/// The program's logic and one simulated drive in virtual time, with a record of every write.
struct Session
{
    // Members are built in the order they are declared, and the line needs the clock and config,
    // the port the line, and the rig the clock and port, so that order must stay. The write hook
    // captures this, so a Session must not be copied or moved.
    Session(const QString& resources, int baud_)
        : baud(baud_), config(lineConfig(baud_)), line(clock, config), port(line), rig(clock, port, resources)
    {
        port.setBaudrate(baud);
        port.onWrite = [this](const QByteArray& b) { log.push_back({clock.nowMs(), port.Baudrate(), b}); };
    }
    Mark mark() const { return {clock.nowMs(), log.size(), port.bytesOut, port.bytesIn, cpuMs()}; }
    /// Advances a millisecond at a time until done() holds; false after limitMs.
    bool runUntil(const std::function<bool()>& done, qint64 limitMs)
    {
        // The condition is tested before the deadline, so one that comes true on the last
        // millisecond still counts. With a limit of 5000 the clock advances at most 5000 times.
        const qint64 end = clock.nowMs() + limitMs;
        while (!done()) {
            if (clock.nowMs() >= end)
                return false;
            clock.advance(1);
        }
        return true;
    }
    /// Start-up connection, its parameter read and the first poll batches.
    bool connect()
    {
        rig.connectToDrive1(baud);
        const bool ok =
            runUntil([this] { return rig.ctx().Verbunden && rig.paramsView.progress == 100; }, 30000);
        clock.advance(1000);
        return ok && quiet();
    }
    /// Waits for a pause in the status poll: a measured span that began with a query still in
    /// flight would count its answer but not its command.
    bool quiet()
    {
        return runUntil([this] { return !rig.ctx().queue.head() && !line.busy(); }, 5000);
    }

    int baud;
    quex::VirtualClock clock;
    quexsim::LineConfig config;
    quexsim::SimLine line;
    quexharness::SimPort port;
    quexharness::FeatureRig rig;
    std::vector<Write> log;
};

/// CPU time the simulated drive alone spends on the same writes at the same instants, over
/// the span [from, to]: subtracted from the whole run, it leaves the program's own share.
double replayCpuMs(const quexsim::LineConfig& config, const std::vector<Write>& log, qint64 from, qint64 to)
{
    // Starts with a fresh clock and drive, so nothing of the session's program runs here.
    quex::VirtualClock clock;
    quexsim::SimLine line(clock, config);
    qint64 sink = 0;
    line.onHostReceive = [&sink](const QByteArray& b) { sink += b.size(); };
    size_t i = 0;
    // No real rate is 0, so the first logged write sets the line's baud rate.
    int baud = 0;
    double start = 0;
    // The replay begins at 0 rather than at the span's start, because the drive must first receive
    // the earlier writes to reach the state it had in the session. CPU time is counted from the
    // span's start onwards.
    for (qint64 t = 0; t <= to; ++t) {
        if (t == from)
            start = cpuMs();
        clock.advanceTo(t);
        // Relies on the log being in time order, which holds because it is appended to as the
        // clock advances. Several writes in one millisecond are sent in their original order.
        for (; i < log.size() && log[i].at == t; ++i) {
            if (log[i].baud != baud)
                line.setHostLineSettings(baud = log[i].baud);
            line.hostWrite(log[i].bytes);
        }
    }
    return cpuMs() - start;
}

WireFigure figure(const QString& name, Session& s, const Mark& a, const Mark& b, bool completed)
{
    WireFigure f;
    f.name = name;
    f.baud = s.baud;
    f.completed = completed;
    f.roundTrips = static_cast<long>(b.writes - a.writes);
    f.elapsedMs = static_cast<double>(b.ms - a.ms);
    // A character takes ten bit times, hence 10000 / baud milliseconds: 1920 characters at 19200
    // baud need 1000 ms. The drive's turnaround is added once per round trip, and a round trip is
    // counted as one write.
    const double chars = static_cast<double>((b.bytesOut - a.bytesOut) + (b.bytesIn - a.bytesIn));
    f.lowerBoundMs = chars * 10000.0 / s.baud + static_cast<double>(f.roundTrips) * s.config.turnaroundMs;
    // Both marks already hold their CPU readings, so the replay's own cost does not enter the
    // span.
    const double program = (b.cpu - a.cpu) - replayCpuMs(s.config, s.log, a.ms, b.ms);
    // Timing noise can make the replay dearer than the run, so the difference is clamped at zero.
    // For example, 5 ms over 200 trips gives 25 µs per trip.
    f.cpuUsPerTrip =
        f.roundTrips > 0 ? std::max(0.0, program) * 1000.0 / static_cast<double>(f.roundTrips) : 0;
    return f;
}

WireFigure parameterRead(const WireOptions& o, int baud)
{
    Session s(o.resourceDir, baud);
    bool ok = s.connect();
    Mark end;
    bool finished = false;
    // Hooked up after connect(), whose own parameter read also ends at 100. The first 100 is
    // latched and the end mark taken inside the callback, at the moment of completion.
    s.rig.paramsView.onProgress = [&](int p) {
        if (p == 100 && !finished) {
            finished = true;
            end = s.mark();
        }
    };
    const Mark start = s.mark();
    s.rig.params.read().readAll();
    // The wait stands left of && so that it runs even when the connection failed; the other
    // scenarios do the same.
    ok = s.runUntil([&] { return finished; }, 60000) && ok;
    if (!finished)
        end = s.mark();
    return figure(QStringLiteral("full parameter read"), s, start, end, ok);
}

QStringList programLines(int n)
{
    static const QStringList forms = {QStringLiteral("V=100 W=360 E"), QStringLiteral("W=0 E"),
                                      QStringLiteral("V=200"), QStringLiteral("A=50")};
    QStringList lines;
    // Cycles through the four forms: 999 lines hold the first three 250 times each and the last
    // 249 times.
    for (int i = 0; i < n; ++i)
        lines << forms.at(i % forms.size());
    return lines;
}

WireFigure programWrite(const WireOptions& o, int baud)
{
    Session s(o.resourceDir, baud);
    bool ok = s.connect();
    s.rig.program.editor().setProgramText(programLines(999));
    const Mark start = s.mark();
    s.rig.program.transfer().writeButtonClick();
    // Read right after the click to confirm that the write has really begun.
    ok = s.rig.program.session().Programm_schreiben && ok;
    // The write ends when the drive has acknowledged the closing "quit".
    auto quitDone = [&] {
        // The search starts at the span's first write, so an earlier "quit" cannot match. Having
        // sent it is not enough: the command must also have left the head of the queue.
        const bool sent = std::any_of(s.log.begin() + static_cast<std::ptrdiff_t>(start.writes), s.log.end(),
                                      [](const Write& w) { return w.bytes.endsWith("quit\r"); });
        const quex::Senden_Zeichenliste* head = s.rig.ctx().queue.head();
        return sent && (!head || head->Kommandoart != quex::CommandKind::ProgramQuit);
    };
    ok = s.runUntil(quitDone, 600000) && ok;
    const Mark end = s.mark();
    ok = ok && !s.rig.program.session().writeFailed && s.line.drive().program().lines().size() == 999;
    return figure(QStringLiteral("999-line program write"), s, start, end, ok);
}

/// The write's notices and report, recorded and never shown.
struct QuietWriteView final : quex::ParameterWriteView
{
    void setWritingNoticeVisible(bool) override {}
    void hideProgramWritingNotice() override {}
    void hideTraceControls() override {}
    bool driveNoticeOpen() const override { return false; }
    void showWriteReport(const quex::WriteReport& r) override
    {
        report = r;
        ++reports;
    }
    void showStoreResult(const QString&, bool) override {}
    quex::WriteReport report;
    // Tells the waiting loop that a report has arrived, which the report's content alone could not
    // show.
    int reports = 0;
};

/// The whole parameter set compared with the drive, written and read back for the report.
WireFigure compareWriteVerify(const WireOptions& o, int baud)
{
    Session s(o.resourceDir, baud);
    bool ok = s.connect();
    // The comparison and the write share this batch, so the write starts after the batch has gone
    // idle.
    quex::ParameterBatch batch(s.rig.ctx());
    batch.registerKinds(s.rig.link.dispatcher());
    quex::ParameterCompare compare(batch);
    QuietWriteView writeView;
    quex::ParameterWrite write(s.rig.ctx(), s.rig.catalogue, s.rig.table, s.rig.paramsView, writeView, batch);
    s.rig.params.views().showAllFromMenu();
    const QList<quex::WritePlan::Row> rows =
        quex::WritePlan::fromTable(s.rig.table, s.rig.catalogue.Zeilenanzahl, true, false).writes;

    const Mark start = s.mark();
    bool compared = false;
    ok = compare.compareWithDrive(rows, {}, [&](const QList<quex::CompareRow>& d, bool complete) {
        compared = complete && d.isEmpty(); // the table was just read: nothing differs
    }) && ok;
    // An idle batch alone proves nothing, since a comparison that never started is idle too;
    // compared must have been set by the callback.
    ok = s.runUntil([&] { return !batch.busy(); }, 120000) && compared && ok;
    write.writeAll();
    ok = s.runUntil([&] { return writeView.reports > 0; }, 120000) && ok;
    const Mark end = s.mark();
    ok = ok && writeView.report.clean();
    WireFigure f = figure(QStringLiteral("compare+write+verify %1").arg(rows.size()), s, start, end, ok);
    return f;
}

WireFigure programWriteVerify(const WireOptions& o, int baud)
{
    Session s(o.resourceDir, baud);
    bool ok = s.connect();
    quex::ProgramTransfer& transfer = s.rig.program.transfer();
    transfer.setVerifyAfterWrite(true);
    s.rig.program.editor().setProgramText(programLines(999));
    const Mark start = s.mark();
    transfer.writeButtonClick();
    // Done when the program has been read back and compared: the drive lamp is lit by then.
    const quex::ProgramEditorView& view = s.rig.program.view();
    // The write count keeps the test from passing too early: with 40 writes logged at the start,
    // at least 1041 must be in the log.
    auto verified = [&] {
        const quex::SendQueue& q = s.rig.ctx().queue;
        return !s.rig.program.session().Programm_lesen && !q.contains(quex::CommandKind::ProgramQuit)
               && !q.contains(quex::CommandKind::ProgramLine) && s.log.size() > start.writes + 1000;
    };
    ok = s.runUntil(verified, 900000) && ok;
    const Mark end = s.mark();
    ok = ok && !s.rig.program.session().writeFailed && s.line.drive().program().lines().size() == 999
         && view.lampState(quex::ProgramScreen::Lamp::Drive) == 1;
    return figure(QStringLiteral("999-line write + verify"), s, start, end, ok);
}

WireFigure statusPoll(const WireOptions& o, int baud)
{
    Session s(o.resourceDir, baud);
    const bool ok = s.connect();
    const Mark start = s.mark();
    const long before = s.rig.statusView.updates;
    // The span has a fixed length, so the round trips and CPU time are the telling figures here.
    // The cast comes before the multiplication to keep it in 64 bits.
    s.clock.advance(static_cast<qint64>(o.pollSeconds) * 1000);
    const Mark end = s.mark();
    return figure(QStringLiteral("status poll"), s, start, end, ok && s.rig.statusView.updates > before);
}

/// Runs a scenario repeats times; the figures are deterministic but the CPU time is not, so
/// it is the median.
WireFigure median(int repeats, const std::function<WireFigure()>& run)
{
    std::vector<WireFigure> runs;
    // Runs at least once, so the list is never empty even for a repeat count of zero or less.
    for (int i = 0; i < std::max(1, repeats); ++i)
        runs.push_back(run());
    std::sort(runs.begin(), runs.end(),
              [](const WireFigure& a, const WireFigure& b) { return a.cpuUsPerTrip < b.cpuUsPerTrip; });
    // Five runs give the third, four give the upper of the middle two. The whole figure comes from
    // that run, its completed flag included.
    return runs[runs.size() / 2];
}

} // namespace

// The list is evaluated from top to bottom, so the scenarios run in sequence and the result keeps
// this order.
std::vector<WireFigure> runWireBenchmarks(const WireOptions& o)
{
    return {
        median(o.repeats, [&] { return parameterRead(o, 19200); }),
        median(o.repeats, [&] { return parameterRead(o, 115200); }),
        median(o.repeats, [&] { return programWrite(o, 19200); }),
        median(o.repeats, [&] { return programWrite(o, 115200); }),
        median(o.repeats, [&] { return compareWriteVerify(o, 19200); }),
        median(o.repeats, [&] { return compareWriteVerify(o, 115200); }),
        median(o.repeats, [&] { return programWriteVerify(o, 19200); }),
        median(o.repeats, [&] { return statusPoll(o, 19200); }),
        median(o.repeats, [&] { return statusPoll(o, 115200); }),
    };
}

} // namespace quexbench
