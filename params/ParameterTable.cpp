#include "params/ParameterTable.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace quex {

namespace {
constexpr int kRowHeight = 18;
} // namespace

// Row r of the cells is widget row r - 1; row 0 (the heading) is the horizontal header.
ParameterTable::ParameterTable(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("ParameterTabelle"));
    setAccessibleName(tr("parameter table"));
    setColumnCount(kColumns);
    QTableWidget::setRowCount(rowCount_ - 1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Name, unit and value take what they need and the text the rest, elided with its whole
    // wording in the tool tip: the value stays in view without a horizontal scroll bar.
    QHeaderView* header = horizontalHeader();
    header->setMinimumSectionSize(40);
    header->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
    for (int c : {NameColumn, UnitColumn, ValueColumn})
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setHorizontalHeaderLabels({QString(), QString(), QString(), QString()});
    connect(this, &QTableWidget::cellClicked, this, [this] { emit rowChosen(); });
}

void ParameterTable::show(int row, int column)
{
    if (row == 0) {
        horizontalHeaderItem(column)->setText(cells_.cell(0, column));
        return;
    }
    if (row >= rowCount_)
        return;
    QTableWidgetItem* it = item(row - 1, column);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row - 1, column, it);
    }
    const QString text = cells_.cell(row, column);
    it->setText(text); // plain text: items never interpret markup
    if (column == TextColumn)
        it->setToolTip(text);
}

void ParameterTable::setCell(int row, int column, const QString& text)
{
    cells_.setCell(row, column, text);
    if (row >= 0 && row <= kMaxRow && column >= 0 && column < kColumns)
        show(row, column);
}

int ParameterTable::currentRow() const
{
    return QTableWidget::currentRow() + 1;
}

void ParameterTable::selectRow(int row)
{
    if (row >= 1 && row < rowCount_)
        setCurrentCell(row - 1, 0);
}

void ParameterTable::setRowCount(int rows)
{
    const int old = rowCount_;
    rowCount_ = qBound(1, rows, kMaxRow + 1);
    QTableWidget::setRowCount(rowCount_ - 1);
    for (int r = old; r < rowCount_; ++r)
        for (int c = 0; c < kColumns; ++c)
            show(r, c);
}

void ParameterTable::setWidthPixels(int width)
{
    // Recorded only: the work area lays the table out inside its own place.
    width_ = width;
}

void ParameterTable::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace quex
