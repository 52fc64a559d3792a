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
    q.send("#1P51?\r", quex::CommandKind::StatusQuery);
    q.send("#1ver\r", quex::CommandKind::FirmwareVersion);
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

namespace {

using quex::CommandKind;

struct StopTest : QueueTest
{
    /// When a line went out, in ms of the program's clock since the test began.
    qint64 writtenAt(const QByteArray& line) const
    {
        for (const auto& w : rig.port.writes)
            if (w.bytes == line)
                return w.at;
        return -1;
    }
    /// A parameter write in flight, more of them and a jog waiting behind it.
    void busyLine()
    {
        q.send("#1P99=1\r", CommandKind::Plain);
        for (int i = 0; i < 5; ++i)
            q.send("#1P" + QByteArray::number(100 + i) + "=1\r", CommandKind::Plain);
        ASSERT_TRUE(q.sendMotion("#1rs\r"));
    }
};

TEST_F(StopTest, GoesOutAtOnceOnAnIdleLine)
{
    q.sendStop("#1s\r");
    EXPECT_EQ(writtenAt("#1s\r"), 0);
}

TEST_F(StopTest, OvertakesTheQueueAndTakesTheJogQueuedBeforeIt)
{
    busyLine();
    rig.clock.advance(20);
    q.sendStop("#1s\r");
    rig.clock.advance(12);
    rig.reply("#1P99=1\r\nok\n\r"); // the answer to the command in flight
    EXPECT_EQ(writtenAt("#1s\r"), 32); // press to line: the rest of the answer's wait
    rig.reply("#1s\r\nok\n\r");
    EXPECT_EQ(rig.port.writes.back().bytes, "#1P100=1\r");
    for (int i = 0; i < 6; ++i)
        q.Liste_aktualisieren();
    EXPECT_EQ(writtenAt("#1rs\r"), -1) << "a jog pressed before Stop never goes out after it";
}

TEST_F(StopTest, DoesNotWaitLongerThanItsLimitForASilentDrive)
{
    busyLine();
    q.sendStop("#1s\r");
    rig.clock.advance(quex::SendQueue::kStopWaitMs - 1);
    EXPECT_EQ(writtenAt("#1s\r"), -1);
    rig.clock.advance(1);
    EXPECT_EQ(writtenAt("#1s\r"), quex::SendQueue::kStopWaitMs);
    // The late answer of the abandoned command comes first; the stop's acknowledgement retires
    // the stop, and the queue goes on with the next waiting command.
    rig.reply("#1P99=1\r\nok\n\r#1s\r\nok\n\r");
    EXPECT_EQ(rig.port.writes.back().bytes, "#1P100=1\r");
    EXPECT_TRUE(rig.ctx().Empfangspuffer.isEmpty());
}

TEST_F(StopTest, IsWrittenEvenWhenTheQueueIsDroppedBeforeItsTurn)
{
    busyLine();
    q.sendStop("#1s\r");
    q.drop(); // the link watchdog gives up on the drive
    EXPECT_EQ(writtenAt("#1s\r"), 0);
}

// Two parts of the program stopping the same drive at once (the manual window as it closes,
// then the program as it ends) put one stop on the wire, whether the line is idle or busy;
// another drive's stop goes out, and so does the same stop once the first was answered.
TEST_F(StopTest, TheSameStopStillQueuedGoesOutOnce)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy line" : "idle line");
        LinkRig fresh;
        fresh.port.active = true;
        quex::SendQueue& queue = fresh.link.queue();
        if (busy)
            queue.send("#1P99=1\r", CommandKind::Plain); // never answered
        queue.sendStop("#1s\r");
        queue.sendStop("#2s\r");
        ASSERT_TRUE(queue.sendMotion("#1rs\r"));
        queue.sendStop("#1s\r");
        queue.drop();
        const QByteArrayList stops{"#1s", "#2s"};
        EXPECT_EQ(fresh.writtenLines(), busy ? QByteArrayList{"#1P99=1"} + stops : stops);
    }
    q.sendStop("#1s\r");
    rig.reply("#1s\r\nok\n\r");
    q.sendStop("#1s\r");
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1s", "#1s"}));
}

TEST_F(StopTest, PassesADriveMessageNoticeAndTheConfirmationRetiresNothingElse)
{
    q.send("#1P1=99\r", CommandKind::ParameterWrite);
    q.send("#1P2?\r", CommandKind::Plain);
    rig.reply("#1P1=99\r\n**range\n\r"); // the notice holds the queue until the user confirms
    q.sendStop("#1s\r");
    rig.clock.advance(quex::SendQueue::kStopWaitMs);
    EXPECT_EQ(writtenAt("#1s\r"), quex::SendQueue::kStopWaitMs);
    rig.reply("#1s\r\nok\n\r");
    EXPECT_EQ(rig.port.writes.back().bytes, "#1P2?\r");
    rig.link.dispatcher().confirmDriveMessage();
    EXPECT_EQ(q.head()->text, "#1P2?\r") << "the command after the stop still waits for its answer";
}

TEST_F(StopTest, KeepingTheDrivesProgramAJumpNowhereGoesBeforeQuitAndTheStopAfterIt)
{
    rig.ctx().Antriebsadresse = "1";
    for (const char* line : {"#1new\r", "#1V=1\r", "#1V=2\r"})
        q.send(line, CommandKind::ProgramLine);
    q.send("#1quit\r", CommandKind::ProgramQuit);
    rig.reply("#1new\r\nok\n\r");
    ASSERT_TRUE(rig.ctx().mode.driveInProgramEntry());
    rig.ctx().stopMotionKeepingProgram("GT 3"); // "V=1" is on the line
    rig.reply("#1V=1\r\nok\n\r");
    rig.reply("#1GT 3\r\nok\n\r");
    rig.reply("#1quit\r\n**label fehlt: L3\r"); // the drive keeps its old program
    rig.link.dispatcher().confirmDriveMessage();
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1new", "#1V=1", "#1GT 3", "#1quit", "#1s"}));
    EXPECT_FALSE(rig.ctx().mode.driveInProgramEntry());
    rig.reply("#1s\r\nok0\n\r");
    ASSERT_TRUE(q.isEmpty());

    // With "quit" already on the line the drive has every line: nothing is added before it.
    for (const char* line : {"#1new\r", "#1V=1\r"})
        q.send(line, CommandKind::ProgramLine);
    q.send("#1quit\r", CommandKind::ProgramQuit);
    rig.reply("#1new\r\nok\n\r");
    rig.reply("#1V=1\r\nok\n\r");
    rig.ctx().stopMotionKeepingProgram("GT 3");
    rig.reply("#1quit\r\nok\n\r");
    rig.reply("#1quit\r\nok\n\r");
    rig.clock.advance(quex::SendQueue::kEntryEndWaitMs);
    const QByteArrayList written = rig.writtenLines();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_FALSE(written.contains("#1GT 3")) << written.join(' ').toStdString();
    EXPECT_EQ(written.last(), "#1s") << written.join(' ').toStdString();
}

TEST_F(StopTest, MotionIsRefusedOnAClosedPortAndNeverSentLater)
{
    rig.port.active = false;
    EXPECT_FALSE(q.sendMotion("#1ls\r"));
    EXPECT_TRUE(q.isEmpty());
    rig.port.active = true;
    q.send("#1P1?\r", CommandKind::Plain);
    EXPECT_EQ(rig.port.takeWritten(), "#1P1?\r");
}

} // namespace
