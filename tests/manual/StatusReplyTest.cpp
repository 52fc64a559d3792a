// The status replies as the drive sends them (echo, value line, line ends already freed of line
// feeds by the dispatcher), checked in tables: which reply it is, whether it is complete, and
// the value cut out of it.

#include "manual/StatusReply.h"

#include <gtest/gtest.h>

using namespace quex::status;

namespace {

struct ClassifyCase
{
    const char* puffer;
    Answer answer;
    int output;
};

TEST(StatusReply, EachReplyIsTakenForItsQuery)
{
    const ClassifyCase cases[] = {
        {"#1P51?\rP51=360 \r", Answer::Position, 0},
        {"#ADC?\rADC=512\r", Answer::Adc, 0},
        {"#P336?\rPOS=1\r", Answer::InPosition, 0},
        {"P336=0\r", Answer::InPosition, 0},
        {"#P11?\rP11=0\r", Answer::Errors, 0},
        {"#P12?\rP12=48\r", Answer::Warnings, 0},
        {"#P1300?\rP1300=5\r", Answer::Inputs1to8, 0},
        {"#P1301?\rP1301=5\r", Answer::Inputs9to16, 0},
        {"#O1?\rO1=1\r", Answer::Output, 1},
        {"#O4?\rO4=0\r", Answer::Output, 4},
        // O12's echo holds "O1" but not "O1=": it is output 12, not output 1
        {"#O12?\rO12=1\r", Answer::Output, 12},
        {"#O16?\rO16=1\r", Answer::Output, 16},
        {"#P134?\rON\r", Answer::PowerStage, 0},
        {"#P134?\rOFF\r", Answer::PowerStage, 0},
        {"#P0?\rRUN\r", Answer::ProgramRunning, 0},
        {"#P0?\rP0=0\r", Answer::ProgramState, 0},
        {"R0=7\r", Answer::Register0, 0},
        {"R1=8\r", Answer::Register1, 0},
        // An output the window does not have is no output at all.
        {"#O17?\rO17=1\r", Answer::None, 0},
        {"#xyz?\rzz=1\r", Answer::None, 0},
    };
    for (const auto& c : cases) {
        const Classified got = classify(c.puffer);
        EXPECT_EQ(got.answer, c.answer) << c.puffer;
        EXPECT_EQ(got.output, c.output) << c.puffer;
    }
}

TEST(StatusReply, CompleteAfterTheValueLineOrOneLineOnRs485)
{
    struct Case
    {
        const char* puffer;
        bool rs485;
        bool status;
        bool output;
    };
    const Case cases[] = {
        {"#P11?\r", false, false, false}, // echo only
        {"#P11?\rP11=0", false, false, false}, // value line not ended
        {"#P11?\rP11=0\r", false, true, true},
        {"P11=0\r", false, false, false}, // no echo needs RS485
        {"P11=0\r", true, true, true},
        {"#P134?\rON\r", false, true, false}, // a bare word completes a status, not an output
        {"ON\r", true, true, false},
        {"#P0?\rRUN\r", false, true, false},
        {"#P12?\rjunk\r", false, false, false}, // no value marker: waits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusReplyComplete(c.puffer, c.rs485), c.status) << c.puffer << " rs485=" << c.rs485;
        EXPECT_EQ(outputReplyComplete(c.puffer, c.rs485), c.output) << c.puffer << " rs485=" << c.rs485;
    }
}

TEST(StatusReply, ValueIsCutByPosition)
{
    EXPECT_EQ(valueOf("#1P51?\rP51=360 \r"), QByteArray("360 "));
    EXPECT_EQ(valueOf("P336=1\r"), QByteArray("1"));
    EXPECT_EQ(valueOf("#O3?\rO3=\r"), QByteArray(""));
    EXPECT_EQ(wordValueOf("#P134?\rON\r"), QByteArray("ON"));
    EXPECT_EQ(wordValueOf("OFF\r"), QByteArray("OFF")); // RS485: no echo, no "?"
    EXPECT_EQ(wordValueOf("#P0?\rRUN\r"), QByteArray("RUN"));
}

TEST(StatusReply, RegisterTextsFollowTheirBitOrder)
{
    struct Case
    {
        const char* value;
        int error;
        int warning;
    };
    const Case cases[] = {
        {"0", 61, 60},    {"2", 53, 48},   {"16", 59, 52},
        {"48", 59, 51}, // warning bit 5 is tested before bit 4
        {"1", 0, 47},     {"8192", 58, 0}, {"128", 54, 162},
        {"1024", 0, 241}, {"32768", 0, 0}, // no known bit: the value text is shown
        {"abc", 0, 0}, // not a number: shown as it came
        {"", 0, 0},       {"-1", 53, 47},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorTextEntry(c.value), c.error) << c.value;
        EXPECT_EQ(warningTextEntry(c.value), c.warning) << c.value;
    }
}

TEST(StatusReply, OutputNameComesFromTheEchoOrElseFromTheQuery)
{
    EXPECT_EQ(outputName("#1O3?\rO3=0\r", "#1O3?\r"), QByteArray("#1O3"));
    EXPECT_EQ(outputName("#*O2?\rO2=1\r", "#*O2?\r"), QByteArray("#*O2"));
    // RS485: no echo, so the name is the query that was sent.
    EXPECT_EQ(outputName("O3=0\r", "#1O3?\r"), QByteArray("#1O3"));
    // Left-over text before the echo would make a broken command line: the query gives it.
    EXPECT_EQ(outputName("ok\r#1O3?\rO3=0\r", "#1O3?\r"), QByteArray("#1O3"));
    EXPECT_EQ(outputName("zz#1O3?\rO3=0\r", "#1O3?\r"), QByteArray("#1O3"));
}

} // namespace
