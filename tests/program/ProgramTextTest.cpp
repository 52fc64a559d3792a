// The text rules of the program: the address prefix, captions, "Teach IN" numbers, the
// listing the drive sends and how trace steps are judged.

#include "program/ProgramText.h"
#include "program/TraceCommand.h"

#include <gtest/gtest.h>

namespace {

using quex::ProgramListing;
using quex::ReturnStack;
using quex::TraceCommand;

// Feeds the text helpers from tables of input and expected output, with no drive or editor
// involved. Most of them are plain functions whose result depends on the argument alone.
// ProgramListing and ReturnStack keep state: a listing is reset to its format before take() is
// given the received bytes, and take() has no value until the listing is complete. The trace rules
// judge a single command text, with the caller supplying whether a return position is stored.
TEST(ProgramText, LineRules)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // The prefix is "#" with the digits behind it at the start of the line, so "#12V=100 E" loses
    // three characters and "#12" becomes empty. A "#3" further on belongs to the text and stays.
    for (const Case& c : std::vector<Case>{
             {"#12V=100 E", "V=100 E"}, {"#V=1", "V=1"}, {"#12", ""}, {"V=100 #3", "V=100 #3"}, {"", ""}})
        EXPECT_EQ(quex::withoutAddressPrefix(c.in), c.out) << c.in.toStdString();

    // The number is read from the front and ends at the first character that does not fit: the
    // unit is dropped and "1e5" yields "1", as exponents are not read. Without a leading number
    // the result is empty.
    for (const Case& c :
         std::vector<Case>{{"-12.5 mm", "-12.5"}, {"360", "360"}, {"abc", ""}, {"", ""}, {"1e5", "1"}})
        EXPECT_EQ(quex::teachPosition(c.in), c.out) << c.in.toStdString();

    EXPECT_EQ(quex::listingLineForEditor("IF RUN GT 3"), "IF P0=1 GT 3");
    // RUN is replaced only as the condition behind IF; the first RUN in this line is left as it
    // is.
    EXPECT_EQ(quex::listingLineForEditor("RUN IF RUN"), "RUN IF P0=1");
    EXPECT_EQ(quex::listingLineForEditor("V=1"), "V=1");
}

TEST(ProgramText, WhereTheDriveWouldEndAProgramAndTheTextClosedUp)
{
    struct Case
    {
        QStringList lines;
        int cutAt; // -1: the drive takes every line that holds something
        bool indented;
        // Counts the lines with content from the cut onward. In the first case the empty line at
        // index 2 cuts, and "L2" and "GT 1" make 2; an indented line that causes the cut is
        // counted itself.
        int dropped;
        QStringList closedUp;
    };
    for (const Case& c : std::vector<Case>{
             {{"L1", "E", "", "L2", "GT 1"}, 2, false, 2, {"L1", "E", "L2", "GT 1"}},
             {{"L1", "  V=200", "E"}, 1, true, 2, {"L1", "V=200", "E"}},
             {{"L1", "E", "\t", "", "E"}, 3, false, 1, {"L1", "E", "E"}},
             {{"L1", "E", "", "  ", ""}, -1, false, 0, {"L1", "E"}}, // only blank lines trail
             {{"", "L1", "E"}, -1, false, 0, {"L1", "E"}}, // the first line always goes out
             {{""}, -1, false, 0, {""}},
         }) {
        const std::optional<quex::ProgramCut> cut = quex::programCut(c.lines);
        const std::string name = c.lines.join('|').toStdString();
        // Asserted rather than expected, because the block below dereferences the cut.
        ASSERT_EQ(cut.has_value(), c.cutAt >= 0) << name;
        if (cut) {
            EXPECT_EQ(cut->line, c.cutAt) << name;
            EXPECT_EQ(cut->indented, c.indented) << name;
            EXPECT_EQ(cut->dropped, c.dropped) << name;
            EXPECT_EQ(cut->lastDropped, static_cast<int>(c.lines.size()) - 1) << name;
        }
        EXPECT_EQ(quex::closedUpProgram(c.lines), c.closedUp) << name;
        // Closing up removes every reason for a cut, so its result can be written whole.
        EXPECT_FALSE(quex::programCut(quex::closedUpProgram(c.lines))) << name;
    }
}

TEST(ProgramText, CharactersAreNamedSoThatEvenAnInvisibleOneCanBeFound)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // A visible character is quoted beside its code, an invisible one gets a name where one is
    // known and otherwise the bare code. U+1F600 takes two UTF-16 units in a QString but must be
    // reported as one code point.
    for (const Case& c :
         std::vector<Case>{{QStringLiteral("\u03a9"), QStringLiteral("\"\u03a9\" (U+03A9)")},
                           {QStringLiteral("\u2028"), QStringLiteral("U+2028 LINE SEPARATOR")},
                           {QStringLiteral("\u200b"), QStringLiteral("U+200B ZERO WIDTH SPACE")},
                           {QStringLiteral("\u0001"), QStringLiteral("U+0001 (control character)")},
                           {QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\"\U0001F600\" (U+1F600)")},
                           {QStringLiteral("\u2003"), QStringLiteral("U+2003")}}) // a blank of another width
        EXPECT_EQ(quex::describeCharacter(c.in), c.out);
}

TEST(ProgramText, FileCaptionKeepsTheLastFiftyCharacters)
{
    // 46 letters and the four of ".prg" make exactly 50, the longest name shown whole. With one
    // more, the first character gives way to the four-character mark, so the caption becomes 54
    // long.
    const QString fifty = QString(46, 'a') + ".prg";
    EXPECT_EQ(quex::fileCaption(fifty), fifty);
    const QString fiftyOne = "b" + fifty;
    EXPECT_EQ(quex::fileCaption(fiftyOne), "\\..." + fifty);
}

TEST(ProgramText, ListingInEchoAndTitleFormats)
{
    ProgramListing l;
    // With false the listing opens with the echoed "#1list" and an empty line, with true with a
    // bare "list" line. Neither that opening nor the closing "ok" reaches the result.
    l.reset(false);
    auto lines = l.take("#1list\r\rV=100\rIF RUN E\rok\r");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{"V=100", "IF P0=1 E"}));

    l.reset(true);
    lines = l.take("list\rL1 E\rok\r");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, QStringList{"L1 E"});

    l.reset(false);
    lines = l.take("#1list\r\rok\r");
    ASSERT_TRUE(lines);
    // An empty program is a value holding no lines, which differs from the missing value of an
    // unfinished listing.
    EXPECT_TRUE(lines->isEmpty());
}

TEST(ProgramText, ListingWaitsForItsClosingLine)
{
    // Fed as it arrives: an "ok" inside a program line and a closing line whose carriage return
    // is still missing do not end the listing.
    const QByteArray full = "#1list\r\rV=100 look\rokay=1\rE\rok\r";
    ProgramListing l;
    l.reset(false);
    QByteArray puffer;
    // Stops one byte short of the end. take() gets the whole buffer collected so far each time,
    // not just the new byte.
    for (qsizetype i = 0; i + 1 < full.size(); ++i) {
        puffer += full.at(i);
        ASSERT_FALSE(l.take(puffer)) << "ended early at byte " << i;
    }
    puffer += full.back();
    const auto lines = l.take(puffer);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{"V=100 look", "okay=1", "E"}));
}

TEST(TraceCommandRules, Classification)
{
    using K = TraceCommand::Kind;
    struct Case
    {
        QString c;
        // Whether a return position is stored; it decides between Return and Other for "RT".
        bool stored;
        K kind;
        QString label;
    };
    // The whole command counts, not a letter in it: "E" is a motion, while "PE=1" and a quoted "E"
    // are not.
    for (const Case& c : std::vector<Case>{{"GT 12", false, K::Jump, "L12"},
                                           {"GOTO 7", false, K::Jump, "L7"},
                                           {"GS 5", false, K::Call, "L5"},
                                           {"GOSUB 40", false, K::Call, "L40"},
                                           {"RT", true, K::Return, ""},
                                           {"RT", false, K::Other, ""},
                                           {"E", false, K::Motion, ""},
                                           {"H", false, K::Motion, ""},
                                           {"H SAVE", false, K::Other, ""},
                                           {"PE=1", false, K::Other, ""},
                                           {"\"E\"", false, K::Other, ""},
                                           {"V=100", false, K::Other, ""}}) {
        EXPECT_EQ(TraceCommand::classify(c.c, c.stored), c.kind) << c.c.toStdString();
        if (!c.label.isEmpty()) {
            EXPECT_EQ(TraceCommand::jumpLabel(c.c), c.label) << c.c.toStdString();
        }
    }
}

TEST(TraceCommandRules, Waits)
{
    struct Case
    {
        QString c;
        std::optional<int> ms;
    };
    // The value counts in units of 100 ms, so 2.5 gives 250. Zero is a valid wait of 0 ms, unlike
    // negative or unreadable values, which give none.
    for (const Case& c : std::vector<Case>{{"D=2.5", 250},
                                           {"D=30", 3000},
                                           {"D=0", 0},
                                           {"D=x", std::nullopt},
                                           {"D=-3", std::nullopt},
                                           {"E", std::nullopt}})
        EXPECT_EQ(TraceCommand::waitMs(c.c), c.ms) << c.c.toStdString();
}

TEST(TraceCommandRules, ReturnStackHoldsFourLevels)
{
    ReturnStack s;
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(s.push(i * 10));
    EXPECT_FALSE(s.push(50)); // a fifth call stores nothing
    // Last in, first out: 40 comes back first because 50 was refused, and popping the empty stack
    // yields no value.
    for (int i = 4; i >= 1; --i)
        EXPECT_EQ(s.pop(), i * 10);
    EXPECT_EQ(s.pop(), std::nullopt);
}

} // namespace
