/*
 * Lists the stored parameter snapshots as a tree, one group per drive, and hands the chosen ones
 * to callbacks that compare or restore them; the dialog itself changes no parameter. present()
 * rebuilds texts, tree and snapshots_ together, and each selectable row carries its index into
 * snapshots_. chosen() turns the selection back into snapshots through that index, and both the
 * button states and the click handlers rely on it.
 */
#include "params/HistoryDialog.h"

#include "base/Bilingual.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quex {

namespace {

// Holds a row's index into snapshots_. Group rows and unreadable snapshots have no such data,
// which is how chosen() tells them apart.
constexpr int kIndexRole = Qt::UserRole + 1;

} // namespace

HistoryDialog::HistoryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParameterHistory"));
    auto* layout = new QVBoxLayout(this);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(5);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    tree_->header()->setStretchLastSection(true);
    layout->addWidget(summary_);
    layout->addWidget(tree_, 1);
    auto* buttons = new QHBoxLayout;
    compare_ = new QPushButton(this);
    restore_ = new QPushButton(this);
    close_ = new QPushButton(this);
    buttons->addStretch(1);
    buttons->addWidget(compare_);
    buttons->addWidget(restore_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    resize(760, 420);

    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    // One snapshot is compared with the drive, two with each other, the older always first: rows
    // of 12:00 and 10:00 are passed as 10:00, 12:00 whichever way the selection lists them. An
    // unset callback makes the click do nothing.
    connect(compare_, &QPushButton::clicked, this, [this] {
        const QList<Snapshot> s = chosen();
        if (s.size() == 1 && compareWithDriveRequested)
            compareWithDriveRequested(s.first());
        else if (s.size() == 2 && compareRequested)
            compareRequested(s.at(0).time <= s.at(1).time ? s.at(0) : s.at(1),
                             s.at(0).time <= s.at(1).time ? s.at(1) : s.at(0));
    });
    connect(restore_, &QPushButton::clicked, this, [this] {
        const QList<Snapshot> s = chosen();
        if (s.size() == 1 && restoreRequested)
            restoreRequested(s.first());
    });
}

// Translates the reason key stored with a snapshot. The match is exact, including case.
QString HistoryDialog::reasonText(const QString& reason, bool english)
{
    struct Reason
    {
        const char* key;
        const char* german;
        const char* english;
    };
    static const Reason reasons[] = {
        {"write", "Alle Parameter schreiben", "write all"},
        {"edit", "Wert geändert", "value edited"},
        {"set", "quex-cli set", "quex-cli set"},
        {"restore", "Wiederherstellen", "restore"},
        {"store", "Im EEPROM speichern", "store in EEPROM"},
        {"reset", "Reset Parameter", "reset"},
        {"encoder", "Encoder Auto Setup", "encoder set-up"},
        {"compare", "Aus dem Vergleich schreiben", "write from a compare"},
        {"held-back", "Zurückgehaltene schreiben", "write held-back values"},
    };
    for (const Reason& r : reasons)
        if (reason == QLatin1StringView(r.key))
            return bilingual(english, r.german, r.english);
    // A key without an entry is shown as it stands, so the row still tells something.
    return reason;
}

void HistoryDialog::present(const ParameterHistory& history, const QString& currentDrive, bool english)
{
    english_ = english;
    setWindowTitle(bilingual(english, "Parameter-Verlauf", "Parameter history"));
    tree_->setAccessibleName(bilingual(english, "Schnappschüsse", "snapshots"));
    tree_->setHeaderLabels({bilingual(english, "Zeit (UTC)", "Time (UTC)"),
                            bilingual(english, "Anlass", "Reason"), bilingual(english, "Geändert", "Changed"),
                            bilingual(english, "Adresse", "Address"), bilingual(english, "Datei", "File")});
    compare_->setText(bilingual(english, "Vergleichen", "Compare"));
    compare_->setAccessibleName(compare_->text());
    restore_->setText(bilingual(english, "Wiederherstellen…", "Restore…"));
    restore_->setAccessibleName(restore_->text());
    close_->setText(bilingual(english, "Schließen", "Close"));
    close_->setAccessibleName(close_->text());

    // Rows and list are emptied together, because an index kept from an earlier call would point
    // at the wrong snapshot.
    tree_->clear();
    snapshots_.clear();
    QStringList drives = history.drives();
    // removeAll returns how many entries it took out, so the connected drive moves to the front
    // only if the history knows it; otherwise it gets no empty group.
    if (!currentDrive.isEmpty() && drives.removeAll(currentDrive) > 0)
        drives.prepend(currentDrive);
    int count = 0;
    for (const QString& drive : drives) {
        const QList<Snapshot> list = history.list(drive);
        auto* group = new QTreeWidgetItem(tree_);
        const bool current = drive == currentDrive;
        group->setText(
            0,
            drive + (current ? bilingual(english, "  (verbundene QUEX)", "  (connected drive)") : QString()));
        // Spanning takes effect only once the item belongs to a tree, which the constructor call
        // above has seen to.
        group->setFirstColumnSpanned(true);
        // Enabled but not selectable: a group can be opened and closed, yet never counts as a
        // chosen snapshot.
        group->setFlags(Qt::ItemIsEnabled);
        for (const Snapshot& s : list) {
            auto* item = new QTreeWidgetItem(group);
            // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path.
            const QString file = s.path.mid(s.path.lastIndexOf(u'/') + 1);
            if (s.readable) {
                item->setText(0, s.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                item->setText(1, reasonText(s.reason, english));
                // A negative count stands for no known difference and shows as a dash, while 0 is
                // printed as a number.
                item->setText(2, s.changedFromPrevious < 0 ? QStringLiteral("–")
                                                           : QString::number(s.changedFromPrevious));
                item->setText(3, s.identity.address);
                // The index is read before the append below: the first readable snapshot gets 0,
                // the next 1, running on across all drives. Swapping the two lines would shift
                // every choice by one.
                item->setData(0, kIndexRole, static_cast<int>(snapshots_.size()));
                snapshots_ << s;
                ++count;
            } else {
                // Listed so that nobody wonders where it went; never chosen, never touched.
                item->setText(0, bilingual(english, "nicht lesbar", "unreadable"));
                item->setText(1, s.problem);
                item->setFlags(Qt::ItemIsEnabled);
                item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
            }
            item->setText(4, file);
            item->setToolTip(4, s.path);
        }
        // The connected drive's group starts open, and so does a group that is the only one.
        group->setExpanded(current || drives.size() == 1);
    }
    // Done after filling, since the widths come from the contents. The fifth column is left out
    // because the header stretches the last section.
    for (int c = 0; c < 4; ++c)
        tree_->resizeColumnToContents(c);
    // The path is filled in last, so a percent sign followed by a digit inside it is not taken for
    // a placeholder.
    summary_->setText(
        (count == 0 ? bilingual(english, "Noch kein Schnappschuss.", "No snapshot yet.")
                    : bilingual(english, "%1 Schnappschüsse in %2", "%1 snapshots in %2")
                          .arg(count)
                          .arg(history.root()))
        + u'\n'
        + bilingual(english,
                    "Zwei wählen, um sie zu vergleichen, einen, um ihn mit der QUEX zu vergleichen oder "
                    "wiederherzustellen.",
                    "Choose two to compare them, one to compare it with the drive or to restore it."));
    // Called directly, so the buttons match the rebuilt tree, which has no selection, without
    // depending on a selection signal.
    updateButtons();
}

// Returns copies in the order the tree reports the selection, which need not be by time; the
// compare handler sorts its pair itself.
QList<Snapshot> HistoryDialog::chosen() const
{
    QList<Snapshot> out;
    for (QTreeWidgetItem* item : tree_->selectedItems()) {
        const QVariant index = item->data(0, kIndexRole);
        if (index.isValid())
            out << snapshots_.value(index.toInt());
    }
    return out;
}

// Nothing chosen disables both buttons, one enables both, two leave only the comparison, and three
// or more disable both again.
void HistoryDialog::updateButtons()
{
    const qsizetype n = chosen().size();
    compare_->setEnabled(n == 1 || n == 2);
    restore_->setEnabled(n == 1);
}

} // namespace quex
