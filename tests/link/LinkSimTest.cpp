// The drive link against the simulated drives, wire-paced in virtual time.

#include "LinkFixture.h"
#include "bench/harness/SimPort.h"
#include "sim/SimDrive.h"
#include "sim/SimParams.h"

#include <gtest/gtest.h>

#include <functional>

using namespace linktest;
using quex::LineMode;

namespace {

// Runs the whole drive link against simulated drives on a virtual clock, so seconds of wire
// traffic pass without real waiting. A rig builds the line from the drives a test configures and
// hands clock, texts, port and view to one link. Tests start a search or queue commands, then
// advance the clock to let timers and answers run. Results are read from the link's context, the
// view, the bytes the port kept and the parameters of the simulated drives.
struct SimRig
{
    // Port slots are filled from index 1, so inventory 2 gives COM1 in slot 1 and COM2 in slot 2;
    // filling stops at slot 4. The line is built from the clock and the port from the line, so the
    // members must stay declared in that order.
    explicit SimRig(quexsim::LineConfig config, int inventory = 1)
        : line(clock, std::move(config)), port(line, 1, inventory)
    {
        port.keepWritten = true;
        texts.append(1, 74, QStringLiteral("keine Verbindung"));
        texts.append(1, 176, QStringLiteral("Kein QUEX gefunden"));
        for (int i = 1; i <= inventory && i <= 4; ++i)
            link.context().Portplatz[static_cast<size_t>(i)] = {QStringLiteral("COM%1").arg(i), i};
    }
    quex::LinkContext& ctx() { return link.context(); }

    quex::VirtualClock clock;
    quex::Textliste texts;
    quexsim::SimLine line;
    quexharness::SimPort port;
    FakeView view;
    quex::DriveLink link{clock, texts, port, view};
};

// The link reads the firmware code with its first two digit pairs swapped: the default 050612
// becomes 60512, and 120550 becomes 51250.
quexsim::DriveConfig drive(int address, int baud, QByteArray firmware = "050612")
{
    quexsim::DriveConfig d;
    d.address = address;
    d.baud = baud;
    d.firmware = std::move(firmware);
    return d;
}

TEST(LinkSim, SearchFindsTheDriveAt9600AtStep16AndConnectsIt)
{
    quexsim::LineConfig config;
    config.drives = {drive(1, 9600)};
    SimRig rig(config);
    EventLog events(rig.ctx().events);
    rig.link.searchFromMenu();

    int detectedAt = -1;
    // Small steps catch the search counter at the moment the line first enters the address query;
    // one long advance would run past it. If that does not happen within 30 s, detectedAt stays -1
    // and the check below fails.
    for (int t = 0; t < 30000 && detectedAt < 0; t += 10) {
        rig.clock.advance(10);
        if (rig.ctx().mode.line() == LineMode::AddressQuery)
            detectedAt = rig.link.search().Suchschritt();
    }
    EXPECT_EQ(detectedAt, 16);
    EXPECT_EQ(rig.ctx().timings.statusPollMs, 250);
    EXPECT_EQ(rig.link.search().busScanInterval(), 1000);

    rig.clock.advance(5000);
    EXPECT_TRUE(events.singleListing);
    EXPECT_EQ(rig.view.addresses, QStringList{QStringLiteral("1")});
    EXPECT_EQ(rig.ctx().Antriebsadresse, "1");
    EXPECT_EQ(rig.ctx().Firmwarenummer, 60512);
    EXPECT_EQ(rig.ctx().P1028_Wert, "40");
    // The streamed text is evaluated only when the check fails, so head() is not dereferenced on
    // an empty queue.
    EXPECT_TRUE(rig.link.queue().isEmpty()) << rig.link.queue().head()->text.constData();
    EXPECT_EQ(rig.line.drive(0).params().value("P1716"), rig.ctx().accessValue.toDouble());
    EXPECT_TRUE(rig.view.messages.isEmpty());
}

TEST(LinkSim, ThreeDrivesWithMixedFirmwareAreSortedAndOnlyNewerOnesGetCompatibility)
{
    quexsim::LineConfig config;
    // Addresses 3 and 200 carry the default firmware, read as 60512, and 5 carries 020301, read as
    // 30201. The expected list puts the newer drives first in numeric order, 3 before 200, and the
    // older one last although 5 lies between them.
    config.drives = {drive(5, 19200, "020301"), drive(200, 19200), drive(3, 19200)};
    SimRig rig(config);
    rig.link.searchFromMenu();
    rig.clock.advance(8000);

    EXPECT_EQ(rig.view.addresses, (QStringList{"3", "200", "5"}));
    EXPECT_TRUE(rig.link.search().Altfirmware());
    EXPECT_EQ(rig.line.driveAt(3)->params().value("P1127"), 1);
    EXPECT_EQ(rig.line.driveAt(200)->params().value("P1127"), 1);
    EXPECT_EQ(rig.line.driveAt(5)->params().value("P1127"), 0);
    EXPECT_EQ(rig.ctx().Antriebsadresse, "3");
    EXPECT_EQ(rig.ctx().mode.line(), LineMode::Normal);
    EXPECT_EQ(rig.ctx().timings.parameterLoadTimeoutMs, 6000);
}

TEST(LinkSim, AStopDuringTheSearchNeitherHoldsItNorCostsItAnAnswer)
{
    // The axis jogs when the user starts the search from the menu and then presses F12.
    struct Case
    {
        const char* when;
        int baud;
        std::function<bool(SimRig&, qint64 started)> pressNow;
    };
    const Case cases[] = {
        {"0.3 s after the menu, the search holding the line", 19200,
         [](SimRig& r, qint64 started) { return r.clock.nowMs() >= started + 300; }},
        {"just after the bus was asked for its addresses", 19200,
         [](SimRig& r, qint64) { return r.port.written.contains("#*P1050?\r"); }},
        {"while the version query is in flight, slower than the stop waits", 1200,
         [](SimRig& r, qint64) { return r.link.queue().headIs(quex::CommandKind::SearchVersion); }},
        {"after the versions, before the search's closing tick", 19200,
         [](SimRig& r, qint64) { return r.link.search().Versionsliste(1) != 0 && r.link.queue().isEmpty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        quexsim::LineConfig config;
        config.drives = {drive(1, c.baud)};
        SimRig rig(config);
        EventLog events(rig.ctx().events);
        rig.link.searchFromMenu();
        rig.clock.advance(40000);
        // One finished search is the baseline: the count must still be 1 when the stop is pressed
        // and 2 afterwards, which shows that the second search was interrupted and still ended.
        ASSERT_EQ(events.searchesFinished, 1);
        rig.ctx().send("ON", quex::CommandKind::Plain);
        ASSERT_TRUE(rig.ctx().sendMotion("1", "rs"));
        rig.clock.advance(2000);
        ASSERT_TRUE(rig.line.drive(0).axis().moving());

        // Without clearing, the address query of the first search would satisfy the second case
        // before the new search had sent its own.
        rig.port.written.clear();
        rig.link.searchFromMenu();
        const qint64 started = rig.clock.nowMs();
        bool pressed = false;
        for (int t = 0; t < 40000 && !pressed; ++t) {
            rig.clock.advance(1);
            pressed = c.pressNow(rig, started);
        }
        ASSERT_TRUE(pressed);
        ASSERT_EQ(events.searchesFinished, 1);
        rig.ctx().stopMotion();
        rig.clock.advance(15000);

        EXPECT_FALSE(rig.line.drive(0).axis().moving());
        EXPECT_EQ(events.searchesFinished, 2) << "the search ends after the stop";
        EXPECT_EQ(rig.link.search().Versionsliste(1), 60512) << "the version answer is not lost to the stop";
        EXPECT_TRUE(rig.link.queue().isEmpty()) << rig.link.queue().head()->text.constData();
        EXPECT_TRUE(rig.view.messages.isEmpty());
    }
}

TEST(LinkSim, RememberedDriveConnectsAndALostLinkIsRegained)
{
    quexsim::LineConfig config;
    config.drives = {drive(7, 19200, "120550")};
    SimRig rig(config);
    // Stands in for the stored settings: one drive, address 7, in slot 1. It is connected before
    // the initialisation so that the reload request finds a listener.
    QObject::connect(&rig.ctx().events, &quex::LinkEvents::settingsReloadRequested, [&] {
        rig.ctx().Anzahl_QUEX = 1;
        rig.ctx().QUEX_Adressen[1] = 7;
    });
    rig.link.connection().QUEX_Daten_Initialisieren();
    rig.clock.advance(3000);
    EXPECT_TRUE(rig.link.queue().isEmpty());
    EXPECT_EQ(rig.ctx().Firmwarenummer, 51250);
    EXPECT_TRUE(rig.ctx().Erweiterte_Variante);
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
    rig.ctx().Verbindungstext = QStringLiteral("COM1:19200 Baud - address ");

    // The drive falls silent while a poll is in flight: the watchdog notices, the last
    // drive is called until it is back.
    rig.line.faults().linkLoss = true;
    rig.link.queue().send("#7P51?\r", quex::CommandKind::StatusQuery);
    rig.ctx().linkWatchdog.start(10000);
    rig.clock.advance(10000);
    EXPECT_EQ(rig.view.baudColour, quex::LinkView::Colour::Red);
    rig.port.written.clear();
    // Three calls in 3000 ms are one per second, so the 1500 ms after the line returns leave time
    // for another.
    rig.clock.advance(3000);
    EXPECT_EQ(rig.port.written, (QByteArrayList{"#7\r", "#7\r", "#7\r"}));
    rig.line.faults().linkLoss = false;
    rig.clock.advance(1500);
    EXPECT_EQ(rig.ctx().Antriebsadresse, "7");
    EXPECT_EQ(rig.view.baudColour, quex::LinkView::Colour::Window);
    EXPECT_EQ(rig.port.written.last(), "#7p1035=0\r");
}

TEST(LinkSim, ChunkedAndGarbledAnswersNeverWedgeTheLink)
{
    quexsim::LineConfig config;
    config.drives = {drive(1, 19200)};
    SimRig rig(config);
    // No search runs in this test, so baud rate and port are set by hand; an inactive port would
    // hold the queue.
    rig.port.setBaudrate(19200);
    rig.port.setActive(true);
    rig.line.faults().maxChunk = 3;
    for (int i = 0; i < 5; ++i)
        rig.link.queue().send("#1P1127=" + QByteArray::number(i % 2) + "\r", quex::CommandKind::Plain);
    rig.clock.advance(2000);
    EXPECT_TRUE(rig.link.queue().isEmpty());

    // Junk instead of answers stalls the queue; the watchdog is the way out.
    rig.line.faults().garbage = true;
    // Also set by hand; the watchdog empties it when it fires, and its return shows that the drive
    // was reached again.
    rig.ctx().Antriebsadresse = "1";
    rig.link.queue().send("#1P51?\r", quex::CommandKind::Plain);
    rig.ctx().linkWatchdog.start(2000);
    rig.clock.advance(2000);
    EXPECT_TRUE(rig.ctx().Antriebsadresse.isEmpty());
    rig.line.faults().garbage = false;
    rig.clock.advance(1500);
    EXPECT_EQ(rig.ctx().Antriebsadresse, "1");
}

} // namespace
