// quex-cli as a script runs it: the real binary against quex-sim on a pseudo-terminal, its
// output parsed as a script would parse it, and its exit status.

#include "CliFixture.h"

namespace {

// One value is followed through the whole chain: P41 is saved as 300, set to 1234 in the drive,
// reported as the difference and written back to 300. Each step needs the one before it, so the
// order of the commands cannot be changed.
TEST_F(Cli, ParametersReadComparedWrittenVerifiedAndStored)
{
    const CliRun read = cli({"read", "--out", path("drive.par"), "--json"});
    ASSERT_EQ(read.exit, 0) << text(read).toStdString();
    // A lower bound rather than an exact count, so the check does not depend on the length of the
    // drive's parameter list.
    EXPECT_GT(read.json().value("parameters").toInt(), 100);
    QFile file(path("drive.par"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.startsWith("QUEX-Parameter; drive=1; firmware=")) << saved.left(80).toStdString();
    EXPECT_TRUE(saved.contains(":P41=300 [")) << "the file holds the drive's values";

    // The drive changes behind the file's back: the compare finds exactly that row.
    ASSERT_EQ(cli({"set", "P41=1234"}).exit, 0);
    const CliRun diff = cli({"diff", path("drive.par"), "--json"});
    // Status 1 stands for "differences found" here, not for a comparison that failed: the JSON
    // report is complete all the same.
    EXPECT_EQ(diff.exit, 1) << text(diff).toStdString();
    const QJsonArray differing = diff.json().value("differing").toArray();
    ASSERT_EQ(differing.size(), 1) << text(diff).toStdString();
    EXPECT_EQ(differing.at(0).toObject().value("name").toString(), "P41");
    EXPECT_EQ(differing.at(0).toObject().value("file").toString(), "300");
    EXPECT_EQ(differing.at(0).toObject().value("drive").toString(), "1234");

    // With --verify a written row ends as "confirmed" once the drive's value has been read back.
    // --store acts after that and only when no row was refused.
    const CliRun write = cli({"write", path("drive.par"), "--verify", "--store", "--json"});
    EXPECT_EQ(write.exit, 0) << text(write).toStdString();
    const QJsonObject report = write.json();
    EXPECT_TRUE(report.value("stored").toBool());
    EXPECT_EQ(report.value("refused").toInt(), 0);
    EXPECT_GT(report.value("confirmed").toInt(), 100);
    EXPECT_EQ(rowNamed(report.value("rows").toArray(), "P41").value("outcome").toString(), "confirmed");
    // Address, rate and interface are left alone unless asked for, and the report says so.
    EXPECT_EQ(rowNamed(report.value("rows").toArray(), "P1050").value("outcome").toString(), "skipped");

    // The name may be typed in lower case; the report is searched for it as P1050.
    const CliRun get = cli({"get", "P41", "p1050", "--json"});
    ASSERT_EQ(get.exit, 0) << text(get).toStdString();
    const QJsonArray values = get.json().value("parameters").toArray();
    EXPECT_EQ(rowNamed(values, "P41").value("value").toString(), "300");
    EXPECT_EQ(rowNamed(values, "P1050").value("value").toString(), "1");
    // Status 0 this time: the write brought P41 back from 1234 to 300, so file and drive agree
    // again.
    EXPECT_EQ(cli({"diff", path("drive.par")}).exit, 0);
}

// A refusal gives status 1, keeps its row with the drive's message and does not stop the values
// after it: 350 is still accepted after 99999 was refused. Only storing is held back by it.
TEST_F(Cli, NothingTheDriveRefusesIsLostWithoutAWord)
{
    // A value the drive refuses, and a parameter it does not know.
    const CliRun set = cli({"set", "P41=99999", "P41=350", "P1999=5", "--json"});
    EXPECT_EQ(set.exit, 1) << text(set).toStdString();
    const QJsonArray rows = set.json().value("parameters").toArray();
    // P41 is in the request twice, so the rows are checked by position, one for each argument in
    // the order given. A search by name could not tell the refused 99999 from the accepted 350.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).toObject().value("outcome").toString(), "refused");
    EXPECT_FALSE(rows.at(0).toObject().value("message").toString().isEmpty());
    EXPECT_EQ(rows.at(1).toObject().value("outcome").toString(), "ok");
    EXPECT_EQ(rows.at(2).toObject().value("outcome").toString(), "refused");
    // The refusal is also told on stderr, with the argument as it was typed, although --json puts
    // the full report on stdout.
    EXPECT_TRUE(set.err.contains("P41=99999: ")) << set.err.toStdString();

    // A file with a parameter the drive does not know: compared and written, the row stays in
    // the report with the drive's message instead of vanishing.
    ASSERT_EQ(cli({"read", "--out", path("drive.par")}).exit, 0);
    QFile file(path("drive.par"));
    // The file was read after P41 had become 350, so it agrees with the drive except for the row
    // added here. Whatever is refused or differs below comes from P1999.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Sonderfunktion:P1999=5 [mm]\r\n");
    file.close();
    const CliRun diff = cli({"diff", path("drive.par"), "--json"});
    EXPECT_EQ(diff.exit, 1);
    EXPECT_FALSE(
        rowNamed(diff.json().value("differing").toArray(), "P1999").value("message").toString().isEmpty())
        << text(diff).toStdString();
    const CliRun write = cli({"write", path("drive.par"), "--store", "--json"});
    EXPECT_EQ(write.exit, 1) << text(write).toStdString();
    const QJsonObject unknown = rowNamed(write.json().value("rows").toArray(), "P1999");
    EXPECT_EQ(unknown.value("outcome").toString(), "refused");
    EXPECT_EQ(unknown.value("written").toString(), "5");
    // --store was given and the other rows could be written, yet one refused row is enough to
    // leave the EEPROM alone. The report says false and stderr gives the reason.
    EXPECT_FALSE(write.json().value("stored").toBool()) << "a write with a refusal is not stored";
    EXPECT_TRUE(write.err.contains("not stored")) << write.err.toStdString();
}

// The program in the drive changes from step to step. The first write leaves three lines there,
// the cut write replaces them with one, and that single line is what run and stop act on at the
// end.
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
    // Compared byte by byte, so the CRLF line ends have to come back as they were in the file.
    EXPECT_EQ(out.readAll(), "V=100 E\r\nL1 W=0 E\r\nGT 1\r\n");

    // A file the drive would cut is written up to there only when asked, and said so; the
    // verify compares what went out, and the report names the lines left out.
    writeFile("cut.prg", "V=100 E\r\n\r\nL1 W=0 E\r\nGT 1\r\n");
    const CliRun cut = cli({"program", "write", path("cut.prg"), "--verify", "--allow-truncation", "--json"});
    ASSERT_EQ(cut.exit, 0) << text(cut).toStdString();
    EXPECT_TRUE(cut.json().value("verified").toBool());
    EXPECT_EQ(cut.json().value("truncated").toObject().value("line").toInt(), 2);
    EXPECT_EQ(cut.json().value("truncated").toObject().value("dropped").toInt(), 2);
    EXPECT_TRUE(cut.err.contains("2 lines after it were left out")) << cut.err.toStdString();
    // With a dash for the file name the program arrives on stdout, so it can be compared without a
    // file in between.
    const CliRun reread = cli({"program", "read", "--out", "-"});
    EXPECT_EQ(reread.out, "V=100 E\r\n") << text(reread).toStdString();

    const CliRun run = cli({"program", "run", "--trace"});
    EXPECT_EQ(run.exit, 0) << text(run).toStdString();
    EXPECT_TRUE(run.err.contains(" TX ")) << "--trace shows the traffic in the log's lines";
    const CliRun stop = cli({"program", "stop", "--trace"});
    EXPECT_EQ(stop.exit, 0) << text(stop).toStdString();
    // The log spells a carriage return as a backslash and the letter r. The doubled backslash in
    // the literal stands for those two visible characters, not for the control byte.
    EXPECT_TRUE(stop.err.contains("#1s\\r")) << stop.err.toStdString();
}

// The port is addressed in three ways, by default, by COM number and by device path, and its state
// is then read while the simulator first merely has it open and later holds it.
TEST_F(Cli, RawLineScanAndPorts)
{
    const CliRun send = cli({"send", "#1P41?", "--json"});
    ASSERT_EQ(send.exit, 0) << text(send).toStdString();
    // Only part of the answer is compared, as the field may carry more than the value, such as the
    // echoed command.
    EXPECT_TRUE(send.json().value("answer").toString().contains("P41=300")) << text(send).toStdString();

    const CliRun scan = cli({"scan", "--port", "COM1", "--rate", "19200", "--json"});
    ASSERT_EQ(scan.exit, 0) << text(scan).toStdString();
    const QJsonArray drives = scan.json().value("drives").toArray();
    ASSERT_EQ(drives.size(), 1);
    EXPECT_EQ(drives.at(0).toObject().value("address").toInt(), 1);
    EXPECT_EQ(drives.at(0).toObject().value("rate").toInt(), 19200);
    const QJsonObject tried = scan.json().value("ports").toArray().at(0).toObject();
    EXPECT_EQ(tried.value("outcome").toString(), "drives-found");
    // The line is matched from COM1= to its line feed. Without the line feed a path such as
    // /dev/pts/1 would also match an entry for /dev/pts/12.
    EXPECT_TRUE(portsFile().contains("COM1=" + tried.value("path").toString().toLocal8Bit() + "\n"))
        << text(scan).toStdString();

    // A device path instead of a COM number.
    const QByteArray device = portsFile().split('\n').value(0).mid(5).trimmed();
    const CliRun byPath = cli({"get", "P41", "--port", QString::fromLocal8Bit(device)});
    EXPECT_EQ(byPath.exit, 0) << text(byPath).toStdString();
    EXPECT_TRUE(byPath.out.startsWith("P41=300")) << text(byPath).toStdString();

    // The simulator keeps the terminal open itself: a program that takes no lock, as far as
    // the tool can tell.
    const CliRun ports = cli({"ports", "--json"});
    ASSERT_EQ(ports.exit, 0) << text(ports).toStdString();
    const QJsonObject com1 = ports.json().value("ports").toArray().at(0).toObject();
    EXPECT_EQ(com1.value("name").toString(), "COM1");
    EXPECT_EQ(com1.value("state").toString(), "may-be-in-use") << ports.out.toStdString();
    EXPECT_EQ(com1.value("heldBy").toArray().at(0).toObject().value("program").toString(), "quex-sim");
    EXPECT_TRUE(portsFile().contains(com1.value("path").toString().toLocal8Bit()));
    // The reply has to be awaited: only after "ok" has the simulator taken the port, and a listing
    // started earlier could still see the old state. The same port then changes from
    // "may-be-in-use" to "busy".
    ASSERT_EQ(control("hold on"), "ok\n");
    EXPECT_EQ(
        cli({"ports", "--json"}).json().value("ports").toArray().at(0).toObject().value("state").toString(),
        "busy");
    ASSERT_EQ(control("hold off"), "ok\n");
}

TEST_F(Cli, ListingOpensNoPortAndAScanLeavesThePortAsItFoundIt)
{
    // Another program has set the port to 9600 baud, two stop bits, line editing (a terminal
    // keeps no data bits or parity of its own).
    const QByteArray device = portsFile().split('\n').value(0).mid(5).trimmed();
    // O_NOCTTY keeps the port from becoming the test's controlling terminal, and O_NONBLOCK keeps
    // open from waiting for a carrier. The descriptor stays open over both commands, so the
    // settings of the same terminal are read after each of them.
    const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios set{};
    // The current settings are read first because tcsetattr writes the whole structure; only the
    // fields changed below are to differ.
    ASSERT_EQ(::tcgetattr(fd, &set), 0);
    cfsetispeed(&set, B9600);
    cfsetospeed(&set, B9600);
    set.c_cflag |= CSTOPB;
    set.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &set), 0);
    // The flags are compared with the full mask, since a test for non-zero would pass with just
    // one of ICANON and ECHO left. An ASSERT in here leaves only the lambda, so the test itself
    // goes on with the next command.
    const auto unchanged = [fd](const char* after) {
        termios now{};
        ASSERT_EQ(::tcgetattr(fd, &now), 0);
        EXPECT_EQ(cfgetospeed(&now), B9600) << after;
        EXPECT_TRUE(now.c_cflag & CSTOPB) << after;
        EXPECT_EQ(now.c_lflag & (ICANON | ECHO), tcflag_t(ICANON | ECHO)) << after;
    };
    const CliRun ports = cli({"ports"});
    EXPECT_EQ(ports.exit, 0) << text(ports).toStdString();
    EXPECT_TRUE(ports.out.contains("may-be-in-use")) << ports.out.toStdString();
    unchanged("ports");
    // The drive answers at 19200, so the scan has to leave the 9600 set above to find it. The
    // settings can match afterwards only if the scan puts them back before it ends.
    const CliRun scan = cli({"scan", "--port", "COM1", "--rate", "9600", "--rate", "19200", "--json"});
    EXPECT_EQ(scan.exit, 0) << text(scan).toStdString();
    EXPECT_EQ(scan.json().value("drives").toArray().size(), 1);
    unchanged("scan");
    ::close(fd);
}

// The same folder is used for two commands. Listing ports needs the COM numbers and so has to
// mention the map it passes over; a command that is given a device path does not need them and has
// to stay silent.
TEST_F(Cli, AReadOnlyWorkingFolderSaysWhichPortMapItPassesOver)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to every folder";
    ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
    // The copy comes before the permission is taken away, as nothing can be created in the folder
    // afterwards.
    ASSERT_TRUE(QFile::copy(path("QUEX-Ports.ini"), path("ro/QUEX-Ports.ini")));
    ASSERT_TRUE(QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::ExeOwner));
    // Runs the tool inside the read-only folder, with XDG_CONFIG_HOME pointing into the test's own
    // directory so that the tester's configuration has no influence. Environment and working
    // directory are set before start because they apply only to a process that is yet to be
    // started.
    const auto run = [this](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", path("config"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(path("ro"));
        p.start(QStringLiteral(QUEX_CLI_BIN), args);
        return finish(p);
    };
    const CliRun listed = run({"ports"});
    EXPECT_TRUE(
        listed.err.contains("warning: QUEX-Ports.ini in the working folder is ignored (the working folder"))
        << listed.err.toStdString();
    EXPECT_TRUE(listed.err.contains("is not writable")) << listed.err.toStdString();
    // The first line of the port map is COM1= and the device path. Those 5 characters are skipped:
    // COM1=/dev/pts/3 gives /dev/pts/3.
    const QByteArray device = portsFile().split('\n').value(0).mid(5).trimmed();
    const CliRun byPath = run({"get", "P41", "--port", QString::fromLocal8Bit(device)});
    EXPECT_EQ(byPath.exit, 0) << text(byPath).toStdString();
    EXPECT_FALSE(byPath.err.contains("warning")) << "a device path needs no COM numbers";
    // Without write permission the copied file could not be deleted along with the temporary
    // directory.
    QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Covers what a script relies on: a JSON document even for an error, stdout that carries nothing
// but the requested bytes, and a status that tells a program which ended from one still running.
TEST_F(Cli, ScriptsGetJsonOnEveryPathStdoutFilesAndAProgramsEnd)
{
    // An error is a JSON document too, with the status the shell sees.
    for (const QStringList& args :
         {QStringList{"get", "P41", "--address", "9", "--json"}, QStringList{"--json", "set", "P41=1x"}}) {
        // The two requests fail at different stages, one because address 9 does not answer, the
        // other because 1x is not a number. They also show that --json may stand before or after
        // the command.
        const CliRun r = cli(args);
        const QJsonObject error = r.json().value("error").toObject();
        // No fixed number is expected here: the status in the document has to be the one the
        // process ended with.
        EXPECT_EQ(r.json().value("status").toInt(), r.exit) << text(r).toStdString();
        EXPECT_FALSE(error.value("message").toString().isEmpty()) << text(r).toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }

    // "--out -": the file's bytes on stdout, nothing else there.
    const CliRun read = cli({"read", "--out", "-"});
    ASSERT_EQ(read.exit, 0) << text(read).left(400).toStdString();
    EXPECT_TRUE(read.out.startsWith("QUEX-Parameter; drive=1")) << read.out.left(80).toStdString();
    // The line end belongs to the match, so CRLF must reach stdout unchanged.
    EXPECT_TRUE(read.out.contains(":P41=300 [ U/min]\r\n"));

    // A program that ends by itself, and one that runs on past the time-out.
    writeFile("short.prg", "V=100 E\r\nD=5\r\n");
    ASSERT_EQ(cli({"program", "write", path("short.prg")}).exit, 0);
    // The program has no jump, so it ends after its last line, and the wait returns before its 20
    // seconds are over.
    const CliRun ended = cli({"--json", "program", "run", "--wait", "--timeout", "20"});
    EXPECT_EQ(ended.exit, 0) << text(ended).toStdString();
    EXPECT_TRUE(ended.json().value("ended").toBool()) << ended.out.toStdString();
    writeFile("loop.prg", "L1 D=1\r\nGT 1\r\n");
    ASSERT_EQ(cli({"program", "write", path("loop.prg")}).exit, 0);
    // GT 1 jumps back to L1, so this program never ends by itself and the wait runs into its limit
    // of 1 second.
    const CliRun timedOut = cli({"program", "run", "--wait", "--timeout", "1"});
    EXPECT_EQ(timedOut.exit, 1) << text(timedOut).toStdString();
    EXPECT_TRUE(timedOut.err.contains("still runs after 1 s")) << timedOut.err.toStdString();
    // The time-out ended only the waiting. The drive is still in the loop, so it needs a stop of
    // its own.
    EXPECT_EQ(cli({"program", "stop"}).exit, 0);
}

// The statuses keep the causes apart: 2 for a request or file that cannot be used, 3 for a drive
// that does not answer, 4 for a port that is missing, unsuitable, busy or removed. 1 is left for
// commands that ran but met a refusal, a difference or a time-out.
TEST_F(Cli, ExitStatusSaysWhatWentWrong)
{
    struct Case
    {
        QStringList args;
        int exit;
        const char* says;
    };
    // /dev/null exists and can be opened, so its row shows that the tool checks for a serial port
    // and not just for a file of that name.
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
        EXPECT_TRUE(r.err.contains(c.says)) << c.args.join(' ').toStdString() << "\n"
                                            << text(r).toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << "one clear line: " << r.err.toStdString();
    }
    // Another program holds the port.
    ASSERT_EQ(control("hold on"), "ok\n");
    const CliRun held = cli({"get", "P41"});
    // The same status as for a port that does not exist; only the message tells the two apart.
    EXPECT_EQ(held.exit, 4) << text(held).toStdString();
    EXPECT_TRUE(held.err.contains("busy")) << held.err.toStdString();
}

// The command is started and left running, so that the test can act in the middle of it. The port
// disappears only after the first checked write has been seen in the trace, which makes sure that
// the write had begun.
TEST_F(Cli, AdapterPulledDuringAWriteEndsWithAPortError)
{
    ASSERT_EQ(cli({"read", "--out", path("drive.par")}).exit, 0);
    ASSERT_EQ(control("delay 20"), "ok\n"); // a write long enough to pull the adapter in the middle
    QProcess write;
    start(write, {"write", path("drive.par"), "--trace"});
    QByteArray seen;
    // The stderr text read while waiting is collected in seen. It is put in front of the rest
    // further down, so that the log is whole when it is searched.
    ASSERT_TRUE(waitForErr(write, "TX CheckedWrite", seen)) << seen.toStdString();
    ASSERT_EQ(control("remove"), "ok\n");
    CliRun r = finish(write, 20000);
    r.err.prepend(seen);
    EXPECT_EQ(r.exit, 4) << text(r).toStdString();
    EXPECT_TRUE(r.err.contains("removed")) << r.err.right(300).toStdString();
}

// The write is broken off while the drive is taking lines. The tool then makes the drive refuse
// what it has received, so that the old program stays, and only after that stops the drive. The
// test checks this order in the trace, then the stored image and the program read back.
TEST_F(Cli, CtrlCDuringAProgramWriteLeavesTheDrivesProgramAsItWasAndStopsIt)
{
    writeFile("old.prg", "V=100 E\r\nL1 W=0 E\r\nGT 1\r\n");
    ASSERT_EQ(cli({"program", "write", path("old.prg")}).exit, 0);
    // Taken before the long write and compared as a whole at the end, so any change in the EEPROM
    // shows. The image separates lines with a line feed, unlike the program files.
    const QByteArray before = eeprom();
    ASSERT_TRUE(before.contains("[program 1]\nV=100 E\nL1 W=0 E\nGT 1\n")) << before.toStdString();

    QByteArray program;
    // 200 lines from V=100 to V=299, none of which defines a label. The jump sent after the
    // interruption therefore has no target.
    for (int i = 0; i < 200; ++i)
        program += "V=" + QByteArray::number(100 + i) + " E\r\n";
    writeFile("long.prg", program);
    ASSERT_EQ(control("delay 20"), "ok\n");
    // The signal is sent after 12 of the 200 lines, so the drive is still in program entry when it
    // comes.
    const CliRun r =
        interruptAfter({"program", "write", path("long.prg"), "--json"}, "TX ProgramLine", 12, SIGINT);
    // 130 is 128 plus 2, the number of SIGINT, as shells report a process ended by that signal.
    EXPECT_EQ(r.exit, 130) << text(r).right(600).toStdString();
    const QJsonObject report = r.json();
    EXPECT_TRUE(report.value("interrupted").toBool()) << r.out.toStdString();
    EXPECT_FALSE(report.value("written").toBool());
    EXPECT_TRUE(report.value("drive").toString().contains("keeps the program it held before"))
        << r.out.toStdString();

    // On the line: the lines already taken get a jump to a label none of them defines ("L1"
    // is the old program's, not the new one's), so the drive refuses them at "quit"; the stop
    // goes out only once the drive has left program entry.
    const qsizetype interrupted = r.err.indexOf("interrupted");
    ASSERT_GE(interrupted, 0);
    // The hits are compared as a chain: jump after "interrupted", quit after the jump, the refusal
    // after quit. A text that is not found gives -1 and breaks the chain, so the comparisons prove
    // that the lines are there as well as their order.
    const qsizetype jump = r.err.indexOf("TX ProgramLine 1 #1GT 1\\r", interrupted);
    const qsizetype quit = r.err.indexOf("TX ProgramQuit 1 #1quit\\r", interrupted);
    const qsizetype refused = r.err.indexOf("**label fehlt: L1", quit);
    // Searched from "interrupted" and not from the refusal: a stop sent too early would then be
    // the first hit and fail the comparison below.
    const qsizetype stop = r.err.indexOf("TX Plain 1 #1s\\r", interrupted);
    EXPECT_GT(jump, interrupted) << r.err.right(800).toStdString();
    EXPECT_GT(quit, jump);
    EXPECT_GT(refused, quit);
    EXPECT_GT(stop, refused) << r.err.right(800).toStdString();
    // With 12 such lines before "interrupted" there may be 13 in the whole log.
    EXPECT_LE(r.err.count("TX ProgramLine 1 #1V="),
              r.err.left(interrupted).count("TX ProgramLine 1 #1V=") + 1)
        << "at most the line on its way when Ctrl+C came";

    ASSERT_EQ(control("delay 0"), "ok\n");
    EXPECT_EQ(eeprom(), before) << "the stored program is the old one";
    // The image shows what is stored; reading the program back shows what the drive itself now
    // gives out.
    const CliRun read = cli({"program", "read", "--out", path("after.prg")});
    ASSERT_EQ(read.exit, 0) << text(read).toStdString();
    EXPECT_EQ(readFile("after.prg"), "V=100 E\r\nL1 W=0 E\r\nGT 1\r\n");
}

// The same write is broken off twice, once by each signal. The values in the file were read from
// the drive just before, so the second pass starts from the same state as the first.
TEST_F(Cli, AnInterruptedParameterWriteSaysWhatWentInAndStoresNothing)
{
    ASSERT_EQ(cli({"read", "--out", path("drive.par")}).exit, 0);
    const QByteArray before = eeprom();
    ASSERT_EQ(control("delay 20"), "ok\n");
    struct Case
    {
        int signal;
        int exit;
    };
    // 128 plus the signal number again: SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
        const CliRun r = interruptAfter({"write", path("drive.par"), "--store", "--json"}, "TX CheckedWrite",
                                        10, c.signal);
        EXPECT_EQ(r.exit, c.exit) << text(r).right(600).toStdString();
        const QJsonObject report = r.json();
        EXPECT_TRUE(report.value("interrupted").toBool()) << text(r).right(600).toStdString();
        EXPECT_FALSE(report.value("stored").toBool());
        // The value on its way when the signal came is finished; nothing after it is sent.
        const int sent = static_cast<int>(r.err.count("TX CheckedWrite"));
        // The report is held against the trace: the number it calls written must be the number of
        // writes that went out. The signal comes after the tenth, so this is 10, or 11 when one
        // more was already on its way.
        EXPECT_EQ(report.value("written").toInt(), sent) << text(r).right(600).toStdString();
        EXPECT_GE(sent, 10);
        EXPECT_LE(sent, 11);
        EXPECT_GT(report.value("notSent").toInt(), 100);
        // Each row that is not skipped overwrites the value, so the last of them remains. Skipped
        // rows, such as the address, are left out because they would hide whether the write
        // reached the end of the file.
        QString last; // the outcome of the file's last row that a write sends
        for (const QJsonValue& row : report.value("rows").toArray())
            if (row.toObject().value("outcome").toString() != QLatin1String("skipped"))
                last = row.toObject().value("outcome").toString();
        EXPECT_EQ(last, "not-sent");
        // psave is the command that stores the values in the EEPROM. It must not be in the trace
        // even though --store was given.
        EXPECT_FALSE(r.err.contains("psave")) << "nothing is stored";
        EXPECT_TRUE(r.err.contains("not stored in the EEPROM: the write was interrupted"))
            << r.err.right(400).toStdString();
    }
    ASSERT_EQ(control("delay 0"), "ok\n");
    EXPECT_EQ(eeprom(), before);
}

// A changed address makes the drive deaf to the old one at once, so it has to go last; anything
// sent to address 1 after it would get no answer. Verify, store and the report then have to use
// address 5.
TEST_F(Cli, ANewAddressIsWrittenLastAndTheToolFollowsTheDriveThereToVerifyAndStore)
{
    ASSERT_EQ(cli({"read", "--out", path("drive.par")}).exit, 0);
    QByteArray file = readFile("drive.par");
    // replace leaves the text as it is when it finds nothing, and the test would then write an
    // unchanged file. The line end in the pattern keeps a value such as 12 from matching as 1.
    ASSERT_TRUE(file.contains(":P1050=1\r\n") && file.contains(":P41=300 ["));
    file.replace(":P1050=1\r\n", ":P1050=5\r\n").replace(":P41=300 [", ":P41=444 [");
    writeFile("moved.par", file);

    const CliRun r =
        cli({"write", path("moved.par"), "--include-address", "--verify", "--store", "--json", "--trace"});
    ASSERT_EQ(r.exit, 0) << text(r).right(800).toStdString();
    const QJsonObject report = r.json();
    EXPECT_EQ(report.value("followed").toArray().at(0).toString(), "address 1 -> 5");
    EXPECT_EQ(report.value("address").toInt(), 5);
    EXPECT_EQ(report.value("firmware").toString(), "050612");
    EXPECT_EQ(report.value("file").toString(), path("moved.par"));
    EXPECT_TRUE(report.value("stored").toBool());
    const QJsonObject address = rowNamed(report.value("rows").toArray(), "P1050");
    EXPECT_EQ(address.value("outcome").toString(), "confirmed");
    EXPECT_EQ(address.value("readBack").toString(), "5");
    // The address goes after every other value; the read-back and the store go to the new one.
    const qsizetype moved = r.err.indexOf("TX CheckedWrite 1 #1P1050=5\\r");
    ASSERT_GE(moved, 0) << r.err.right(800).toStdString();
    // No further checked write to address 1 follows the new address, so P41=444 must have gone out
    // before it.
    EXPECT_EQ(r.err.indexOf("TX CheckedWrite 1 #1P", moved + 1), -1);
    EXPECT_GT(r.err.indexOf("#5P1050?\\r", moved), moved);
    EXPECT_GT(r.err.indexOf("#5psave\\r", moved), moved);
    const QByteArray image = eeprom();
    // Line feeds on both sides make this a match of whole lines, so a longer name or value does
    // not count.
    EXPECT_TRUE(image.contains("\nP1050=5\n") && image.contains("\nP41=444\n"))
        << image.left(400).toStdString();
    // A separate process that knows nothing of the move has to name address 5 itself.
    EXPECT_EQ(cli({"get", "P41", "--address", "5"}).out, "P41=444\n");
}

// Bad requests end with status 2 and one line that names the argument, or the file and the line in
// it. As the port is held meanwhile, this status also shows that the check came first.
TEST_F(Cli, ValuesAndFilesAreCheckedBeforeThePortIsOpened)
{
    writeFile("carried.par", "QUEX-Parameter; drive=1\r\nx:P42=60\r\nx:P41=300P1050=7\r\n");
    writeFile("notpar.par", "P41=300\r\n");
    // The literal is split because the hex escape would otherwise take the two zeros as further
    // digits. The file holds the control character 0x1b followed by 00.
    writeFile("control.prg", "V=100 E\r\nV=1\x1b"
                             "00\r\n");
    writeFile("cut.prg", "L1\r\nV=100 W=360\r\nE\r\n\r\nL2\r\nV=200 W=0\r\nE\r\nGT 1\r\n");
    struct Case
    {
        QStringList args;
        QString says;
    };
    const Case cases[] = {
        {{"set", "P42=60", "P41=300P1050=7"},
         "quex-cli: P41=300P1050=7: value \"300P1050=7\" is not a number"},
        {{"set", "P41=12x34"}, "quex-cli: P41=12x34: value"},
        {{"write", path("carried.par")},
         "quex-cli: " + path("carried.par") + ":3: P41: value \"300P1050=7\""},
        {{"write", path("notpar.par")}, "quex-cli: " + path("notpar.par") + ":1: not a parameter file"},
        {{"diff", path("missing.par")}, "quex-cli: " + path("missing.par") + ": no such file"},
        {{"program", "write", path("control.prg")},
         "quex-cli: " + path("control.prg") + ":2: holds a control character"},
        {{"program", "write", path("cut.prg"), "--verify"},
         "quex-cli: " + path("cut.prg")
             + ":4: the line is empty; the drive ends the program there and 4 lines"},
        {{"read", "--out", "/nonexistent/x.par"}, "quex-cli: /nonexistent/x.par: no such folder"},
        {{"program", "read", "--out", dir.path()}, "quex-cli: " + dir.path() + ": is a folder"},
    };
    // Another program holds the port: a command that opened it would end with status 4.
    ASSERT_EQ(control("hold on"), "ok\n");
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exit, 2) << c.args.join(' ').toStdString() << "\n" << text(r).toStdString();
        EXPECT_TRUE(r.err.startsWith(c.says.toUtf8())) << c.args.join(' ').toStdString() << "\n"
                                                       << text(r).toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    ASSERT_EQ(control("hold off"), "ok\n");
    // P42=60 is a good value and stands before the bad one in the set command and in carried.par.
    // It still reads 50, so the whole request is checked before its first value is sent. P1050 is
    // not 7 either.
    const CliRun get = cli({"get", "P41", "P42", "P1050", "--json"});
    ASSERT_EQ(get.exit, 0) << text(get).toStdString();
    const QJsonArray values = get.json().value("parameters").toArray();
    EXPECT_EQ(rowNamed(values, "P41").value("value").toString(), "300");
    EXPECT_EQ(rowNamed(values, "P42").value("value").toString(), "50")
        << "nothing of a refused request was written";
    EXPECT_EQ(rowNamed(values, "P1050").value("value").toString(), "1");
}

// Three drives on an RS485 bus: they answer without echoing the command, one of them at
// another rate.
class CliBus : public Cli
{
protected:
    QStringList drives() const override
    {
        // Each drive is given as address and rate, so 12:38400 is the one at the other rate. The
        // order matters as well: the EEPROM image numbers the drives 1 to 3 in this order, not by
        // address.
        return {"--rs485", "--drive", "1:19200", "--drive", "7:19200", "--drive", "12:38400"};
    }
};

TEST_F(CliBus, EveryCommandReachesEachDriveOnTheBus)
{
    const CliRun scan = cli({"scan", "--port", "COM1", "--rate", "19200", "--rate", "38400", "--json"});
    ASSERT_EQ(scan.exit, 0) << text(scan).toStdString();
    // The search stays at the first rate where drives answer: the two at 19200 baud.
    const QJsonArray found = scan.json().value("drives").toArray();
    // Drive 12 is not in the list although 38400 was asked for, since 19200 comes first and
    // already has answers.
    ASSERT_EQ(found.size(), 2) << scan.out.toStdString();
    EXPECT_EQ(found.at(0).toObject().value("address").toInt(), 1);
    EXPECT_EQ(found.at(1).toObject().value("address").toInt(), 7);
    EXPECT_EQ(found.at(0).toObject().value("interface").toString(), "RS485");

    writeFile("in.prg", "V=100 E\r\nL1 W=0 E\r\nGT 1\r\n");
    struct Drive
    {
        const char* address;
        const char* rate;
        int index; // in the EEPROM image
    };
    for (const Drive d : {Drive{"1", "19200", 1}, Drive{"7", "19200", 2}, Drive{"12", "38400", 3}}) {
        const QStringList at{"--address", d.address, "--rate", d.rate};
        const QString par = path("drive.par");
        const QString prg = path("out.prg");
        // The order is part of the test. P41 is set before the file is read, so diff finds no
        // difference and the later write stores 350; the program has to be written before it can
        // be read back and run.
        const QList<QStringList> commands = {
            {"get", "P1050"},
            {"set", "P41=350"},
            {"read", "--out", par},
            {"diff", par},
            {"write", par, "--verify", "--store"},
            {"program", "write", path("in.prg"), "--verify"},
            {"program", "read", "--out", prg},
            {"program", "run"},
            {"program", "stop"},
        };
        for (const QStringList& command : commands) {
            const CliRun r = cli(command + at);
            EXPECT_EQ(r.exit, 0) << (command + at).join(' ').toStdString() << "\n" << text(r).toStdString();
        }
        // P1050 holds the drive's own address, so the answer shows that the right drive replied
        // and not a neighbour on the bus.
        EXPECT_EQ(cli(QStringList{"get", "P1050"} + at).out, "P1050=" + QByteArray(d.address) + "\n");
        EXPECT_EQ(readFile("out.prg"), "V=100 E\r\nL1 W=0 E\r\nGT 1\r\n") << d.address;
        const QByteArray image = eeprom();
        // All drives share one image, so the search for P41=350 is limited to the text from this
        // drive's heading to the next [program heading. Otherwise the value stored in a drive
        // handled earlier would pass for this one.
        const qsizetype section = image.indexOf("[drive " + QByteArray::number(d.index) + "]");
        const qsizetype next = image.indexOf("[program", section);
        ASSERT_GE(section, 0) << image.toStdString();
        EXPECT_TRUE(image.mid(section, next - section).contains("P41=350"))
            << "stored in drive " << d.address;
    }
    // Told the wrong interface, the tool does not guess: no drive answers it.
    const CliRun wrong = cli({"get", "P41", "--rs232"});
    // Drive 1 is on the bus and answered above, so the interface option alone is the cause. The
    // result is "no drive answers", not a port error.
    EXPECT_EQ(wrong.exit, 3) << text(wrong).toStdString();
    EXPECT_TRUE(wrong.err.contains("RS232")) << wrong.err.toStdString();
}

} // namespace
