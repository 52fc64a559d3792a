#pragma once
// Runs one request of quex-cli on the event loop: opens the port, connects, does the work and
// reports through finished() with the exit status. Data goes to out (a table, or one JSON
// document with --json); messages, progress and the traffic go to err.

#include "cli/CliRequest.h"
#include "cli/DriveSession.h"
#include "cli/LinkSettingWrite.h"
#include "cli/ProcessSignals.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>

namespace quexcli {

class CommandRunner
{
public:
    CommandRunner(quex::Clock& clock, QTextStream& out, QTextStream& err, bool progressOnErr);
    ~CommandRunner();

    /// Starts the request; finished runs once, on the event loop, when it is over.
    void start(const CliRequest& request, std::function<void(ExitCode)> finished);
    /// Ctrl+C (status 130) or a termination request (143): stops the axis and the drive's
    /// program when the request may have moved it; a program write leaves the drive's old
    /// program in place; a parameter write ends after the value on the wire and reports what
    /// was written and what not. A second request ends at once.
    void interrupt(InterruptKind kind);

private:
    void finish(ExitCode code);
    /// Opens the request's port and connects to its drive, then runs then().
    void connectThen(std::function<void()> then);
    void fail(ExitCode code, const QString& message);
    void printJson(const QJsonObject& object);
    void progress(const QString& text);

    void runPorts();
    void runScan();
    void runRead();
    void saveReadTable();
    bool openParameterFile();
    void runDiff();
    void runWrite(const QString& path);
    /// Keeps what the drive holds in its history before a change, then runs then(); without a
    /// snapshot (and without --no-snapshot) the request ends and nothing is changed.
    void snapshotThen(const QString& reason, std::function<void()> then);
    /// The history commands.
    void runHistory();
    void listHistory(const QStringList& drives);
    /// Finds the request's snapshot spec; numbers count in the --drive folder, else in the
    /// folder of the drive on the port (then asked for its serial number first).
    void resolveSnapshots(const std::function<void(const QList<quex::Snapshot>&)>& then);
    /// Asks the connected drive what tells it apart, then runs then() with its folder.
    void identifyDrive(std::function<void(const QString& folder)> then);
    void showSnapshot(const quex::Snapshot& snapshot);
    void diffSnapshots(const quex::Snapshot& from, const QList<quex::ParameterFileRow>& to,
                       const QString& toName);
    static QJsonObject snapshotJson(const quex::Snapshot& s);
    void writeLinkRows(const quex::WriteReport& first);
    void reportWrite(const QList<quex::ReportRow>& rows);
    /// The status a request ends with: the interrupt's own once one came.
    ExitCode endCode(ExitCode code) const { return interrupted_ ? interruptCode_ : code; }
    /// Where the request's drive is and what it is: port, device, rate, address, interface,
    /// firmware code and the request's file, for the reports.
    QJsonObject sessionFacts() const;
    /// Where --out is written: its path, or for "-" a file that passOutputOn copies to stdout.
    QString outputPath();
    void passOutputOn();
    /// What an interrupted program write left in the drive, for the report.
    QString programLeftInDrive() const;
    void storeAfterWrite();
    void runGet();
    void runSet();
    void runProgramRead();
    void runProgramWrite();
    void runProgramCommand(bool run);
    /// Asks every little while whether the drive's program still runs; deadline 0: no limit.
    void waitForProgramEnd(qint64 deadline);
    void runSend();
    void checkSendAnswer();
    /// Waits until the program's transfer has settled, then calls done.
    void whenProgramSettled(std::function<void()> done, int quietChecks = 0);

    quex::Clock& clock_;
    QTextStream& out_;
    QTextStream& err_;
    bool progressOnErr_;
    CliRequest request_;
    std::unique_ptr<DriveSession> session_;
    std::function<void(ExitCode)> finished_;
    bool done_ = false;
    bool mayMove_ = false; // a program run or write went out: Ctrl+C stops the drive
    QStringList driveMessages_; // what the drive refused a program line with
    QList<quex::ReportRow> report_; // the rows of a parameter write so far
    std::unique_ptr<LinkSettingWrite> linkWrite_;
    QStringList followed_;
    std::unique_ptr<QTemporaryDir> stdoutDir_; // how the tool followed the drive to its new address
    bool stored_ = false;
    QJsonValue snapshot_; // the snapshot kept before the change (null: none was asked for)
    QString writePath_; // the file a write or restore writes
    bool interrupted_ = false;
    bool jsonPrinted_ = false; // the one JSON document of a --json run is out
    QString lastError_;
    ExitCode interruptCode_ = ExitCode::Interrupted;
    QStringList programLines_; // the program file's lines, for a write that is interrupted
    int entryStopped_ = -1; // -1: no interrupt ended program entry; 0: none had begun; 1: it had
    bool programRefusedAtQuit_ = false; // the drive refused the cut-off program and kept its own
    QByteArray sentLine_; // send: the line as it went out
    QByteArray answer_; // send: what came back
    qint64 lastByteAt_ = 0;
};

} // namespace quexcli
