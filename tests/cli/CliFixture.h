#pragma once
// quex-cli as a script runs it: the real binary against quex-sim on a pseudo-terminal in a
// scratch folder, which is also where the tool keeps its history ($XDG_DATA_HOME).

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct CliRun
{
    int exit = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sim.setWorkingDirectory(dir.path());
        sim.start(QStringLiteral(QUEX_SIM_BIN),
                  QStringList{"--ports-file", "QUEX-Ports.ini", "--com", "1", "--control",
                              dir.filePath("ctl"), "--eeprom", dir.filePath("eeprom")}
                      + drives());
        ASSERT_TRUE(sim.waitForStarted(5000));
        // The drive is there once its terminal is published as COM1.
        QDeadlineTimer published(5000);
        while (!published.hasExpired() && !portsFile().contains("COM1=/"))
            sim.waitForReadyRead(50);
        ASSERT_TRUE(portsFile().contains("COM1=/")) << "quex-sim did not publish its terminal";
    }
    /// The drives on the line and how they are wired.
    virtual QStringList drives() const { return {"--drive", "1:19200"}; }

    void TearDown() override
    {
        sim.terminate();
        if (!sim.waitForFinished(3000))
            sim.kill();
    }

    QByteArray portsFile() const
    {
        QFile f(dir.filePath("QUEX-Ports.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void start(QProcess& cli, const QStringList& args)
    {
        cli.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(QUEX_CLI_BIN), args);
    }
    static CliRun finish(QProcess& cli, int ms = 60000)
    {
        CliRun r;
        if (!cli.waitForFinished(ms)) {
            cli.kill();
            cli.waitForFinished(3000);
        }
        r.exit = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        r.out = cli.readAllStandardOutput();
        r.err = cli.readAllStandardError();
        return r;
    }
    CliRun cli(const QStringList& args)
    {
        QProcess p;
        start(p, args);
        return finish(p);
    }
    /// Waits until the process has written text to stderr.
    static bool waitForErr(QProcess& p, const QByteArray& text, QByteArray& seen, int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && !seen.contains(text)) {
            p.waitForReadyRead(20);
            seen += p.readAllStandardError();
        }
        return seen.contains(text);
    }
    QByteArray control(const QByteArray& command)
    {
        // The simulator may publish its terminal a moment before its control socket listens.
        QLocalSocket s;
        QDeadlineTimer deadline(3000);
        for (;;) {
            s.connectToServer(dir.filePath("ctl"));
            if (s.waitForConnected(500))
                break;
            if (deadline.hasExpired())
                return {};
            sim.waitForReadyRead(20);
        }
        s.write(command + '\n');
        s.waitForReadyRead(3000);
        return s.readAll();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    /// Where the tool keeps its history in this test ($XDG_DATA_HOME).
    virtual QString dataHome() const { return dir.filePath(QStringLiteral("data")); }
    QString historyRoot() const { return dataHome() + QStringLiteral("/quex/history"); }
    void writeFile(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const char* name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// The drive's EEPROM image as the simulator keeps it.
    QByteArray eeprom() const { return readFile("eeprom"); }
    /// Starts args with --trace, sends signal once marker has appeared count times on stderr,
    /// and returns the run with everything it wrote.
    CliRun interruptAfter(const QStringList& args, const QByteArray& marker, int count, int signal)
    {
        QProcess p;
        start(p, args + QStringList{"--trace"});
        QByteArray seen;
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && seen.count(marker) < count) {
            p.waitForReadyRead(20);
            seen += p.readAllStandardError();
        }
        ::kill(static_cast<pid_t>(p.processId()), signal);
        CliRun r = finish(p, 20000);
        r.err.prepend(seen);
        return r;
    }
    static QByteArray text(const CliRun& r)
    {
        return "exit " + QByteArray::number(r.exit) + "\nout:\n" + r.out + "\nerr:\n" + r.err;
    }

    QTemporaryDir dir;
    QProcess sim;
};

QJsonObject rowNamed(const QJsonArray& rows, const QString& name)
{
    for (const QJsonValue& v : rows)
        if (v.toObject().value("name").toString() == name)
            return v.toObject();
    return {};
}

} // namespace
