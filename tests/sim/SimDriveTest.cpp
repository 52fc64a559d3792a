// The drive behind the wire: parameter listings and the text files that describe them, reset,
// motion over virtual time, the motion program with trace, and the encoder test move.

#include "SimBench.h"

#include "base/TextFile.h"
#include "sim/SimParFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quexsim;

namespace {

// The listing lines as the program sees them (line feeds dropped, split at carriage returns).
QByteArrayList listed(QByteArray reply)
{
    // Dropping the line feeds turns "#1list\r\n\n\rON\n\rok\n\r" into "#1list\r\rON\rok\r". The
    // split then gives the echo at index 0, an empty entry at 1, the rows from 2 on, "ok", and a
    // last empty entry behind the final carriage return. The offsets in the tests below rely on
    // this layout.
    reply.replace("\n", "");
    return reply.split('\r');
}

} // namespace

TEST(SimListing, WholeListingAndBlocksHaveTheParsedForms)
{
    SimBench b;
    const QByteArray all = b.ask("#1listp\r", 3000);
    QByteArray flat = all;
    flat.replace("\n", "");
    ASSERT_TRUE(flat.startsWith("#1listp\r\r"));
    ASSERT_TRUE(flat.endsWith("\rok\r"));
    const QByteArrayList rows = listed(all).mid(2, paramCatalogue().size());
    ASSERT_EQ(rows.size(), static_cast<int>(paramCatalogue().size()));
    for (const char* expected : {"W=0 mm", "V=300 U/min", "POS=1", "R10=0", "O16=0", "ADC=512", "P1054=1",
                                 "P2=0", "IN=0", "Z=0", "D=0"})
        EXPECT_TRUE(rows.contains(expected)) << expected;
    // Bare state words stand right after the parameter listed before them.
    EXPECT_EQ(rows[rows.indexOf("P123=100 %") + 1], "OFF");
    EXPECT_EQ(rows[rows.indexOf("P1020=300 U/min") + 1], "RS");
    EXPECT_EQ(rows[rows.indexOf("LP=0") + 1], "POS0");
    for (const QByteArray& r : rows) {
        EXPECT_FALSE(r.startsWith("P3") && r != "P3=0") << r.constData(); // "P3" lines are 5 bytes
        // Bare state words such as "OFF" have no "=", so the limit of seven characters before it
        // applies to the other rows only.
        if (r.contains('=')) {
            EXPECT_LE(r.indexOf('='), 7) << r.constData();
        }
    }

    const QByteArray block = b.ask("#1listp21.20\r", 1000);
    QByteArray fb = block;
    fb.replace("\n", "");
    EXPECT_TRUE(fb.startsWith("#1listp21.20\r\r"));
    // The command takes a first position, counted from 1, and a number of rows. 21.20 therefore
    // matches rows 20 to 39 of the full listing, and "ok" follows at index 2 + 20 = 22.
    EXPECT_EQ(listed(block).mid(2, 20), rows.mid(20, 20));
    EXPECT_EQ(listed(block).value(22), "ok");
    // Past the end the drive lists what is left.
    const QByteArrayList tail = listed(b.ask("#1listp181.20\r", 1000));
    // The four entries taken off are the echo, the empty one after it, "ok" and the trailing empty
    // one.
    EXPECT_EQ(tail.mid(2, tail.size() - 4), rows.mid(180));
}

TEST(SimListing, TextFilesDescribeExactlyTheListedParameters)
{
    for (int language : {1, 2}) {
        const QString file = QString(QUEX_RESOURCES_DIR) + (language == 1 ? "/Par-dt.ini" : "/Par-engl.ini");
        const auto shipped = quex::readLines1252(file);
        ASSERT_TRUE(shipped) << file.toStdString();
        EXPECT_EQ(*shipped, parameterTextLines(language)) << "regenerate with quex-sim --write-par-files";
        // The first line is skipped because it is not a parameter entry. Each later line has one
        // colon between the text and its codes, as in "Zielposition:P47,W", so a second colon in a
        // text would break the form.
        for (const QString& line : shipped->mid(1)) {
            EXPECT_EQ(line.count(':'), 1) << line.toStdString();
            EXPECT_LE(line.section(':', 0, 0).size(), 50);
        }
        EXPECT_LE(shipped->size() - 1, 200);
    }
    EXPECT_TRUE(parameterTextLines(1).contains("Zielposition:P47,W"));
    EXPECT_TRUE(parameterTextLines(2).contains("Power stage on/off:P134"));
}

TEST(SimParamsTest, ResetRestoresDefaultsButKeepsTheAddress)
{
    LineConfig c;
    c.drives[0].address = 7;
    SimBench b(c);
    b.ask("#7P1019=55 P265=1\r");
    // Writing 3 to P1004 triggers the reset, and P1004 itself reads 0 afterwards. The queries
    // below still go to address 7, so they would come back empty if the reset had changed the
    // address.
    EXPECT_EQ(b.ask("#7P1004=3\r"), QByteArray("#7P1004=3\r\nok\n\r"));
    EXPECT_EQ(b.value("7P1019?"), "30");
    EXPECT_EQ(b.value("7P265?"), "0");
    EXPECT_EQ(b.value("7P1050?"), "7");
    EXPECT_EQ(b.value("7P1004?"), "0");
}

TEST(SimMotionTest, PositioningJogReferenceAndOverride)
{
    SimBench b;
    // Without power nothing moves and the warning register says why; writing 0 clears it.
    b.ask("#1W=360 E\r", 1000);
    EXPECT_EQ(b.value("1P51?"), "0 ");
    EXPECT_EQ(b.value("1P12?"), "16");
    b.ask("#1P12=0\r");
    EXPECT_EQ(b.value("1P12?"), "0");

    b.ask("#1ON\r");
    b.ask("#1V=100 A=100 W=360 E\r", 50);
    // Each value() call lets 300 ms pass, but the query reaches the drive within the first few.
    // This one sees the move about 50 ms after its start, and the drive has moved on for some 350
    // ms before the next advance.
    EXPECT_EQ(b.value("1P336?"), "0");
    b.clock.advance(1000); // 360 units at 100 U/min take 0.6 s
    EXPECT_EQ(b.value("1P336?"), "1");
    EXPECT_EQ(b.value("1P51?"), "360 ");

    // Double override: the same move back takes about half the time.
    b.ask("#1P108=200 W=0 E\r", 200);
    // At 200 U/min the 360 units take about 0.3 s, so the drive is still moving at 200 ms. The 300
    // ms of this query and the 200 ms after it cover the rest.
    EXPECT_EQ(b.value("1P336?"), "0");
    b.clock.advance(200);
    EXPECT_EQ(b.value("1P51?"), "0 ");

    b.ask("#1rs\r", 500);
    EXPECT_EQ(b.value("1P1031?"), QByteArray()); // a bare word, no "="
    EXPECT_TRUE(b.ask("#1P1031?\r").contains("\nRS\n\r"));
    b.ask("#1s\r", 1000);
    const double stoppedAt = b.line.drive().reportedPosition();
    EXPECT_GT(stoppedAt, 0);
    b.clock.advance(500);
    EXPECT_EQ(b.line.drive().reportedPosition(), stoppedAt);

    b.ask("#1h\r", 3000);
    EXPECT_EQ(b.value("1P51?"), "0 ");
    EXPECT_TRUE(b.ask("#1P1043?\r").contains("\nPOSR\n\r"));

    b.ask("#1O2=1\r");
    EXPECT_EQ(b.value("1O2?"), "1");
    // The inputs are read as two bytes: 0x0105 gives the low byte 5 in P1300 and the high byte 1
    // in P1301.
    b.line.drive().setInputs(0x0105);
    EXPECT_EQ(b.value("1P1300?"), "5");
    EXPECT_EQ(b.value("1P1301?"), "1");
    b.line.drive().setAdc(700);
    EXPECT_EQ(b.value("1ADC?"), "700");
    b.ask("#1OFF\r");
    EXPECT_TRUE(b.ask("#1P134?\r").contains("\nOFF\n\r"));
}

TEST(SimProgramTest, WriteListAndRun)
{
    SimBench b;
    EXPECT_EQ(b.ask("#1new\r"), QByteArray("#1new\r\npgm\n\r"));
    EXPECT_EQ(b.ask("#1ON V=100 W=360 E\r"), QByteArray("#1ON V=100 W=360 E\r\npgm\n\r"));
    // The condition is stored in the drive's own words: P0=1 comes back as RUN in the listing
    // below.
    EXPECT_EQ(b.ask("#1IF P0=1 O1=1\r"), QByteArray("#1IF P0=1 O1=1\r\npgm\n\r"));
    // A bad line is refused with a drive message alone (no prompt), and is not stored.
    EXPECT_EQ(b.ask("#1XYZ\r"), QByteArray("#1XYZ\r\n**Unbekannter Befehl XYZ\r"));
    EXPECT_EQ(b.ask("#1quit\r"), QByteArray("#1quit\r\nok0\n\r"));

    EXPECT_EQ(b.ask("#1list\r"), QByteArray("#1list\r\n\n\rON V=100 W=360 E\n\rIF RUN O1=1\n\rok\n\r"));
    b.ask("#1P1017=1\r");
    // The echo is still there because a change of P1017 takes effect only after its own answer.
    // The list command that follows is the first one answered without it.
    EXPECT_EQ(b.ask("#1P1017=2\r"), QByteArray("#1P1017=2\r\nok\n\r"));
    EXPECT_EQ(b.ask("#1list\r"), QByteArray("\nlist\n\rON V=100 W=360 E\n\rIF RUN O1=1\n\rok\n\r"));
    b.ask("#1P1017=0\r");

    b.ask("#1run\r", 100);
    EXPECT_TRUE(b.ask("#1P0?\r").contains("\nRUN\n\r"));
    b.clock.advance(1000);
    EXPECT_EQ(b.value("1P0?"), "0");
    EXPECT_EQ(b.value("1P51?"), "360 ");
    // The IF line runs while the program itself is running, so its condition RUN holds and O1 is
    // set.
    EXPECT_EQ(b.value("1O1?"), "1");
}

TEST(SimProgramTest, MissingJumpTargetEndsTheWriteWithALabelMessage)
{
    SimBench b;
    b.ask("#1new\r#1W=1\r");
    b.ask("#1new\r#1GT 12\r");
    // The missing label is reported in answer to quit, in place of "ok0". Program mode ends all
    // the same, so the P91 query gets a normal answer instead of the "pgm" prompt.
    EXPECT_EQ(b.ask("#1quit\r"), QByteArray("#1quit\r\n**label fehlt: L12\r"));
    EXPECT_FALSE(b.line.drive().inProgramMode());
    EXPECT_EQ(b.ask("#1P91?\r"), QByteArray("#1P91?\r\nV=300\n\r"));
}

TEST(SimProgramTest, TraceStepsThroughJumpsCallsAndReturns)
{
    SimBench b;
    b.ask("#1new\r", 100);
    for (const char* line : {"X=1 GS 5", "X=2 GT 9", "L5 X=3 RT", "L9 D=2.5"})
        b.ask(QByteArray("#1") + line + "\r", 100);
    b.ask("#1quit\r");

    // Trace is switched on before the start, so the program waits at its first command instead of
    // running through.
    b.ask("#1TRON\r#1RUN\r", 100);
    QByteArrayList seen;
    // Seven commands are stepped, and the eighth pass finds "ok" and leaves the loop. List. shows
    // the command that is due next, and TR then carries it out.
    for (int i = 0; i < 8; ++i) {
        const QByteArrayList l = listed(b.ask("#1List.\r"));
        ASSERT_EQ(l.value(0), "#1List.");
        ASSERT_EQ(l.value(1), "");
        if (l.value(2) == "ok")
            break;
        seen << l.value(2);
        EXPECT_TRUE(b.ask("#1TR\r").startsWith("#1TR\r\nok")); // ok3 while running, ok0 after the last
    }
    // GS 5 jumps to L5, where X=3 runs, and RT goes back to the line after the call. X=2 therefore
    // runs after X=3 and is the value left in X. GT 9 skips the L5 line, and labels do not show up
    // as steps of their own.
    EXPECT_EQ(seen, (QByteArrayList{"X=1", "GS 5", "X=3", "RT", "X=2", "GT 9", "D=2.5"}));
    EXPECT_EQ(b.value("1X?"), "2");
    EXPECT_EQ(b.value("1P0?"), "0");
    b.ask("#1TROFF\r");
}

TEST(SimProgramTest, FifthNestedCallStopsTheProgramWithAnError)
{
    SimBench b;
    b.ask("#1new\r", 100);
    b.ask("#1L1 C1=C1 GS 1\r", 100); // calls itself until the return stack is full
    b.ask("#1new\r#1L1 GS 1\r#1quit\r", 300);
    b.ask("#1run\r", 100);
    EXPECT_EQ(b.value("1P0?"), "0");
    // No RT is ever reached, so every GS 1 needs another place on the return stack. When it is
    // full the run ends, with P0 at 0 and 8192 in P11, which stays until 0 is written.
    EXPECT_EQ(b.value("1P11?"), "8192");
    EXPECT_EQ(b.ask("#1P11=0\r"), QByteArray("#1P11=0\r\nok\n\r"));
    EXPECT_EQ(b.value("1P11?"), "0");
}

TEST(SimProgramTest, WaitCountsTenthsOfASecond)
{
    SimBench b;
    b.ask("#1new\r#1D=2.5 O1=1\r#1quit\r", 300);
    b.ask("#1run\r", 200);
    // D=2.5 waits 250 ms. The query is read shortly after 200 ms, when the output is still off,
    // and the wait runs out during the rest of its 300 ms.
    EXPECT_EQ(b.value("1O1?"), "0");
    b.clock.advance(100);
    EXPECT_EQ(b.value("1O1?"), "1");
}

struct EncoderCase
{
    int lines;
    // Compared as text, including the space the drive puts after a position.
    const char* p51;
    const char* p12;
};

TEST(SimEncoder, TestMoveCountsFollowTheFittedEncoder)
{
    // With these settings a 360 unit move reads 360 * lines / 50: 100 lines give 720 and 512 give
    // 3686.4. A count other than 360, including the 0 of an encoder without lines, leaves 32 in
    // P12.
    const EncoderCase cases[] = {
        {50, "360 ", "0"},
        {100, "720 ", "32"},
        {512, "3686.4 ", "32"},
        {0, "0 ", "32"},
    };
    for (const auto& c : cases) {
        LineConfig config;
        config.drives[0].encoderLines = c.lines;
        // A new bench for each case keeps the warning and the position of one encoder out of the
        // next.
        SimBench b(config);
        for (const char* cmd :
             {"ON P12=0", "P51=0", "P1029=2 P1053=8 P1054=1", "P44=2 P76=2 P160=2", "V=100 W=360 E"})
            b.ask(QByteArray("#1") + cmd + "\r", 50);
        b.clock.advance(1500);
        EXPECT_EQ(b.value("1P12?"), QByteArray(c.p12)) << c.lines;
        EXPECT_EQ(b.value("1P51?"), QByteArray(c.p51)) << c.lines;
        if (c.lines == 100) { // with the found factor the drive counts in position units again
            // The factor is 360 / 720 = 0.5. P51=0 clears only the counted position, so W=0 still
            // drives the full 360 units back and the count ends at -360.
            b.ask("#1P1054=0.5\r#1P51=0\r#1W=0 E\r", 1500);
            EXPECT_EQ(b.value("1P51?"), "-360 ");
        }
    }
}
