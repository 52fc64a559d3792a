// The parameter history in the assembled program, against the simulated drive in virtual time:
// a value edited in the table is kept in the drive's history before it goes out, and the history
// window compares snapshots and restores one, keeping a snapshot of what it replaces.

#include "e2e/AssembledProgram.h"

#include "app/AppAssembly.h"
#include "app/MainMenu.h"
#include "params/CompareDialog.h"
#include "params/EditorPanel.h"
#include "params/HistoryDialog.h"
#include "params/ParamsWindow.h"
#include "params/ParameterTable.h"
#include "params/ParamsFeature.h"
#include "params/ParamsOperations.h"
#include "sim/SimParams.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace quex;

namespace {

const QByteArray kDrive7 = "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=9600\r\n"
                           "Hardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=7\r\nRS485=0\r\n"
                           "QUEX_HILFE=\r\nQUEX_HELP=\r\n";

/// The history of this test alone: set before the program makes its history.
struct OwnDataHome
{
    OwnDataHome() { qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit()); }
    QTemporaryDir dir;
};

/// Answers the next warning box with OK, as the user would: a call queued for the box's own
/// event loop.
void acceptNextWarning()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        },
        Qt::QueuedConnection);
}

class History : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.program->start();
        ASSERT_TRUE(
            p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, 40000));
        p.clock.advance(500);
    }

    AppAssembly& app() { return p.program->assembly(); }
    ParameterTable& table() { return *p.form().findChild<ParameterTable*>(); }
    QString driveValue(const char* name) { return QString::number(p.line().drive(0).params().value(name)); }
    QList<Snapshot> snapshots() { return app().paramsOps->history().list(QStringLiteral("COM1-address-7")); }
    static QString valueIn(const Snapshot& s, const char* name)
    {
        for (const ParameterFileRow& row : s.rows)
            if (row.name == QLatin1StringView(name))
                return row.value;
        return {};
    }

    OwnDataHome home;
    e2e::ProgramOnSimLine p{{e2e::drive(7, 9600)}, kDrive7};
};

TEST_F(History, AnEditIsKeptBeforeItGoesOutAndTheHistoryComparesAndRestores)
{
    // The table's read of a moment ago stands in for the snapshot: no listing before the value.
    int row = 0;
    for (int r = 1; r < table().rowCount(); ++r)
        if (table().cell(r, ParameterGridCells::NameColumn) == QLatin1StringView("P1019"))
            row = r;
    ASSERT_GT(row, 0);
    table().selectRow(row);
    app().params->editor().chooseRow();
    p.wire.clear();
    app().params->panel().valueEdit()->setText(QStringLiteral("45"));
    app().params->panel().okButton()->click();
    ASSERT_TRUE(p.runUntil([&] { return driveValue("P1019") == "45"; }, 5000)) << p.wire.toStdString();
    EXPECT_FALSE(p.wire.contains("listp")) << p.wire.toStdString();
    QList<Snapshot> kept = snapshots();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().reason, "edit");
    EXPECT_EQ(valueIn(kept.first(), "P1019"), "30");

    // Parameter > History: the connected drive's snapshot; restored, after its own snapshot.
    p.form().menu().History->trigger();
    HistoryDialog& history = *app().historyDialog;
    ASSERT_TRUE(history.isVisible());
    QTreeWidgetItem* drive = history.tree()->topLevelItem(0);
    ASSERT_EQ(drive->childCount(), 1);
    EXPECT_TRUE(drive->text(0).contains(QStringLiteral("COM1-address-7")));
    drive->child(0)->setSelected(true);
    p.wire.clear();
    acceptNextWarning();
    history.restoreButton()->click();
    ASSERT_TRUE(
        p.runUntil([&] { return driveValue("P1019") == "30" && p.form().interactionEnabled(); }, 60000))
        << p.wire.right(400).toStdString();
    EXPECT_LT(p.wire.indexOf("#7listp\r"), p.wire.indexOf("#7P1019=30\r")) << "the snapshot comes first";
    kept = snapshots();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.first().reason, "restore");
    EXPECT_EQ(valueIn(kept.first(), "P1019"), "45") << "what the restore replaced";
    EXPECT_EQ(kept.first().changedFromPrevious, 1);
    p.runUntil([] { return false; }, 3000); // the report and the read after it

    // Two snapshots side by side in the compare view.
    p.form().menu().History->trigger();
    drive = history.tree()->topLevelItem(0);
    ASSERT_EQ(drive->childCount(), 2);
    drive->child(0)->setSelected(true);
    drive->child(1)->setSelected(true);
    history.compareButton()->click();
    CompareDialog* compare = app().paramsWindow->compareDialog();
    ASSERT_TRUE(compare->isVisible());
    ASSERT_EQ(compare->table()->rowCount(), 1);
    EXPECT_EQ(compare->table()->item(0, 0)->text(), "P1019");
    EXPECT_EQ(compare->table()->item(0, 2)->text(), "30");
    EXPECT_EQ(compare->table()->item(0, 3)->text(), "45");
}

} // namespace
