// The status poll against the link on a scripted line in virtual time: what goes on the wire,
// when, and what each reply shows.

#include "link/LinkFixture.h"
#include "manual/StatusPoll.h"
#include "manual/ManualTestSupport.h"
#include "params/ParCatalogue.h"

#include <gtest/gtest.h>

using namespace quex;
using manualtest::RecordingView;

namespace {

// Runs the status poll against a link rig whose clock moves only when a test advances it, so the
// timing checks are exact. A tick puts the whole batch into the queue, one query at a time is on
// the wire, and each completed reply retires the head and lets the next query out. Tests either
// let answerAtRest play the drive or feed replies by hand, in which case the replies to a batch
// follow the order of this list. The reply to the last query, the inputs, starts the timer for the
// next cycle. Results are read from the written lines, the queue, the timers and the recording
// view.
const QByteArrayList kBatch12 = {"#1P51?", "#P336?", "#P11?", "#P12?",  "#O1?", "#O2?",
                                 "#O3?",   "#O4?",   "#ADC?", "#P134?", "#P0?", "#P1300?"};

struct PollRig
{
    PollRig()
    {
        // The state a tick needs before it queues a batch: connected and an open port. Address "1"
        // gives the first query its "#1" prefix, and a firmware above 300 keeps "#ADC?" in the
        // batch. With a 100 ms interval, advancing the clock by 100 after startStatusPolling gives
        // exactly one tick.
        ctx().Verbunden = true;
        ctx().Antriebsadresse = "1";
        ctx().Firmwarenummer = 50612;
        rig.port.active = true;
        ctx().timings.statusPollMs = 100;
    }
    LinkContext& ctx() { return rig.ctx(); }
    /// Answers every query like a drive at rest: in position, power on, nothing set.
    void answerAtRest()
    {
        // Matching is by contents, because the first query carries the address ("#1P51?") and the
        // others do not ("#P336?"). The lambda reads position and inputs when a query arrives, so
        // a test may change them between cycles.
        rig.answerWith([this](const QByteArray& line) -> QByteArray {
            if (line.contains("P51?"))
                return "P51=" + position + " ";
            if (line.contains("P336?"))
                return "POS=1";
            if (line.contains("P134?"))
                return "ON";
            if (line.contains("P1300?"))
                return "P1300=" + inputs;
            if (line.contains("ADC?"))
                return "ADC=512";
            if (line.contains("P0?"))
                return "P0=0";
            // Queries without a branch of their own are answered with their own name and zero: in
            // "#O1?" the question mark is at index 3, so mid(1, 2) yields "O1" and the reply is
            // "O1=0".
            const qsizetype q = line.indexOf('?');
            if (q > 1)
                return line.mid(1, q - 1) + "=0";
            return "ok";
        });
    }
    void reply(const QByteArray& bytes) { rig.reply(bytes); }

    linktest::LinkRig rig;
    ParCatalogue catalogue;
    RecordingView view;
    // Declared after rig, catalogue and view, because it is built with references to them: members
    // are constructed in this order and destroyed in reverse, so the poll goes first.
    StatusPoll poll{rig.ctx(), rig.link.dispatcher(), catalogue, view};
    QByteArray position = "360";
    QByteArray inputs = "5";
};

TEST(StatusPoll, BatchHasTwelveQueriesOrElevenWithoutAdcUpToFirmware300)
{
    struct Case
    {
        int firmware;
        bool adc;
    };
    // 300 and 301 are the two sides of the firmware limit: 300 still polls without the analogue
    // query, 301 is the first with it. Firmware 0 counts as old.
    for (const Case c : {Case{300, false}, Case{0, false}, Case{301, true}, Case{50612, true}}) {
        PollRig p;
        p.ctx().Firmwarenummer = c.firmware;
        p.answerAtRest();
        p.ctx().startStatusPolling();
        // Long enough for the first tick at 100 ms, the answers to its batch and at least one more
        // full cycle.
        p.rig.clock.advance(1000);
        QByteArrayList expected = kBatch12;
        if (!c.adc)
            expected.removeAll("#ADC?");
        const QByteArrayList written = p.rig.writtenLines();
        // Stops here if not even one batch was written. The second comparison needs no such guard:
        // mid() clips at the end of the list, so a cycle that did not repeat shows up as a
        // mismatch.
        ASSERT_GE(written.size(), expected.size()) << c.firmware;
        EXPECT_EQ(written.mid(0, expected.size()), expected) << c.firmware;
        // the cycle repeats: the inputs reply started the timer for the next batch
        EXPECT_EQ(written.mid(expected.size(), expected.size()), expected) << c.firmware;
    }
}

TEST(StatusPoll, OneBatchInFlightAndTheWatchdogGetsTenSeconds)
{
    // No answers are scripted here, so the first query stays at the head for the whole test.
    PollRig p;
    p.ctx().startStatusPolling();
    p.rig.clock.advance(100);
    EXPECT_FALSE(p.poll.timer().isActive()); // off while the batch is in flight
    EXPECT_TRUE(p.ctx().Statusabfrage_aktiv);
    EXPECT_TRUE(p.ctx().linkWatchdog.isActive());
    EXPECT_EQ(p.ctx().linkWatchdog.interval(), StatusPoll::kBatchWatchdogMs);
    EXPECT_EQ(p.rig.writtenLines(), QByteArrayList{"#1P51?"}); // one command on the wire
    // The head is not counted as waiting: twelve queries less the one on the wire leave eleven.
    EXPECT_EQ(p.ctx().queue.waitingCount(), 11);

    // The drive never answers: after ten seconds the link is declared lost.
    p.rig.clock.advance(StatusPoll::kBatchWatchdogMs - 1);
    // One millisecond before the limit nothing is shown yet. The next step of 1 ms reaches it,
    // which pins the watchdog's start to the tick that queued the batch.
    EXPECT_EQ(p.rig.view.baudLabel, QString());
    p.rig.clock.advance(1);
    EXPECT_EQ(p.rig.view.baudLabel, QStringLiteral("keine Verbindung"));
    // Once the link is lost, no leftover poll query may be at the head: the queue is either empty
    // or headed by the reconnect.
    EXPECT_TRUE(p.ctx().queue.head() == nullptr
                || p.ctx().queue.head()->Kommandoart == quex::CommandKind::Reconnect);
}

// The cycle repeats on the answer to its last query: when that answer never comes as one,
// the poll picks the cycle up itself.
TEST(StatusPoll, TheCycleGoesOnWhenItsLastQueryIsAnsweredByANoticeOrPassedByAStop)
{
    {
        PollRig p; // a drive message answers the last query of a batch
        // The state of a batch in flight is set by hand and only its last query is queued, so that
        // nothing but the message can end the cycle.
        p.ctx().Statusabfrage_aktiv = true;
        p.ctx().queue.send("#P1300?\r", quex::CommandKind::StatusQuery);
        p.reply("#P1300?\r\n**error\n\r");
        p.rig.clock.advance(100);
        // Cleared after the message has arrived, so the flag found set below can only come from
        // confirming it.
        p.rig.events.pollWanted = false;
        p.rig.link.dispatcher().confirmDriveMessage();
        EXPECT_TRUE(p.rig.events.pollWanted);
        EXPECT_TRUE(p.poll.timer().isActive());
    }
    {
        PollRig p; // a stop goes out past the last query, which never gets its answer
        p.ctx().Statusabfrage_aktiv = true;
        p.rig.port.active = true;
        p.ctx().queue.send("#P1300?\r", quex::CommandKind::StatusQuery);
        // Cleared before the stop is sent, so the request for a new poll must come from the stop
        // passing the query.
        p.rig.events.pollWanted = false;
        p.ctx().queue.sendStop("#1S\r");
        p.rig.clock.advance(100);
        EXPECT_TRUE(p.rig.events.pollWanted);
        EXPECT_TRUE(p.poll.timer().isActive());
    }
}

TEST(StatusPoll, TickWaitsWhileTheLineIsBusyAndKeepsTheWatchdogFromFiring)
{
    // The fields waiting and pending are what keeps the line busy before the tick, and batch tells
    // whether the tick may queue its queries all the same.
    struct Case
    {
        const char* what;
        int waiting;
        int pending;
        bool verbunden;
        bool enabled;
        bool batch;
    };
    // Nine and ten commands behind the head are the two sides of the limit: with nine the batch is
    // still added, with ten the tick holds back. Each of the last three rows has one other reason
    // alone, so a failure names the condition that broke.
    const Case cases[] = {
        {"nine waiting", 9, 0, true, true, true},
        {"ten waiting", 10, 0, true, true, false},
        {"bytes left to transmit", 0, 3, true, true, false},
        {"not connected", 0, 0, false, true, false},
        {"window disabled", 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        PollRig p;
        // The hooks hold a reference to c, which is an element of the cases array and so outlives
        // the rig of this pass.
        p.poll.hooks().transmitPending = [&c] { return c.pending; };
        p.poll.hooks().windowEnabled = [&c] { return c.enabled; };
        p.ctx().Verbunden = c.verbunden;
        // Differs from kBatchWatchdogMs, so finding 2000 unchanged later proves that no batch was
        // started. It is also shorter than the 3900 ms that follow: a watchdog that the ticks did
        // not restart would run out and set the baud label.
        p.ctx().linkWatchdog.setInterval(2000);
        // The loop sends c.waiting + 1 commands, since the first becomes the head: ten sends for
        // "nine waiting", one for the rows with 0.
        for (int i = 0; i <= c.waiting; ++i) // a head that never completes and c.waiting behind it
            p.ctx().queue.send("#1x" + QByteArray::number(i) + "\r", quex::CommandKind::Plain);
        p.rig.writtenLines();
        p.ctx().startStatusPolling();
        // Many ticks, each inside the watchdog's interval: the watchdog never fires.
        p.rig.clock.advance(3900);
        // A batch joins the end of the queue behind a head that never completes, so any growth
        // beyond c.waiting means that the tick queued it.
        const bool queued = p.ctx().queue.waitingCount() > c.waiting;
        EXPECT_EQ(queued, c.batch) << c.what;
        if (!c.batch) {
            EXPECT_TRUE(p.poll.timer().isActive()) << c.what;
            EXPECT_TRUE(p.ctx().linkWatchdog.isActive()) << c.what;
            EXPECT_EQ(p.ctx().linkWatchdog.interval(), 2000) << c.what;
            EXPECT_EQ(p.rig.view.baudLabel, QString()) << c.what; // never declared lost
        }
    }
}

TEST(StatusPoll, WatchdogStaysOffWhileTheProgramIsReadOrTheTerminalHasTheLine)
{
    // Exactly one of the three hooks is true in each pass, which shows that each is enough by
    // itself.
    for (int which = 0; which < 3; ++which) {
        PollRig p;
        p.poll.hooks().programReading = [which] { return which == 0; };
        p.poll.hooks().terminalInput = [which] { return which == 1; };
        p.poll.hooks().rs232Stopped = [which] { return which == 2; };
        // Started first, so that finding it stopped afterwards is the work of the tick and not
        // just its initial state.
        p.ctx().linkWatchdog.start();
        p.poll.tick();
        EXPECT_FALSE(p.ctx().linkWatchdog.isActive()) << which;
        // The interval is set and the batch is queued even though the watchdog stays off: these
        // conditions suspend only the supervision, not the poll.
        EXPECT_EQ(p.ctx().linkWatchdog.interval(), StatusPoll::kBatchWatchdogMs) << which;
        EXPECT_EQ(p.ctx().queue.waitingCount(), 11) << which;
    }
}

TEST(StatusPoll, RepliesShowTheDrivesState)
{
    PollRig p;
    // These are the entries the replies below select. P11=48 has bits 4 and 5 set (16 + 32) and
    // gives error entry 59. P12=48 gives warning entry 51 because bit 5 is tested before bit 4,
    // and a warning value of 0 gives entry 60.
    p.ctx().texts.append(1, 59, QStringLiteral("Übertemperatur"));
    p.ctx().texts.append(1, 51, QStringLiteral("Software-Endlage"));
    p.ctx().texts.append(1, 60, QStringLiteral("keine Warnung"));
    p.poll.tick();
    // Each reply is the echo line followed by the value line. The dispatcher gives it to the query
    // at the head, so these calls keep the order of the batch.
    p.reply("#1P51?\r\nP51=-1234 \n\r");
    p.reply("#P336?\r\nPOS=1\n\r");
    p.reply("#P11?\r\nP11=48\n\r");
    p.reply("#P12?\r\nP12=48\n\r");
    p.reply("#O1?\r\nO1=1\n\r");
    p.reply("#O2?\r\nO2=0\n\r");
    // A value that is no number counts as off, hence the 0 for output 3 in the check below.
    p.reply("#O3?\r\nO3=x\n\r");
    p.reply("#O4?\r\nO4=1\n\r");
    p.reply("#ADC?\r\nADC=1023\n\r");
    p.reply("#P134?\r\nON\n\r");
    p.reply("#P0?\r\nRUN\n\r");
    p.reply("#P1300?\r\nP1300=129\n\r");

    // The blank the drive puts after the position is kept in what is shown.
    EXPECT_EQ(p.view.position, QStringLiteral("-1234 "));
    EXPECT_EQ(p.view.inPosition, QStringLiteral("In Position"));
    EXPECT_EQ(p.view.error, QStringLiteral("Übertemperatur"));
    EXPECT_EQ(p.view.warning, QStringLiteral("Software-Endlage"));
    EXPECT_EQ((std::array{p.view.outputs[1], p.view.outputs[2], p.view.outputs[3], p.view.outputs[4]}),
              (std::array{1, 0, 0, 1}));
    EXPECT_EQ(p.view.adc, QStringLiteral("1023"));
    EXPECT_TRUE(p.view.picture(StatePicture::On));
    EXPECT_FALSE(p.view.picture(StatePicture::Off));
    EXPECT_TRUE(p.view.programRunning);
    // Input i is bit i - 1: 129 is 128 + 1, so bits 7 and 0 are set and only inputs 8 and 1 are
    // on.
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(p.view.inputs[static_cast<size_t>(i)], i == 1 || i == 8) << i;
    EXPECT_TRUE(p.ctx().queue.isEmpty());
    EXPECT_TRUE(p.poll.timer().isActive()); // the inputs reply starts the next cycle

    // "P0=0" hides "Program Running"; "OFF" shows the off picture and hides everything above it.
    p.poll.tick();
    // Eleven of the twelve replies. The inputs query stays unanswered, because the checks below
    // need only the states before it.
    for (const char* r : {"#1P51?\r\nP51=0 \n\r", "#P336?\r\nPOS=1\n\r", "#P11?\r\nP11=0\n\r",
                          "#P12?\r\nP12=0\n\r", "#O1?\r\nO1=0\n\r", "#O2?\r\nO2=0\n\r", "#O3?\r\nO3=0\n\r",
                          "#O4?\r\nO4=0\n\r", "#ADC?\r\nADC=1\n\r", "#P134?\r\nOFF\n\r", "#P0?\r\nP0=0\n\r"})
        p.reply(r);
    EXPECT_TRUE(p.view.picture(StatePicture::Off));
    EXPECT_FALSE(p.view.picture(StatePicture::On));
    EXPECT_FALSE(p.view.programRunning);
    EXPECT_EQ(p.view.warning, QStringLiteral("keine Warnung"));
}

TEST(StatusPoll, BadRepliesNeitherCrashNorStallTheCycle)
{
    PollRig p;
    p.poll.tick();
    p.reply("#1P51?\r\nP51=12"); // cut short: waits
    EXPECT_EQ(p.ctx().queue.head()->text, QByteArray("#1P51?\r"));
    p.reply("\n\rjunk"); // complete, but does not end with a line end
    EXPECT_EQ(p.view.positionUpdates, 0); // dropped without showing a partial position
    EXPECT_EQ(p.ctx().queue.head()->text, QByteArray("#P336?\r"));
    // Only "1" means in position. Unreadable bytes show the drive as moving, just as "0" does.
    p.reply("#P336?\r\nPOS=\xff\xfe\n\r");
    EXPECT_EQ(p.view.inPosition, QStringLiteral("In Bewegung"));
    // Twenty digits are more than a 64-bit integer holds, so no error bit can be read from them
    // and the text itself is shown.
    p.reply("#P11?\r\nP11=99999999999999999999\n\r");
    EXPECT_EQ(p.view.error, QStringLiteral("99999999999999999999")); // shown as it came
    p.reply("#P12?\r\nP12=-\n\r");
    p.reply("#O1?\r\nO17=1\n\r"); // no such output: nothing shown, entry retired
    // Still the value from before any report, so output 17 was not taken for output 1 although its
    // name begins the same way.
    EXPECT_EQ(p.view.outputs[1], -1);
    for (const char* r : {"#O2?\r\nO2=1\n\r", "#O3?\r\nO3=1\n\r", "#O4?\r\nO4=1\n\r", "#ADC?\r\nADC=\n\r",
                          "#P134?\r\n????\n\r"})
        p.reply(r);
    EXPECT_EQ(p.ctx().queue.head()->text, QByteArray("#P134?\r")); // no value marker: waits
    p.reply("#P134?\r\nOFF\n\r");
    p.reply("#P0?\r\nP0=\n\r");
    p.reply("#P1300?\r\nP1300=abc\n\r"); // not a number: inputs stay, the cycle goes on
    EXPECT_TRUE(p.ctx().queue.isEmpty());
    EXPECT_TRUE(p.poll.timer().isActive());
}

TEST(StatusPoll, Rs485CompletesOnOneLineEnd)
{
    // The same bytes both times. Without RS485 the single line could be just the echo, so the
    // first query goes on waiting with eleven behind it. With RS485 it is the complete answer: the
    // query retires, the next goes out and ten are left.
    for (bool rs485 : {false, true}) {
        PollRig p;
        p.ctx().RS485_Betrieb = rs485;
        p.poll.tick();
        p.reply("P51=77 \n\r"); // an RS485 drive sends no echo
        EXPECT_EQ(p.view.position, rs485 ? QStringLiteral("77 ") : QString()) << rs485;
        EXPECT_EQ(p.ctx().queue.waitingCount(), rs485 ? 10 : 11) << rs485;
    }
}

TEST(StatusPoll, RepliesNobodyAskedForStillShow)
{
    PollRig p;
    p.poll.tick();
    // The query at the head is "#1P51?", yet the reply is sorted by its own text. The value 3 sets
    // bits 0 and 1, which in this group are inputs 9 and 10.
    p.reply("#P1301?\r\nP1301=3\n\r"); // inputs 9..16, recognised on any kind-5 entry
    EXPECT_TRUE(p.view.inputs[9] && p.view.inputs[10] && !p.view.inputs[11]);
    EXPECT_TRUE(p.poll.timer().isActive());
    p.reply("#R0?\r\nR0=42\n\r");
    p.reply("#R1?\r\nR1=-3\n\r");
    EXPECT_EQ(p.view.registers[0], QStringLiteral("R0: 42"));
    EXPECT_EQ(p.view.registers[1], QStringLiteral("R1: -3"));
}

TEST(StatusPoll, InputsReplyRestartsThePollUnlessTheTerminalOrEncoderHasTheLine)
{
    // terminal, encoder and told are what the hooks report. restarts, cleared and tells are the
    // expected effects: the timer running, the memo emptied, and the number of calls to
    // tellEncoder.
    struct Case
    {
        const char* what;
        bool terminal;
        bool encoder;
        bool told;
        bool restarts;
        bool cleared;
        int tells;
    };
    // The terminal takes the line over with an empty memo. A running encoder set-up is told once,
    // at its first completed cycle, and in neither case does the poll restart.
    const Case cases[] = {
        {"normal", false, false, false, true, false, 0},
        {"terminal", true, false, false, false, true, 0},
        {"encoder, first cycle", false, true, false, false, false, 1},
        {"encoder, told before", false, true, true, false, false, 0},
    };
    for (const Case& c : cases) {
        PollRig p;
        int tells = 0;
        p.poll.hooks().terminalInput = [&c] { return c.terminal; };
        p.poll.hooks().encoderRunning = [&c] { return c.encoder; };
        p.poll.hooks().encoderTold = [&c] { return c.told; };
        p.poll.hooks().tellEncoder = [&tells] { ++tells; };
        p.poll.hooks().clearTerminalOutput = [&p] { p.rig.view.memo.clear(); };
        // Filled beforehand, so that an empty memo afterwards proves the clearing.
        p.rig.view.memo = "old output";
        // Queued directly instead of through a tick, so the timer has not run yet and can only be
        // started by the reply.
        p.ctx().queue.send("#P1300?\r", quex::CommandKind::StatusQuery);
        p.reply("#P1300?\r\nP1300=0\n\r");
        EXPECT_EQ(p.poll.timer().isActive(), c.restarts) << c.what;
        EXPECT_EQ(p.rig.view.memo.isEmpty(), c.cleared) << c.what;
        EXPECT_EQ(tells, c.tells) << c.what;
    }
}

TEST(StatusPoll, InPositionStopsTheAnimationAndReleasesTheTraceStep)
{
    PollRig p;
    int released = 0;
    p.poll.hooks().inPosition = [&released] { ++released; };
    // Queues a query of its own for each value, because a reply needs a status query at the head
    // to be taken as one.
    auto inPosition = [&p](const char* value) {
        p.ctx().queue.send("#P336?\r", quex::CommandKind::StatusQuery);
        p.reply(QByteArray("#P336?\r\nPOS=") + value + "\n\r");
    };
    inPosition("0");
    EXPECT_TRUE(p.poll.animation().running());
    EXPECT_EQ(p.view.inPosition, QStringLiteral("In Bewegung"));
    // Two steps of 100 ms have run by now, and the second is the one that shows the "on" picture.
    p.rig.clock.advance(250);
    EXPECT_TRUE(p.view.picture(StatePicture::On));
    inPosition("1");
    EXPECT_FALSE(p.poll.animation().running());
    EXPECT_EQ(p.view.inPosition, QStringLiteral("In Position"));
    for (auto m : {StatePicture::Motion1, StatePicture::Motion2, StatePicture::Motion3})
        EXPECT_FALSE(p.view.picture(m));
    // The hook belongs to the answer "1" alone: the first "0" did not call it, and the one below
    // leaves the count at 1.
    EXPECT_EQ(released, 1);
    inPosition("0");
    EXPECT_TRUE(p.poll.animation().running());
    EXPECT_EQ(released, 1);
}

// Six rows for a cycle of five, so the last row shows the wrap. It differs from the first because
// "on" is still visible from the steps before, while the first row starts from a fresh view. After
// six steps the counter is back at 1.
TEST(MotionAnimation, FiveStepCycle)
{
    RecordingView view;
    VirtualClock clock;
    MotionAnimation a(clock, view);
    // After each 100 ms step: which pictures are visible (off, on, m1, m2, m3).
    const std::array<std::array<bool, 5>, 6> expected = {{
        {true, false, false, false, false},
        {false, true, false, false, false},
        {false, true, false, true, false},
        {false, true, false, true, false},
        {false, true, false, false, true},
        {true, true, false, false, false},
    }};
    a.start();
    for (size_t i = 0; i < expected.size(); ++i) {
        clock.advance(MotionAnimation::kIntervalMs);
        EXPECT_EQ(view.pictures, expected[i]) << "step " << i + 1;
    }
    EXPECT_EQ(a.step(), 1u);
    // The next step is due 100 ms after the last one. If the second start, at 50 ms, restarted the
    // timer, the step would come only at 150 ms and the counter would still be 1 below.
    a.start(); // starting a running animation keeps its cadence
    clock.advance(50);
    a.start();
    clock.advance(50);
    EXPECT_EQ(a.step(), 2u);
}

TEST(StatusPoll, OutputToggleSendsTheOppositeState)
{
    struct Case
    {
        QByteArray reply;
        bool rs485;
        QByteArray sent;
    };
    // Only a reported "0" switches the output on. Any other value, "junk" included, sends 0, so an
    // unreadable answer never turns an output on.
    const Case cases[] = {
        {"#1O3?\r\nO3=0\n\r", false, "#1O3=1\r"},
        {"#1O3?\r\nO3=1\n\r", false, "#1O3=0\r"},
        {"#1O3?\r\nO3=junk\n\r", false, "#1O3=0\r"},
        {"#*O12?\r\nO12=0\n\r", false, "#*O12=1\r"},
        {"O3=0\n\r", true, "#1O3=1\r"}, // no echo on RS485
    };
    for (quex::CommandKind kind : {quex::CommandKind::OutputQuery, quex::CommandKind::OutputQueryAlias}) {
        for (const Case& c : cases) {
            PollRig p;
            p.ctx().RS485_Betrieb = c.rs485;
            p.catalogue.setPar_Text(1, 40, ParCatalogue::Name, QStringLiteral("P1201 (O1)"));
            // The query is the echo up to and including its first carriage return, "#1O3?\r" in
            // the first row. The RS485 row has no echo to cut it from, so it is given directly.
            const QByteArray query =
                c.reply.startsWith('#') ? c.reply.left(c.reply.indexOf('\r') + 1) : "#1O3?\r";
            p.ctx().queue.send(query, kind);
            // Takes the query itself out of the written bytes, so that only the toggle command is
            // compared below.
            p.rig.writtenLines();
            p.reply(c.reply);
            EXPECT_EQ(p.rig.port.takeWritten(), c.sent)
                << c.reply.constData() << " kind " << quex::kindIndex(kind);
            EXPECT_EQ(p.ctx().queue.head()->Kommandoart, quex::CommandKind::Plain);
            // The new state lands at O1's row, whichever output was toggled.
            EXPECT_EQ(p.catalogue.Par_Text(1, 40, ParCatalogue::Wert),
                      QString::fromLatin1(c.sent.mid(c.sent.size() - 2, 1)));
        }
    }
}

} // namespace
