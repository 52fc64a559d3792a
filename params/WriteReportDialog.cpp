/*
 * Shows a finished write report as a table and offers the steps that can follow it. The
 * constructor creates the widgets and connections once, without captions; present then stores a
 * copy of the report and the language, refills the table and decides which buttons can be used.
 * The click handlers read that stored state at the moment of the click, so they act on the report
 * presented last. Everything beyond the dialog goes through callbacks set from outside, and one
 * that is not set is passed over.
 */
#include "params/WriteReportDialog.h"

#include "base/Bilingual.h"
#include "params/ResultTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quex {

WriteReportDialog::WriteReportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WriteReport"));
    // Only the widget pointers outlive the constructor, not frame itself. The six columns match
    // the six cells that present fills per row.
    const ResultTable frame(this, 6);
    summary_ = frame.summary;
    table_ = frame.table;
    save_ = new QPushButton(this);
    store_ = new QPushButton(this);
    link_ = new QPushButton(this);
    motion_ = new QPushButton(this);
    close_ = new QPushButton(this);
    for (QPushButton* b : {save_, store_, link_, motion_, close_})
        frame.buttons->addWidget(b);

    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(store_, &QPushButton::clicked, this, [this] {
        // Stays off until present decides anew for the next report.
        store_->setEnabled(false); // one store per report
        if (storeRequested)
            storeRequested(report_.confirmedValues());
    });
    // The rows the write held back go out only on request, after the report is closed.
    for (const auto& held :
         {std::pair{link_, &linkSettingsRequested}, std::pair{motion_, &positionAndOutputsRequested}}) {
        // Points to the member rather than copying the function, so a callback assigned after
        // construction is still found at the click.
        std::function<void()>* request = held.second;
        connect(held.first, &QPushButton::clicked, this, [this, request] {
            // Closed before the request runs: if the request presented a new report in this
            // dialog, closing afterwards would hide it again.
            close();
            if (*request)
                (*request)();
        });
    }
    connect(save_, &QPushButton::clicked, this, [this] {
        // An empty path means cancelled or no save dialog set; nothing is written and no error
        // shown.
        const QString path = askSavePath ? askSavePath() : QString();
        if (!path.isEmpty() && !saveTo(path) && showError)
            showError(bilingual(english_, "Der Bericht konnte nicht gespeichert werden: ",
                                "The report could not be saved: ")
                      + path);
    });
}

void WriteReportDialog::present(const WriteReport& report, bool english)
{
    report_ = report;
    english_ = english;
    setWindowTitle(bilingual(english, "Bericht: Parameter in QUEX geschrieben",
                             "Report: parameters written to the drive"));
    summary_->setText(report.summary(english));
    table_->setHorizontalHeaderLabels(
        english ? QStringList{QStringLiteral("Parameter"), QStringLiteral("Text"), QStringLiteral("Written"),
                              QStringLiteral("Read back"), QStringLiteral("Result"), QStringLiteral("Detail")}
                : QStringList{QStringLiteral("Parameter"), QStringLiteral("Text"),
                              QStringLiteral("Geschrieben"), QStringLiteral("Zurückgelesen"),
                              QStringLiteral("Ergebnis"), QStringLiteral("Hinweis")});
    table_->setAccessibleName(bilingual(english, "Bericht", "report"));
    // Also drops surplus rows left from a longer earlier report.
    table_->setRowCount(static_cast<int>(report.rows().size()));
    int r = 0;
    for (const ReportRow& row : report.rows()) {
        const QStringList cells{
            row.name,  row.text, row.written, row.readBack, WriteReport::outcomeText(row.outcome, english),
            row.detail};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]);
            // The table takes ownership of the item and deletes the one it replaces.
            table_->setItem(r, c, item);
        }
        ++r;
    }
    table_->resizeColumnsToContents();
    // True if the report holds a skipped row whose name passes the given test. It decides below
    // whether there is anything a follow-up write could add.
    const auto skipped = [&report](bool (*held)(const QString&)) {
        return std::any_of(report.rows().begin(), report.rows().end(), [held](const ReportRow& row) {
            return row.outcome == ReportRow::Skipped && held(row.name);
        });
    };
    save_->setText(bilingual(english, "Bericht speichern…", "Save report…"));
    store_->setText(bilingual(english, "Im EEPROM speichern", "Store in EEPROM"));
    link_->setText(bilingual(english, "Adresse/Baudrate/Schnittstelle auch schreiben",
                             "Write address/rate/interface too"));
    motion_->setText(
        bilingual(english, "Position und Ausgänge auch schreiben", "Write position and outputs too"));
    close_->setText(bilingual(english, "Schließen", "Close"));
    // Must come after the captions are set, as the accessible names are copied from them.
    for (QPushButton* b : {save_, store_, link_, motion_, close_})
        b->setAccessibleName(b->text());
    // One refused, unconfirmed or unsent row keeps storing locked; skipped rows do not.
    store_->setEnabled(report.clean());
    store_->setToolTip(report.clean() ? QString()
                                      : bilingual(english, "Erst wenn jeder geschriebene Wert bestätigt ist",
                                                  "Only once every written value is confirmed"));
    link_->setVisible(skipped(linkSettingParameter));
    motion_->setVisible(skipped(positionOrOutputParameter));
    // show returns at once, unlike exec; raise brings a dialog that was already open to the front.
    show();
    raise();
}

bool WriteReportDialog::saveTo(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so an early
    // return leaves the old file as it was. commit also reports a failed write, which is why the
    // result of write is not checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write(report_.toText(english_).toUtf8());
    return file.commit();
}

} // namespace quex
