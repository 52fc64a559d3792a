// The built program in a real X window (Xvfb), driven the way a user drives it: menu
// accelerators, typed keys and mouse clicks through xdotool. quex-sim serves the drive on a
// pseudo-terminal; between it and the program sits this test as a transparent relay, so that it
// sees every byte the program sends. Removing the adapter is the relay dropping the program's
// terminal and its line in QUEX-Ports.ini; its return is a new terminal and a new line.
// Each test keeps a picture of the window it checks in the build tree (QUEX_SHOT_DIR).
//
// Missing Xvfb or xdotool fails the test: a skipped end-to-end run would look like a green one.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

namespace {

const QByteArray kDrive7Ini = "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\n"
                              "Hardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=7\r\nRS485=0\r\n"
                              "QUEX_HILFE=\r\nQUEX_HELP=\r\n";

int openRaw(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

class InWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb not found: install it (scripts/install-deps.sh)";
        ASSERT_FALSE(xdotool_.isEmpty()) << "xdotool not found: install it (scripts/install-deps.sh)";
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(QStringLiteral(QUEX_SHOT_DIR));

        // The X server picks a free display and writes its number to us.
        x.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(x.waitForStarted(5000));
        QDeadlineTimer ready(10000);
        QByteArray number;
        while (!number.endsWith('\n') && !ready.hasExpired()) {
            x.waitForReadyRead(200);
            number += x.readAllStandardOutput();
        }
        ASSERT_TRUE(number.endsWith('\n')) << "Xvfb gave no display number";
        display_ = ':' + QString::fromLatin1(number.trimmed());

        ctl_ = dir.filePath(QStringLiteral("ctl"));
        sim.setWorkingDirectory(dir.path());
        sim.start(QStringLiteral(QUEX_SIM_BIN), {"--ports-file", "sim-ports.ini", "--com", "1", "--drive",
                                                 "7:19200", "--control", ctl_});
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(connectRelay()) << "quex-sim did not publish its terminal";

        for (const char* name : {"QUEX-Texte.ini", "Par-dt.ini", "Par-engl.ini", "splash.jpg"})
            QFile::copy(QStringLiteral(QUEX_SOURCE_DIR "/resources/") + QLatin1String(name),
                        dir.filePath(QLatin1String(name)));
        QFile ini(dir.filePath(QStringLiteral("QUEX.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(kDrive7Ini);
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        quex.setProcessEnvironment(env);
        quex.setWorkingDirectory(dir.path());
        quex.setProcessChannelMode(QProcess::ForwardedChannels);
        quex.start(QStringLiteral(QUEX_BIN), {});
        ASSERT_TRUE(quex.waitForStarted(5000));
    }

    void TearDown() override
    {
        for (QProcess* p : {&quex, &sim, &x}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
        dropRelay();
    }

    // ------------------------------------------------------------------ the line

    /// A relay terminal of our own, named COM1 in the program's QUEX-Ports.ini, joined to the
    /// terminal quex-sim publishes in its own ports file.
    bool connectRelay()
    {
        QString simPath;
        QDeadlineTimer published(5000);
        while (simPath.isEmpty() && !published.hasExpired()) {
            sim.waitForReadyRead(100);
            QFile ports(dir.filePath(QStringLiteral("sim-ports.ini")));
            if (ports.open(QIODevice::ReadOnly)) {
                const QByteArray line = ports.readLine().trimmed();
                if (line.startsWith("COM1="))
                    simPath = QString::fromLocal8Bit(line.mid(5));
            }
        }
        if (simPath.isEmpty() || (simFd = openRaw(simPath)) < 0)
            return false;
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        QFile map(dir.filePath(QStringLiteral("QUEX-Ports.ini")));
        if (!map.open(QIODevice::WriteOnly))
            return false;
        map.write(QByteArray("COM1=") + ptsname(master) + "\n");
        return true;
    }

    /// The adapter is pulled: both terminals close and the map line goes.
    void dropRelay()
    {
        for (int* fd : {&simFd, &master})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        QFile::remove(dir.filePath(QStringLiteral("QUEX-Ports.ini")));
    }

    /// Moves bytes both ways until done() holds or ms milliseconds have passed.
    bool pump(int ms, const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired() || quex.state() == QProcess::NotRunning)
                return false;
            pollfd fds[2] = {{master, POLLIN, 0}, {simFd, POLLIN, 0}};
            if (::poll(fds, 2, 50) <= 0)
                continue;
            char buf[512];
            if (master >= 0 && (fds[0].revents & POLLIN)) {
                const ssize_t got = ::read(master, buf, sizeof buf);
                if (got > 0) {
                    fromProgram.append(buf, got);
                    (void)!::write(simFd, buf, size_t(got));
                }
            }
            if (simFd >= 0 && (fds[1].revents & POLLIN)) {
                const ssize_t got = ::read(simFd, buf, sizeof buf);
                if (got > 0)
                    (void)!::write(master, buf, size_t(got));
            }
        }
        return true;
    }
    bool sent(const QByteArray& bytes, int ms)
    {
        return pump(ms, [&] { return fromProgram.contains(bytes); });
    }

    QByteArray control(const QByteArray& command)
    {
        QLocalSocket socket;
        socket.connectToServer(ctl_);
        if (!socket.waitForConnected(2000))
            return {};
        socket.write(command + '\n');
        socket.waitForBytesWritten(2000);
        QByteArray answer;
        while (!answer.endsWith('\n') && socket.waitForReadyRead(2000))
            answer += socket.readAll();
        return answer;
    }

    // ------------------------------------------------------------------ the window

    QByteArray xdo(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        p.setProcessEnvironment(env);
        p.start(xdotool_, args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput().trimmed();
    }
    /// The first visible window whose title contains name, waiting for it while the line runs.
    QString window(const QString& name, int ms = 8000)
    {
        QString id;
        pump(ms, [&] {
            id = QString::fromLatin1(xdo({"search", "--onlyvisible", "--name", name}).split('\n').value(0));
            return !id.isEmpty();
        });
        return id;
    }
    /// Keys pressed as on a keyboard (XTEST) with the window holding the focus; there is no
    /// window manager to activate it.
    void keys(const QString& win, const QStringList& sequence)
    {
        xdo({"windowfocus", "--sync", win});
        for (const QString& k : sequence) {
            xdo({"key", k});
            pump(150, [] { return false; });
        }
    }
    /// The picture of a window, kept in the build tree.
    void screenshot(const QString& win, const QString& name)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("import"), {"-window", win, QStringLiteral(QUEX_SHOT_DIR "/") + name + ".png"});
        p.waitForFinished(10000);
    }

    /// The program is connected to drive 7, has read its parameters and polls.
    QString connected()
    {
        const QString main = window(QStringLiteral("QUEX"));
        if (main.isEmpty() || !sent("#7p1716=", 10000) || !sent("#7listp", 10000) || !sent("#7P51?", 15000))
            return {};
        return main;
    }

    QTemporaryDir dir;
    QProcess x, sim, quex;
    int master = -1;
    int simFd = -1;
    QByteArray fromProgram;

private:
    QString xdotool_;
    QString display_;
    QString ctl_;
};

TEST_F(InWindow, StartsWithTheRememberedDriveAndReadsItsParametersAgainFromTheMenu)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    EXPECT_TRUE(fromProgram.startsWith("#7quit\r#7P265?\r")) << fromProgram.toStdString();
    screenshot(main, QStringLiteral("connected"));

    // Parameter > QUEX Parameter > "neu aus QUEX Lesen", by the keyboard.
    fromProgram.clear();
    // Alt+P opens "Programm" first (both menus carry the P); Right moves on to "Parameter".
    keys(main, {"alt+p", "Right", "e", "Down", "Down", "Return"});
    EXPECT_TRUE(sent("#7listp", 8000)) << fromProgram.toStdString();
    pump(3000, [] { return false; });
    screenshot(main, QStringLiteral("parameters-read-again"));
}

TEST_F(InWindow, TerminalSendsEachTypedCharacter)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    keys(main, {"alt+t"});
    // A click into the input field ("ASCII input", right of the table) gives it the focus.
    xdo({"mousemove", "--window", main, "500", "305"});
    xdo({"click", "1"});
    pump(500, [] { return false; });
    fromProgram.clear();
    keys(main, {"Q"});
    pump(1000, [&] { return fromProgram.contains("Q"); });
    EXPECT_TRUE(fromProgram.contains("Q")) << fromProgram.toStdString();
    screenshot(main, QStringLiteral("terminal"));
}

TEST_F(InWindow, JogsTheDriveFromTheManualWindow)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    keys(main, {"alt+m"});
    const QString manual = window(QStringLiteral("Manuell"));
    ASSERT_FALSE(manual.isEmpty()) << "no manual-operation window";
    const QByteArray before = control("status");

    // "ON" (the power stage), then "Links-langsam", clicked at their places in the window.
    xdo({"mousemove", "--window", manual, "50", "20"});
    xdo({"click", "1"});
    pump(500, [] { return false; });
    xdo({"mousemove", "--window", manual, "50", "46"});
    xdo({"click", "1"});
    const bool moved = pump(8000, [&] { return control("status") != before; });
    screenshot(manual, QStringLiteral("manual-jog"));
    EXPECT_TRUE(moved) << "the drive did not move; the program sent: " << fromProgram.right(400).toStdString();
}

TEST_F(InWindow, LostLinkIsCalledAgainAndRegained)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    ASSERT_EQ(control("linkloss on"), "ok\n");
    fromProgram.clear();
    // The watchdog notices the silence within ten seconds; then the last drive is called.
    EXPECT_TRUE(pump(16000, [&] { return fromProgram.contains("#7\r"); })) << fromProgram.toStdString();
    screenshot(main, QStringLiteral("link-lost"));

    ASSERT_EQ(control("linkloss off"), "ok\n");
    fromProgram.clear();
    EXPECT_TRUE(sent("#7p1035=0\r", 8000)) << fromProgram.toStdString();
    EXPECT_TRUE(sent("#7P51?", 8000)) << fromProgram.toStdString();
    screenshot(main, QStringLiteral("link-regained"));
}

TEST_F(InWindow, AdapterRemovedAndReturned)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    dropRelay();
    pump(3000, [] { return false; });
    ASSERT_EQ(quex.state(), QProcess::Running) << "exit code " << quex.exitCode();
    screenshot(main, QStringLiteral("adapter-removed"));

    // The adapter returns on the same number; the program calls its drive there again.
    ASSERT_TRUE(connectRelay());
    fromProgram.clear();
    EXPECT_TRUE(sent("#7", 15000)) << "nothing sent after the adapter returned";
    EXPECT_EQ(quex.state(), QProcess::Running);
    screenshot(main, QStringLiteral("adapter-returned"));
}

} // namespace
