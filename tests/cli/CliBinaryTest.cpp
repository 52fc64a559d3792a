// quex-cli as a script runs it: the real binary against quex-sim on a pseudo-terminal, its
// output parsed as a script would parse it, and its exit status.

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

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
        sim.start(QStringLiteral(QUEX_SIM_BIN), {"--ports-file", "QUEX-Ports.ini", "--com", "1", "--drive",
                                                 "1:19200", "--control", dir.filePath("ctl")});
        ASSERT_TRUE(sim.waitForStarted(5000));
        // The drive is there once its terminal is published as COM1.
        QDeadlineTimer published(5000);
        while (!published.hasExpired() && !portsFile().contains("COM1=/"))
            sim.waitForReadyRead(50);
        ASSERT_TRUE(portsFile().contains("COM1=/")) << "quex-sim did not publish its terminal";
    }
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
    static QByteArray text(const CliRun& r) { return "exit " + QByteArray::number(r.exit) + "\nout:\n" + r.out + "\nerr:\n" + r.err; }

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

TEST_F(Cli, ParametersReadComparedWrittenVerifiedAndStored)
{
    const CliRun read = cli({"read", "--out", path("drive.par"), "--json"});
    ASSERT_EQ(read.exit, 0) << text(read).toStdString();
    EXPECT_GT(read.json().value("parameters").toInt(), 100);
    QFile file(path("drive.par"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.startsWith("QUEX-Parameter; drive=1; firmware=")) << saved.left(80).toStdString();
    EXPECT_TRUE(saved.contains(":P41=300 [")) << "the file holds the drive's values";

    // The drive changes behind the file's back: the compare finds exactly that row.
    ASSERT_EQ(cli({"set", "P41=1234"}).exit, 0);
    const CliRun diff = cli({"diff", path("drive.par"), "--json"});
    EXPECT_EQ(diff.exit, 1) << text(diff).toStdString();
    const QJsonArray differing = diff.json().value("differing").toArray();
    ASSERT_EQ(differing.size(), 1) << text(diff).toStdString();
    EXPECT_EQ(differing.at(0).toObject().value("name").toString(), "P41");
    EXPECT_EQ(differing.at(0).toObject().value("file").toString(), "300");
    EXPECT_EQ(differing.at(0).toObject().value("drive").toString(), "1234");

    const CliRun write = cli({"write", path("drive.par"), "--verify", "--store", "--json"});
    EXPECT_EQ(write.exit, 0) << text(write).toStdString();
    const QJsonObject report = write.json();
    EXPECT_TRUE(report.value("stored").toBool());
    EXPECT_EQ(report.value("refused").toInt(), 0);
    EXPECT_GT(report.value("confirmed").toInt(), 100);
    EXPECT_EQ(rowNamed(report.value("rows").toArray(), "P41").value("outcome").toString(), "confirmed");
    // Address, rate and interface are left alone unless asked for, and the report says so.
    EXPECT_EQ(rowNamed(report.value("rows").toArray(), "P1050").value("outcome").toString(), "skipped");

    const CliRun get = cli({"get", "P41", "p1050", "--json"});
    ASSERT_EQ(get.exit, 0) << text(get).toStdString();
    const QJsonArray values = get.json().value("parameters").toArray();
    EXPECT_EQ(rowNamed(values, "P41").value("value").toString(), "300");
    EXPECT_EQ(rowNamed(values, "P1050").value("value").toString(), "1");
    EXPECT_EQ(cli({"diff", path("drive.par")}).exit, 0);
}

TEST_F(Cli, NothingTheDriveRefusesIsLostWithoutAWord)
{
    // A value the drive refuses, and a parameter it does not know.
    const CliRun set = cli({"set", "P41=abc", "P41=350", "P1999=5", "--json"});
    EXPECT_EQ(set.exit, 1) << text(set).toStdString();
    const QJsonArray rows = set.json().value("parameters").toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).toObject().value("outcome").toString(), "refused");
    EXPECT_FALSE(rows.at(0).toObject().value("message").toString().isEmpty());
    EXPECT_EQ(rows.at(1).toObject().value("outcome").toString(), "ok");
    EXPECT_EQ(rows.at(2).toObject().value("outcome").toString(), "refused");
    EXPECT_TRUE(set.err.contains("P41=abc: ")) << set.err.toStdString();

    // A file with a parameter the drive does not know: compared and written, the row stays in
    // the report with the drive's message instead of vanishing.
    ASSERT_EQ(cli({"read", "--out", path("drive.par")}).exit, 0);
    QFile file(path("drive.par"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Sonderfunktion:P1999=5 [mm]\r\n");
    file.close();
    const CliRun diff = cli({"diff", path("drive.par"), "--json"});
    EXPECT_EQ(diff.exit, 1);
    EXPECT_FALSE(rowNamed(diff.json().value("differing").toArray(), "P1999").value("message").toString().isEmpty())
        << text(diff).toStdString();
    const CliRun write = cli({"write", path("drive.par"), "--store", "--json"});
    EXPECT_EQ(write.exit, 1) << text(write).toStdString();
    const QJsonObject unknown = rowNamed(write.json().value("rows").toArray(), "P1999");
    EXPECT_EQ(unknown.value("outcome").toString(), "refused");
    EXPECT_EQ(unknown.value("written").toString(), "5");
    EXPECT_FALSE(write.json().value("stored").toBool()) << "a write with a refusal is not stored";
    EXPECT_TRUE(write.err.contains("not stored")) << write.err.toStdString();
}

TEST_F(Cli, ProgramWrittenVerifiedReadBackRunAndStopped)
{
    QFile prg(path("in.prg"));
    ASSERT_TRUE(prg.open(QIODevice::WriteOnly));
    prg.write("V=100 E\r\nL1 W=0 E\r\nGT 1\r\n");
    prg.close();
    const CliRun write = cli({"program", "write", path("in.prg"), "--verify", "--json"});
    ASSERT_EQ(write.exit, 0) << text(write).toStdString();
    EXPECT_TRUE(write.json().value("verified").toBool());

    const CliRun read = cli({"program", "read", "--out", path("out.prg")});
    ASSERT_EQ(read.exit, 0) << text(read).toStdString();
    QFile out(path("out.prg"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "V=100 E\r\nL1 W=0 E\r\nGT 1\r\n");

    const CliRun run = cli({"program", "run", "--trace"});
    EXPECT_EQ(run.exit, 0) << text(run).toStdString();
    EXPECT_TRUE(run.err.contains(" TX ")) << "--trace shows the traffic in the log's lines";
    const CliRun stop = cli({"program", "stop", "--trace"});
    EXPECT_EQ(stop.exit, 0) << text(stop).toStdString();
    EXPECT_TRUE(stop.err.contains("#1s\\r")) << stop.err.toStdString();
}

TEST_F(Cli, RawLineScanAndPorts)
{
    const CliRun send = cli({"send", "#1P41?", "--json"});
    ASSERT_EQ(send.exit, 0) << text(send).toStdString();
    EXPECT_TRUE(send.json().value("answer").toString().contains("P41=300")) << text(send).toStdString();

    const CliRun scan = cli({"scan", "--port", "COM1", "--rate", "19200", "--json"});
    ASSERT_EQ(scan.exit, 0) << text(scan).toStdString();
    const QJsonArray drives = scan.json().value("drives").toArray();
    ASSERT_EQ(drives.size(), 1);
    EXPECT_EQ(drives.at(0).toObject().value("address").toInt(), 1);
    EXPECT_EQ(drives.at(0).toObject().value("rate").toInt(), 19200);
    const QJsonObject tried = scan.json().value("ports").toArray().at(0).toObject();
    EXPECT_EQ(tried.value("outcome").toString(), "drives-found");
    EXPECT_TRUE(portsFile().contains("COM1=" + tried.value("path").toString().toLocal8Bit() + "\n"))
        << text(scan).toStdString();

    // A device path instead of a COM number.
    const QByteArray device = portsFile().split('\n').value(0).mid(5).trimmed();
    const CliRun byPath = cli({"get", "P41", "--port", QString::fromLocal8Bit(device)});
    EXPECT_EQ(byPath.exit, 0) << text(byPath).toStdString();
    EXPECT_TRUE(byPath.out.startsWith("P41=300")) << text(byPath).toStdString();

    const CliRun ports = cli({"ports", "--json"});
    ASSERT_EQ(ports.exit, 0) << text(ports).toStdString();
    const QJsonObject com1 = ports.json().value("ports").toArray().at(0).toObject();
    EXPECT_EQ(com1.value("name").toString(), "COM1");
    EXPECT_EQ(com1.value("state").toString(), "free");
    EXPECT_TRUE(portsFile().contains(com1.value("path").toString().toLocal8Bit()));
}

TEST_F(Cli, ExitStatusSaysWhatWentWrong)
{
    struct Case
    {
        QStringList args;
        int exit;
        const char* says;
    };
    const Case cases[] = {
        {{"get", "P41", "--address", "9"}, 3, "no drive answers at address 9"},
        {{"get", "P41", "--port", "COM42"}, 4, "no port COM42"},
        {{"get", "P41", "--port", "/dev/null"}, 4, "not a serial port"},
        {{"write", path("missing.par")}, 2, "missing.par"},
        {{"program", "write", path("missing.prg")}, 2, "missing.prg"},
        {{"get", "P41", "--speed", "9"}, 2, "speed"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.args.join(' ').toStdString() << "\n" << text(r).toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << c.args.join(' ').toStdString() << "\n" << text(r).toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << "one clear line: " << r.err.toStdString();
    }
    // Another program holds the port.
    ASSERT_EQ(control("hold on"), "ok\n");
    const CliRun held = cli({"get", "P41"});
    EXPECT_EQ(held.exit, 4) << text(held).toStdString();
    EXPECT_TRUE(held.err.contains("busy")) << held.err.toStdString();
}

TEST_F(Cli, AdapterPulledDuringAWriteEndsWithAPortError)
{
    ASSERT_EQ(cli({"read", "--out", path("drive.par")}).exit, 0);
    ASSERT_EQ(control("delay 20"), "ok\n"); // a write long enough to pull the adapter in the middle
    QProcess write;
    start(write, {"write", path("drive.par"), "--trace"});
    QByteArray seen;
    ASSERT_TRUE(waitForErr(write, "TX CheckedWrite", seen)) << seen.toStdString();
    ASSERT_EQ(control("remove"), "ok\n");
    CliRun r = finish(write, 20000);
    r.err.prepend(seen);
    EXPECT_EQ(r.exit, 4) << text(r).toStdString();
    EXPECT_TRUE(r.err.contains("removed")) << r.err.right(300).toStdString();
}

TEST_F(Cli, CtrlCDuringAProgramWriteStopsTheDriveAndEnds)
{
    QFile prg(path("long.prg"));
    ASSERT_TRUE(prg.open(QIODevice::WriteOnly));
    for (int i = 0; i < 200; ++i)
        prg.write("V=100 E\r\n");
    prg.close();
    ASSERT_EQ(control("delay 20"), "ok\n");
    QProcess write;
    start(write, {"program", "write", path("long.prg"), "--trace"});
    QByteArray seen;
    ASSERT_TRUE(waitForErr(write, "TX ProgramLine", seen)) << seen.toStdString();
    ::kill(static_cast<pid_t>(write.processId()), SIGINT);
    CliRun r = finish(write, 10000);
    r.err.prepend(seen);
    EXPECT_EQ(r.exit, 130) << text(r).right(400).toStdString();
    const qsizetype interrupted = r.err.indexOf("interrupted");
    ASSERT_GE(interrupted, 0);
    EXPECT_GT(r.err.indexOf("TX Plain 1 #1s\\r", interrupted), interrupted) << r.err.right(400).toStdString();
}

} // namespace
