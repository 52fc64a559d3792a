#pragma once
// One drive on one port, spoken to with the program's own link and feature logic, without
// windows: the real serial port, the drive link, the parameter read, file, write, compare and
// the motion program's transfer and trace. A command opens the port, connects to the drive
// with the same connection sequence as the window, does its work and ends the event loop
// with an exit status.

#include "base/Clock.h"
#include "base/Textliste.h"
#include "cli/CliRequest.h"
#include "cli/ScriptViews.h"
#include "link/DriveLink.h"
#include "link/TSerialLinkPort.h"
#include "params/ParCatalogue.h"
#include "params/ParameterBatch.h"
#include "params/ParameterCompare.h"
#include "params/ParameterFile.h"
#include "params/ParameterGrid.h"
#include "params/ParameterHistory.h"
#include "params/ParameterRead.h"
#include "params/ParameterWrite.h"
#include "params/SnapshotBeforeChange.h"
#include "params/TableViews.h"
#include "program/LinesDocument.h"
#include "program/ProgramCore.h"
#include "serial/TSerial.h"

#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

namespace quexcli {

/// Where the tool finds the texts of the parameters and of its messages.
QString dataDirectory();

class DriveSession
{
public:
    using Finished = std::function<void(ExitCode)>;

    DriveSession(quex::Clock& clock, QTextStream& err, bool english);
    ~DriveSession();
    DriveSession(const DriveSession&) = delete;
    DriveSession& operator=(const DriveSession&) = delete;

    /// Resolves the port ("COM3", "3" or a device node) to its COM number; 0 and a message on
    /// err when there is none.
    int resolvePort(const QString& given);
    /// Opens the port at rate; false (and a message on err) when it cannot be used.
    bool open(int number, int rate);
    /// Connects to the drive at address as the window connects to the drive it remembers,
    /// then runs done(Ok), or done(NoDrive) when the drive does not answer. The line is RS232
    /// or RS485 as given, else as the drive's answer to its address shows (LineInterfaceChoice).
    void connect(int address, LineInterface given, Finished done);
    /// Whether the connection took the line as an RS485 bus.
    bool rs485() const { return rs485_; }
    /// The traffic goes to err in the traffic log's lines.
    void traceTraffic();
    /// The search over ports (COM numbers, at most four) and rates (empty: every rate).
    void search(const QList<int>& ports, const QList<int>& rates, std::function<void()> done);
    void close();

    quex::LinkContext& ctx() { return link_.context(); }
    quex::DriveLink& link() { return link_; }
    quex::TSerialLinkPort& port() { return port_; }
    quex::ParCatalogue& catalogue() { return catalogue_; }
    quex::ParameterGrid& grid() { return grid_; }
    quex::ParameterRead& read() { return read_; }
    quex::ParameterBatch& batch() { return batch_; }
    quex::ParameterCompare& compare() { return compare_; }
    quex::ParameterFile& file() { return file_; }
    quex::ParameterWrite& write() { return write_; }
    quex::ParameterHistory& history() { return history_; }
    quex::SnapshotBeforeChange& snapshots() { return snapshots_; }
    quex::LinesDocument& document() { return document_; }
    quex::ProgramCore& program() { return program_; }
    ScriptLinkView& linkView() { return linkView_; }
    ScriptParamsView& paramsView() { return paramsView_; }
    ScriptProgramScreen& programScreen() { return programScreen_; }
    bool english() const { return texts_.Sprachindex() == 2; }
    QTextStream& err() { return err_; }
    /// One line on err, "quex-cli: " and message; kept as the last thing said.
    void say(const QString& message);
    const QString& lastMessage() const { return lastMessage_; }

    /// Runs fn once, ms from now, unless the session is gone by then.
    void after(int ms, std::function<void()> fn);

private:
    void startConnection(int address, bool rs485, Finished done);
    void awaitConnection(Finished done, qint64 deadline);
    /// Sends the address alone past the queue and hands on whether the drive answered it
    /// without the echo (nullopt: no answer in time).
    void probeInterface(int address, std::function<void(std::optional<bool>)> done);
    void checkProbe();

    quex::Clock& clock_;
    QTextStream& err_;
    quex::Textliste texts_;
    std::unique_ptr<quex::TSerial> serial_;
    quex::TSerialLinkPort port_;
    ScriptLinkView linkView_;
    quex::LinkSettings settings_;
    quex::DriveLink link_;
    quex::ParCatalogue catalogue_;
    quex::ParameterGrid grid_;
    ScriptParamsView paramsView_;
    quex::TableViews views_;
    quex::ParameterRead read_;
    quex::ParameterHistory history_;
    quex::SnapshotBeforeChange snapshots_;
    quex::ParameterBatch batch_;
    quex::ParameterCompare compare_;
    quex::ParameterFile file_;
    quex::ParameterWrite write_;
    quex::LinesDocument document_;
    ScriptProgramScreen programScreen_;
    quex::ProgramCore program_;
    int rate_ = 19200;
    bool rs485_ = false;
    QString lastMessage_;
    struct Probe
    {
        QByteArray received;
        int watch = 0;
        qint64 deadline = 0;
        std::function<void(std::optional<bool>)> done;
    };
    std::unique_ptr<Probe> probe_;
    QObject scope_; // ends the pending one-shots and subscriptions with the session
};

} // namespace quexcli
