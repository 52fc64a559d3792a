/*
 * Lists the differing parameters as table rows with a check box in the first column and passes the
 * checked ones to a callback. present() keeps the rows in rows_ and fills the table in the same
 * order, and chosen() relies on that: table row r stands for rows_[r]. showBusy() empties both
 * while values are still being read, and a later present() fills them again.
 */
#include "params/CompareDialog.h"

#include "base/Bilingual.h"
#include "params/ResultTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quex {

CompareDialog::CompareDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareParameters"));
    const ResultTable frame(this, 5);
    summary_ = frame.summary;
    table_ = frame.table;
    write_ = new QPushButton(this);
    close_ = new QPushButton(this);
    frame.buttons->addWidget(write_);
    frame.buttons->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    // The chosen rows are copied into a local list before the dialog closes, so the handler works
    // on its own data. With nothing checked the dialog stays open; with no handler set it just
    // closes.
    connect(write_, &QPushButton::clicked, this, [this] {
        const QList<CompareRow> rows = chosen();
        if (rows.isEmpty())
            return;
        close();
        if (writeRequested)
            writeRequested(rows);
    });
}

// Can be called again on the same dialog: the row count, cells, captions and button state are all
// set anew. An empty list still opens the dialog, with the message that nothing differs and the
// write button disabled.
void CompareDialog::present(const QList<CompareRow>& rows, bool complete, const QString& sourceCaption,
                            const QString& targetCaption, bool english)
{
    rows_ = rows;
    setWindowTitle(bilingual(english, "Parameter vergleichen", "Compare parameters"));
    QString summary = rows.isEmpty()
                          ? bilingual(english, "Keine Unterschiede.", "No differences.")
                          : QString::number(rows.size())
                                + bilingual(english, " Parameter unterscheiden sich.", " parameters differ.");
    if (!complete)
        summary +=
            u' '
            + bilingual(english, "Der Vergleich ist unvollständig: die QUEX hat nicht mehr geantwortet.",
                        "The compare is incomplete: the drive stopped answering.");
    summary_->setText(summary);
    table_->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Text"), sourceCaption,
                                       targetCaption, bilingual(english, "Einheit", "Unit")});
    table_->setAccessibleName(bilingual(english, "Unterschiede", "differences"));
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CompareRow& row = rows[r];
        // A non-empty detail takes the place of the target value in the fourth column; the row in
        // rows_ stays as it was.
        const QString target = row.detail.isEmpty() ? row.target : row.detail;
        const QStringList cells{row.name, row.text, row.source, target, row.unit};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            if (c == 0) {
                // The check box belongs to column 0 because chosen() reads the check state there
                // and nowhere else.
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(row.proposed() ? Qt::Checked : Qt::Unchecked);
            }
            // The table takes ownership of the item and deletes the one it replaces, so nothing is
            // freed here.
            table_->setItem(r, c, item);
        }
    }
    table_->resizeColumnsToContents();
    write_->setText(bilingual(english, "Ausgewählte in QUEX schreiben", "Write selected to the drive"));
    close_->setText(bilingual(english, "Schließen", "Close"));
    write_->setAccessibleName(write_->text());
    close_->setAccessibleName(close_->text());
    write_->setEnabled(!rows.isEmpty());
    show();
    raise();
}

void CompareDialog::showBusy(bool english)
{
    // Cleared together with the table, so that chosen() cannot return rows of an earlier compare.
    rows_.clear();
    table_->setRowCount(0);
    setWindowTitle(bilingual(english, "Parameter vergleichen", "Compare parameters"));
    summary_->setText(
        bilingual(english, "Die Werte werden aus der QUEX gelesen…", "Reading the values from the drive…"));
    write_->setEnabled(false);
    close_->setText(bilingual(english, "Schließen", "Close"));
    show();
    raise();
}

QList<CompareRow> CompareDialog::chosen() const
{
    QList<CompareRow> out;
    // Bounded by both counts, and a missing item counts as unchecked.
    for (int r = 0; r < rows_.size() && r < table_->rowCount(); ++r)
        if (const QTableWidgetItem* item = table_->item(r, 0); item && item->checkState() == Qt::Checked)
            out << rows_[r];
    return out;
}

} // namespace quex
