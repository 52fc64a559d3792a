#pragma once
// The parameter table on screen: four columns (text, name, unit, value) under a fixed heading,
// 18-pixel rows, no editing in place. Rows beyond the row count keep their cells and show them
// once the count grows. A click chooses a row; Enter on the table is reported separately.

#include "params/ParameterGrid.h"

#include <QTableWidget>

namespace quex {

class ParameterTable final
    : public QTableWidget
    , public ParameterGridCells
{
    Q_OBJECT
public:
    explicit ParameterTable(QWidget* parent = nullptr);

    QString cell(int row, int column) const override { return cells_.cell(row, column); }
    void setCell(int row, int column, const QString& text) override;
    int currentRow() const override;
    int rowCount() const override { return rowCount_; }
    void setRowCount(int rows) override;
    void setWidthPixels(int width) override;
    void setShown(bool shown) override { setVisible(shown); }

    /// Makes row (1..) the current row.
    void selectRow(int row);
    int widthPixels() const { return width_; }

signals:
    void rowChosen();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(int row, int column);

    ParameterGrid cells_;
    int rowCount_ = 2;
    int width_ = 0;
};

} // namespace quex
