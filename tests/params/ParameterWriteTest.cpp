// Writing the whole table into the drive, storing and resetting: the lines on the wire, the
// kind of the last one, the end of the write and the read that follows.

#include "OperationsFakes.h"
#include "link/LinkFixture.h"
#include "link/ReceiveDispatcher.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParameterWrite.h"

#include <gtest/gtest.h>

using namespace quex;
using paramstest::RecordingOperationsView;
using C = ParameterGridCells;

namespace {

struct WriteRig
{
    WriteRig()
    {
        rig.port.active = true;
        ctx().Antriebsadresse = "3";
        ctx().Verbunden = true;
        write.registerKinds(rig.link.dispatcher());
        write.setFullRead([this] { ++reads; });
    }
    LinkContext& ctx() { return rig.ctx(); }
    void setRows(const QList<QStringList>& rows) // name, value; every row has a text
    {
        int r = 0;
        for (const QStringList& row : rows) {
            ++r;
            grid.setCell(r, C::TextColumn, QStringLiteral("text"));
            grid.setCell(r, C::NameColumn, row[0]);
            grid.setCell(r, C::ValueColumn, row[1]);
        }
        catalogue.Zeilenanzahl = r + 1;
    }

    linktest::LinkRig rig;
    ParCatalogue catalogue;
    ParameterGrid grid;
    RecordingOperationsView view;
    ParameterWrite write{rig.ctx(), catalogue, grid, view, view};
    int reads = 0;
};

TEST(ParameterWrite, SkipRules)
{
    struct Case { const char* name; const char* value; bool skipped; };
    const Case cases[] = {
        {"P1019", "30", false}, {"P134", "ON", true},    {"P1034", "6", true},
        {"P1034", "5", false},  {"P1201", "1", false},   {"O1", "1", true},
        {"P1043", "0", true},   {"P1004", "0", true},    {"P0", "0", true},
        {"P51", "", true},      {"", "5", true},         {"P1031", "RS", true},
        {"P336", "POS0", true}, {"P1000", "OFF", true},  {"P47", "360", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skippedInTableWrite(QString::fromLatin1(c.name), QString::fromLatin1(c.value)), c.skipped)
            << c.name << "=" << c.value;
}

TEST(ParameterWrite, WritesTheTableRowByRowAndReadsAfterTheLastAcknowledgement)
{
    WriteRig w;
    w.ctx().Trace_Modus = true;
    w.rig.answerWith([](const QByteArray&) { return QByteArray("ok"); });
    w.setRows({{"P47 (W)", "360"}, {"P134", "ON"}, {"P1201 (O1)", "1"}, {"P1034", "6"},
               {"P1019", "30"}});
    w.write.writeAll();
    EXPECT_FALSE(w.rig.view.windowEnabled);
    EXPECT_TRUE(w.view.writingNotice);
    EXPECT_FALSE(w.ctx().Trace_Modus);
    w.rig.clock.advance(200);

    EXPECT_EQ(w.rig.writtenLines(),
              QByteArrayList({"#3TROFF", "#3s", "#3P47=360", "#3P1201=1", "#3P1019=30"}));
    EXPECT_EQ(w.reads, 1);
    EXPECT_TRUE(w.rig.view.windowEnabled);
    EXPECT_FALSE(w.view.writingNotice);
    EXPECT_FALSE(w.write.writing());
}

TEST(ParameterWrite, TheLastQueuedCommandCarriesTheCompletion)
{
    WriteRig w;
    w.setRows({{"P134", "OFF"}});
    w.write.writeAll();
    ASSERT_NE(w.ctx().queue.head(), nullptr);
    EXPECT_EQ(w.ctx().queue.head()->text, QByteArray("#3TROFF\r"));
    EXPECT_EQ(w.ctx().queue.head()->Kommandoart, quex::CommandKind::LastParameterWrite); // no row written: TROFF is the last

    WriteRig x; // a second row with no text ends the table
    x.setRows({{"P1019", "30"}, {"P1020", "50"}});
    x.grid.setCell(2, C::TextColumn, QString());
    x.write.writeAll();
    EXPECT_EQ(x.ctx().queue.waitingCount(), 1);
    x.rig.reply("#3TROFF\r\nok\n\r");
    EXPECT_EQ(x.ctx().queue.head()->text, QByteArray("#3P1019=30\r"));
    EXPECT_EQ(x.ctx().queue.head()->Kommandoart, quex::CommandKind::LastParameterWrite);
}

TEST(ParameterWrite, ClosedPortSendsNothing)
{
    WriteRig w;
    w.rig.port.active = false;
    w.setRows({{"P1019", "30"}});
    w.write.writeAll();
    w.write.store();
    EXPECT_TRUE(w.ctx().queue.isEmpty());
    EXPECT_FALSE(w.view.writingNotice);
    EXPECT_FALSE(w.write.writing());
}

TEST(ParameterWrite, ARefusedLastWriteStillEndsTheWriteOnceConfirmed)
{
    WriteRig w;
    w.setRows({{"P1019", "99999"}});
    w.write.writeAll();
    w.rig.reply("#3TROFF\r\nok\n\r");
    w.rig.reply("#3P1019=99999\r\n**Wert ausserhalb Bereich P1019=99999\r");
    EXPECT_TRUE(w.write.writing());
    w.rig.link.dispatcher().confirmDriveMessage();
    w.write.noticeConfirmed();
    EXPECT_FALSE(w.write.writing());
    EXPECT_EQ(w.reads, 1);
    EXPECT_TRUE(w.rig.view.windowEnabled);
}

TEST(ParameterWrite, ASilentDriveGivesTheWindowBack)
{
    WriteRig w;
    w.setRows({{"P1019", "30"}, {"P1020", "50"}});
    w.write.writeAll();
    w.view.noticeOpen = true; // waiting for the user is no stall
    w.rig.clock.advance(3 * ParameterWrite::kStallMs);
    EXPECT_TRUE(w.write.writing());
    w.view.noticeOpen = false;
    w.rig.clock.advance(2 * ParameterWrite::kStallMs);
    EXPECT_FALSE(w.write.writing());
    EXPECT_TRUE(w.ctx().queue.isEmpty());
    EXPECT_TRUE(w.rig.view.windowEnabled);
    EXPECT_EQ(w.rig.view.messages, QStringList{QStringLiteral("keine Verbindung")});
    EXPECT_EQ(w.reads, 0);
}

TEST(ParameterWrite, StoreAndReset)
{
    WriteRig w;
    w.write.store();
    EXPECT_EQ(w.rig.writtenLines(), QByteArrayList{"#3psave"});
    w.ctx().queue.drop();

    struct Case { bool terminal, yes, ok; int questions; bool sent; };
    const Case cases[] = {{false, true, true, 2, true}, {false, false, true, 1, false},
                          {false, true, false, 2, false}, {true, true, true, 0, false}};
    for (const Case& c : cases) {
        WriteRig r;
        r.ctx().Terminal_offen = c.terminal;
        r.view.answerYes = c.yes;
        r.view.answerOk = c.ok;
        r.write.reset();
        EXPECT_EQ(r.view.questions, c.questions);
        EXPECT_EQ(r.rig.writtenLines(), c.sent ? QByteArrayList{"#3P1004=3"} : QByteArrayList{});
        EXPECT_EQ(r.reads, 1); // a new read in every case
    }
}

} // namespace
