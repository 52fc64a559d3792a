#pragma once
// The rows in which two parameter sets differ (file and drive, or two drives), each with a
// check box; the checked rows can be written into the drive that differs. Rows that would move
// the drive off the line, or that the drive does not know, start unchecked.

#include "params/ParameterCompare.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quex {

class CompareDialog final : public QDialog
{
public:
    explicit CompareDialog(QWidget* parent);

    /// sourceCaption and targetCaption head the two value columns ("File", "Drive 1").
    void present(const QList<CompareRow>& rows, bool complete, const QString& sourceCaption,
                 const QString& targetCaption, bool english);

    /// Shown while the drive is asked, so the user sees that something happens.
    void showBusy(bool english);

    /// The checked rows.
    QList<CompareRow> chosen() const;

    QTableWidget* table() const { return table_; }
    QLabel* summary() const { return summary_; }
    QPushButton* writeButton() const { return write_; }

    std::function<void(const QList<CompareRow>&)> writeRequested;

private:
    QList<CompareRow> rows_;
    QTableWidget* table_;
    QLabel* summary_;
    QPushButton* write_;
    QPushButton* close_;
};

} // namespace quex
