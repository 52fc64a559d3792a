#pragma once
// The report after a whole-table write: one row per parameter with the written value, the
// value read back and the outcome, a line of counts, and the ways on from there: save the
// report as text, store the values in the EEPROM (only after a clean report), write the
// address, rate and interface rows that were left out. It never waits for the user.

#include "params/WriteReport.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quex {

class WriteReportDialog final : public QDialog
{
public:
    explicit WriteReportDialog(QWidget* parent);

    /// Fills the dialog and shows it without blocking.
    void present(const WriteReport& report, bool english);

    const WriteReport& report() const { return report_; }
    QTableWidget* table() const { return table_; }
    QLabel* summary() const { return summary_; }
    QPushButton* storeButton() const { return store_; }
    QPushButton* linkButton() const { return link_; }
    QPushButton* positionAndOutputsButton() const { return motion_; }
    QPushButton* saveButton() const { return save_; }
    /// Writes the report into path; false (and the old file whole) on failure.
    bool saveTo(const QString& path) const;

    std::function<void(const QList<NamedValue>&)> storeRequested;
    std::function<void()> linkSettingsRequested;
    std::function<void()> positionAndOutputsRequested;
    /// The save dialog; empty when the user cancelled.
    std::function<QString()> askSavePath;
    std::function<void(const QString&)> showError;

private:
    WriteReport report_;
    bool english_ = false;
    QTableWidget* table_;
    QLabel* summary_;
    QPushButton* save_;
    QPushButton* store_;
    QPushButton* link_;
    QPushButton* motion_;
    QPushButton* close_;
};

} // namespace quex
