#pragma once
// The command line of quex-cli turned into one request: the command, its arguments and its
// options, or why the command line is not usable (exit status 2). No drive, port or file is
// touched here, so every command line can be checked on its own.

#include <QList>
#include <QString>
#include <QStringList>

namespace quexcli {

/// The tool's exit status; scripts test it.
enum class ExitCode {
    Ok = 0,
    Refused = 1, // the drive refused something, or a verify or compare found a difference
    Usage = 2, // the command line or a file is not usable
    NoDrive = 3, // no drive answered
    PortError = 4, // the port cannot be used: no permission, busy, removed
    Interrupted = 130, // Ctrl+C, as shells count it (128 + SIGINT)
    Terminated = 143, // a termination request (128 + SIGTERM)
};

/// How the drive is wired: RS232 to one drive (it echoes every command) or an RS485 bus (it
/// answers without the echo).
enum class LineInterface {
    Auto,
    Rs232,
    Rs485
};

struct CliRequest
{
    QString command; // ports, scan, read, diff, write, get, set, program, send, history
    QString action; // program: read, write, run, stop; history: list, show, diff, restore
    QStringList arguments; // what follows the command (and the action)
    QStringList ports; // --port, as given ("COM3", "3" or a device path)
    QList<int> rates; // --rate; empty: 19200 (scan: every rate)
    int address = 1; // --address
    QString out; // --out
    int waitMs = 300; // send: quiet time that ends the answer
    bool json = false;
    bool trace = false;
    bool verify = false;
    bool store = false;
    bool includeAddress = false;
    bool includePosition = false; // write: the position and the outputs too
    bool allowTruncation = false; // program write: up to the first empty or indented line
    LineInterface lineInterface = LineInterface::Auto; // --rs232, --rs485
    bool waitForEnd = false; // program run --wait: until the drive's program has ended
    int timeoutS = 0; // program run --timeout; 0: no limit
    bool noSnapshot = false; // write, set, history restore: change without a snapshot first
    bool allDrives = false; // history list --all: every drive seen, no port touched
    QString historyDrive; // history --drive: the folder of a drive in the history

    int rate() const { return rates.isEmpty() ? 19200 : rates.first(); }
    QString port() const { return ports.isEmpty() ? QStringLiteral("COM1") : ports.first(); }
};

/// What the command line asks for: a request to run, or text to print and an exit status
/// (help and version go to stdout with status 0, errors to stderr with status 2).
struct ParsedCommandLine
{
    bool run = false;
    CliRequest request;
    QString output; // help or version text (stdout)
    QString error; // one line for stderr
    ExitCode exit = ExitCode::Ok;
};

/// arguments: the whole command line, the program's name first.
ParsedCommandLine parseCommandLine(const QStringList& arguments, const QString& version);

/// The exit status as a word for JSON ("no-drive") and as a phrase for people.
QString statusKey(ExitCode code);
QString statusText(ExitCode code);

/// The rates a drive can run at.
const QList<int>& driveRates();

} // namespace quexcli
