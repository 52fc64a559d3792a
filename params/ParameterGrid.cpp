/*
 * Guards the in-memory cell array: both accessors test against its fixed size, not the row count,
 * so row 201 can be written while rowCount_ is still 2.
 */
#include "params/ParameterGrid.h"

namespace quex {
namespace {

bool inside(int row, int column)
{
    return row >= 0 && row <= ParameterGridCells::kMaxRow && column >= 0
           && column < ParameterGridCells::kColumns;
}

} // namespace

QString ParameterGrid::cell(int row, int column) const
{
    return inside(row, column) ? cells_[row][column] : QString();
}

void ParameterGrid::setCell(int row, int column, const QString& text)
{
    if (inside(row, column))
        cells_[row][column] = text;
}

} // namespace quex
