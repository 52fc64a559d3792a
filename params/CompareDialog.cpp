#include "params/CompareDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quex {

namespace {

QString pick(bool english, const char* german, const char* en)
{
    return QString::fromUtf8(english ? en : german);
}

} // namespace

CompareDialog::CompareDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareParameters"));
    setModal(false);
    resize(720, 420);
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    table_ = new QTableWidget(0, 5, this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    auto* buttons = new QHBoxLayout;
    write_ = new QPushButton(this);
    close_ = new QPushButton(this);
    buttons->addWidget(write_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(write_, &QPushButton::clicked, this, [this] {
        const QList<CompareRow> rows = chosen();
        if (rows.isEmpty())
            return;
        close();
        if (writeRequested)
            writeRequested(rows);
    });
}

void CompareDialog::present(const QList<CompareRow>& rows, bool complete, const QString& sourceCaption,
                            const QString& targetCaption, bool english)
{
    rows_ = rows;
    setWindowTitle(pick(english, "Parameter vergleichen", "Compare parameters"));
    QString summary = rows.isEmpty() ? pick(english, "Keine Unterschiede.", "No differences.")
                                     : QString::number(rows.size())
                                           + pick(english, " Parameter unterscheiden sich.", " parameters differ.");
    if (!complete)
        summary += u' ' + pick(english, "Der Vergleich ist unvollständig: die QUEX hat nicht mehr geantwortet.",
                               "The compare is incomplete: the drive stopped answering.");
    summary_->setText(summary);
    table_->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Text"), sourceCaption,
                                       targetCaption, pick(english, "Einheit", "Unit")});
    table_->setAccessibleName(pick(english, "Unterschiede", "differences"));
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CompareRow& row = rows[r];
        const QString target = row.detail.isEmpty() ? row.target : row.detail;
        const QStringList cells{row.name, row.text, row.source, target, row.unit};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            if (c == 0) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(row.proposed() ? Qt::Checked : Qt::Unchecked);
            }
            table_->setItem(r, c, item);
        }
    }
    table_->resizeColumnsToContents();
    write_->setText(pick(english, "Ausgewählte in QUEX schreiben", "Write selected to the drive"));
    close_->setText(pick(english, "Schließen", "Close"));
    write_->setAccessibleName(write_->text());
    close_->setAccessibleName(close_->text());
    write_->setEnabled(!rows.isEmpty());
    show();
    raise();
}

void CompareDialog::showBusy(bool english)
{
    rows_.clear();
    table_->setRowCount(0);
    setWindowTitle(pick(english, "Parameter vergleichen", "Compare parameters"));
    summary_->setText(pick(english, "Die Werte werden aus der QUEX gelesen…", "Reading the values from the drive…"));
    write_->setEnabled(false);
    close_->setText(pick(english, "Schließen", "Close"));
    show();
    raise();
}

QList<CompareRow> CompareDialog::chosen() const
{
    QList<CompareRow> out;
    for (int r = 0; r < rows_.size() && r < table_->rowCount(); ++r)
        if (const QTableWidgetItem* item = table_->item(r, 0); item && item->checkState() == Qt::Checked)
            out << rows_[r];
    return out;
}

} // namespace quex
