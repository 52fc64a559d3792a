// The receive dispatcher against scripted byte streams: what gets retired, what goes on the
// wire next, what the user sees.

#include "LinkFixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace linktest;

namespace {

// Feeds scripted bytes to the receive dispatcher and judges it mostly by what the port writes
// next. Since the queue keeps one command on the wire, a second command appearing there shows that
// the first was retired; many tests queue such a pair, reply in chosen chunks and look for the
// follower. Others read the receive buffer, the context, the view or the events directly. The port
// is made active before each test because a command queued on an inactive port is held.
struct DispatcherTest : ::testing::Test
{
    LinkRig rig;
    quex::SendQueue& q = rig.link.queue();
    void SetUp() override { rig.port.active = true; }
    /// Queues a command and a follower; the follower on the wire shows the first retired.
    void queueWithFollower(const QByteArray& text, quex::CommandKind kind)
    {
        q.send(text, kind);
        q.send("#1next\r", quex::CommandKind::Plain);
        // Discards the first command's bytes, so that followerSent() compares the follower alone.
        // This needs an empty queue beforehand, which is why tests that queue a second pair drop
        // the queue first.
        rig.port.takeWritten();
    }
    bool followerSent() { return rig.port.takeWritten() == "#1next\r"; }
};

TEST_F(DispatcherTest, ReplyInThreeChunksRetiresOnlyAfterTheLast)
{
    queueWithFollower("#1P51=0\r", quex::CommandKind::Plain);
    rig.reply("#1P51=0\r");
    EXPECT_FALSE(followerSent());
    rig.reply("\n");
    EXPECT_FALSE(followerSent());
    // Line feeds are dropped and the digit after ok is removed, so the three chunks add up to
    // #1P51=0\r followed by ok\r, the form that retires the command.
    rig.reply("ok0\n\r");
    EXPECT_TRUE(followerSent());
    EXPECT_TRUE(rig.ctx().Empfangspuffer.isEmpty());
}

TEST_F(DispatcherTest, ContainedAcknowledgementRetiresWithoutTheKindsCompletion)
{
    // Kind 8 completes only on an exact acknowledgement: a left-over line before it keeps
    // the drive unconfirmed, though the command is retired.
    queueWithFollower("#1\r", quex::CommandKind::AddressConfirm);
    // The buffer holds P11=3, #1 and ok, each ended by a carriage return: the acknowledgement is
    // contained in it but is not the whole of it.
    rig.reply("P11=3\r#1\r\nok\n\r");
    EXPECT_TRUE(followerSent());
    EXPECT_FALSE(rig.ctx().Verbunden);

    q.drop();
    queueWithFollower("#1\r", quex::CommandKind::AddressConfirm);
    rig.reply("#1\r\nok\n\r");
    EXPECT_TRUE(followerSent());
    EXPECT_TRUE(rig.ctx().Verbunden);
}

TEST_F(DispatcherTest, BareOkRetiresOnlyOnRs485)
{
    for (bool rs485 : {true, false}) {
        SCOPED_TRACE(rs485);
        rig.ctx().RS485_Betrieb = rs485;
        // In the second round the follower of the first is still in flight and would keep the new
        // command off the wire.
        q.drop();
        queueWithFollower("#1P51=0\r", quex::CommandKind::Plain);
        rig.reply("\nok\n\r");
        EXPECT_EQ(followerSent(), rs485);
    }
}

TEST_F(DispatcherTest, NormalisesOneAcknowledgementPerCallInDigitOrder)
{
    QByteArray seen;
    rig.link.dispatcher().setKindHandler(
        quex::CommandKind::StatusQuery,
        [&](const QByteArray& puffer, const quex::Senden_Zeichenliste&, const QByteArray&) {
            seen = puffer;
            // Incomplete keeps the command in flight and the buffer in place, so the next chunk is
            // added to what this one left.
            return quex::Reply::Incomplete;
        });
    q.send("#1P51?\r", quex::CommandKind::StatusQuery);
    // The lowest digit goes first, wherever it stands: ok1 becomes ok in this call, ok3 in the
    // next.
    rig.reply("ok3\rok1\r");
    EXPECT_EQ(seen, "ok3\rok\r");
    rig.reply("x");
    EXPECT_EQ(seen, "ok\rok\rx");
}

TEST_F(DispatcherTest, KindHandlersGetBufferHeadAndChunk)
{
    quex::Senden_Zeichenliste seenHead;
    QByteArray seenChunk;
    rig.link.dispatcher().setKindHandler(
        quex::CommandKind::OutputQuery,
        [&](const QByteArray& puffer, const quex::Senden_Zeichenliste& head, const QByteArray& chunk) {
            seenHead = head;
            seenChunk = chunk;
            return puffer.contains("O2=1\r") ? quex::Reply::Complete : quex::Reply::Incomplete;
        });
    // Kind 10 is read like kind 6; the handler sees the chunk without line feeds.
    queueWithFollower("#1O2?\r", quex::CommandKind::OutputQueryAlias);
    // The buffer is now #1O2?\rO2= and lacks the value; the next chunk, reduced to 1\r, completes
    // O2=1\r.
    rig.reply("#1O2?\r\nO2=");
    EXPECT_FALSE(followerSent());
    rig.reply("1\n\r");
    EXPECT_TRUE(followerSent());
    EXPECT_EQ(seenHead.Kommandoart, quex::CommandKind::OutputQueryAlias);
    EXPECT_EQ(seenChunk, "1\r");
}

TEST_F(DispatcherTest, QuitWithNumberedAndPlainAcknowledgement)
{
    queueWithFollower("#1quit\r", quex::CommandKind::ConnectQuit);
    // Answers of other drives: a numbered and a plain "quit" acknowledgement are needed,
    // and only one numbered form is made plain per chunk.
    rig.reply("#2quit\rok1\r");
    EXPECT_FALSE(followerSent());
    // The first chunk's only numbered form was made plain, so none was left. Here ok0 is made
    // plain and ok4 keeps its digit, which gives one of both sorts.
    rig.reply("#3quit\rok0\r#4quit\rok4\r");
    EXPECT_TRUE(followerSent());
}

TEST_F(DispatcherTest, UnsolicitedTextIsDroppedButADriveMessageIsShown)
{
    QByteArrayList notices;
    QObject::connect(&rig.ctx().events, &quex::LinkEvents::driveMessage, &rig.events.scope,
                     [&](const QByteArray& m, const quex::Senden_Zeichenliste*) { notices << m; });
    rig.reply("P11=3\n\r");
    EXPECT_TRUE(rig.ctx().Empfangspuffer.isEmpty());

    rig.reply("noise **Err 12");
    EXPECT_EQ(rig.ctx().Empfangspuffer, "**Err 12");
    EXPECT_TRUE(notices.isEmpty()); // not complete before its carriage return
    rig.reply("\r");
    EXPECT_EQ(notices, QByteArrayList{"**Err 12"});
}

TEST_F(DispatcherTest, DriveMessageHoldsTheQueueUntilConfirmedAndShowsOnce)
{
    int notices = 0;
    bool refused = false;
    QObject::connect(&rig.ctx().events, &quex::LinkEvents::driveMessage, &rig.events.scope,
                     [&](const QByteArray&, const quex::Senden_Zeichenliste* head) {
                         ++notices;
                         refused = head && head->Kommandoart == quex::CommandKind::ParameterWrite;
                     });
    rig.ctx().linkWatchdog.start();
    queueWithFollower("#1P1=99\r", quex::CommandKind::ParameterWrite);
    rig.reply("#1P1=99\r\n**range\n\r");
    rig.reply("more\r");
    rig.clock.advance(100);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(rig.ctx().linkWatchdog.isActive());
    EXPECT_FALSE(followerSent());

    rig.link.dispatcher().confirmDriveMessage();
    EXPECT_TRUE(followerSent());
    EXPECT_TRUE(rig.ctx().Empfangspuffer.isEmpty());
}

TEST_F(DispatcherTest, MasterModeRelaysAllButTheStopRequest)
{
    rig.ctx().mode.enterMasterRelay();
    struct Row
    {
        QByteArray in;
        QByteArray relayed;
        QByteArray shown;
    };
    // The stop request #0R is shown but not passed on; the other line is relayed with its line
    // feed and shown without it.
    const Row rows[] = {
        {"#0R", "", "#0R"},
        {"#5P1?\r\n", "#5P1?\r\n", "#5P1?\r"},
    };
    for (const Row& r : rows) {
        rig.view.memo.clear();
        rig.reply(r.in);
        EXPECT_EQ(rig.port.takeWritten(), r.relayed);
        EXPECT_EQ(rig.view.memo, r.shown);
    }
    EXPECT_TRUE(rig.ctx().Empfangspuffer.isEmpty());
}

TEST_F(DispatcherTest, TerminalEchoLeavesOutDriveMessages)
{
    rig.ctx().mode.openTerminal();
    rig.reply("hello\n\r");
    EXPECT_EQ(rig.view.memo, "hello\r");
    rig.reply("**fault");
    EXPECT_EQ(rig.view.memo, "hello\r");
    // Clears the message that never got its carriage return. Four asterisks in a row do not count
    // as a drive message, so the next reply is echoed.
    rig.link.dispatcher().confirmDriveMessage();
    rig.reply("****\r");
    EXPECT_EQ(rig.view.memo, "hello\r****\r");
}

TEST_F(DispatcherTest, TerminalCharacterRetiresOnItsOwnEcho)
{
    queueWithFollower("a", quex::CommandKind::TerminalCharacter);
    rig.reply("a");
    EXPECT_TRUE(followerSent());
}

TEST_F(DispatcherTest, HostileStreamsNeverCrashOrGrowWithoutBound)
{
    // Random bytes in random chunks over every kind of head, then a flood with a command
    // that is never answered.
    QRandomGenerator rng(7);
    // Chunks hold 1 to 63 random bytes, as the upper bound is exclusive. Confirmation is called
    // every eleventh round whether or not a message is pending.
    for (int round = 0; round < 300; ++round) {
        if (q.isEmpty())
            q.send("#1P" + QByteArray::number(round) + "?\r",
                   quex::commandKindOf(static_cast<int>(rng.bounded(quex::kCommandKindCount))));
        QByteArray chunk(static_cast<int>(rng.bounded(1, 64)), '\0');
        for (auto& c : chunk)
            c = static_cast<char>(rng.bounded(256));
        if (round % 7 == 0)
            chunk += "**x\r";
        if (round % 11 == 0)
            rig.link.dispatcher().confirmDriveMessage();
        rig.reply(chunk);
        rig.clock.advance(5);
    }
    q.drop();
    q.send("#1P51?\r", quex::CommandKind::Plain);
    // 20 chunks of 65536 bytes make 1310720 in all, with no acknowledgement among them, so
    // retirement cannot empty the buffer and only a cap keeps it small.
    const QByteArray junk(64 * 1024, 'z');
    for (int i = 0; i < 20; ++i)
        rig.reply(junk);
    EXPECT_LE(rig.ctx().Empfangspuffer.size(), quex::ReceiveDispatcher::kMaxPuffer);
}

TEST_F(DispatcherTest, VersionAnswerSetsFirmwareAndP1028)
{
    struct Row
    {
        QByteArray code;
        int number;
        QByteArray p1028;
        bool extended;
    };
    // The first two digit pairs of the code change places: 020301 gives 30201 and 009900 gives
    // 990000. 019901 would give 990101, beyond the limit, and so counts as 0. The first two rows
    // sit on either side of the point where P1028 changes from 8 to 40.
    const Row rows[] = {
        {"020301", 30201, "8", false}, {"020302", 30202, "40", false},
        {"120550", 51250, "40", true}, {"009900", 990000, "8", false}, // 990000 itself: "8", kept as is
        {"019901", 0, "8", false}, // above 990000: taken as 0
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code.constData());
        q.drop();
        q.send("#1ver\r", quex::CommandKind::FirmwareVersion);
        rig.reply("#1ver\r\nVersion ");
        EXPECT_FALSE(q.isEmpty());
        rig.reply(r.code + "\n\r");
        EXPECT_TRUE(q.isEmpty());
        EXPECT_EQ(rig.ctx().Firmwarenummer, r.number);
        EXPECT_EQ(rig.ctx().P1028_Wert, r.p1028);
        EXPECT_EQ(rig.ctx().Erweiterte_Variante, r.extended);
        EXPECT_EQ(rig.view.versionText, "Version " + r.code);
    }
}

} // namespace
