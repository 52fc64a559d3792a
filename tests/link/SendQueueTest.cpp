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
    q.send("#1P1?\r", 0);
    EXPECT_EQ(rig.port.takeWritten(), "#1P1?\r");
    EXPECT_EQ(q.waitingCount(), 0);

    // Queuing more in the same handler transmits nothing more.
    q.send("#1P2?\r", 0);
    q.send("#1P3?\r", 0);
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
    q.markNewest(5);
    q.Senden_Zeichensatz("#1ver\r");
    q.markNewest(15);
    EXPECT_EQ(q.head()->Kommandoart, 5);
    q.Liste_aktualisieren();
    EXPECT_EQ(q.head()->text, "#1ver\r");
    EXPECT_EQ(q.head()->Kommandoart, 15);
}

TEST_F(QueueTest, InactivePortHoldsTheQueueUntilDropped)
{
    rig.port.active = false;
    q.send("#1P1?\r", 0);
    q.send("#1P2?\r", 0);
    rig.port.active = true;
    rig.clock.advance(60000);
    EXPECT_EQ(rig.port.takeWritten(), "");
    EXPECT_EQ(q.head()->text, "#1P1?\r");

    q.drop();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.waitingCount(), 0);
    q.send("#1P3?\r", 0);
    EXPECT_EQ(rig.port.takeWritten(), "#1P3?\r");
}

TEST_F(QueueTest, ProgramLineBecomingHeadStartsItsTimeOut)
{
    int started = 0;
    bool writing = true;
    rig.ctx().hooks.startProgramWriteTimeout = [&] { ++started; };
    rig.ctx().hooks.programWriteActive = [&] { return writing; };
    rig.ctx().linkWatchdog.start();
    q.send("#1new\r", 4); // sent at once: not through Liste_aktualisieren
    q.send("#1VA10\r", 4);
    EXPECT_EQ(started, 0);
    q.Liste_aktualisieren();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(rig.ctx().linkWatchdog.isActive());
}

} // namespace
