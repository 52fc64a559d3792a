// The wire as the program sees it: reply bytes of each command form, addressing, bus answers,
// RS485, rates, pacing and faults.

#include "SimBench.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quexsim;

namespace {

LineConfig bus(std::vector<int> addresses, bool rs485 = false)
{
    LineConfig c;
    c.drives.clear();
    for (int a : addresses) {
        DriveConfig d;
        d.address = a;
        c.drives.push_back(d);
    }
    c.rs485 = rs485;
    return c;
}

struct ReplyCase
{
    const char* send;
    const char* expect;
};

} // namespace

TEST(SimLine, ReplyBytesOfEachCommandForm)
{
    const ReplyCase cases[] = {
        {"#1\r", "#1\r\nok\n\r"},
        {"#1P91?\r", "#1P91?\r\nV=300\n\r"},
        {"#1V?\r", "#1V?\r\nV=300\n\r"},
        {"#1P51?\r", "#1P51?\r\nP51=0 \n\r"}, // the position carries one character more
        {"#1P336?\r", "#1P336?\r\nPOS=1\n\r"},
        {"#1P134?\r", "#1P134?\r\nOFF\n\r"},
        {"#1P0?\r", "#1P0?\r\nP0=0\n\r"},
        {"#1O3?\r", "#1O3?\r\nO3=0\n\r"},
        {"#1P1019=45\r", "#1P1019=45\r\nok\n\r"},
        {"#1p1035=0\r", "#1p1035=0\r\nok\n\r"},
        {"#1ON P12=0\r", "#1ON P12=0\r\nok1\n\r"},
        {"#1P44=2P76=2P160=2\r", "#1P44=2P76=2P160=2\r\nok\n\r"},
        {"#1quit\r", "#1quit\r\nok0\n\r"},
        {"#1ver\r", "#1ver\r\nVersion 050612\n\r"},
        {"#1new\r", "#1new\r\npgm\n\r"},
        {"#P336?\r", "#P336?\r\nPOS=1\n\r"}, // to the drive addressed last
        {"#1P1019=99999\r", "#1P1019=99999\r\n**Wert ausserhalb Bereich P1019=99999\r"},
        {"#1P1019=abc\r", "#1P1019=abc\r\n**Ungueltiger Wert P1019=abc\r"},
        {"#1P1300=1\r", "#1P1300=1\r\n**Parameter nur lesbar P1300\r"},
        {"#1P11=5\r", "#1P11=5\r\n**Wert ausserhalb Bereich P11=5\r"},
        {"#1jump\r", "#1jump\r\n**Unbekannter Befehl jump\r"},
        {"#1P4711?\r", "#1P4711?\r\n**Unbekannter Parameter P4711\r"},
        {"#2P51?\r", ""}, // nobody at address 2
        {"P51?\r", ""}, // no frame start
        {"#0RUN\r", ""}, // no master on this line
    };
    for (const auto& c : cases) {
        SimBench b;
        EXPECT_EQ(b.ask(c.send), QByteArray(c.expect)) << c.send;
    }
}

TEST(SimLine, DriveLanguageFollowsP265)
{
    SimBench b;
    b.ask("#1P265=1\r");
    EXPECT_EQ(b.ask("#1jump\r"), QByteArray("#1jump\r\n**Unknown command jump\r"));
}

TEST(SimLine, LastAddressedFollowsTheLastAddressedCommand)
{
    SimBench b(bus({1, 2}));
    EXPECT_EQ(b.ask("#P1050?\r"), QByteArray()); // nobody addressed yet on a bus
    b.ask("#2\r");
    EXPECT_EQ(b.ask("#P1050?\r"), QByteArray("#P1050?\r\nP1050=2\n\r"));
    b.ask("#1P91?\r");
    EXPECT_EQ(b.ask("#P1050?\r"), QByteArray("#P1050?\r\nP1050=1\n\r"));
}

TEST(SimLine, BroadcastQueryIsAnsweredByEveryDriveInTurn)
{
    SimBench b(bus({5, 200, 3}));
    EXPECT_EQ(b.ask("#*P1050?\r", 500), QByteArray("#*P1050?\r\nP1050=5\n\r\nP1050=200\n\r\nP1050=3\n\r"));
    // A broadcast without a value reaches all but only one acknowledges, so the bus stays readable.
    EXPECT_EQ(b.ask("#*p1035=0\r"), QByteArray("#*p1035=0\r\nok\n\r"));
    EXPECT_EQ(b.ask("#*P1019=77\r"), QByteArray("#*P1019=77\r\nok\n\r"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.line.drive(i).params().value("P1019"), 77);
}

TEST(SimLine, SearchProbesAndMasterCommands)
{
    SimBench b(bus({1, 200}));
    EXPECT_EQ(b.ask("#*quit\r#200quit\r#200\r", 500),
              QByteArray("#*quit\r\nok0\n\r#200quit\r\nok0\n\r#200\r\nok\n\r"));
    b.ask("#200new\r#200D=100\r#200quit\r");
    EXPECT_EQ(b.ask("#0RUN\r"), QByteArray()); // the master starts silently
    EXPECT_TRUE(b.line.driveAt(200)->program().running());
    EXPECT_EQ(b.ask("#200S\r#200\r#*s\r#200\r", 500),
              QByteArray("#200S\r\nok0\n\r#200\r\nok\n\r#*s\r\nok0\n\r#200\r\nok\n\r"));
    EXPECT_FALSE(b.line.driveAt(200)->program().running());
}

TEST(SimLine, Rs485AnswersWithoutEcho)
{
    SimBench b(bus({1}, true));
    EXPECT_EQ(b.ask("#1P51=0\r"), QByteArray("\nok\n\r"));
    EXPECT_EQ(b.ask("#1P1017?\r"), QByteArray("\nP1017=2\n\r"));
    EXPECT_TRUE(b.ask("#1listp\r", 3000).startsWith("\nlistp\n\r\n\r"));
    // Switching the interface back to RS232 brings the echo back after this answer.
    EXPECT_EQ(b.ask("#1P1017=0\r"), QByteArray("\nok\n\r"));
    EXPECT_EQ(b.ask("#1P1017?\r"), QByteArray("#1P1017?\r\nP1017=0\n\r"));
}

TEST(SimLine, AnswersOnlyAtTheDrivesRateAndFrame)
{
    LineConfig c;
    c.drives[0].baud = 9600;
    SimBench b(c);
    EXPECT_EQ(b.ask("#1\r"), QByteArray()); // host still at 19200
    b.line.setHostLineSettings(9600);
    EXPECT_EQ(b.ask("#1\r"), QByteArray("#1\r\nok\n\r"));
    b.line.setHostLineSettings(9600, 7, 'E');
    EXPECT_EQ(b.ask("#1\r"), QByteArray());
    b.line.setHostLineSettings(9600, 8, 'N', 2);
    EXPECT_EQ(b.ask("#1\r"), QByteArray("#1\r\nok\n\r"));
}

TEST(SimLine, AnswerIsPacedAtWireSpeedAfterTheTurnaround)
{
    LineConfig c;
    c.turnaroundMs = 5;
    c.drives[0].baud = 1200; // 8.33 ms per character
    SimBench b(c);
    b.line.setHostLineSettings(1200);
    b.line.hostWrite("#1\r"); // 3 characters in: 25 ms
    b.clock.advance(25 + 5 + 8);
    EXPECT_EQ(b.rx, QByteArray()); // the first character is still on the wire
    b.clock.advance(1);
    EXPECT_EQ(b.rx, QByteArray("#"));
    b.clock.advance(8 * 8.34);
    EXPECT_EQ(b.rx, QByteArray("#1\r\nok\n\r"));
    EXPECT_FALSE(b.line.busy());
    EXPECT_GT(b.chunks.size(), 4);
}

TEST(SimLine, AHostThatAnswersAtOnceLosesNoTimeToTheClocksMillisecondSteps)
{
    // A drive at 115200 baud: one round trip of "#1\r" and its 8-byte answer takes 11
    // characters of 0.087 ms plus the 2 ms turnaround, which is no whole number of ms.
    LineConfig c;
    c.drives[0].baud = 115200;
    SimBench b(c);
    b.line.setHostLineSettings(115200);
    constexpr int kTrips = 200;
    int trips = 0;
    qint64 lastAnswerAt = -1;
    QByteArray reply;
    b.line.onHostReceive = [&](const QByteArray& bytes) {
        reply += bytes;
        if (reply != "#1\r\nok\n\r")
            return;
        reply.clear();
        lastAnswerAt = b.clock.nowMs();
        if (++trips < kTrips)
            b.line.hostWrite("#1\r"); // the next command goes out as the answer is in
    };
    b.line.hostWrite("#1\r");
    b.clock.advance(2000);

    ASSERT_EQ(trips, kTrips);
    const double wireMs = kTrips * (11 * 10000.0 / 115200 + c.turnaroundMs);
    EXPECT_GE(static_cast<double>(lastAnswerAt), wireMs);
    EXPECT_LT(static_cast<double>(lastAnswerAt), wireMs + 1);
}

TEST(SimLine, Faults)
{
    SimBench b;
    b.line.faults().linkLoss = true;
    EXPECT_EQ(b.ask("#1\r"), QByteArray());
    b.line.faults().linkLoss = false;
    EXPECT_EQ(b.ask("#1\r"), QByteArray("#1\r\nok\n\r"));

    b.line.faults().garbage = true;
    const QByteArray junk = b.ask("#1\r");
    EXPECT_EQ(junk.size(), 8);
    EXPECT_FALSE(junk.contains("ok"));
    EXPECT_FALSE(junk.contains('#'));
    b.line.faults().garbage = false;

    b.line.faults().maxChunk = 2;
    b.line.faults().slowFactor = 50;
    EXPECT_EQ(b.ask("#1P91?\r", 40), QByteArray("#")); // 26 ms per character now
    b.clock.advance(1000);
    EXPECT_EQ(b.rx, QByteArray("#1P91?\r\nV=300\n\r"));
    for (const QByteArray& c : b.chunks)
        EXPECT_LE(c.size(), 2);
    b.line.faults() = {};

    b.line.injectDriveMessage("Testfehler");
    EXPECT_EQ(b.ask("#1P91=10\r"), QByteArray("#1P91=10\r\n**Testfehler\r"));
    EXPECT_EQ(b.line.drive().params().value("P91"), 300); // the command was not run
    EXPECT_EQ(b.ask("#1P91=10\r"), QByteArray("#1P91=10\r\nok\n\r"));
}

TEST(SimLine, EepromImageSurvivesARestart)
{
    const QString file = QDir::temp().filePath("quex-sim-eeprom-test.img");
    QFile::remove(file);
    LineConfig c;
    c.eepromFile = file;
    {
        SimBench b(c);
        b.ask("#1P1019=55\r#1psave\r#1P1020=66\r", 500);
        b.ask("#1new\r#1W=10\r#1quit\r", 500);
    }
    SimBench b(c);
    EXPECT_EQ(b.value("1P1019?"), QByteArray("55"));
    EXPECT_EQ(b.value("1P1020?"), QByteArray("300")); // changed but not stored
    EXPECT_EQ(b.line.drive().program().lines(), QByteArrayList{"W=10"});
    QFile::remove(file);
}
