// The history dialog: the connected drive's snapshots first, every drive grouped, unreadable
// files shown but never chosen, and the buttons that fit what is chosen.

#include "params/HistoryDialog.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace quex;

namespace {

// Only the address varies. Together with the port it gives the folder and key of a drive, as in
// COM1-address-7.
DriveIdentity driveAt(const char* address)
{
    return {address, "50612", "19200", "RS485", "", "COM1"};
}

// Only the value of P41 varies, so two snapshots built from this differ in one value at most.
QList<ParameterFileRow> rows(const char* p41)
{
    return {{"Referenzgeschwindigkeit", "P41", " U/min", p41}, {"Adresse", "P1050", "", "1"}};
}

} // namespace

TEST(HistoryDialog, TheConnectedDriveComesFirstAndOnlySnapshotsCanBeChosen)
{
    QTemporaryDir dir;
    ParameterHistory history(dir.path());
    const QDateTime t(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);
    // Address 1 is saved first and also sorts first by name, so address 7 can lead the tree only
    // because it is passed as the connected drive.
    ASSERT_TRUE(history.save(driveAt("1"), "write", rows("300"), t).ok);
    ASSERT_TRUE(history.save(driveAt("7"), "edit", rows("300"), t).ok);
    ASSERT_TRUE(history.save(driveAt("7"), "restore", rows("400"), t.addSecs(60)).ok);
    // QFile creates no folders, so this must follow the saves that made the folder of address 7.
    QFile foreign(dir.path() + "/COM1-address-7/notes.par");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("somebody's notes\r\n");
    foreign.close();

    HistoryDialog dialog(nullptr);
    dialog.present(history, "COM1-address-7", false);
    QTreeWidget* tree = dialog.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* seven = tree->topLevelItem(0);
    EXPECT_TRUE(seven->text(0).startsWith("COM1-address-7  (verbundene QUEX)"));
    EXPECT_TRUE(seven->isExpanded());
    ASSERT_EQ(seven->childCount(), 3);
    EXPECT_EQ(seven->child(0)->text(1), "Wiederherstellen");
    EXPECT_EQ(seven->child(0)->text(2), "1") << "one value differs from the snapshot before";
    // The oldest snapshot has no earlier one to be counted against, so it shows a dash instead of
    // a number.
    EXPECT_EQ(seven->child(1)->text(2), "–");
    EXPECT_EQ(seven->child(2)->text(0), "nicht lesbar");
    EXPECT_FALSE(seven->child(2)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(tree->headerItem()->text(0), "Zeit (UTC)");
    EXPECT_FALSE(dialog.compareButton()->isEnabled());

    QList<QString> compared;
    dialog.compareRequested = [&](const Snapshot& older, const Snapshot& newer) {
        compared << older.reason << newer.reason;
    };
    // One chosen snapshot enables both buttons; adding a second leaves compare enabled but turns
    // restore off.
    seven->child(0)->setSelected(true);
    EXPECT_TRUE(dialog.compareButton()->isEnabled());
    EXPECT_TRUE(dialog.restoreButton()->isEnabled());
    seven->child(1)->setSelected(true);
    seven->child(2)->setSelected(true); // not selectable: stays out
    EXPECT_EQ(dialog.chosen().size(), 2);
    EXPECT_FALSE(dialog.restoreButton()->isEnabled());
    // The newer snapshot was selected first, yet the callback must receive "edit" (9:00) before
    // "restore" (9:01): time decides the order, not the selection.
    dialog.compareButton()->click();
    EXPECT_EQ(compared, (QList<QString>{"edit", "restore"})) << "the older one first";

    // The same dialog is filled again, now with no connected drive and in English, so address 1
    // moves back to the top.
    dialog.present(history, {}, true);
    EXPECT_EQ(dialog.compareButton()->text(), "Compare");
    EXPECT_EQ(dialog.tree()->accessibleName(), "snapshots");
    EXPECT_EQ(dialog.tree()->topLevelItem(0)->text(0), "COM1-address-1");
}
