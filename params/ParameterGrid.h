#pragma once
// The cells of the parameter table as the parameter logic sees them: four columns (text, name,
// unit, value), row 0 the heading. The widget grid implements this interface; the in-memory
// grid below holds the same cells for tests and for logic that runs before the window exists.

#include "base/StringTable.h"

#include <QString>

#include <array>

namespace quex {

class ParameterGridCells
{
public:
    static constexpr int kColumns = 4;
    static constexpr int kMaxRow = 201; // data rows 1..201 below the heading row 0

    enum Column {
        TextColumn = 0,
        NameColumn = 1,
        UnitColumn = 2,
        ValueColumn = 3
    };

    virtual ~ParameterGridCells() = default;

    /// Empty outside rows 0..kMaxRow and columns 0..3.
    virtual QString cell(int row, int column) const = 0;
    /// Cells outside rows 0..kMaxRow and columns 0..3 are not written. Rows beyond the row count
    /// keep what is written and show it once the row count grows.
    virtual void setCell(int row, int column, const QString& text) = 0;
    /// The row the user last chose.
    virtual int currentRow() const = 0;
    /// Number of rows including the heading row.
    virtual int rowCount() const = 0;
    virtual void setRowCount(int rows) = 0;
    virtual void setWidthPixels(int width) = 0;
    virtual void setShown(bool shown) = 0;
};

class ParameterGrid final : public ParameterGridCells
{
public:
    QString cell(int row, int column) const override;
    void setCell(int row, int column, const QString& text) override;
    int currentRow() const override { return currentRow_; }
    void setCurrentRow(int row) { currentRow_ = row; }
    int rowCount() const override { return rowCount_; }
    void setRowCount(int rows) override { rowCount_ = rows; }
    void setWidthPixels(int width) override { width_ = width; }
    int widthPixels() const { return width_; }
    void setShown(bool shown) override { shown_ = shown; }
    bool shown() const { return shown_; }

private:
    StringTable<std::array<std::array<QString, kColumns>, kMaxRow + 1>> cells_{};
    int currentRow_ = 1;
    int rowCount_ = 2;
    int width_ = 0;
    bool shown_ = true;
};

} // namespace quex
