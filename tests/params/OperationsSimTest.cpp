// Against the simulated drive: a parameter file saved from one drive and written into another
// leaves the second with the same values, and the encoder set-up finds a 500-line encoder.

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
                             clock.singleShot(10, nullptr, [this] { link.dispatcher().confirmDriveMessage(); });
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
    ParamsOperations ops{link.context(), link.dispatcher(), catalogue, table, feature,
                         ParamsOperations::Views{pview, pview, pview, pview}};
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
    // The table also holds states the drive only shows (in position, inputs); it refuses
    // them one by one and the write goes on after each notice.
    EXPECT_EQ(b.notices.size(), 5);
    for (const QByteArray& n : b.notices)
        EXPECT_TRUE(n.startsWith("**Parameter nur lesbar")) << n.toStdString();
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
}

} // namespace
