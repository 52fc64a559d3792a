// The command line of quex-cli: what runs, what is refused with status 2, and what only prints.

#include "cli/CliRequest.h"

#include <gtest/gtest.h>

using quexcli::ExitCode;
using quexcli::parseCommandLine;

namespace {

// One command line and what must come of it. The text is only a fragment, so a message can be
// reworded around it without breaking the row.
struct Case
{
    const char* line;
    ExitCode exit; // for lines that do not run
    const char* says; // part of the error or of the printed text
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be shown as the raw bytes of the struct, which are mere pointers.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

// The program's name goes first, as in argv. Empty parts are dropped, so "" leaves the name alone
// and tests a call without arguments. Only blanks separate: a line break stays inside its
// argument, which the "P4\n=300" row relies on, and no argument can hold a blank.
QStringList split(const char* line)
{
    return QStringList{QStringLiteral("quex-cli")}
           + QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Holds no state; it only carries the Case into the test body.
class Refused : public ::testing::TestWithParam<Case>
{};

TEST_P(Refused, GivesItsStatusAndSaysWhy)
{
    const Case& c = GetParam();
    // The version is handed in, so the --version row can expect "quex-cli 9.9" whatever the real
    // program's version is.
    const quexcli::ParsedCommandLine parsed = parseCommandLine(split(c.line), QStringLiteral("9.9"));
    EXPECT_FALSE(parsed.run) << c.line;
    EXPECT_EQ(parsed.exit, c.exit) << c.line;
    // A refusal fills the error and help or version the output; the error is preferred, so one
    // check serves both kinds of row.
    const QString said = parsed.error.isEmpty() ? parsed.output : parsed.error;
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << c.line << ": " << said.toStdString();
}

// Several rows probe a border. Addresses 0 and 256 lie just outside the range, and 1x must not be
// read as 1. In "--port COM1" the second word is the option's value, so the command is still
// missing. "read --out - --json" would put two outputs on stdout. A single bad assignment refuses
// the whole set, even when a good one stands before it.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Refused,
    ::testing::Values(
        Case{"", ExitCode::Usage, "no command"}, Case{"frobnicate", ExitCode::Usage, "unknown command"},
        Case{"--port COM1 read", ExitCode::Usage, "--out"},
        Case{"--port COM1", ExitCode::Usage, "no command"},
        Case{"program run --timeout 5", ExitCode::Usage, "with --wait"},
        Case{"program run --wait --timeout 0", ExitCode::Usage, "--timeout"},
        Case{"read --out - --json", ExitCode::Usage, "stdout"},
        Case{"read --out a.par --bogus", ExitCode::Usage, "bogus"}, Case{"read", ExitCode::Usage, "--out"},
        Case{"read --out a.par --rate 12345", ExitCode::Usage, "baud rate"},
        Case{"read --out a.par --rate 9600 --rate 19200", ExitCode::Usage, "once"},
        Case{"get P51 --address 0", ExitCode::Usage, "drive address"},
        Case{"get P51 --address 256", ExitCode::Usage, "drive address"},
        Case{"get P51 --address 1x", ExitCode::Usage, "drive address"}, Case{"get", ExitCode::Usage, "usage"},
        Case{"get speed", ExitCode::Usage, "parameter name"}, Case{"set P51", ExitCode::Usage, "NAME=VALUE"},
        Case{"set P51=", ExitCode::Usage, "NAME=VALUE"}, Case{"set P51=1#2", ExitCode::Usage, "not a number"},
        // A value that carries a second command is never sent, nor are the others.
        Case{"set P42=1 P41=300P1050=7", ExitCode::Usage, "P41=300P1050=7: value"},
        Case{"set P41=12x34", ExitCode::Usage, "nothing was sent"},
        // A line break after the name would end the command on the line.
        Case{"set P4\n=300", ExitCode::Usage, "NAME=VALUE"},
        Case{"get P41\n", ExitCode::Usage, "parameter name"},
        Case{"get P41 --rs485 --rs232", ExitCode::Usage, "exclude"}, Case{"write", ExitCode::Usage, "usage"},
        Case{"diff a.par b.par", ExitCode::Usage, "usage"},
        Case{"write a.par --out x", ExitCode::Usage, "out"}, Case{"program", ExitCode::Usage, "action"},
        Case{"program erase", ExitCode::Usage, "unknown"}, Case{"program read", ExitCode::Usage, "--out"},
        Case{"scan --port 1 --port 2 --port 3 --port 4 --port 5", ExitCode::Usage, "four"},
        Case{"send", ExitCode::Usage, "usage"}, Case{"send #1P51? --wait 5", ExitCode::Usage, "--wait"},
        Case{"ports --port COM1", ExitCode::Usage, "port"},
        Case{"history undo", ExitCode::Usage, "list, show, diff or restore"},
        Case{"history list --all --drive COM1-address-1", ExitCode::Usage, "exclude"},
        Case{"history show 1 --drive ../etc", ExitCode::Usage, "folder"},
        Case{"history diff 1 2 3", ExitCode::Usage, "usage"},
        Case{"history restore", ExitCode::Usage, "usage"},
        Case{"get P41 --no-snapshot", ExitCode::Usage, "no-snapshot"},
        // Help and version print and succeed.
        Case{"--help", ExitCode::Ok, "Exit status"}, Case{"--version", ExitCode::Ok, "quex-cli 9.9"},
        Case{"write --help", ExitCode::Ok, "--include-address"},
        Case{"program write --help", ExitCode::Ok, "--verify"}, Case{"help scan", ExitCode::Ok, "--rate R"}));

TEST(CliRequest, TakesTheCommandItsArgumentsAndOptionsAnywhereAfterIt)
{
    // The file name stands between two options on purpose: it has to end up as the only argument,
    // with neither the command nor an option's value beside it.
    const auto parsed = parseCommandLine(
        split("write --port /dev/ttyUSB0 set.par --rate 115200 --address 12 --verify --store --json"), {});
    // Stops here on a refusal, because the fields checked below mean something only for a line
    // that runs.
    ASSERT_TRUE(parsed.run) << parsed.error.toStdString();
    const quexcli::CliRequest& r = parsed.request;
    EXPECT_EQ(r.command, "write");
    EXPECT_EQ(r.arguments, QStringList{"set.par"});
    EXPECT_EQ(r.port(), "/dev/ttyUSB0");
    EXPECT_EQ(r.rate(), 115200);
    EXPECT_EQ(r.address, 12);
    EXPECT_TRUE(r.verify && r.store && r.json);
    EXPECT_FALSE(r.includeAddress || r.trace);
    // Neither --rs485 nor --rs232 was given, so the choice is left open for chooseRs485 to settle
    // later.
    EXPECT_EQ(r.lineInterface, quexcli::LineInterface::Auto);
    EXPECT_EQ(parseCommandLine(split("get P41 --rs485"), {}).request.lineInterface,
              quexcli::LineInterface::Rs485);
    EXPECT_EQ(parseCommandLine(split("program stop --rs232"), {}).request.lineInterface,
              quexcli::LineInterface::Rs232);

    const auto program = parseCommandLine(split("program read --out p.prg"), {});
    ASSERT_TRUE(program.run);
    EXPECT_EQ(program.request.command, "program");
    // The second word moves into action.
    EXPECT_EQ(program.request.action, "read");
    EXPECT_EQ(program.request.out, "p.prg");
    // Defaults: COM1, 19200 baud, drive 1.
    EXPECT_EQ(program.request.port(), "COM1");
    EXPECT_EQ(program.request.rate(), 19200);
    EXPECT_EQ(program.request.address, 1);

    // Options before the command, as scripts build command lines.
    const auto before =
        parseCommandLine(split("--json --port COM3 --address 7 program run --wait --timeout 30"), {});
    ASSERT_TRUE(before.run) << before.error.toStdString();
    // COM3 and 7 are consumed as option values, which makes "program" the first free word and
    // "run" the second. Taking the first word without a dash would make COM3 the command.
    EXPECT_EQ(before.request.command, "program");
    EXPECT_EQ(before.request.action, "run");
    EXPECT_EQ(before.request.port(), "COM3");
    EXPECT_EQ(before.request.address, 7);
    EXPECT_TRUE(before.request.json && before.request.waitForEnd);
    // --timeout is accepted here because --wait is present; without it the same option is refused.
    EXPECT_EQ(before.request.timeoutS, 30);

    // "history" alone lists; its action and options anywhere, like program's.
    const auto history = parseCommandLine(split("--address 7 history --json"), {});
    ASSERT_TRUE(history.run) << history.error.toStdString();
    EXPECT_EQ(history.request.command, "history");
    // The missing action is filled in as "list", whereas "program" without one is refused.
    EXPECT_EQ(history.request.action, "list");
    EXPECT_EQ(history.request.address, 7);
    const auto restore =
        parseCommandLine(split("--drive COM1-address-1 history restore 2 --no-snapshot"), {});
    ASSERT_TRUE(restore.run) << restore.error.toStdString();
    EXPECT_EQ(restore.request.action, "restore");
    // Only what follows the action remains as an argument, and it is kept as text.
    EXPECT_EQ(restore.request.arguments, QStringList{"2"});
    EXPECT_EQ(restore.request.historyDrive, "COM1-address-1");
    // The option is tied to the command: "get" with --no-snapshot is refused.
    EXPECT_TRUE(restore.request.noSnapshot);
    // Passes because no --drive is given; the two exclude each other.
    EXPECT_TRUE(parseCommandLine(split("history list --all"), {}).request.allDrives);

    const auto scan =
        parseCommandLine(split("scan --port COM1 --port COM3 --rate 9600 --rate 9600 --rate 57600"), {});
    ASSERT_TRUE(scan.run);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(scan.request.ports, (QStringList{"COM1", "COM3"}));
    // For scan, --rate may be repeated, and a duplicate is dropped: 9600, 9600, 57600 becomes
    // 9600, 57600 in the order given. For read, a second --rate is an error.
    EXPECT_EQ(scan.request.rates, (QList<int>{9600, 57600}));
}

} // namespace
