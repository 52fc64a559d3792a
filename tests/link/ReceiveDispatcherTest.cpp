// The receive dispatcher against scripted byte streams: what gets retired, what goes on the
// wire next, what the user sees.

#include "LinkFixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace linktest;

namespace {

struct DispatcherTest : ::testing::Test
{
    LinkRig rig;
    quex::SendQueue& q = rig.link.queue();
    void SetUp() override { rig.port.active = true; }
    /// Queues a command and a follower; the follower on the wire shows the first retired.
    void queueWithFollower(const QByteArray& text, quint8 kind)
    {
        q.send(text, kind);
        q.send("#1next\r", 0);
        rig.port.takeWritten();
    }
    bool followerSent() { return rig.port.takeWritten() == "#1next\r"; }
};

TEST_F(DispatcherTest, ReplyInThreeChunksRetiresOnlyAfterTheLast)
{
    queueWithFollower("#1P51=0\r", 0);
    rig.reply("#1P51=0\r");
    EXPECT_FALSE(followerSent());
    rig.reply("\n");
    EXPECT_FALSE(followerSent());
    rig.reply("ok0\n\r");
    EXPECT_TRUE(followerSent());
    EXPECT_TRUE(rig.ctx().Empfangspuffer.isEmpty());
}

TEST_F(DispatcherTest, ContainedAcknowledgementRetiresWithoutTheKindsCompletion)
{
    // Kind 8 completes only on an exact acknowledgement: a left-over line before it keeps
    // the drive unconfirmed, though the command is retired.
    queueWithFollower("#1\r", 8);
    rig.reply("P11=3\r#1\r\nok\n\r");
    EXPECT_TRUE(followerSent());
    EXPECT_FALSE(rig.ctx().Verbunden);

    q.drop();
    queueWithFollower("#1\r", 8);
    rig.reply("#1\r\nok\n\r");
    EXPECT_TRUE(followerSent());
    EXPECT_TRUE(rig.ctx().Verbunden);
}

TEST_F(DispatcherTest, BareOkRetiresOnlyOnRs485)
{
    for (bool rs485 : {true, false}) {
        SCOPED_TRACE(rs485);
        rig.ctx().RS485_Betrieb = rs485;
        q.drop();
        queueWithFollower("#1P51=0\r", 0);
        rig.reply("\nok\n\r");
        EXPECT_EQ(followerSent(), rs485);
    }
}

TEST_F(DispatcherTest, NormalisesOneAcknowledgementPerCallInDigitOrder)
{
    QByteArray seen;
    rig.link.dispatcher().setKindHandler(5, [&](QByteArray& puffer, const quex::Senden_Zeichenliste&, const QByteArray&) {
        seen = puffer;
    });
    q.send("#1P51?\r", 5);
    rig.reply("ok3\rok1\r");
    EXPECT_EQ(seen, "ok3\rok\r");
    rig.reply("x");
    EXPECT_EQ(seen, "ok\rok\rx");
}

TEST_F(DispatcherTest, KindHandlersGetBufferHeadAndChunk)
{
    quex::Senden_Zeichenliste seenHead;
    QByteArray seenChunk;
    rig.link.dispatcher().setKindHandler(6, [&](QByteArray& puffer, const quex::Senden_Zeichenliste& head,
                                               const QByteArray& chunk) {
        seenHead = head;
        seenChunk = chunk;
        if (puffer.contains("O2=1\r")) {
            puffer.clear();
            q.Liste_aktualisieren();
        }
    });
    // Kind 10 is read like kind 6; the handler sees the chunk without line feeds.
    queueWithFollower("#1O2?\r", 10);
    rig.reply("#1O2?\r\nO2=");
    EXPECT_FALSE(followerSent());
    rig.reply("1\n\r");
    EXPECT_TRUE(followerSent());
    EXPECT_EQ(seenHead.Kommandoart, 10);
    EXPECT_EQ(seenChunk, "1\r");
}

TEST_F(DispatcherTest, QuitWithNumberedAndPlainAcknowledgement)
{
    queueWithFollower("#1quit\r", 13);
    // Answers of other drives: a numbered and a plain "quit" acknowledgement are needed,
    // and only one numbered form is made plain per chunk.
    rig.reply("#2quit\rok1\r");
    EXPECT_FALSE(followerSent());
    rig.reply("#3quit\rok0\r#4quit\rok4\r");
    EXPECT_TRUE(followerSent());
}

TEST_F(DispatcherTest, UnsolicitedTextIsDroppedButADriveMessageIsShown)
{
    QByteArrayList notices;
    rig.link.dispatcher().setDriveMessageHooks({{}, {}, {}, [&](const QByteArray& m) { notices << m; }});
    rig.reply("P11=3\n\r");
    EXPECT_TRUE(rig.ctx().Empfangspuffer.isEmpty());

    rig.reply("noise **Err 12");
    EXPECT_EQ(rig.ctx().Empfangspuffer, "**Err 12");
    rig.reply("\r");
    rig.clock.advance(9);
    EXPECT_TRUE(notices.isEmpty()); // shown 10 ms later
    rig.clock.advance(1);
    EXPECT_EQ(notices, QByteArrayList{"**Err 12"});
}

TEST_F(DispatcherTest, DriveMessageHoldsTheQueueUntilConfirmedAndShowsOnce)
{
    int notices = 0;
    bool refused = false;
    rig.link.dispatcher().setDriveMessageHooks({{}, {}, [&] { refused = true; }, [&](const QByteArray&) { ++notices; }});
    rig.ctx().linkWatchdog.start();
    queueWithFollower("#1P1=99\r", 20);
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

TEST_F(DispatcherTest, DriveMessageOnTheLastStatusQueryResumesThePollWhenConfirmed)
{
    rig.link.dispatcher().setDriveMessageHooks({{}, {}, {}, [](const QByteArray&) {}});
    rig.ctx().Statusabfrage_aktiv = true;
    rig.ctx().statusPollTimer.stop();
    q.send("#P1300?\r", 5); // the last query of a status batch
    rig.reply("#P1300?\r\n**error\n\r");
    rig.clock.advance(100);
    EXPECT_FALSE(rig.ctx().statusPollTimer.isActive());

    rig.link.dispatcher().confirmDriveMessage();
    EXPECT_TRUE(rig.ctx().statusPollTimer.isActive());
}

TEST_F(DispatcherTest, MasterModeRelaysAllButTheStopRequest)
{
    rig.ctx().Mastermodus = true;
    struct Row { QByteArray in; QByteArray relayed; QByteArray shown; };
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
    rig.ctx().Terminal_offen = true;
    rig.reply("hello\n\r");
    EXPECT_EQ(rig.view.memo, "hello\r");
    rig.reply("**fault");
    EXPECT_EQ(rig.view.memo, "hello\r");
    rig.link.dispatcher().confirmDriveMessage();
    rig.reply("****\r");
    EXPECT_EQ(rig.view.memo, "hello\r****\r");
}

TEST_F(DispatcherTest, TerminalCharacterRetiresOnItsOwnEcho)
{
    queueWithFollower("a", 1);
    rig.reply("a");
    EXPECT_TRUE(followerSent());
}

TEST_F(DispatcherTest, HostileStreamsNeverCrashOrGrowWithoutBound)
{
    // Random bytes in random chunks over every kind of head, then a flood with a command
    // that is never answered.
    QRandomGenerator rng(7);
    for (int round = 0; round < 300; ++round) {
        if (q.isEmpty())
            q.send("#1P" + QByteArray::number(round) + "?\r", static_cast<quint8>(rng.bounded(24)));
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
    q.send("#1P51?\r", 0);
    const QByteArray junk(64 * 1024, 'z');
    for (int i = 0; i < 20; ++i)
        rig.reply(junk);
    EXPECT_LE(rig.ctx().Empfangspuffer.size(), quex::ReceiveDispatcher::kMaxPuffer);
}

TEST_F(DispatcherTest, VersionAnswerSetsFirmwareAndP1028)
{
    struct Row { QByteArray code; int number; QByteArray p1028; bool extended; };
    const Row rows[] = {
        {"020301", 30201, "8", false},
        {"020302", 30202, "40", false},
        {"120550", 51250, "40", true},
        {"009900", 990000, "8", false}, // 990000 itself: "8", kept as is
        {"019901", 0, "8", false},      // above 990000: taken as 0
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code.constData());
        q.drop();
        q.send("#1ver\r", 15);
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
