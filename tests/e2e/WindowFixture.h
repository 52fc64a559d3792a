#pragma once
// The built program in a real X window (Xvfb), driven the way a user drives it: menu
// accelerators, typed keys and mouse clicks through xdotool. quex-sim serves the drive on a
// pseudo-terminal; between it and the program sits this test as a transparent relay, so that it
// sees every byte the program sends. Removing the adapter is the relay dropping the program's
// terminal and its line in QUEX-Ports.ini; its return is a new terminal and a new line.
// Each test keeps a picture of the window it checks in the build tree (QUEX_SHOT_DIR).
//
// Missing Xvfb or xdotool fails the test: a skipped end-to-end run would look like a green one.

#include "e2e/RelayLine.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPoint>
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

inline const QByteArray kDrive7Ini =
    "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\n"
    "Hardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=7\r\nRS485=0\r\n"
    "QUEX_HILFE=\r\nQUEX_HELP=\r\n";

class InWindow : public ::testing::Test
{
protected:
    /// The drives quex-sim serves (its command-line options); a test fixture may serve others.
    virtual QStringList simDrives() const { return {"--drive", "7:19200"}; }
    /// The QUEX.ini the program starts with.
    virtual QByteArray settings() const { return kDrive7Ini; }

    void SetUp() override
    {
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb not found: install it (scripts/install-deps.sh)";
        ASSERT_FALSE(xdotool_.isEmpty()) << "xdotool not found: install it (scripts/install-deps.sh)";
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(QStringLiteral(QUEX_SHOT_DIR));

        // Two servers started at the same moment (tests run side by side) can race for the
        // same display; a server that does not answer is replaced. -noreset: a server resets
        // when its last client leaves (here the check below) and refuses connections meanwhile.
        bool up = false;
        for (int attempt = 0; attempt < 3 && !up; ++attempt)
            up = startX(xvfb);
        ASSERT_TRUE(up) << "Xvfb did not come up";

        ctl_ = dir.filePath(QStringLiteral("ctl"));
        sim.setWorkingDirectory(dir.path());
        sim.start(QStringLiteral(QUEX_SIM_BIN),
                  QStringList{"--ports-file", "sim-ports.ini", "--com", "1", "--control", ctl_}
                      + simDrives());
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(connectRelay()) << "quex-sim did not publish its terminal";

        for (const char* name : {"QUEX-Texte.ini", "Par-dt.ini", "Par-engl.ini", "splash.jpg"})
            QFile::copy(QStringLiteral(QUEX_SOURCE_DIR "/resources/") + QLatin1String(name),
                        dir.filePath(QLatin1String(name)));
        QFile ini(dir.filePath(QStringLiteral("QUEX.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(settings());
        ini.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The folders the file dialogs remember stay with the test.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        quex.setProcessEnvironment(env);
        quex.setWorkingDirectory(dir.path());
        quex.setProcessChannelMode(QProcess::ForwardedChannels);
        quex.start(QStringLiteral(QUEX_BIN), {});
        ASSERT_TRUE(quex.waitForStarted(5000));
    }

    /// The X server picks a free display and writes its number to us; it counts as up once a
    /// client can ask it for its screen size.
    bool startX(const QString& xvfb)
    {
        if (x.state() != QProcess::NotRunning) {
            x.kill();
            x.waitForFinished(3000);
        }
        x.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
        if (!x.waitForStarted(5000))
            return false;
        QDeadlineTimer ready(10000);
        QByteArray number;
        while (!number.endsWith('\n') && !ready.hasExpired() && x.state() == QProcess::Running) {
            x.waitForReadyRead(200);
            number += x.readAllStandardOutput();
        }
        if (!number.endsWith('\n'))
            return false;
        display_ = ':' + QString::fromLatin1(number.trimmed());
        return xdo({"getdisplaygeometry"}) == "1024 768";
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
        QString relayPath;
        if (simPath.isEmpty() || (simFd = e2e::openRaw(simPath)) < 0
            || (master = e2e::openRelayMaster(relayPath)) < 0)
            return false;
        lastRate_ = 0;
        QFile map(dir.filePath(QStringLiteral("QUEX-Ports.ini")));
        if (!map.open(QIODevice::WriteOnly))
            return false;
        map.write("COM1=" + relayPath.toLocal8Bit() + "\n");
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

    /// Moves bytes both ways, keeping a copy of each direction, until done() holds or ms milliseconds have passed.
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
                followRate();
                const ssize_t got = ::read(master, buf, sizeof buf);
                if (got > 0) {
                    fromProgram.append(buf, got);
                    (void)!::write(simFd, buf, size_t(got));
                }
            }
            if (simFd >= 0 && (fds[1].revents & POLLIN)) {
                const ssize_t got = ::read(simFd, buf, sizeof buf);
                if (got > 0) {
                    fromDrive.append(buf, got);
                    (void)!::write(master, buf, size_t(got));
                }
            }
        }
        return true;
    }
    /// The program's line settings live on its terminal; the relay gives quex-sim's terminal the
    /// same rate, so a program that changes the rate (the search does) meets the drives only at
    /// theirs.
    void followRate()
    {
        termios t{};
        if (::tcgetattr(master, &t) != 0 || cfgetospeed(&t) == lastRate_)
            return;
        termios s{};
        if (::tcgetattr(simFd, &s) != 0)
            return;
        cfsetispeed(&s, cfgetospeed(&t));
        cfsetospeed(&s, cfgetospeed(&t));
        if (::tcsetattr(simFd, TCSANOW, &s) == 0)
            lastRate_ = cfgetospeed(&t);
    }
    bool sent(const QByteArray& bytes, int ms)
    {
        return pump(ms, [&] { return fromProgram.contains(bytes); });
    }

    QByteArray control(const QByteArray& command) { return e2e::simControl(ctl_, command); }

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
            idle(150);
        }
    }
    /// A menu of the menu bar opened by a click on its title, then items chosen by their keys.
    /// (A menu opened by the keyboard highlights its first item, and the submenu of that item
    /// opens by itself after a moment, taking the keys meant for the menu.)
    void menuKeys(const QString& win, int titleX, const QStringList& sequence)
    {
        click(win, {titleX, 8});
        keys(win, sequence);
    }
    /// A left click at a point of the window, then a moment for the window to answer while the
    /// line keeps running.
    void click(const QString& win, QPoint at)
    {
        xdo({"mousemove", "--window", win, QString::number(at.x()), QString::number(at.y())});
        xdo({"click", "1"});
        idle(300);
    }
    /// The line runs for ms milliseconds.
    void idle(int ms)
    {
        pump(ms, [] { return false; });
    }
    static constexpr int kParameterMenuX = 182; // the title "Parameter" in the menu bar

    /// The picture of a window, kept in the build tree.
    void screenshot(const QString& win, const QString& name)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("import"),
                {"-window", win, QStringLiteral(QUEX_SHOT_DIR "/") + name + ".png"});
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
    QByteArray fromProgram; // every byte the program sent
    QByteArray fromDrive; // every byte the drives sent

private:
    speed_t lastRate_ = 0;
    QString xdotool_;
    QString display_;
    QString ctl_;
};
