#pragma once
// The editor's program beside the drive's as a line diff: rows both hold unmarked, rows only
// the editor holds after "-", rows only the drive holds after "+", each with its line number.
// A window of its own that does not wait for the user, so it may open while replies arrive.

#include "program/ProgramCompare.h"

#include <QDialog>

class QPlainTextEdit;

namespace quex {

class ProgramComparisonWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ProgramComparisonWindow(QWidget* parent = nullptr);

    /// sameText: what the window says when the rows show no difference.
    void showRows(const QString& title, const QList<DiffRow>& rows, const QString& sameText);
    QPlainTextEdit* rowsView() const { return rows_; }

    /// The text the window shows for rows (one line each).
    static QString rowsText(const QList<DiffRow>& rows, const QString& sameText);

private:
    QPlainTextEdit* rows_;
};

} // namespace quex
