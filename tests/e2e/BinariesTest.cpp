// The built program and the simulated drive as separate processes, in real time: quex-sim
// serves a drive on a pseudo-terminal, the program is started in a working directory whose
// QUEX-Ports.ini names a pseudo-terminal as COM1. Between the two sits this test as a
// transparent relay, so that it sees every byte the program sends. When quex-sim removes its
// terminal, the relay drops the program's terminal and its line in QUEX-Ports.ini as well, as
// an unplugged adapter would; the program must carry on, and open the port again by itself
// when the adapter returns.

#include "e2e/RelayLine.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

/// One end of a relay: a pseudo-terminal master of our own whose slave the program opens.
struct OwnPty
{
    int master = -1;
    QString slavePath;

    bool open() { return (master = e2e::openRelayMaster(slavePath)) >= 0; }
    void close()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
};

class Binaries : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (QProcess* p : {&quex, &sim}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
        relay.close();
        if (simFd >= 0)
            ::close(simFd);
    }

    /// Moves bytes both ways for up to ms milliseconds or until done() holds.
    bool pump(int ms, const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            pollfd fds[2] = {{relay.master, POLLIN, 0}, {simFd, POLLIN, 0}};
            const int n = ::poll(fds, simFd >= 0 ? 2 : 1, 50);
            if (n <= 0)
                continue;
            char buf[512];
            if (relay.master >= 0 && (fds[0].revents & POLLIN)) {
                const ssize_t got = ::read(relay.master, buf, sizeof buf);
                if (got > 0) {
                    fromProgram.append(buf, got);
                    if (simFd >= 0)
                        (void)!::write(simFd, buf, size_t(got));
                }
            }
            if (simFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::read(simFd, buf, sizeof buf);
                if (got > 0) {
                    fromDrive.append(buf, got);
                    (void)!::write(relay.master, buf, size_t(got));
                } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                    simGone();
                }
            }
        }
        return true;
    }

    /// The drive's terminal went away: take the program's away too, and its map line.
    void simGone()
    {
        ::close(simFd);
        simFd = -1;
        relay.close();
        QFile::remove(dir.filePath(QStringLiteral("QUEX-Ports.ini")));
    }

    QTemporaryDir dir;
    QProcess sim, quex;
    OwnPty relay;
    int simFd = -1;
    QByteArray fromProgram, fromDrive;

    /// The settings of a program that addresses drive 1 at 19200 baud on COM1, and its texts.
    bool writeSettings()
    {
        QFile ini(dir.filePath(QStringLiteral("QUEX.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(
            "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\n"
            "Hardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=1\r\nRS485=0\r\nQUEX_HILFE=\r\nQUEX_HELP=\r\n");
        ini.close();
        QFile::copy(QStringLiteral(QUEX_SOURCE_DIR "/resources/QUEX-Texte.ini"),
                    dir.filePath("QUEX-Texte.ini"));
        return true;
    }

    /// The terminal quex-sim published in its ports file; empty until it has.
    QString simPublished(int waitMs)
    {
        QDeadlineTimer published(waitMs);
        while (!published.hasExpired()) {
            sim.waitForReadyRead(50);
            QFile ports(dir.filePath(QStringLiteral("sim-ports.ini")));
            if (ports.open(QIODevice::ReadOnly)) {
                const QByteArray line = ports.readLine().trimmed();
                if (line.startsWith("COM1=") && line.size() > 5)
                    return QString::fromLocal8Bit(line.mid(5));
            }
        }
        return {};
    }
    /// Connects the relay to the drive's terminal and names its own as COM1 for the program.
    bool plugRelay(const QString& simPath)
    {
        simFd = e2e::openRaw(simPath);
        if (simFd < 0 || !relay.open())
            return false;
        QFile map(dir.filePath(QStringLiteral("QUEX-Ports.ini")));
        if (!map.open(QIODevice::WriteOnly))
            return false;
        map.write("COM1=" + relay.slavePath.toLocal8Bit() + "\n");
        return true;
    }
};

TEST_F(Binaries, ProgramConnectsThroughTheMappedPortAndOutlivesItsRemoval)
{
    ASSERT_TRUE(dir.isValid());
    const QString ctl = dir.filePath(QStringLiteral("ctl"));
    sim.setWorkingDirectory(dir.path());
    sim.start(QStringLiteral(QUEX_SIM_BIN),
              {"--ports-file", "sim-ports.ini", "--com", "1", "--drive", "1:19200", "--control", ctl});
    ASSERT_TRUE(sim.waitForStarted(5000));
    const QString simPath = simPublished(5000);
    ASSERT_FALSE(simPath.isEmpty()) << "quex-sim did not publish its terminal";
    ASSERT_TRUE(plugRelay(simPath));
    ASSERT_TRUE(writeSettings());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    quex.setProcessEnvironment(env);
    quex.setWorkingDirectory(dir.path());
    quex.setProcessChannelMode(QProcess::ForwardedChannels);
    quex.start(QStringLiteral(QUEX_BIN), {});
    ASSERT_TRUE(quex.waitForStarted(5000));

    const QByteArray sequence = "#1quit\r#1P265?\r#1P1017?\r#1ver\r#1P1028=";
    EXPECT_TRUE(pump(8000, [&] { return fromProgram.contains(sequence); }))
        << "the program sent: " << fromProgram.toStdString();
    EXPECT_EQ(quex.state(), QProcess::Running);

    EXPECT_EQ(e2e::simControl(ctl, "remove"), "ok\n");
    EXPECT_TRUE(pump(3000, [&] { return simFd < 0; })) << "the relay did not see the removal";
    // The program notices the unplugged port and keeps running.
    pump(2000, [] { return false; });
    EXPECT_EQ(quex.state(), QProcess::Running) << "exit code " << quex.exitCode();

    // The adapter comes back (under a new terminal, as a re-plugged USB adapter may): the
    // program opens it again by itself, calls the drive and polls.
    fromProgram.clear();
    fromDrive.clear();
    QElapsedTimer back;
    back.start();
    ASSERT_EQ(e2e::simControl(ctl, "return"), "ok\n");
    const QString again = simPublished(5000);
    ASSERT_FALSE(again.isEmpty()) << "quex-sim did not publish its terminal again";
    ASSERT_TRUE(plugRelay(again));
    const bool polling = pump(10000, [&] {
        const qsizetype query = fromProgram.indexOf("#1P51?");
        return query >= 0 && fromProgram.indexOf("#1\r") >= 0 && fromDrive.contains("P51=");
    });
    EXPECT_TRUE(polling) << "the program sent: " << fromProgram.toStdString();
    std::printf("adapter back -> first poll answer: %lld ms\n", static_cast<long long>(back.elapsed()));

    // A second adapter comes and goes (the test names it in the program's map as udev would
    // list it): the port in use keeps its number and its drive, nothing is called again.
    pump(3000, [] { return false; }); // the read that follows the return is over
    ASSERT_EQ(e2e::simControl(ctl, "second on"), "ok\n");
    QByteArray secondLine;
    {
        QFile simPorts(dir.filePath(QStringLiteral("sim-ports.ini")));
        ASSERT_TRUE(simPorts.open(QIODevice::ReadOnly));
        for (const QByteArray& line : simPorts.readAll().split('\n'))
            if (line.startsWith("COM2="))
                secondLine = line;
    }
    ASSERT_FALSE(secondLine.isEmpty());
    QFile map(dir.filePath(QStringLiteral("QUEX-Ports.ini")));
    ASSERT_TRUE(map.open(QIODevice::Append));
    map.write(secondLine + "\n");
    map.close();
    fromProgram.clear();
    pump(1500, [] { return false; });
    ASSERT_EQ(e2e::simControl(ctl, "second off"), "ok\n");
    QSaveFile without(map.fileName()); // replaced at once, as udev or an editor would
    ASSERT_TRUE(without.open(QIODevice::WriteOnly));
    without.write("COM1=" + relay.slavePath.toLocal8Bit() + "\n");
    ASSERT_TRUE(without.commit());
    pump(1500, [] { return false; });
    EXPECT_GE(fromProgram.count("#1P51?"), 4) << fromProgram.toStdString();
    EXPECT_FALSE(fromProgram.contains("#1\r")) << "the drive was called again: " << fromProgram.toStdString();
}

// A port that cannot be opened is named with its reason, not taken for a port without a drive:
// quex-sim holds its terminal as another program would, or takes every right from it. The
// program opens the terminal itself here (no relay) and says what it sees on its standard error.
struct OpenFailureCase
{
    const char* control; // what quex-sim does to its terminal
    const char* said; // what the program says, after the device's name
};

class UnopenablePort
    : public Binaries
    , public ::testing::WithParamInterface<OpenFailureCase>
{};

TEST_P(UnopenablePort, TheProgramSaysWhyAtOnce)
{
    const OpenFailureCase& c = GetParam();
    const bool denied = QByteArray(c.control).startsWith("deny");
    // Root opens any node whatever its rights; the program then runs as an ordinary user.
    const bool asNobody = denied && ::geteuid() == 0;
    if (asNobody && !QFile::exists(QStringLiteral("/usr/bin/setpriv")))
        GTEST_SKIP() << "running as root without setpriv: rights cannot be taken from root";
    ASSERT_TRUE(dir.isValid());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther
                                          | QFileDevice::ExeOther);
    const QString ctl = dir.filePath(QStringLiteral("ctl"));
    sim.setWorkingDirectory(dir.path());
    sim.start(QStringLiteral(QUEX_SIM_BIN),
              {"--ports-file", "QUEX-Ports.ini", "--com", "1", "--control", ctl});
    ASSERT_TRUE(sim.waitForStarted(5000));
    QString path;
    for (QDeadlineTimer t(5000); path.isEmpty() && !t.hasExpired();) {
        sim.waitForReadyRead(50);
        QFile ports(dir.filePath(QStringLiteral("QUEX-Ports.ini")));
        if (ports.open(QIODevice::ReadOnly))
            path = QString::fromLocal8Bit(ports.readLine().trimmed().mid(5));
    }
    ASSERT_FALSE(path.isEmpty());
    QByteArray answer; // the control socket may open a moment after the terminal is published
    for (QDeadlineTimer t(5000); answer.isEmpty() && !t.hasExpired();) {
        answer = e2e::simControl(ctl, c.control);
        if (answer.isEmpty())
            sim.waitForReadyRead(50);
    }
    ASSERT_EQ(answer, "ok\n");
    ASSERT_TRUE(writeSettings());
    QFile(dir.filePath("QUEX.ini"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                        | QFileDevice::WriteOther);
    QFile(dir.filePath("QUEX-Ports.ini"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    quex.setProcessEnvironment(env);
    quex.setWorkingDirectory(dir.path());
    if (asNobody)
        quex.start(QStringLiteral("/usr/bin/setpriv"),
                   {"--reuid=65534", "--regid=65534", "--clear-groups", QStringLiteral(QUEX_BIN)});
    else
        quex.start(QStringLiteral(QUEX_BIN), {});
    ASSERT_TRUE(quex.waitForStarted(5000));

    const QString expected = path + QString::fromUtf8(c.said);
    QString said;
    for (QDeadlineTimer t(10000); !said.contains(expected) && !t.hasExpired();) {
        quex.waitForReadyRead(100);
        said += QString::fromUtf8(quex.readAllStandardError());
    }
    EXPECT_TRUE(said.contains(expected)) << "the program said: " << said.toStdString();
    EXPECT_EQ(quex.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, UnopenablePort,
    ::testing::Values(OpenFailureCase{"hold on", " ist belegt (von einem anderen Programm geöffnet)"},
                      OpenFailureCase{"deny on", " – Benutzer zur Gruppe dialout hinzufügen"}),
    [](const auto& info) { return std::string(info.param.control).substr(0, 4); });

TEST_F(Binaries, TheTrafficLogHoldsTheExchangeAndABadOptionIsRefused)
{
    ASSERT_TRUE(dir.isValid());
    // Options are read before any window: no display needed for these two.
    QProcess bad;
    bad.start(QStringLiteral(QUEX_BIN), {"--no-such-option"});
    ASSERT_TRUE(bad.waitForFinished(5000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("no-such-option"));
    QProcess help;
    help.start(QStringLiteral(QUEX_BIN), {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--traffic-log"));

    sim.setWorkingDirectory(dir.path());
    const QString ctl = dir.filePath(QStringLiteral("ctl"));
    sim.start(QStringLiteral(QUEX_SIM_BIN),
              {"--ports-file", "QUEX-Ports.ini", "--com", "1", "--drive", "1:19200", "--control", ctl});
    ASSERT_TRUE(sim.waitForStarted(5000));
    for (QDeadlineTimer t(5000); !QFile::exists(dir.filePath("QUEX-Ports.ini")) && !t.hasExpired();)
        sim.waitForReadyRead(50);
    ASSERT_TRUE(writeSettings());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    quex.setProcessEnvironment(env);
    quex.setWorkingDirectory(dir.path());
    const QString log = dir.filePath(QStringLiteral("traffic.log"));
    quex.start(QStringLiteral(QUEX_BIN), {"--traffic-log", log});
    ASSERT_TRUE(quex.waitForStarted(5000));

    QByteArray written;
    for (QDeadlineTimer t(10000); !written.contains("RX StatusQuery 1 \\nP51=") && !t.hasExpired();) {
        quex.waitForFinished(100);
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            written = f.readAll();
    }
    EXPECT_TRUE(written.contains(" TX StatusQuery 1 #1P51?\\r\n")) << written.toStdString();
    EXPECT_TRUE(written.contains(" TX ConnectQuit 1 #1quit\\r\n")) << written.toStdString();
    EXPECT_TRUE(written.contains("RX StatusQuery 1 \\nP51=")) << written.toStdString();

    // The drive stops reading: what the program writes never drains. The program says the link is
    // gone, keeps running, and has the drive back once it reads again.
    ASSERT_EQ(e2e::simControl(ctl, "stall on"), "ok\n");
    QByteArray said;
    for (QDeadlineTimer t(15000); !said.contains("keine Verbindung") && !t.hasExpired();) {
        quex.waitForReadyRead(100);
        said += quex.readAllStandardError();
    }
    EXPECT_TRUE(said.contains("keine Verbindung")) << said.toStdString();
    EXPECT_EQ(quex.state(), QProcess::Running);
    const qsizetype before = written.size();
    ASSERT_EQ(e2e::simControl(ctl, "stall off"), "ok\n");
    bool back = false;
    for (QDeadlineTimer t(15000); !back && !t.hasExpired();) {
        quex.waitForFinished(100);
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            written = f.readAll();
        const qsizetype call = written.indexOf(" TX Reconnect 1 #1\\r", before);
        back = call > 0 && written.indexOf("RX StatusQuery 1 \\nP51=", call) > 0;
    }
    EXPECT_TRUE(back) << written.mid(before).right(2000).toStdString();
}

TEST(BinariesOptions, BadOptionsAreNamedAndEndWithStatusTwoBeforeAnyWindow)
{
    struct Row
    {
        QStringList args;
        const char* named;
    };
    const Row rows[] = {
        {{"--no-such-option"}, "no-such-option"},
        {{"--rate", "300"}, "--rate"},
        {{"--rate", "fast"}, "--rate"},
        {{"--port", "ttyUSB0"}, "--port"},
        {{"--port", "COM100"}, "--port"},
        {{"--address", "0"}, "--address"},
        {{"--address", "256"}, "--address"},
        {{"--lang", "fr"}, "--lang"},
        {{"--rate"}, "rate"},
    };
    // No display in the environment: a bad option must end the program before it asks for one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(QLatin1Char(' ')).toStdString());
        QProcess bad;
        bad.setProcessEnvironment(env);
        bad.start(QStringLiteral(QUEX_BIN), row.args);
        ASSERT_TRUE(bad.waitForFinished(5000));
        EXPECT_EQ(bad.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(bad.exitCode(), 2);
        const QByteArray err = bad.readAllStandardError();
        EXPECT_TRUE(err.contains(row.named)) << err.toStdString();
        EXPECT_TRUE(err.contains("quex --help")) << err.toStdString();
    }
    QProcess version;
    version.setProcessEnvironment(env);
    version.start(QStringLiteral(QUEX_BIN), {"--version"});
    ASSERT_TRUE(version.waitForFinished(5000));
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_TRUE(version.readAllStandardOutput().startsWith("quex 2.")) << "version line";
}

// The drive the options name is the one addressed, on the port and at the rate they name, while
// QUEX.ini says otherwise; the file is not touched and no other settings file appears. The port
// is named by its COM number (from the port map) or by its device node (not in any map).
TEST_F(Binaries, CommandLineSettingsHoldForTheRunAndAreNotWrittenBack)
{
    for (const bool byDevice : {false, true}) {
        SCOPED_TRACE(byDevice ? "device node" : "COM number");
        TearDown();
        sim.setWorkingDirectory(dir.path());
        const QString simPorts =
            byDevice ? QStringLiteral("sim-ports.ini") : QStringLiteral("QUEX-Ports.ini");
        QFile::remove(dir.filePath(QStringLiteral("QUEX-Ports.ini")));
        QFile::remove(dir.filePath(QStringLiteral("sim-ports.ini")));
        sim.start(QStringLiteral(QUEX_SIM_BIN),
                  {"--ports-file", simPorts, "--com", byDevice ? "1" : "3", "--drive", "7:38400"});
        ASSERT_TRUE(sim.waitForStarted(5000));
        QString device;
        for (QDeadlineTimer t(5000); device.isEmpty() && !t.hasExpired();) {
            sim.waitForReadyRead(50);
            QFile ports(dir.filePath(simPorts));
            if (ports.open(QIODevice::ReadOnly)) {
                const QByteArray line = ports.readLine().trimmed();
                if (line.contains('=') && line.size() > 5)
                    device = QString::fromLocal8Bit(line.mid(line.indexOf('=') + 1));
            }
        }
        ASSERT_FALSE(device.isEmpty());
        ASSERT_TRUE(writeSettings()); // COM1, 19200 baud, drive 1
        QFile ini(dir.filePath(QStringLiteral("QUEX.ini")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        const QByteArray settings = ini.readAll();
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        quex.setProcessEnvironment(env);
        quex.setWorkingDirectory(dir.path());
        const QString log = dir.filePath(QStringLiteral("traffic.log"));
        QFile::remove(log);
        quex.start(QStringLiteral(QUEX_BIN),
                   {"--port", byDevice ? device : QStringLiteral("com3"), "--rate", "38400", "--address", "7",
                    "--lang", "en", "--traffic-log", log});
        ASSERT_TRUE(quex.waitForStarted(5000));
        QByteArray written;
        for (QDeadlineTimer t(15000); !written.contains("RX StatusQuery 7 \\nP51=") && !t.hasExpired();) {
            quex.waitForFinished(100);
            QFile f(log);
            if (f.open(QIODevice::ReadOnly))
                written = f.readAll();
        }
        EXPECT_TRUE(written.contains("RX StatusQuery 7 \\nP51=")) << written.right(2000).toStdString();
        EXPECT_FALSE(written.contains(" TX StatusQuery 1 ")) << "the drive of QUEX.ini was addressed";
        EXPECT_EQ(quex.state(), QProcess::Running);
        quex.terminate();
        quex.waitForFinished(5000);

        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_EQ(ini.readAll(), settings);
        ini.close();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("config/quex/QUEX.ini"))));
        // The device named for the run is not added to any port map.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("config/quex/QUEX-Ports.ini"))));
        if (byDevice) {
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("QUEX-Ports.ini"))));
        }
    }
}

} // namespace
