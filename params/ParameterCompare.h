#pragma once
// Comparing parameter sets before anything is written: the table (an opened file) against the
// drive, or one drive on the bus against another. The drive's values are asked for one by one,
// so the table keeps what it shows; the result holds only the rows that differ.

#include "params/ParameterBatch.h"
#include "params/WriteReport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace quex {

struct CompareRow
{
    QString name;
    QString text;
    QString source; // the value that a write would send (file, or the first drive)
    QString target; // the value the drive to be written holds; empty when it gave none
    QString unit;
    QString detail; // the drive's message when it did not answer with a value
    /// Chosen for writing unless it would move the drive off the line or the drive lacks it.
    bool proposed() const { return detail.isEmpty() && !linkSettingParameter(name); }
};

class ParameterCompare
{
public:
    /// differing: the rows that differ, in the order given; complete is false when the drive
    /// stopped answering before every value was read.
    using Done = std::function<void(const QList<CompareRow>& differing, bool complete)>;

    explicit ParameterCompare(ParameterBatch& batch) : batch_(batch) {}

    /// rows against the drive at address (empty: the drive addressed now).
    bool compareWithDrive(const QList<WritePlan::Row>& rows, const QByteArray& address, Done done);
    /// The rows' parameters in drive source against drive target.
    bool compareDrives(const QList<WritePlan::Row>& rows, const QByteArray& source, const QByteArray& target,
                       Done done);

    /// The differing rows of a compare: sourceValues from the file or the first drive (a name
    /// missing there is left out), targetReads the second side's answers.
    static QList<CompareRow> differing(const QList<WritePlan::Row>& rows,
                                       const QList<BatchOutcome>& sourceReads,
                                       const QList<BatchOutcome>& targetReads, bool fromDrive);

private:
    static QStringList namesOf(const QList<WritePlan::Row>& rows);

    ParameterBatch& batch_;
};

} // namespace quex
