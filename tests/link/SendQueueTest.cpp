// The send queue keeps one command on the wire; what is visible is the bytes written.

#include "LinkFixture.h"

#include <gtest/gtest.h>

using namespace linktest;

namespace {

struct QueueTest : ::testing::Test
{
    LinkRig rig;
    quex::SendQueue& q = rig.link.queue();
    void SetUp() override { rig.port.active = true; }
};

TEST_F(QueueTest, OneCommandOnTheWireOthersWaitAndFollowInOrder)
{
    q.send("#1P1?\r", quex::CommandKind::Plain);
    EXPECT_EQ(rig.port.takeWritten(), "#1P1?\r");
    EXPECT_EQ(q.waitingCount(), 0);

    // Queuing more in the same handler transmits nothing more.
    q.send("#1P2?\r", quex::CommandKind::Plain);
    q.send("#1P3?\r", quex::CommandKind::Plain);
    EXPECT_EQ(rig.port.takeWritten(), "");
    EXPECT_EQ(q.waitingCount(), 2);
    EXPECT_EQ(rig.view.queueLabel, 2);

    q.Liste_aktualisieren();
    EXPECT_EQ(rig.port.takeWritten(), "#1P2?\r");
    EXPECT_EQ(q.waitingCount(), 1);
    q.Liste_aktualisieren();
    EXPECT_EQ(rig.port.takeWritten(), "#1P3?\r");
    q.Liste_aktualisieren();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(rig.port.takeWritten(), "");
    q.Liste_aktualisieren(); // on an empty queue: nothing
    EXPECT_TRUE(q.isEmpty());
}

TEST_F(QueueTest, KindIsMarkedOnTheNewestEntryBeforeAnyReply)
{
    q.Senden_Zeichensatz("#1P51?\r");
    q.markNewest(quex::CommandKind::StatusQuery);
    q.Senden_Zeichensatz("#1ver\r");
    q.markNewest(quex::CommandKind::FirmwareVersion);
    EXPECT_EQ(q.head()->Kommandoart, quex::CommandKind::StatusQuery);
    q.Liste_aktualisieren();
    EXPECT_EQ(q.head()->text, "#1ver\r");
    EXPECT_EQ(q.head()->Kommandoart, quex::CommandKind::FirmwareVersion);
}

TEST_F(QueueTest, InactivePortHoldsTheQueueUntilDropped)
{
    rig.port.active = false;
    q.send("#1P1?\r", quex::CommandKind::Plain);
    q.send("#1P2?\r", quex::CommandKind::Plain);
    rig.port.active = true;
    rig.clock.advance(60000);
    EXPECT_EQ(rig.port.takeWritten(), "");
    EXPECT_EQ(q.head()->text, "#1P1?\r");

    q.drop();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.waitingCount(), 0);
    q.send("#1P3?\r", quex::CommandKind::Plain);
    EXPECT_EQ(rig.port.takeWritten(), "#1P3?\r");
}

TEST_F(QueueTest, ProgramLineBecomingHeadIsAnnounced)
{
    // The program write starts its time-out when a line becomes the one in flight.
    QList<quex::CommandKind> advanced;
    QObject::connect(&rig.ctx().events, &quex::LinkEvents::headAdvanced, &rig.events.scope,
                     [&](quex::CommandKind kind) { advanced << kind; });
    q.send("#1new\r", quex::CommandKind::ProgramLine); // sent at once: not through Liste_aktualisieren
    q.send("#1VA10\r", quex::CommandKind::ProgramLine);
    EXPECT_TRUE(advanced.isEmpty());
    q.Liste_aktualisieren();
    EXPECT_EQ(advanced, QList<quex::CommandKind>{quex::CommandKind::ProgramLine});
}

} // namespace
