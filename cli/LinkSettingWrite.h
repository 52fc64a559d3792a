#pragma once
// Writing the parameters that decide how the drive is reached: its interface (P1017), its
// rate choice (P1117) and its address (P1050). Once one of them is written the drive may
// answer only under the new setting, so they go after every other parameter, one at a time,
// the address last; the tool follows the drive to its new address and interface and reads
// every value back there, so that the store that follows reaches the drive where it now is.

#include "params/WriteReport.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

namespace quexcli {

class DriveSession;

class LinkSettingWrite
{
public:
    struct Result
    {
        QList<quex::ReportRow> rows; // one per link setting of the file, in the order written
        QStringList followed; // what the tool changed to keep reaching the drive
    };
    using Done = std::function<void(const Result&)>;

    explicit LinkSettingWrite(DriveSession& session) : s_(session) {}

    /// Writes rows (link settings only) in the order interface, rate, address; done runs once
    /// all are through, or once one of them is not confirmed (the rest are then not sent).
    void start(QList<quex::WritePlan::Row> rows, Done done);
    /// Sends nothing more after the value on the line.
    void interrupt() { interrupted_ = true; }

private:
    void next();
    void onWritten(const quex::WritePlan::Row& row, const quex::BatchOutcome& outcome);
    void onReadBack(const quex::WritePlan::Row& row, const QList<quex::BatchOutcome>& reads);
    void end();

    DriveSession& s_;
    QList<quex::WritePlan::Row> rows_;
    Result result_;
    Done done_;
    bool interrupted_ = false;
};

} // namespace quexcli
