// The encoder auto set-up: the factor and message for a measured position, the commands and
// answers on the wire, the restore of the changed settings, and the answers it must not trust.

#include "OperationsFakes.h"
#include "link/LinkFixture.h"
#include "params/EncoderSetup.h"
#include "params/ParCatalogue.h"
#include "params/ParameterBatch.h"
#include "params/ParameterGrid.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quex;
using paramstest::RecordingOperationsView;
using C = ParameterGridCells;

namespace {

// Checks the encoder set-up in two stages: first the plain functions that turn a measured position
// into factor and message, then the whole sequence against a scripted drive in virtual time. The
// sequence reads the settings to restore from the grid, writes test currents, makes a test move,
// asks for warnings and position, writes the factor and puts the settings back. EncoderRig::run
// calls start before EncoderAutoset_Strings and then lets the clock run. The later tests cut off
// the answers and check which currents are left in the drive, what the table shows and what the
// user is told.
TEST(EncoderResult, FactorTextAndMessageForMeasuredPositions)
{
    struct Case
    {
        double m;
        const char* p1054;
        const char* german;
        const char* english;
    };
    // The factor is 360 / m with five decimals and keeps the sign. The increments are |m| / 7.2
    // rounded, so -1440 gives -0.25000 and 200. 3646.8 would come to 507 but is taken as 512, with
    // the factor 50 / 512 = 0.09766, whereas 7291.8 stays at 1013. Zero has no quotient and means
    // that no encoder was found.
    const Case cases[] = {
        {720, "0.50000", "Encoder mit  100 Strichen", "Encoder with  100 increments"},
        {-1440, "-0.25000", "Encoder mit  200 Strichen", "Encoder with  200 increments"},
        {3646.8, "0.09766", "Encoder mit  512 Strichen", "Encoder with  512 increments"},
        {7291.8, "0.04937", "Encoder mit 1013 Strichen", "Encoder with 1013 increments"},
        {1000, "0.36000", "Encoder mit  139 Strichen", "Encoder with  139 increments"},
        {-1000, "-0.36000", "Encoder mit  139 Strichen", "Encoder with  139 increments"},
        {3600, "0.10000", "Encoder mit  500 Strichen", "Encoder with  500 increments"},
        {0, "0.00000", "Kein Encoder gefunden", "   No Encoder found"},
        {1e-9, "360000000000.00000", "Encoder mit    0 Strichen", "Encoder with    0 increments"},
    };
    for (const Case& c : cases) {
        const EncoderResult de = encoderResult(c.m, 1);
        EXPECT_EQ(de.p1054, QString::fromLatin1(c.p1054)) << c.m;
        EXPECT_EQ(de.message, QString::fromLatin1(c.german)) << c.m;
        EXPECT_EQ(encoderResult(c.m, 2).message, QString::fromLatin1(c.english)) << c.m;
    }
}

TEST(EncoderResult, MeasuredPositionDropsOnlyTheDrivesTrailingMark)
{
    struct Case
    {
        const char* text;
        std::optional<double> m;
    };
    // One closing blank is dropped if present, and the rest must be a number as a whole: "12x4 "
    // is not read as 12. "inf" and "nan" need their own refusal, since Qt's number conversion
    // accepts them.
    const Case cases[] = {{"3600 ", 3600},        {"-1440 ", -1440},       {"3646.8 ", 3646.8},
                          {"720", 720},           {"", std::nullopt},      {" ", std::nullopt},
                          {"abc ", std::nullopt}, {"12x4 ", std::nullopt}, {"inf ", std::nullopt},
                          {"nan ", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(measuredPosition(c.text), c.m) << c.text;
}

struct EncoderRig
{
    EncoderRig()
    {
        rig.port.active = true;
        ctx().Antriebsadresse = "1";
        ctx().Verbunden = true;
        // The order fixes the grid rows, counted from 1, that the tests use by number: P76 in row
        // 1, P44 in 2, P160 in 3 and P1054 in 4.
        const char* rows[][2] = {{"P76", "1"}, {"P44", "3"}, {"P160", "4"}, {"P1054", "1"}};
        int r = 0;
        for (const auto& row : rows) {
            ++r;
            grid.setCell(r, C::NameColumn, QString::fromLatin1(row[0]));
            grid.setCell(r, C::ValueColumn, QString::fromLatin1(row[1]));
        }
        // Both register before any command is sent, so the dispatcher knows where to take the
        // answers to their commands.
        batch.registerKinds(rig.link.dispatcher());
        setup.registerKinds(rig.link.dispatcher());
        setup.setPositionText([this] { return position; });
        setup.setWarning([this](const QString& t) { view.warnings << t; });
    }
    LinkContext& ctx() { return rig.ctx(); }
    /// The drive answers P12? and P51? as given, everything else with "ok".
    void drive(QByteArray p12, QByteArray p51)
    {
        // Captures copies, because the lambda is called long after drive() has returned and its
        // parameters are gone.
        rig.answerWith([=](const QByteArray& line) -> QByteArray {
            if (line.endsWith("P12?"))
                return p12;
            if (line.endsWith("P51?"))
                return p51;
            return "ok";
        });
    }
    /// Start, then the first completed poll cycle, then the time the set-up takes.
    void run()
    {
        setup.start();
        // In a helper, a failed ASSERT leaves only run() and not the calling test, so a test's own
        // checks still execute after it.
        ASSERT_TRUE(setup.Encoder_Setup);
        setup.EncoderAutoset_Strings();
        rig.clock.advance(2000);
    }

    linktest::LinkRig rig;
    ParameterGrid grid;
    RecordingOperationsView view;
    ParCatalogue catalogue;
    ParameterBatch batch{rig.ctx()};
    // Comes after the members it is built from, so that the context, batch, catalogue, grid and
    // view it refers to outlive it.
    EncoderSetup setup{rig.ctx(), batch, catalogue, grid, view};
    QString position = QStringLiteral("123.5 ");
};

TEST(EncoderSetup, MeasuresWritesTheFactorAndRestoresTheSettings)
{
    EncoderRig e;
    // P12=32 reports a warning, which is why "#1P12=0" appears a second time after the query. The
    // position 3600 gives 360 / 3600 = 0.10000 and 3600 / 7.2 = 500 increments.
    e.drive("P12=32", "P51=3600 ");
    e.run();
    // The order matters: the test currents are in place before the move, and the drive's own
    // values 3, 1 and 4 return only after the position has been read. The position shown before
    // the set-up, 123.5, is written back last and without its blank.
    EXPECT_EQ(e.rig.writtenLines(),
              QByteArrayList({"#1ON P12=0", "#1P51=0", "#1P1029=2 P1053=8 P1054=1", "#1P44=2 P76=2 P160=2",
                              "#1V=100 W=360 E", "#1P12?", "#1P12=0", "#1P51?", "#1P1054=0.10000", "#1P44=3",
                              "#1P76=1", "#1P160=4", "#1P51=123.5"}));
    EXPECT_EQ(e.grid.cell(4, C::ValueColumn), QStringLiteral("0.10000"));
    EXPECT_EQ(e.view.encoderMessages, QStringList{QStringLiteral("Encoder mit  500 Strichen")});
    EXPECT_FALSE(e.setup.Encoder_Setup);
    EXPECT_TRUE(e.ctx().linkWatchdog.isActive());
    EXPECT_EQ(e.ctx().linkWatchdog.interval(), EncoderSetup::kWatchdogMs);
    EXPECT_TRUE(e.ctx().queue.isEmpty());
}

TEST(EncoderSetup, AnAnswerThatIsNoNumberWritesNoFactor)
{
    EncoderRig e;
    e.drive("P12=0", "P51=garbage");
    e.run();
    const QByteArrayList lines = e.rig.writtenLines();
    // The list is searched for a whole line, so the opening "#1ON P12=0" does not count. With
    // P12=0 there is no warning to clear.
    EXPECT_FALSE(lines.contains("#1P12=0"));
    // Searches all lines joined together. The set-up's own "P1054=1" does not match, while a
    // factor such as 0.10000 would.
    EXPECT_FALSE(lines.join().contains("P1054=0"));
    EXPECT_TRUE(lines.contains("#1P44=3")); // the settings still go back
    EXPECT_EQ(e.grid.cell(4, C::ValueColumn), QStringLiteral("1"));
    ASSERT_EQ(e.view.encoderMessages.size(), 1);
    EXPECT_FALSE(e.setup.Encoder_Setup);
}

TEST(EncoderSetup, DoesNotStartWithoutTheSettingsItMustRestore)
{
    EncoderRig e;
    // All the settings must be known before the first test current is written, otherwise there
    // would be nothing to put back. One missing value therefore prevents the start and gives a
    // warning.
    e.grid.setCell(3, C::ValueColumn, QString()); // P160 without a value
    e.setup.start();
    EXPECT_FALSE(e.setup.Encoder_Setup);
    EXPECT_EQ(e.view.warnings.size(), 1);

    EncoderRig offline;
    offline.ctx().Verbunden = false;
    offline.setup.start();
    EXPECT_FALSE(offline.setup.Encoder_Setup);
}

TEST(EncoderSetup, ASilentDriveEndsTheSetUpWithoutLeavingItsTestMoveOrItsCurrents)
{
    EncoderRig e;
    e.rig.port.active = true; // a drive that takes nothing in: every command waits
    e.run();
    EXPECT_TRUE(e.setup.Encoder_Setup);
    // Discards what was sent before the set-up gives up, so the lines collected below are only
    // those sent afterwards.
    e.rig.writtenLines();
    e.rig.clock.advance(EncoderSetup::kGiveUpMs);
    EXPECT_FALSE(e.setup.Encoder_Setup);
    EXPECT_TRUE(e.ctx().linkWatchdog.isActive());
    EXPECT_TRUE(e.view.encoderMessages.isEmpty())
        << "nothing is said of the currents before the drive answers";
    // The test move queued by the set-up is gone; a stop and the drive's own settings go out.
    QByteArrayList waiting;
    for (const QByteArray& line : e.rig.writtenLines())
        waiting << line;
    // Commands may still be queued because the drive takes none, so the queue is emptied as well.
    // chopped(1) removes the carriage return to match the written lines, and each pass must drop
    // the head or the loop would not end.
    while (const auto* head = e.ctx().queue.head()) {
        waiting << head->text.chopped(1);
        e.ctx().queue.Liste_aktualisieren();
    }
    EXPECT_FALSE(waiting.contains("#1V=100 W=360 E")) << waiting.join('|').toStdString();
    EXPECT_TRUE(waiting.contains("#1s")) << waiting.join('|').toStdString();
    EXPECT_TRUE(waiting.contains("#1P44=3")) << waiting.join('|').toStdString();
}

// The link fails while the set-up measures. Until the drive takes its own currents back, the
// table shows the test currents and the window says they are still in the drive; when it
// answers again they are written back, and only then is that said.
TEST(EncoderSetup, CurrentsTheDriveDidNotTakeBackAreShownAndWrittenWhenItAnswersAgain)
{
    // lose breaks the link after the test currents are in the drive, and back restores it. One row
    // takes the port away, the other keeps it open but without answers.
    struct Case
    {
        const char* what;
        std::function<void(EncoderRig&)> lose, back;
    };
    const Case cases[] = {
        {"adapter pulled", [](EncoderRig& e) { e.rig.port.unplug(); },
         [](EncoderRig& e) { e.rig.port.plugBack(); }},
        {"drive silent", [](EncoderRig& e) { e.rig.port.onWrite = nullptr; },
         [](EncoderRig& e) { e.drive("P12=0", "P51=3600 "); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EncoderRig e;
        e.drive(QByteArray(), "P51=3600 "); // the test currents and the move are taken; "P12?" waits
        e.run();
        c.lose(e);
        // Two limits pass one after the other: the set-up gives up first, then the batch that
        // should restore the settings stalls as well.
        e.rig.clock.advance(EncoderSetup::kGiveUpMs + ParameterBatch::kStallMs);
        EXPECT_FALSE(e.setup.Encoder_Setup);
        ASSERT_EQ(e.view.encoderMessages.size(), 1);
        EXPECT_TRUE(e.view.encoderMessages.last().contains(
            QStringLiteral("noch Teststrom 2 statt P44=3 P76=1 P160=4")))
            << e.view.encoderMessages.last().toStdString();
        EXPECT_FALSE(e.view.encoderMessages.last().contains(QStringLiteral("zurückgeschrieben")));
        // The table must show what is really in the drive, so it holds the test current 2 in all
        // three rows and not the values still to be restored.
        for (int row : {1, 2, 3}) // P76, P44, P160
            EXPECT_EQ(e.grid.cell(row, C::ValueColumn), QStringLiteral("2")) << row;

        c.back(e);
        e.rig.clock.advance(EncoderSetup::kWatchdogMs + 2000); // time for the link's call back
        ASSERT_EQ(e.view.encoderMessages.size(), 2);
        // The message names P44 before P76, unlike the grid, where P76 is in row 1 and P44 in row
        // 2.
        EXPECT_EQ(e.view.encoderMessages.last(),
                  QStringLiteral("Encoder: P44=3 P76=1 P160=4 in der QUEX wiederhergestellt"));
        EXPECT_EQ(e.grid.cell(1, C::ValueColumn), QStringLiteral("1"));
        EXPECT_EQ(e.grid.cell(2, C::ValueColumn), QStringLiteral("3"));
        EXPECT_EQ(e.grid.cell(3, C::ValueColumn), QStringLiteral("4"));
    }
}

TEST(EncoderSetup, ADriveMessageWaitingForTheUserIsNoReasonToGiveUp)
{
    EncoderRig e;
    bool noticeOpen = true;
    // While this returns true, the time without an answer does not count towards giving up.
    e.setup.setUserWait([&] { return noticeOpen; });
    e.run();
    // Three times the limit without any answer, and still the set-up goes on. Once the notice is
    // closed, one more full limit ends it.
    e.rig.clock.advance(3 * EncoderSetup::kGiveUpMs);
    EXPECT_TRUE(e.setup.Encoder_Setup);
    EXPECT_TRUE(e.view.encoderMessages.isEmpty());
    noticeOpen = false;
    e.rig.clock.advance(EncoderSetup::kGiveUpMs);
    EXPECT_FALSE(e.setup.Encoder_Setup);
}

} // namespace
