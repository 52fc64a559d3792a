#pragma once
// Changing the drive's parameters as a whole: writing every row of the table into the drive
// (after a parameter file was opened), storing the drive's parameters in its EEPROM ("psave"),
// and resetting them to the factory values. A write reads every written value back and ends
// with a report of what the drive took, refused or holds differently, then a full read, so the
// table shows what the drive now holds.

#include "params/ParameterBatch.h"
#include "params/WriteReport.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace quex {

class LinkContext;
class ParCatalogue;
class ParameterGridCells;
class ParamsView;

/// What the whole-table write shows in the main window beyond ParamsView.
class ParameterWriteView
{
public:
    virtual ~ParameterWriteView() = default;
    /// "Bitte warten - Parameter werden in QUEX geschrieben".
    virtual void setWritingNoticeVisible(bool visible) = 0;
    /// "Bitte warten - Programm wird in QUEX geschrieben".
    virtual void hideProgramWritingNotice() = 0;
    /// The button "Trace" and the next-command display.
    virtual void hideTraceControls() = 0;
    /// The notice of a drive message is open (the queue waits for the user).
    virtual bool driveNoticeOpen() const = 0;
    /// The report of a finished write; shown without waiting for the user.
    virtual void showWriteReport(const WriteReport& report) = 0;
    /// The outcome of storing in the EEPROM; shown without waiting for the user.
    virtual void showStoreResult(const QString& text, bool ok) = 0;
};

/// Whether the whole-table write leaves out a row: name is the plain parameter name (after
/// Parameter_wert_check), value the row's value column.
bool skippedInTableWrite(const QString& name, const QString& value);

class ParameterWrite
{
public:
    /// Time without any answer after which a whole-table write counts as failed.
    static constexpr int kStallMs = ParameterBatch::kStallMs;

    ParameterWrite(LinkContext& ctx, const ParCatalogue& catalogue, ParameterGridCells& grid,
                   ParamsView& view, ParameterWriteView& writeView, ParameterBatch& batch);
    /// The full read that follows a write and a reset.
    void setFullRead(std::function<void()> fn) { fullRead_ = std::move(fn); }
    /// Run when a whole-table write ends: the waiting notices' blink and the program
    /// write's time-out stop with it; acknowledged is true when the drive confirmed the last
    /// command (a program write that shared the line counts as over then).
    void setWriteEnded(std::function<void(bool acknowledged)> fn) { writeEnded_ = std::move(fn); }

    /// The report's and the store's texts in English whatever language the drive chose (the
    /// command-line tool speaks English only).
    void setEnglishReports(bool on) { englishReports_ = on; }

    /// The button "Parameter in QUEX übertragen": every writable row of the table except the
    /// drive's address, baud rate and interface, which the report lists as not written.
    void writeAll();
    /// The whole-table write sends the position and the outputs too (a caller that asked).
    void setIncludePositionAndOutputs(bool on) { includePositionAndOutputs_ = on; }
    /// Writes chosen rows (the compare view's choice, or the link settings the report left
    /// out) into the drive at address (empty: the drive addressed now), with the same
    /// read-back and report.
    void writeRows(const QList<WritePlan::Row>& rows, const QByteArray& address = {});
    /// The button "Parameter in QUEX speichern".
    void store();
    /// Stores in the EEPROM after a clean report, then reads the values back to confirm them.
    void storeConfirmed(const QList<NamedValue>& values);
    /// The menu item "Reset Parameter".
    void reset();

    /// Ctrl+C or a termination request: the value on the wire is answered, the rest is not
    /// sent and nothing is read back; the report lists the rows not sent.
    void interrupt();

    bool writing() const { return writing_; }
    /// The plan of the last write (the report's "write these too" takes its link rows).
    const WritePlan& lastPlan() const { return plan_; }

private:
    void run(WritePlan plan, const QByteArray& address);
    void onWritten(const QList<BatchOutcome>& writes);
    void onReadBack(const QList<BatchOutcome>& reads);
    void endWrite(bool acknowledged);
    bool english() const;

    LinkContext& ctx_;
    const ParCatalogue& catalogue_;
    ParameterGridCells& grid_;
    ParamsView& view_;
    ParameterWriteView& writeView_;
    ParameterBatch& batch_;
    std::function<void()> fullRead_;
    std::function<void(bool)> writeEnded_;
    bool writing_ = false;
    bool includePositionAndOutputs_ = false;
    bool interrupted_ = false;
    bool englishReports_ = false;
    WritePlan plan_;
    QByteArray address_;
    QList<BatchOutcome> writes_;
};

} // namespace quex
