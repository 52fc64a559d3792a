#pragma once
// What a whole-table write did, row by row: which values the drive took and holds when read
// back, which it refused (with its message), which it holds differently, and which rows were
// not written and why. The plan decides the rows before anything is sent; the report joins the
// plan with the drive's answers.

#include "params/ParameterBatch.h"

#include <QList>
#include <QString>

namespace quex {

class ParameterGridCells;

/// Whether the table's value and the drive's are the same value: equal texts, or equal
/// numbers however written ("100" and "100.0").
bool sameParameterValue(const QString& a, const QString& b);

/// Parameters the drive only reports; a write is refused.
bool readOnlyParameter(const QString& name);
/// Parameters that decide how the drive is reached: address, baud rate, interface.
bool linkSettingParameter(const QString& name);
/// Parameters whose write moves the axis's reference or switches the machine: the position
/// and the outputs.
bool positionOrOutputParameter(const QString& name);

struct ReportRow
{
    enum Outcome {
        Confirmed, // written, acknowledged and read back with the written value
        Refused, // the drive answered the write with a message
        NotConfirmed, // acknowledged, but read back differently or not at all
        Skipped, // not written; detail says why
        NotSent, // to be written, but the write ended (interrupted, drive silent) first
    };
    QString name;
    QString text;
    QString written; // the table's value
    QString readBack; // the drive's value after the write
    QString detail; // the drive's message, or why the row was skipped
    Outcome outcome = Skipped;
};

/// The rows of a whole-table write before anything is sent.
struct WritePlan
{
    struct Row
    {
        QString text;
        NamedValue value; // plain name ("P47") and value
        QString unit;
    };
    QList<Row> writes;
    QList<ReportRow> skipped;

    QList<NamedValue> values() const;
    /// Why a row with the plain name and value is not written (in the language of english);
    /// empty when it is.
    static QString skipReason(const QString& name, const QString& value, bool includeLinkSettings,
                              bool english, bool includePositionAndOutputs = false);
    /// rows: the table's rows 1..rows. includeLinkSettings: address, rate and interface are
    /// written too. english: the language of the reasons. includePositionAndOutputs: the
    /// position and the outputs are written too.
    static WritePlan fromTable(const ParameterGridCells& grid, int rows, bool includeLinkSettings,
                               bool english, bool includePositionAndOutputs = false);
};

class WriteReport
{
public:
    /// writes: the outcomes of the plan's writes in order; readBack: the queries that followed.
    static WriteReport build(const WritePlan& plan, const QList<BatchOutcome>& writes,
                             const QList<BatchOutcome>& readBack, bool english);

    const QList<ReportRow>& rows() const { return rows_; }
    int count(ReportRow::Outcome outcome) const;
    /// Every written row confirmed and at least one written.
    bool clean() const;
    /// The written rows, for a read after storing.
    QList<NamedValue> confirmedValues() const;
    /// One line of counts: "12 confirmed, 1 refused, 0 not confirmed, 3 skipped".
    QString summary(bool english) const;
    /// The report as plain text, one row per line, columns separated by tabs.
    QString toText(bool english) const;

    static QString outcomeText(ReportRow::Outcome outcome, bool english);

private:
    QList<ReportRow> rows_;
};

} // namespace quex
