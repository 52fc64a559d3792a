#pragma once
// What the line is doing and what the drives are known to be in, as one state that the link
// owns. Features enter and leave a mode through these methods and never keep a copy in a flag
// of their own: the stop lane, the reconnect, the watchdog and the dispatcher consult this one
// state, so that a stop pressed in any mode knows what the drive would make of it.

#include <QByteArray>
#include <QByteArrayList>

namespace quex {

/// What the line is doing; exactly one at a time.
enum class LineMode {
    Normal, // commands through the queue, replies completed by their kind
    Scan, // the search probes ports and rates; it reads every chunk itself
    AddressQuery, // the search asks the bus for its addresses and ends
    MasterRelay, // another master speaks to the drives; the program only relays
};

/// What the selected drive is known to be in, as far as the program can tell from what it
/// sent and what the drive answered.
enum class DriveMode {
    Normal,
    ProgramEntry, // it takes every line as a program line until "quit", a stop included
};

class LinkMode
{
public:
    LineMode line() const { return line_; }
    bool normal() const { return line_ == LineMode::Normal; }
    bool masterRelay() const { return line_ == LineMode::MasterRelay; }

    void enterNormal() { line_ = LineMode::Normal; }
    void enterScan() { line_ = LineMode::Scan; }
    void enterAddressQuery() { line_ = LineMode::AddressQuery; }
    void enterMasterRelay() { line_ = LineMode::MasterRelay; }
    /// Master mode ends: the line is the program's again.
    void leaveMasterRelay()
    {
        if (line_ == LineMode::MasterRelay)
            line_ = LineMode::Normal;
    }

    /// The terminal window is open: what the drive sends is echoed there, and the poll stays off.
    bool terminalOpen() const { return terminalOpen_; }
    void openTerminal() { terminalOpen_ = true; }
    void closeTerminal() { terminalOpen_ = false; }

    /// The drive runs its program in trace mode ("TRON"): one line per step.
    bool tracing() const { return tracing_; }
    void enterTrace() { tracing_ = true; }
    void leaveTrace() { tracing_ = false; }

    bool driveInProgramEntry() const { return drive_ == DriveMode::ProgramEntry; }
    /// "new" went out to address: from now on that drive stores every line it is sent.
    void driveEntersProgramEntry(QByteArrayView address)
    {
        drive_ = DriveMode::ProgramEntry;
        programEntryAddress_ = address.toByteArray();
        programLines_ = 0;
    }
    /// "quit" was answered (taken or refused), or the drive was found out of program entry.
    void driveLeftProgramEntry() { drive_ = DriveMode::Normal; }
    /// The drive in program entry; empty when none is.
    QByteArray programEntryAddress() const
    {
        return driveInProgramEntry() ? programEntryAddress_ : QByteArray();
    }

    // Motion: the drives the program set moving and has not seen a stop go to since.
    /// A command that moves the axis went out to address ("*": every drive on the line).
    void motionSent(QByteArrayView address);
    /// A stop went out to address ("*": every drive).
    void stopSent(QByteArrayView address);
    /// The addresses to stop, oldest first; empty when nothing was set moving.
    const QByteArrayList& moving() const { return moving_; }

    /// A stop could not be written (the port was closed), or the drive stopped answering
    /// before it confirmed one: the stop is owed to these drives and goes out first whenever
    /// the line is back, until a drive answers it.
    void owe(const QByteArrayList& addresses);
    const QByteArrayList& owed() const { return owed_; }
    /// The drive at address answered a stop: it owes nothing more.
    void stopAnswered(QByteArrayView address) { owed_.removeAll(address.toByteArray()); }

    /// Program lines that went out since the drive entered program entry ("new" not counted):
    /// what it holds when "quit" ends the entry now.
    int programLinesSent() const { return programLines_; }
    void programLineSent() { ++programLines_; }

    /// Back to the start (the window's reset). What the drives are in is kept, and so are
    /// owed stops: the drives may still be moving, or still taking a program.
    void reset()
    {
        line_ = LineMode::Normal;
        terminalOpen_ = false;
    }

private:
    LineMode line_ = LineMode::Normal;
    DriveMode drive_ = DriveMode::Normal;
    QByteArray programEntryAddress_;
    int programLines_ = 0;
    bool terminalOpen_ = false;
    bool tracing_ = false;
    QByteArrayList moving_;
    QByteArrayList owed_;
};

} // namespace quex
