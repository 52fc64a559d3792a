// Connected to the simulated drive: the program reads every parameter into the basic view,
// every editable parameter opens its editor, OK writes into the drive, and a refused value
// is put back once the notice is confirmed.

#include "FakeParamsView.h"
#include "link/LinkFixture.h"
#include "bench/harness/SimPort.h"
#include "params/ParCatalogue.h"
#include "params/ParameterTable.h"
#include "params/ParamsFeature.h"
#include "sim/SimDrive.h"
#include "sim/SimLine.h"
#include "sim/SimParams.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace quex;
using C = ParameterGridCells;

namespace {

struct SimParamsRig
{
    SimParamsRig() : line(clock, quexsim::LineConfig{}), port(line, 1, 1)
    {
        ctx().Portplatz[1] = {QStringLiteral("COM1"), 1};
        ctx().QUEX_Adressen[1] = 1;
        ctx().Anzahl_QUEX = 1;
        catalogue.setArbeitsverzeichnis(QStringLiteral(QUEX_RESOURCES));
        // The notice shows what the drive said.
        QObject::connect(&ctx().events, &LinkEvents::driveMessage,
                         [this](const QByteArray& m, const Senden_Zeichenliste*) { notices << m; });
    }
    LinkContext& ctx() { return link.context(); }
    int rowOf(const QString& name) const
    {
        for (int r = 1; r < table.rowCount(); ++r)
            if (table.cell(r, C::NameColumn) == name)
                return r;
        return 0;
    }
    void edit(const QString& name, const QString& value)
    {
        table.selectRow(rowOf(name));
        feature.editor().chooseRow();
        feature.panel().valueEdit()->setText(value);
        feature.editor().ok();
        clock.advance(500);
    }

    VirtualClock clock;
    Textliste texts;
    quexsim::SimLine line;
    quexharness::SimPort port;
    linktest::FakeView view;
    DriveLink link{clock, texts, port, view};
    ParCatalogue catalogue;
    ParameterTable table;
    paramstest::FakeParamsView pview;
    QWidget area;
    ParamsFeature feature{link.context(), link.dispatcher(), catalogue, table, pview, &area};
    QByteArrayList notices;
};

TEST(ParamsSim, ConnectReadEditWriteAndPutBackARefusedValue)
{
    SimParamsRig rig;
    rig.link.connection().QUEX_Daten_Initialisieren();
    rig.clock.advance(8000);

    // The basic view of the whole listing.
    ASSERT_TRUE(rig.catalogue.Grundansicht);
    EXPECT_GT(rig.catalogue.Zeilenanzahl, 150);
    EXPECT_TRUE(rig.view.windowEnabled);
    const int p1019 = rig.rowOf(QStringLiteral("P1019"));
    ASSERT_GT(p1019, 0);
    EXPECT_EQ(rig.table.cell(p1019, C::ValueColumn), QStringLiteral("30"));
    EXPECT_EQ(rig.table.cell(rig.rowOf(QStringLiteral("P91 (V)")), C::ValueColumn), QStringLiteral("300"));

    // Every row of the full view opens its editor or, for the shown-only ones, none.
    rig.feature.views().showAllFromMenu();
    int opened = 0;
    for (int r = 1; r < rig.table.rowCount(); ++r) {
        rig.table.selectRow(r);
        rig.feature.editor().chooseRow();
        if (rig.feature.editor().isOpen()) {
            ++opened;
            rig.feature.editor().cancel();
        }
    }
    EXPECT_GT(opened, 120);
    EXPECT_TRUE(rig.pview.controlsEnabled);
    rig.clock.advance(1000);
    rig.feature.views().showBasicFromMenu();

    // OK writes into the drive; a new read shows the value from the drive.
    rig.edit(QStringLiteral("P1019"), QStringLiteral("45"));
    EXPECT_EQ(rig.line.drive(0).params().value("P1019"), 45);
    rig.feature.read().readAll();
    rig.clock.advance(5000);
    EXPECT_EQ(rig.table.cell(rig.rowOf(QStringLiteral("P1019")), C::ValueColumn), QStringLiteral("45"));

    // A value out of range is refused; confirming the notice puts the old value back.
    rig.edit(QStringLiteral("P1019"), QStringLiteral("99999"));
    ASSERT_EQ(rig.notices.size(), 1);
    EXPECT_EQ(rig.table.cell(rig.rowOf(QStringLiteral("P1019")), C::ValueColumn), QStringLiteral("99999"));
    rig.link.dispatcher().confirmDriveMessage();
    rig.feature.editor().noticeConfirmed();
    EXPECT_EQ(rig.table.cell(rig.rowOf(QStringLiteral("P1019")), C::ValueColumn), QStringLiteral("45"));
    EXPECT_EQ(rig.line.drive(0).params().value("P1019"), 45);

    // The view changes while the value box is open: the value, the refusal and the value put
    // back stay with the parameter, in whichever row the new view shows it.
    for (const char* value : {"99999", "2100"}) {
        SCOPED_TRACE(value);
        rig.feature.views().showBasicFromMenu();
        rig.table.selectRow(rig.rowOf(QStringLiteral("P1019")));
        rig.feature.editor().chooseRow();
        ASSERT_TRUE(rig.feature.editor().isOpen());
        rig.feature.views().showAllFromMenu();
        const int row = rig.rowOf(QStringLiteral("P1019"));
        const int other = rig.table.currentRow() == row ? row + 1 : rig.table.currentRow();
        const QString otherValue = rig.table.cell(other, C::ValueColumn);
        rig.feature.panel().valueEdit()->setText(QString::fromLatin1(value));
        rig.feature.editor().ok();
        rig.clock.advance(500);
        rig.link.dispatcher().confirmDriveMessage();
        rig.feature.editor().noticeConfirmed();
        const QString held = QString::number(rig.line.drive(0).params().value("P1019"));
        EXPECT_EQ(held, QString::fromLatin1(value) == QLatin1String("2100") ? QStringLiteral("2100")
                                                                            : QStringLiteral("45"));
        EXPECT_EQ(rig.table.cell(row, C::ValueColumn), held);
        EXPECT_EQ(rig.catalogue.valueOf(QStringLiteral("P1019")), held);
        EXPECT_EQ(rig.table.cell(other, C::ValueColumn), otherValue);
        rig.feature.views().showBasicFromMenu();
        EXPECT_EQ(rig.table.cell(rig.rowOf(QStringLiteral("P1019")), C::ValueColumn), held);
    }
}

TEST(ParamsSim, SeveralDrivesAreReadInBlocks)
{
    SimParamsRig rig;
    rig.ctx().Anzahl_QUEX = 2;
    rig.ctx().Gesamtliste = false;
    rig.ctx().Antriebsadresse = "1";
    rig.ctx().Verbunden = true;
    rig.port.setCOMPort(1);
    rig.port.setBaudrate(19200);
    rig.port.setActive(true);
    rig.feature.read().readAll();
    rig.clock.advance(10000);
    rig.feature.views().showAllFromMenu();
    // The drive's last kept row ends the table; its own entries after it are dropped.
    EXPECT_GT(rig.rowOf(QStringLiteral("P1716")), 150);
    EXPECT_EQ(rig.catalogue.Zeilenanzahl, rig.rowOf(QStringLiteral("P1716")) + 1);
    EXPECT_TRUE(rig.view.windowEnabled);
}

TEST(ParamsSim, AStopDuringTheReadNeverLeavesTheWindowsHeld)
{
    // The manual window's Stop while the listing arrives: the click activates that window,
    // which asks for the poll, and the stop goes out past the listing in flight.
    struct Case
    {
        const char* what;
        int drives; // more than one: the read goes in blocks
        CommandKind pressDuring;
        bool driveFallsSilent; // from the stop on, the drive neither hears nor answers
    };
    const Case cases[] = {
        {"one listing", 1, CommandKind::ParameterListing, false},
        {"in blocks", 2, CommandKind::ListingMiddlePart, false},
        {"the drive falls silent", 1, CommandKind::ParameterListing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimParamsRig rig;
        rig.ctx().Anzahl_QUEX = c.drives;
        rig.ctx().Gesamtliste = c.drives < 2;
        rig.ctx().Antriebsadresse = "1";
        rig.ctx().Verbunden = true;
        rig.port.setCOMPort(1);
        rig.port.setBaudrate(19200);
        rig.port.setActive(true);
        rig.feature.read().readAll();
        rig.clock.advance(10000);
        const int rows = rig.catalogue.Zeilenanzahl;
        ASSERT_GT(rows, 150);

        rig.line.drive(0).params().set("P1019", 45);
        rig.ctx().Anzahl_QUEX = c.drives; // the watchdog's call back (no poll here) counted one drive
        rig.feature.read().readAll();
        bool pressed = false;
        for (int t = 0; t < 5000 && !pressed; ++t) {
            rig.clock.advance(1);
            const Senden_Zeichenliste* head = rig.ctx().queue.head();
            pressed = head && head->Kommandoart == c.pressDuring && rig.ctx().Empfangspuffer.size() > 100;
        }
        ASSERT_TRUE(pressed);
        ASSERT_FALSE(rig.view.windowEnabled);
        rig.ctx().startStatusPolling();
        rig.ctx().queue.sendStop("#1s\r");
        rig.line.faults().linkLoss = c.driveFallsSilent;
        rig.clock.advance(rig.ctx().timings.parameterLoadTimeoutMs + 1000);

        EXPECT_TRUE(rig.view.windowEnabled);
        if (c.driveFallsSilent) {
            EXPECT_FALSE(rig.feature.read().Erster_Zeitablauf()) << "the read ends by its time-out";
            continue;
        }
        EXPECT_TRUE(rig.feature.read().Erster_Zeitablauf()) << "the read goes on, no time-out";
        EXPECT_EQ(rig.catalogue.Zeilenanzahl, rows);
        EXPECT_EQ(rig.table.cell(rig.rowOf(QStringLiteral("P1019")), C::ValueColumn), QStringLiteral("45"));
        EXPECT_TRUE(rig.ctx().queue.isEmpty()) << rig.ctx().queue.head()->text.constData();
    }
}

} // namespace
