/*
 * Shows the outcome of a drive search as a table and passes on the address the user picks.
 * present() rewrites the texts and rows on each call and fills rowAddress_ in step with the rows.
 * selectedAddress() looks the chosen row up in that list, so both must keep the same order and
 * length. The connect button and a double click share one handler, which closes the dialog before
 * it calls connectRequested.
 */
#include "app/SearchResultDialog.h"

#include "base/Bilingual.h"
#include "params/ResultTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace quex {

SearchResultDialog::SearchResultDialog(QWidget* parent) : ReleasedWhenHidden(parent)
{
    setObjectName(QStringLiteral("SearchResult"));
    const ResultTable frame(this, 6);
    summary_ = frame.summary;
    table_ = frame.table;
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect_ = new QPushButton(this);
    close_ = new QPushButton(this);
    frame.buttons->addWidget(connect_);
    frame.buttons->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    // A port row yields 0 and ends here, so double-clicking one leaves the dialog open. The
    // address is read before close(), while the selection that it depends on is still untouched.
    auto connectChosen = [this] {
        const int address = selectedAddress();
        if (address <= 0)
            return;
        close();
        if (connectRequested)
            connectRequested(address);
    };
    connect(connect_, &QPushButton::clicked, this, connectChosen);
    connect(table_, &QTableWidget::cellDoubleClicked, this, connectChosen);
    connect(table_, &QTableWidget::itemSelectionChanged, this,
            [this] { connect_->setEnabled(selectedAddress() > 0); });
}

// Returns 0 when there is nothing to connect to. A table can keep a current row with nothing
// selected, so the selection is tested as well as the row index.
int SearchResultDialog::selectedAddress() const
{
    const int row = table_->currentRow();
    const QList<QTableWidgetItem*> chosen = table_->selectedItems();
    if (chosen.isEmpty() || row < 0 || row >= rowAddress_.size())
        return 0;
    return rowAddress_[row];
}

void SearchResultDialog::present(const SearchResult& result, bool english)
{
    setWindowTitle(bilingual(english, "Suchergebnis", "Search result"));
    QString summary = result.drives.isEmpty()
                          ? bilingual(english, "Keine QUEX gefunden.", "No drive found.")
                          : QString::number(result.drives.size())
                                + bilingual(english, " QUEX gefunden.", " drive(s) found.");
    // Appended to the count: two drives and then a cancel give "2 drive(s) found. The search was
    // cancelled."
    if (result.cancelled)
        summary += u' ' + bilingual(english, "Die Suche wurde abgebrochen.", "The search was cancelled.");
    // Replaces the whole text, since a count of zero would read as a search that found nothing.
    if (!result.ended)
        summary = bilingual(english, "Es wurde noch nicht gesucht.", "No search has run yet.");
    summary_->setText(summary);
    table_->setHorizontalHeaderLabels({QStringLiteral("Port"), bilingual(english, "Gerät", "Device"),
                                       QStringLiteral("Baud"), bilingual(english, "Adresse", "Address"),
                                       QStringLiteral("Firmware"),
                                       bilingual(english, "Ergebnis", "Outcome")});
    table_->setAccessibleName(bilingual(english, "Suchergebnis", "search result"));

    // Drives first, one row each; then every port that yielded no drive, with the reason.
    QList<QStringList> rows;
    rowAddress_.clear();
    // A drive carries only its port number, so the path is looked up among the ports; it stays
    // empty if no port has that number.
    auto pathOf = [&result](int number) {
        for (const SearchPort& p : result.ports)
            if (p.number == number)
                return p.path;
        return QString();
    };
    for (const SearchDrive& d : result.drives) {
        rows << QStringList{QStringLiteral("COM%1").arg(d.number),
                            pathOf(d.number),
                            QString::number(d.rate),
                            QString::number(d.address),
                            d.firmware,
                            searchOutcomeText(SearchPort::Outcome::DrivesFound, english)};
        rowAddress_ << d.address;
    }
    // Ports with drives are skipped because their drives already have rows. With drives 1 and 2 on
    // COM3 and none on COM4, the table has three rows and rowAddress_ holds 1, 2, 0.
    for (const SearchPort& p : result.ports) {
        if (p.outcome == SearchPort::Outcome::DrivesFound)
            continue;
        // The port's own reason takes precedence over the general text for its outcome.
        const QString outcome = p.reason.isEmpty() ? searchOutcomeText(p.outcome, english) : p.reason;
        rows << QStringList{QStringLiteral("COM%1").arg(p.number), p.path, {}, {}, {}, outcome};
        rowAddress_ << 0;
    }
    table_->clearContents();
    // The row count must be set before the items, because setItem() places nothing outside the
    // table's range. Once placed, the items belong to the table.
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            item->setToolTip(rows[r][c]);
            table_->setItem(r, c, item);
        }
    table_->resizeColumnsToContents();
    connect_->setText(bilingual(english, "Verbinden", "Connect"));
    close_->setText(bilingual(english, "Schließen", "Close"));
    connect_->setAccessibleName(connect_->text());
    close_->setAccessibleName(close_->text());
    connect_->setEnabled(false);
    if (!result.drives.isEmpty())
        table_->selectRow(0);
    show();
    raise();
}

} // namespace quex
