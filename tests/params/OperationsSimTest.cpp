// Against the simulated drive: a parameter file saved from one drive and written into another
// leaves the second with the same values and a clean report, a compare shows only what
// differs, and the encoder set-up finds a 500-line encoder.

#include "OperationsFakes.h"
#include "link/LinkFixture.h"
#include "bench/harness/SimPort.h"
#include "params/ParCatalogue.h"
#include "params/ParameterTable.h"
#include "params/ParamsFeature.h"
#include "params/ParamsOperations.h"
#include "sim/SimDrive.h"
#include "sim/SimLine.h"
#include "sim/SimParams.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quex;
using C = ParameterGridCells;

namespace {

quexsim::LineConfig lineWithEncoder(int lines)
{
    quexsim::LineConfig cfg;
    cfg.drives[0].encoderLines = lines;
    return cfg;
}

struct OpsRig
{
    explicit OpsRig(int encoderLines = 0) : line(clock, lineWithEncoder(encoderLines)), port(line, 1, 1)
    {
        ctx().Portplatz[1] = {QStringLiteral("COM1"), 1};
        ctx().QUEX_Adressen[1] = 1;
        ctx().Anzahl_QUEX = 1;
        catalogue.setArbeitsverzeichnis(QStringLiteral(QUEX_RESOURCES));
        // The user confirms every notice as soon as it shows, as the dialog's "OK" does.
        QObject::connect(&ctx().events, &LinkEvents::driveMessage,
                         [this](const QByteArray& m, const Senden_Zeichenliste*) {
                             notices << m;
                             clock.singleShot(10, nullptr,
                                              [this] { link.dispatcher().confirmDriveMessage(); });
                         });
        ops.encoder().setPositionText([this] { return position; });
    }
    LinkContext& ctx() { return link.context(); }
    void connect()
    {
        link.connection().QUEX_Daten_Initialisieren();
        clock.advance(8000);
        ASSERT_TRUE(ctx().Verbunden);
    }
    QString valueOf(const QString& name) const
    {
        for (int r = 1; r < table.rowCount(); ++r)
            if (table.cell(r, C::NameColumn) == name)
                return table.cell(r, C::ValueColumn);
        return {};
    }

    VirtualClock clock;
    Textliste texts;
    quexsim::SimLine line;
    quexharness::SimPort port;
    linktest::FakeView view;
    DriveLink link{clock, texts, port, view};
    ParCatalogue catalogue;
    ParameterTable table;
    paramstest::RecordingOperationsView pview;
    QWidget area;
    ParamsFeature feature{link.context(), link.dispatcher(), catalogue, table, pview, &area};
    ParamsOperations ops{link.context(), link.dispatcher(),
                         catalogue,      table,
                         feature,        ParamsOperations::Views{pview, pview, pview, pview}};
    QByteArrayList notices;
    QString position = QStringLiteral("0 ");
};

TEST(OperationsSim, AFileSavedFromOneDriveCarriesItsValuesIntoAnother)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drive.par"));
    {
        OpsRig a;
        quexsim::SimParams& p = a.line.drive(0).params();
        p.set("P1019", 45);
        p.set("P1020", 77);
        p.set("P47", 500);
        p.set("P1054", 0.5);
        a.connect();
        a.pview.savePath = path;
        a.ops.file().save(); // from the basic view: the file still holds every row
    }
    OpsRig b; // another run: the drive starts with its factory values
    b.connect();
    ASSERT_EQ(b.valueOf(QStringLiteral("P1019")), QStringLiteral("30"));
    ASSERT_TRUE(b.ops.file().openFrom(path));
    EXPECT_TRUE(b.pview.transferButton);
    QList<QPair<QString, QString>> fromFile;
    for (int r = 1; r < b.table.rowCount(); ++r)
        fromFile << qMakePair(b.table.cell(r, C::NameColumn), b.table.cell(r, C::ValueColumn));

    b.ops.write().writeAll();
    b.clock.advance(20000);
    // States the drive only shows (in position, inputs, temperature) and its address, rate
    // and interface are left out; everything else is taken and read back unchanged.
    EXPECT_TRUE(b.notices.isEmpty()) << b.notices.join('|').toStdString();
    ASSERT_EQ(b.pview.reports.size(), 1);
    const WriteReport& report = b.pview.reports.constFirst();
    EXPECT_TRUE(report.clean()) << report.toText(false).toStdString();
    EXPECT_GT(report.count(ReportRow::Confirmed), 100);
    QStringList skippedLink;
    for (const ReportRow& r : report.rows())
        if (r.outcome == ReportRow::Skipped && linkSettingParameter(r.name))
            skippedLink << r.name;
    EXPECT_EQ(skippedLink, (QStringList{"P1017", "P1050", "P1117"}));
    // The position and the outputs are held back as well: a file never moves the axis's
    // reference or switches the machine unasked.
    int heldBack = 0;
    for (const ReportRow& r : report.rows()) {
        if (positionOrOutputParameter(r.name)) {
            EXPECT_EQ(r.outcome, ReportRow::Skipped) << r.name.toStdString();
            ++heldBack;
        }
    }
    EXPECT_GT(heldBack, 1);
    EXPECT_FALSE(b.ops.write().writing());
    EXPECT_TRUE(b.view.windowEnabled);

    // The read that followed the write shows what the drive now holds.
    b.feature.views().showAllFromMenu();
    EXPECT_EQ(b.line.drive(0).params().value("P1019"), 45);
    EXPECT_EQ(b.line.drive(0).params().value("P1054"), 0.5);
    int compared = 0;
    for (const auto& [name, value] : fromFile) {
        if (name == QLatin1String("P51") || name == QLatin1String("P336 (POS)") || name.isEmpty())
            continue; // positions move on their own
        EXPECT_EQ(b.valueOf(name), value) << name.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 150);
}

TEST(OperationsSim, CompareShowsOnlyTheRowsThatDifferAndWritesTheChosenOnes)
{
    OpsRig r;
    r.connect();
    r.feature.views().showAllFromMenu();
    // The table now holds the drive's values; the drive then changes two of them behind it.
    const QString p47 = r.valueOf(QStringLiteral("P47 (W)"));
    r.line.drive(0).params().set("P1019", 45);
    r.line.drive(0).params().set("P1050", 1); // unchanged: not a difference
    r.line.drive(0).params().set("P47", 720);
    const QList<WritePlan::Row> rows =
        WritePlan::fromTable(r.table, r.catalogue.Zeilenanzahl, true, false).writes;
    QList<CompareRow> differing;
    bool complete = false;
    ASSERT_TRUE(r.ops.compare().compareWithDrive(rows, {}, [&](const QList<CompareRow>& d, bool c) {
        differing = d;
        complete = c;
    }));
    r.clock.advance(20000);
    ASSERT_TRUE(complete);
    ASSERT_EQ(differing.size(), 2);
    EXPECT_EQ(differing[0].name, QStringLiteral("P47"));
    EXPECT_EQ(differing[0].source, p47);
    EXPECT_EQ(differing[0].target, QStringLiteral("720"));
    EXPECT_EQ(differing[0].unit, QStringLiteral("mm")); // from the table: the drive's answer has none
    EXPECT_EQ(differing[1].name, QStringLiteral("P1019"));
    EXPECT_TRUE(r.notices.isEmpty());

    QList<WritePlan::Row> chosen{{differing[1].text, {differing[1].name, differing[1].source}, {}}};
    r.ops.write().writeRows(chosen);
    r.clock.advance(20000);
    EXPECT_EQ(r.line.drive(0).params().value("P1019"), 30);
    EXPECT_EQ(r.line.drive(0).params().value("P47"), 720); // not chosen, not written
    EXPECT_TRUE(r.pview.reports.constLast().clean());
}

TEST(OperationsSim, TwoDrivesOnTheBusAreComparedValueByValue)
{
    quexsim::LineConfig cfg;
    cfg.drives = {quexsim::DriveConfig{}, quexsim::DriveConfig{}};
    cfg.drives[1].address = 2;
    VirtualClock clock;
    quexsim::SimLine line(clock, cfg);
    line.drive(1).params().set("P1019", 55);
    // The compare needs only the link and the batch, not the table.
    Textliste texts;
    quexharness::SimPort port(line, 1, 1);
    linktest::FakeView view;
    DriveLink link{clock, texts, port, view};
    port.setActive(true);
    link.context().Antriebsadresse = "1";
    ParameterBatch batch(link.context());
    batch.registerKinds(link.dispatcher());
    ParameterCompare compare(batch);
    const QList<WritePlan::Row> rows{{QStringLiteral("Geschwindigkeit"), {QStringLiteral("P1019"), {}}, {}},
                                     {QStringLiteral("Strom"), {QStringLiteral("P1010"), {}}, {}}};
    QList<CompareRow> differing;
    ASSERT_TRUE(
        compare.compareDrives(rows, "1", "2", [&](const QList<CompareRow>& d, bool) { differing = d; }));
    clock.advance(2000);
    ASSERT_EQ(differing.size(), 1);
    EXPECT_EQ(differing[0].source, QStringLiteral("30"));
    EXPECT_EQ(differing[0].target, QStringLiteral("55"));
}

TEST(OperationsSim, EncoderSetUpFindsA500LineEncoder)
{
    OpsRig e(500);
    e.connect();
    e.ops.encoder().start();
    ASSERT_TRUE(e.ops.encoder().Encoder_Setup);
    e.ops.encoder().EncoderAutoset_Strings(); // what the first completed poll cycle does
    e.clock.advance(5000);
    EXPECT_FALSE(e.ops.encoder().Encoder_Setup);
    EXPECT_DOUBLE_EQ(e.line.drive(0).params().value("P1054"), 0.1);
    EXPECT_EQ(e.pview.encoderMessages, QStringList{QStringLiteral("Encoder mit  500 Strichen")});
    EXPECT_TRUE(e.notices.isEmpty()) << e.notices.join('|').toStdString();
    // The settings of the test move are back.
    quexsim::SimParams defaults;
    for (const char* p : {"P44", "P76", "P160"})
        EXPECT_EQ(e.line.drive(0).params().value(p), defaults.value(p)) << p;
    // What the set-up wrote is in the table like any other parameter, in both views.
    EXPECT_EQ(e.valueOf(QStringLiteral("P1054")), QStringLiteral("0.10000"));
    e.feature.views().showBasicFromMenu();
    for (const char* p : {"P1029", "P1053", "P1054"})
        EXPECT_FALSE(e.valueOf(QString::fromLatin1(p)).isEmpty()) << p;
    e.feature.views().showAllFromMenu();
    EXPECT_EQ(e.valueOf(QStringLiteral("P1053")), QStringLiteral("8"));
}

} // namespace

namespace {

SnapshotBeforeChange::Result snapshotBefore(OpsRig& r, int ms)
{
    SnapshotBeforeChange::Result result;
    result.error = QStringLiteral("no answer from the snapshot");
    r.ops.snapshots().before(QStringLiteral("write"),
                             [&result](const SnapshotBeforeChange::Result& got) { result = got; });
    r.clock.advance(ms);
    return result;
}

} // namespace

TEST(OperationsSim, ASnapshotReadsTheDriveBesideTheTableAndTakesAFreshReadInstead)
{
    QTemporaryDir dir;
    OpsRig r;
    r.ops.snapshots().history() = ParameterHistory(dir.path());
    r.connect();
    // The table's read of a moment ago stands in: nothing is read again.
    const SnapshotBeforeChange::Result fresh = snapshotBefore(r, 10);
    ASSERT_TRUE(fresh.ok) << fresh.error.toStdString();
    EXPECT_TRUE(fresh.reused);
    EXPECT_TRUE(fresh.path.startsWith(dir.path() + "/COM1-address-1/"));

    // A file in the table and another value in the drive: the snapshot holds the drive's value
    // and the table still the file's, to be written.
    const QString path = dir.filePath(QStringLiteral("file.par"));
    r.pview.savePath = path;
    r.ops.file().save();
    ASSERT_TRUE(r.ops.file().openFrom(path));
    r.line.drive(0).params().set("P1019", 45);
    const SnapshotBeforeChange::Result read = snapshotBefore(r, 5000);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_FALSE(read.reused) << "the change before used the table's read up";
    const std::optional<Snapshot> kept = r.ops.history().find(read.path);
    ASSERT_TRUE(kept && kept->readable);
    const auto valueIn = [](const QList<ParameterFileRow>& rows, const char* name) {
        for (const ParameterFileRow& row : rows)
            if (row.name == QLatin1StringView(name))
                return row.value;
        return QString();
    };
    EXPECT_EQ(valueIn(kept->rows, "P1019"), "45");
    EXPECT_EQ(r.valueOf(QStringLiteral("P1019")), "30") << "the table keeps the file";
    EXPECT_EQ(kept->rows.size(), r.table.rowCount() - 1) << "every row the table's read lists";

    // A drive that stops answering: no snapshot, and why.
    r.line.faults().linkLoss = true;
    const SnapshotBeforeChange::Result silent = snapshotBefore(r, 10000);
    EXPECT_FALSE(silent.ok);
    EXPECT_FALSE(silent.storageFailed);
    EXPECT_TRUE(silent.error.contains("no answer")) << silent.error.toStdString();
}
