/*
 * Turns the words of the command line into a checked request, a text to print, or a usage error.
 * One table of commands steers all of it: the option bits of an entry decide which options the
 * parser accepts, which are read afterwards and which lines the help shows. parseCommandLine()
 * first brings the command to the front, finds its entry, lets QCommandLineParser split the rest,
 * and then checks the values one by one, returning at the first problem. A request is handed over
 * with run set only when every check has passed.
 */
#include "cli/CliRequest.h"

#include "params/ParameterValue.h"

#include <QCommandLineParser>

#include <array>

namespace quexcli {

namespace {

// One bit for each option, so that a command's set is a single mask. Wait and WaitEnd are both
// spelled --wait, the first with a value and the second as a plain flag; a command may carry only
// one of them, since the parser refuses a second option of the same name.
enum Option : unsigned {
    Port = 1u << 0,
    Rate = 1u << 1,
    Address = 1u << 2,
    Out = 1u << 3,
    Json = 1u << 4,
    Trace = 1u << 5,
    Verify = 1u << 6,
    Store = 1u << 7,
    IncludeAddress = 1u << 8,
    Wait = 1u << 9,
    Rs485 = 1u << 10,
    Rs232 = 1u << 11,
    WaitEnd = 1u << 12,
    Timeout = 1u << 13,
    IncludePosition = 1u << 14,
    AllowTruncation = 1u << 15,
    NoSnapshot = 1u << 16,
    AllDrives = 1u << 17,
    HistoryDrive = 1u << 18,
    // every command that talks to one drive
    Line = Port | Rate | Address | Json | Trace | Rs485 | Rs232,
};

// One entry of the command table. A new command needs an entry here, and its option mask then
// brings the parsing and the help along.
struct CommandSpec
{
    // Matched exactly, with one blank between the words of a two-word command such as "program
    // read".
    const char* name;
    // Shown in the help and also as the usage error when the number of arguments is wrong.
    const char* synopsis;
    const char* summary;
    // A mask of Option bits; an option outside it is an error for this command.
    unsigned options;
    // Counts the positional words after the command; options and their values are not included.
    int minArguments;
    int maxArguments; // -1: any number
};

// program is split by its action, so that each has its own options and help.
const std::array<CommandSpec, 17> kCommands{{
    {"ports", "ports [--json]", "List the serial ports: COM number, device, stable name, in use.", Json, 0,
     0},
    {"scan", "scan [--port P]... [--rate R]... [--json]",
     "Search the ports (at most four) at every rate (or the rates given) for drives and their addresses.",
     Port | Rate | Json | Trace, 0, 0},
    {"read", "read [--port P] [--rate R] [--address A] --out FILE.par",
     "Read every parameter of the drive into a parameter file.", Line | Out, 0, 0},
    {"diff", "diff FILE.par [--port P] [--rate R] [--address A] [--json]",
     "Compare a parameter file with the drive; lists the parameters that differ (status 1 if any).", Line, 1,
     1},
    {"write",
     "write FILE.par [--verify] [--store] [--include-address] [--include-position] [--port P] [--rate R] "
     "[--address A] [--no-snapshot]",
     "Write a parameter file into the drive and read every value back. --verify: status 1 when a value\n"
     "  reads back differently. --store: store in the drive's EEPROM after a clean write. Address, rate\n"
     "  and interface (P1050, P1117, P1017) are written only with --include-address, the position (P51)\n"
     "  and the outputs (P1201 ... P1216) only with --include-position. What the drive held is kept in\n"
     "  its history first (see history); when that cannot be done nothing is written.",
     Line | Verify | Store | IncludeAddress | IncludePosition | NoSnapshot, 1, 1},
    {"get", "get NAME... [--port P] [--rate R] [--address A] [--json]",
     "Ask the drive for parameters (P51 ...).", Line, 1, -1},
    {"set", "set NAME=VALUE... [--port P] [--rate R] [--address A] [--json] [--no-snapshot]",
     "Set parameters; a refused value is reported with the drive's message (status 1). What the drive\n"
     "  held is kept in its history first; when that cannot be done nothing is sent.",
     Line | NoSnapshot, 1, -1},
    {"program read", "program read --out FILE.prg [--port P] [--rate R] [--address A]",
     "Read the drive's motion program into a program file.", Line | Out, 0, 0},
    {"program write",
     "program write FILE.prg [--verify] [--allow-truncation] [--port P] [--rate R] [--address A]",
     "Write a program file into the drive. --verify: read it back and compare with the whole file. The\n"
     "  drive ends a program at an empty line or a line that begins with a blank: a file with more after\n"
     "  such a line is refused (status 2) unless --allow-truncation writes it up to there.",
     Line | Verify | AllowTruncation, 1, 1},
    {"program run", "program run [--wait [--timeout S]] [--port P] [--rate R] [--address A]",
     "Start the drive's program. --wait: return when it has ended (for a test station).",
     Line | WaitEnd | Timeout, 0, 0},
    {"program stop", "program stop [--port P] [--rate R] [--address A]",
     "Stop the drive's program and the axis.", Line, 0, 0},
    {"send", "send TEXT [--wait MS] [--port P] [--rate R] [--json]",
     "Send one raw command line (\"#1P51?\") and print what the drive answers until the line is quiet.",
     Port | Rate | Json | Trace | Wait, 1, 1},
    {"history list", "history list [--all | --drive FOLDER] [--port P] [--rate R] [--address A] [--json]",
     "List the snapshots of the drive's parameters kept before every change, newest first, with the\n"
     "  number of values that differ from the snapshot before (\"history\" alone does the same).\n"
     "  --all: every drive seen, no port touched; --drive: one drive's folder.",
     Line | AllDrives | HistoryDrive, 0, 0},
    {"history show", "history show SNAPSHOT [--drive FOLDER] [--json]",
     "Print the parameters of a snapshot: its number in the list (1: the newest; of --drive, else of\n"
     "  the drive on the port), its id as the list prints it, or its file.",
     Line | HistoryDrive, 1, 1},
    {"history diff", "history diff SNAPSHOT [SNAPSHOT] [--drive FOLDER] [--json]",
     "The values that differ between two snapshots, or between a snapshot and the drive now (status 1\n"
     "  if any differ).",
     Line | HistoryDrive, 1, 2},
    {"history restore",
     "history restore SNAPSHOT [--verify] [--store] [--include-address] [--include-position] "
     "[--no-snapshot] [--drive FOLDER]",
     "Write a snapshot back into the drive, as write writes a file: every value read back, the same\n"
     "  report and statuses. A snapshot of what the drive holds is taken first, so a restore can itself\n"
     "  be undone.",
     Line | Verify | Store | IncludeAddress | IncludePosition | NoSnapshot | HistoryDrive, 1, 1},
    {"help", "help [COMMAND]", "Show the help of the tool or of one command.", 0, 0, 2},
}};

// Exact, case-sensitive search. The pointer leads into the static table, so it stays valid for the
// whole run; null means there is no such command.
const CommandSpec* findCommand(const QString& name)
{
    for (const CommandSpec& spec : kCommands)
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

// Collects the help lines of the options in the mask. The order is that of the list below, not
// that of the bits: read, with Line | Out, shows --port, --rate, --address, --out, --rs485,
// --rs232, --json and --trace.
QString optionsHelp(unsigned options)
{
    // Inside this function the type hides the Option mask that is also called Line.
    struct Line
    {
        unsigned option;
        const char* text;
    };
    // An option without an entry here still works but is missing from the help, so a new bit needs
    // its text as well. --wait has two entries, one for each meaning.
    static const Line lines[] = {
        {Port,
         "  --port P           COM number (\"COM3\" or \"3\", numbered as in the window) or a device path;\n"
         "                     default COM1"},
        {Rate, "  --rate R           baud rate (1200 ... 115200); default 19200"},
        {Address, "  --address A        drive address 1 ... 255; default 1"},
        {Out, "  --out FILE         the file to write (\"-\": stdout)"},
        {Verify, "  --verify           read back and compare; a difference gives status 1"},
        {Store, "  --store            store in the drive's EEPROM after a clean write"},
        {IncludeAddress,
         "  --include-address  also write address, baud rate and interface (P1050, P1117, P1017)"},
        {IncludePosition,
         "  --include-position also write the position (P51) and the outputs (P1201 ... P1216)"},
        {AllowTruncation, "  --allow-truncation write a program only up to its first empty or indented line"},
        {NoSnapshot,
         "  --no-snapshot      change the drive without keeping what it held in its history first"},
        {AllDrives, "  --all              every drive in the history"},
        {HistoryDrive,
         "  --drive FOLDER     the drive's folder in the history (as history list --all prints it)"},
        {Rs485, "  --rs485            the drive is on an RS485 bus (answers without the echo)"},
        {Rs232, "  --rs232            the drive is on RS232 (echoes every command); without either the\n"
                "                     drive's first answer decides, else RS485= of QUEX.ini"},
        {Wait, "  --wait MS          quiet time that ends the answer (default 300)"},
        {WaitEnd, "  --wait             return when the drive's program has ended"},
        {Timeout, "  --timeout S        with --wait: give up waiting after S seconds (status 1; the\n"
                  "                     program goes on)"},
        {Json, "  --json             print one JSON document on stdout"},
        {Trace, "  --trace            print the traffic on the line to stderr"},
    };
    QString out;
    for (const Line& line : lines)
        if (options & line.option)
            out += QLatin1String(line.text) + QLatin1Char('\n');
    return out;
}

QString toolHelp()
{
    QString out = QStringLiteral(
        "Usage: quex-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
        "Parameters, programs and commands of QUEX and NQUEX drives without a window.\n\nCommands:\n");
    // Each command with its first sentence below it (the manual page is made from this text).
    for (const CommandSpec& spec : kCommands) {
        const QString summary = QString::fromUtf8(spec.summary);
        const qsizetype end = summary.indexOf(QLatin1Char('.'));
        out += QStringLiteral("  %1\n      %2\n")
                   .arg(QLatin1String(spec.synopsis), end < 0 ? summary : summary.left(end + 1).simplified());
    }
    out += QStringLiteral(
        "\nOptions of every command: --help, and --version alone. Options may come before the command.\n"
        "With --json every outcome is one JSON document on stdout, an error as {\"error\": {...}, "
        "\"status\": N}.\n"
        "Exit status: 0 done, 1 the drive refused or a compare found a difference, 2 command line or file\n"
        "not usable (nothing was sent), 3 no drive answered, 4 port not usable (permission, busy, removed),\n"
        "130 interrupted by Ctrl+C, 143 terminated (SIGTERM); an interrupted write reports what it did.\n"
        "\nExamples:\n"
        "  quex-cli ports\n"
        "  quex-cli scan --json\n"
        "  quex-cli read --port COM1 --address 1 --out drive.par\n"
        "  quex-cli write drive.par --verify --store --json\n"
        "  quex-cli get P41 P1050 --port /dev/ttyUSB0 --rs485 --address 7\n"
        "  quex-cli program write cycle.prg --verify && quex-cli program run --wait --timeout 60\n"
        "  quex-cli history list && quex-cli history diff 1 && quex-cli history restore 1 --verify\n"
        "\nSnapshots are kept in $XDG_DATA_HOME/quex/history (~/.local/share/quex/history), one folder\n"
        "per drive.\n"
        "\nRun \"quex-cli COMMAND --help\" for the options of a command.\n");
    return out;
}

QString commandHelp(const CommandSpec& spec)
{
    // --help has no bit because every command takes it, so its line is fixed in the text. The
    // three texts go in with one arg() call, so a percent sign and digit in one of them would not
    // be taken for a placeholder.
    return QStringLiteral("Usage: quex-cli %1\n%2\n\nOptions:\n%3  --help             show this help\n")
        .arg(QLatin1String(spec.synopsis), QLatin1String(spec.summary), optionsHelp(spec.options));
}

// Result for a command line that cannot be used: the text and the Usage status, with run left as
// it is by default.
ParsedCommandLine usage(const QString& error)
{
    ParsedCommandLine out;
    out.error = error;
    out.exit = ExitCode::Usage;
    return out;
}

// Result for help and version texts; error, exit and run keep their defaults.
ParsedCommandLine printed(const QString& text)
{
    ParsedCommandLine out;
    out.output = text;
    return out;
}

// Accepts a decimal number within low ... high, both included. On failure *value is not touched,
// so a default already in the request survives. With 1 ... 255, "255" passes, while "256", "0x10"
// and an empty text fail.
bool parseInt(const QString& text, int low, int high, int* value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Parameter names as the drive knows them, by the rule that parameter files are checked with.
bool parameterName(const QString& text)
{
    // The rule answers with a description of the problem, so an empty text means that the name is
    // accepted.
    return quex::parameterNameProblem(text).isEmpty();
}

// Checks the positional words of get, set and send and returns the first problem, or an empty
// text. Other commands pass through unchecked here; the number of their words has been checked
// before.
QString checkArguments(const CliRequest& r)
{
    if (r.command == QLatin1String("get")) {
        for (const QString& name : r.arguments)
            if (!parameterName(name))
                return QStringLiteral("not a parameter name: \"%1\" (for example P51)").arg(name);
    } else if (r.command == QLatin1String("set")) {
        for (const QString& pair : r.arguments) {
            // Split at the first equals sign: in "P51=100" eq is 3, the name is "P51" and the
            // value "100". A further equals sign would belong to the value.
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            // The last test refuses an empty value: for "P51=" eq + 1 is 4, which is also the
            // length.
            if (eq < 0 || !parameterName(pair.left(eq)) || eq + 1 == pair.size())
                return QStringLiteral("not NAME=VALUE: \"%1\" (for example P51=100)").arg(pair);
            // Checked before anything is sent: a value with a second command in it would be
            // taken as one.
            if (const QString problem = quex::parameterValueProblem(pair.left(eq), pair.mid(eq + 1));
                !problem.isEmpty())
                return QStringLiteral("%1: %2; nothing was sent").arg(pair, problem);
        }
    } else if (r.command == QLatin1String("send")) {
        const QString& text = r.arguments.value(0);
        if (text.isEmpty())
            return QStringLiteral("nothing to send");
        // Each character has to fit into one byte, and a line end inside the text would make
        // several command lines of it.
        for (QChar c : text)
            if (c.unicode() > 0xff || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                return QStringLiteral("send takes one line of 8-bit text");
    }
    return {};
}

} // namespace

// The short word for a status, as opposed to the sentence from statusText(). Both switches have no
// default, so a compiler that checks enum switches can point out a status added without its text.
QString statusKey(ExitCode code)
{
    switch (code) {
    case ExitCode::Ok: return QStringLiteral("ok");
    case ExitCode::Refused: return QStringLiteral("refused");
    case ExitCode::Usage: return QStringLiteral("usage");
    case ExitCode::NoDrive: return QStringLiteral("no-drive");
    case ExitCode::PortError: return QStringLiteral("port");
    case ExitCode::Interrupted: return QStringLiteral("interrupted");
    case ExitCode::Terminated: return QStringLiteral("terminated");
    }
    // Reached only by a value without a case above; the caller then gets an empty text.
    return {};
}

// The sentence for a status, written for people; a new status needs a case here and in
// statusKey().
QString statusText(ExitCode code)
{
    switch (code) {
    case ExitCode::Ok: return QStringLiteral("done");
    case ExitCode::Refused:
        return QStringLiteral("the drive refused something, or a compare found a difference");
    case ExitCode::Usage: return QStringLiteral("the command line or a file is not usable");
    case ExitCode::NoDrive: return QStringLiteral("no drive answered");
    case ExitCode::PortError: return QStringLiteral("the port cannot be used");
    case ExitCode::Interrupted: return QStringLiteral("interrupted");
    case ExitCode::Terminated: return QStringLiteral("terminated");
    }
    return {};
}

// The rates that --rate accepts. The list is built once and returned by reference. The error text
// for a wrong rate and the help spell the rates out themselves, so a change here has to be made
// there too.
const QList<int>& driveRates()
{
    static const QList<int> rates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return rates;
}

// Expects the program's own name as the first element of arguments, as Qt delivers it. The order
// of the steps matters: the command must be known before the parser can be given its options, and
// --help is answered before missing arguments are complained about.
ParsedCommandLine parseCommandLine(const QStringList& arguments, const QString& version)
{
    // The command (and the program's action) may stand after options: they are moved to the
    // front, the command being the first word that is neither an option nor an option's value.
    QStringList args = arguments.mid(1);
    {
        // Needed because the parser does not exist yet at this point. An option with a value that
        // is missing from this list would have its value taken for the command.
        static const QStringList withValue{QStringLiteral("--port"),    QStringLiteral("--rate"),
                                           QStringLiteral("--address"), QStringLiteral("--out"),
                                           QStringLiteral("--wait"),    QStringLiteral("--timeout"),
                                           QStringLiteral("--drive")};
        qsizetype at = 0;
        // Steps over an option and its value together: for "--port COM3 read", at goes from 0 to 2
        // and stops at "read". The form "--port=COM3" is not in the list and counts as the one
        // word it is. An option at the end without its value can carry at past the end, which the
        // next test catches.
        while (at < args.size() && args.at(at).startsWith(QLatin1Char('-'))
               && args.at(at) != QLatin1String("--help") && args.at(at) != QLatin1String("-h")
               && args.at(at) != QLatin1String("--version"))
            at += withValue.contains(args.at(at)) ? 2 : 1;
        if (at > 0 && at < args.size() && !args.at(at).startsWith(QLatin1Char('-'))) {
            const bool twoWords =
                args.at(at) == QLatin1String("program") || args.at(at) == QLatin1String("history");
            // The second word moves along only when there is one and it is not an option: "--json
            // program read --out a.prg" has at = 1 and words = 2, and becomes "program read --json
            // --out a.prg".
            const qsizetype words =
                twoWords && at + 1 < args.size() && !args.at(at + 1).startsWith(QLatin1Char('-')) ? 2 : 1;
            // Copied before the removal, because the words are gone from args afterwards.
            const QStringList command = args.mid(at, words);
            args.remove(at, words);
            args = command + args;
        }
    }
    if (args.isEmpty())
        return usage(QStringLiteral("no command given; run \"quex-cli --help\""));
    // Refers into args, so args must not be changed from here on.
    const QString& first = args.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return printed(toolHelp());
    // Recognised only as the first word; the parser below is not told of it and would reject it
    // after a command.
    if (first == QLatin1String("--version"))
        return printed(QStringLiteral("quex-cli %1\n").arg(version));
    // Options were given, but the search above found no word that could be the command.
    if (first.startsWith(QLatin1Char('-')))
        return usage(QStringLiteral("no command given: quex-cli [OPTIONS] COMMAND [OPTIONS]"));

    // name becomes the key for the command table, and consumed counts the words that made it up,
    // so that they can be left out of what the parser gets.
    QString name = first;
    qsizetype consumed = 1;
    if (name == QLatin1String("program")) {
        // program alone does nothing, so a missing action is an error; only a help request
        // directly after it is answered, with the help of the whole tool.
        if (args.size() < 2 || args.at(1).startsWith(QLatin1Char('-'))) {
            if (args.size() >= 2
                && (args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h")))
                return printed(toolHelp());
            return usage(QStringLiteral("program needs an action: read, write, run or stop"));
        }
        // The action is not checked here: "program erase" simply finds no entry in the table and
        // is reported as an unknown command.
        name += QLatin1Char(' ') + args.at(1);
        consumed = 2;
    } else if (name == QLatin1String("history")) {
        // The list is what history alone shows.
        static const QStringList actions{QStringLiteral("list"), QStringLiteral("show"),
                                         QStringLiteral("diff"), QStringLiteral("restore")};
        // Compared with a list, unlike the action of program, because a missing action is allowed
        // here and a wrong one gets its own message.
        if (args.size() >= 2 && actions.contains(args.at(1))) {
            name += QLatin1Char(' ') + args.at(1);
            consumed = 2;
        } else if (args.size() >= 2 && !args.at(1).startsWith(QLatin1Char('-'))) {
            // Without this a word such as the 3 in "history 3" would become an argument of list,
            // and the user would see a message about the wrong command.
            return usage(
                QStringLiteral("history takes list, show, diff or restore, not \"%1\"").arg(args.at(1)));
        } else {
            // consumed stays 1, since no second word was used: in "history --json" the option is
            // left for the parser.
            name += QStringLiteral(" list");
        }
    }
    const CommandSpec* spec = findCommand(name);
    if (!spec)
        return usage(QStringLiteral("unknown command \"%1\"; run \"quex-cli --help\"").arg(name));

    QCommandLineParser parser;
    // Lets "-port" mean the same as "--port" instead of being split into the single letters p, o,
    // r and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    const QCommandLineOption port(QStringLiteral("port"), {}, QStringLiteral("P"));
    const QCommandLineOption rate(QStringLiteral("rate"), {}, QStringLiteral("R"));
    const QCommandLineOption address(QStringLiteral("address"), {}, QStringLiteral("A"));
    const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("FILE"));
    const QCommandLineOption wait(QStringLiteral("wait"), {}, QStringLiteral("MS"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption trace(QStringLiteral("trace"));
    const QCommandLineOption verify(QStringLiteral("verify"));
    const QCommandLineOption store(QStringLiteral("store"));
    const QCommandLineOption includeAddress(QStringLiteral("include-address"));
    const QCommandLineOption rs485(QStringLiteral("rs485"));
    const QCommandLineOption rs232(QStringLiteral("rs232"));
    // Shares its name with the option that takes milliseconds; the command's mask decides which of
    // the two the parser is given.
    const QCommandLineOption waitEnd(QStringLiteral("wait"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), {}, QStringLiteral("S"));
    const QCommandLineOption includePosition(QStringLiteral("include-position"));
    const QCommandLineOption allowTruncation(QStringLiteral("allow-truncation"));
    const QCommandLineOption noSnapshot(QStringLiteral("no-snapshot"));
    const QCommandLineOption allDrives(QStringLiteral("all"));
    const QCommandLineOption historyDrive(QStringLiteral("drive"), {}, QStringLiteral("FOLDER"));
    parser.addOption(help);
    // Joins each bit to its option. A new option needs a bit, a pair here and a help line, and
    // also an entry in withValue if it takes a value.
    const std::pair<unsigned, const QCommandLineOption*> known[] = {{Port, &port},
                                                                    {Rate, &rate},
                                                                    {Address, &address},
                                                                    {Out, &out},
                                                                    {Wait, &wait},
                                                                    {Json, &json},
                                                                    {Trace, &trace},
                                                                    {Verify, &verify},
                                                                    {Store, &store},
                                                                    {IncludeAddress, &includeAddress},
                                                                    {Rs485, &rs485},
                                                                    {Rs232, &rs232},
                                                                    {WaitEnd, &waitEnd},
                                                                    {Timeout, &timeout},
                                                                    {IncludePosition, &includePosition},
                                                                    {AllowTruncation, &allowTruncation},
                                                                    {NoSnapshot, &noSnapshot},
                                                                    {AllDrives, &allDrives},
                                                                    {HistoryDrive, &historyDrive}};
    // Options that the command does not have stay unknown to the parser, so "read --verify" fails
    // in parse() with the parser's own message.
    for (const auto& [bit, option] : known)
        if (spec->options & bit)
            parser.addOption(*option);

    // The parser takes the first element for the program's name and skips it, so that name is put
    // back in front.
    QStringList rest{arguments.value(0)};
    rest += args.mid(consumed);
    if (!parser.parse(rest))
        return usage(parser.errorText());
    // Answered before the argument count is checked, so that "write --help" works without a file.
    if (parser.isSet(help))
        return printed(spec->name == QLatin1String("help") ? toolHelp() : commandHelp(*spec));

    CliRequest r;
    // Splits the key again: "program write" gives the command "program" and the action "write",
    // while "get" leaves the action empty.
    r.command = name.section(QLatin1Char(' '), 0, 0);
    r.action = name.section(QLatin1Char(' '), 1, 1);
    r.arguments = parser.positionalArguments();
    if (r.command == QLatin1String("help")) {
        // Joined with a blank to match the names in the table, so "help program write" looks up
        // "program write". No topic at all gives the help of the whole tool.
        const QString topic = r.arguments.join(QLatin1Char(' '));
        const CommandSpec* about = topic.isEmpty() ? nullptr : findCommand(topic);
        if (!topic.isEmpty() && !about)
            return usage(QStringLiteral("unknown command \"%1\"").arg(topic));
        return printed(about ? commandHelp(*about) : toolHelp());
    }
    const int given = static_cast<int>(r.arguments.size());
    // A maximum of -1 switches the upper limit off, as for get; history diff takes one or two
    // words.
    if (given < spec->minArguments || (spec->maxArguments >= 0 && given > spec->maxArguments))
        return usage(QStringLiteral("usage: quex-cli %1").arg(QLatin1String(spec->synopsis)));

    // Only the command's own options are asked for; the others are not defined for it.
    const auto has = [&](unsigned bit, const QCommandLineOption& option) {
        // The bit test also keeps the two meanings of --wait apart: the parser looks options up by
        // name, so without it "program run --wait" would look like the --wait of send and fail for
        // want of milliseconds.
        return (spec->options & bit) && parser.isSet(option);
    };
    const auto values = [&](unsigned bit, const QCommandLineOption& option) {
        // Gives every occurrence in the order typed, which lets a repeated option be noticed; an
        // option the command lacks gives an empty list.
        return (spec->options & bit) ? parser.values(option) : QStringList();
    };
    r.ports = values(Port, port);
    // Only scan takes several ports; for the other commands a second --port is an error rather
    // than a silent choice.
    const int maxPorts = r.command == QLatin1String("scan") ? 4 : 1;
    if (r.ports.size() > maxPorts)
        return usage(maxPorts == 1 ? QStringLiteral("--port is given once")
                                   : QStringLiteral("scan searches at most four ports"));
    // "--port=" passes the parser with an empty value, so it is caught here.
    for (const QString& p : r.ports)
        if (p.isEmpty())
            return usage(QStringLiteral("--port needs a COM number or a device path"));
    for (const QString& text : values(Rate, rate)) {
        int value = 0;
        // The wide range only makes sure of a positive whole number; the list decides. 9600
        // passes, 9601 does not.
        if (!parseInt(text, 1, 10000000, &value) || !driveRates().contains(value))
            return usage(
                QStringLiteral("not a drive's baud rate: \"%1\" (1200, 2400, 4800, 9600, 19200, 38400, "
                               "57600, 115200)")
                    .arg(text));
        // A rate typed twice is kept once, so "--rate 9600 --rate 9600" also gets through the
        // check for a single rate below.
        if (!r.rates.contains(value))
            r.rates << value;
    }
    if (r.rates.size() > 1 && r.command != QLatin1String("scan"))
        return usage(QStringLiteral("--rate is given once"));
    // Without the option the request keeps its default address. If it is repeated, value() returns
    // the last one.
    if (has(Address, address) && !parseInt(parser.value(address), 1, 255, &r.address))
        return usage(QStringLiteral("not a drive address: \"%1\" (1 ... 255)").arg(parser.value(address)));
    // The number goes straight into the request, and only when it is in range; otherwise the
    // default would stay, but the call ends with an error.
    if (has(Wait, wait) && !parseInt(parser.value(wait), 10, 60000, &r.waitMs))
        return usage(QStringLiteral("--wait takes 10 ... 60000 ms"));
    // The first --out counts; value(0) gives an empty text when there is none.
    r.out = values(Out, out).value(0);
    // For a command with this bit the option is required, not optional, and an empty file name
    // counts as missing.
    if ((spec->options & Out) && r.out.isEmpty())
        return usage(QStringLiteral("%1 needs --out FILE").arg(name));
    r.json = has(Json, json);
    // The file's content and the JSON document would be mixed on the same stream.
    if (r.json && r.out == QLatin1String("-"))
        return usage(QStringLiteral("--out - and --json would both write to stdout"));
    r.trace = has(Trace, trace);
    r.verify = has(Verify, verify);
    r.store = has(Store, store);
    r.includeAddress = has(IncludeAddress, includeAddress);
    r.includePosition = has(IncludePosition, includePosition);
    r.allowTruncation = has(AllowTruncation, allowTruncation);
    r.waitForEnd = has(WaitEnd, waitEnd);
    r.noSnapshot = has(NoSnapshot, noSnapshot);
    r.allDrives = has(AllDrives, allDrives);
    r.historyDrive = values(HistoryDrive, historyDrive).value(0);
    // One asks for the whole history and the other for a single folder, so together they have no
    // meaning.
    if (r.allDrives && !r.historyDrive.isEmpty())
        return usage(QStringLiteral("--all and --drive exclude each other"));
    // The value is a folder's name and not a path; a slash or ".." would lead to some other place.
    if (r.historyDrive.contains(QLatin1Char('/')) || r.historyDrive == QLatin1String(".."))
        return usage(QStringLiteral("--drive takes a folder's name as history list --all prints it"));
    // A time limit means something only while waiting for the program to end, so it is refused
    // without --wait. The upper limit is one day in seconds.
    if (has(Timeout, timeout)) {
        if (!r.waitForEnd)
            return usage(QStringLiteral("--timeout goes with --wait"));
        if (!parseInt(parser.value(timeout), 1, 86400, &r.timeoutS))
            return usage(QStringLiteral("--timeout takes 1 ... 86400 seconds"));
    }
    if (has(Rs485, rs485) && has(Rs232, rs232))
        return usage(QStringLiteral("--rs485 and --rs232 exclude each other"));
    // With neither option lineInterface keeps the default of the request.
    if (has(Rs485, rs485))
        r.lineInterface = LineInterface::Rs485;
    else if (has(Rs232, rs232))
        r.lineInterface = LineInterface::Rs232;
    // Comes last, so that a wrong option is reported before a wrong name or value. After it
    // nothing can fail any more.
    if (const QString problem = checkArguments(r); !problem.isEmpty())
        return usage(problem);

    ParsedCommandLine parsed;
    // The one place where run is set, so a caller can tell a request to carry out from a text or
    // an error.
    parsed.run = true;
    parsed.request = r;
    return parsed;
}

} // namespace quexcli
