#include "params/ResultTable.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quex {

ResultTable::ResultTable(QDialog* dialog, int columns)
{
    // Never modal: the result arrives while the drive link is busy and must not wait for the user.
    dialog->setModal(false);
    dialog->resize(720, 420);
    auto* layout = new QVBoxLayout(dialog);
    summary = new QLabel(dialog);
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    layout->addWidget(summary);
    table = new QTableWidget(0, columns, dialog);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    buttons = new QHBoxLayout;
    layout->addLayout(buttons);
}

} // namespace quex
