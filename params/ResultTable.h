#pragma once
// The frame the write report and the compare view share: a line of summary, a read-only table
// of results and a row of buttons below it.

#include <QList>

class QDialog;
class QHBoxLayout;
class QLabel;
class QTableWidget;

namespace quex {

struct ResultTable
{
    /// Lays out the frame in dialog, a table of columns columns.
    ResultTable(QDialog* dialog, int columns);

    QLabel* summary;
    QTableWidget* table;
    QHBoxLayout* buttons;
};

} // namespace quex
