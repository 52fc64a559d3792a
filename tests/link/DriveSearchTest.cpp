// The automatic search in virtual time: probes, detection, address query, firmware check and
// finish, against scripted drives.

#include "LinkFixture.h"
#include "link/AddressAnswers.h"

#include <gtest/gtest.h>

using namespace linktest;
using quex::LineMode;

namespace {

// Runs the automatic search against scripted drives in virtual time. A test first fills the port
// slots and the drive script, then starts the search from the menu; the search scans ports and
// rates with probes, and an answer moves it on to the address query, the version check and the
// finish, which hands over to the parameter read. The checked times are sums of the search's
// ticks, its query intervals and the 5 ms answer delay, so changing one of them shifts the checks
// that follow. The last test checks the parsing and sorting of address answers alone, without a
// port or clock.
const QByteArray kLongProbe = "#*quit\r#200quit\r#200\r";
const QByteArray kShortProbe = "#*quit\r";

// Call ports and drives before startFromMenu, since the start already writes its first text and a
// drive at the starting rate answers it.
struct SearchTest : ::testing::Test
{
    LinkRig rig;
    quex::LinkContext& ctx = rig.ctx();
    quex::DriveSearch& search = rig.link.search();

    void ports(int count)
    {
        rig.port.inventory = count;
        for (int i = 1; i <= count && i <= 4; ++i)
            ctx.Portplatz[static_cast<size_t>(i)] = {QStringLiteral("COM%1").arg(i), i};
    }

    /// Drives at the given addresses (with their firmware codes) on one line at one rate.
    /// Their address answers arrive in the order given.
    void drives(int rate, std::vector<std::pair<int, QByteArray>> onLine, std::vector<int> silentVersion = {})
    {
        rig.answerWith([this, rate, onLine, silentVersion](const QByteArray& line) -> QByteArray {
            // A null answer means silence, so at a wrong rate not even the echo comes back. The
            // port number is not checked: these drives answer on whichever port is open.
            if (rig.port.baud != rate)
                return {};
            // This must stand before the #* case, which would answer ok. The answers are joined
            // into one text, because the rig sends a single reply for each line: 5 and 200 give
            // P1050=5 and P1050=200, each with its own line end.
            if (line == "#*P1050?") {
                QByteArrayList answers;
                for (const auto& d : onLine)
                    answers << "P1050=" + QByteArray::number(d.first);
                return answers.join("\n\r\n");
            }
            if (line.startsWith("#*"))
                return "ok";
            for (const auto& d : onLine) {
                const QByteArray a = "#" + QByteArray::number(d.first);
                // A digit right after the address means a longer address: #200quit starts with #2,
                // but the 0 that follows keeps drive 2 from answering.
                if (!line.startsWith(a)
                    || (line.size() > a.size() && line.at(a.size()) >= '0' && line.at(a.size()) <= '9'))
                    continue;
                if (line == a + "ver") {
                    if (std::find(silentVersion.begin(), silentVersion.end(), d.first) != silentVersion.end())
                        return {};
                    return "Version " + d.second;
                }
                return "ok";
            }
            return {};
        });
    }

    void startFromMenu() { rig.link.searchFromMenu(); }
};

TEST_F(SearchTest, NoDriveAnywhereFailsAfter64TicksOverAllPortsAndRates)
{
    ports(2);
    startFromMenu();
    EXPECT_EQ(ctx.mode.line(), LineMode::Scan);
    EXPECT_EQ(rig.view.searchStatus, "QUEX werden gesucht");
    EXPECT_FALSE(rig.port.rtsCts);

    // One millisecond before the last tick: 48 * 400 + 16 * 500 = 19200 + 8000 = 27200.
    rig.clock.advanceTo(27199);
    EXPECT_TRUE(rig.view.messages.isEmpty());
    rig.clock.advanceTo(27200); // 48 ticks of 400 ms, then 16 of 500 ms
    EXPECT_EQ(rig.view.messages, QStringList{QStringLiteral("Kein QUEX gefunden")});
    EXPECT_EQ(rig.view.baudLabel, "keine Verbindung");
    EXPECT_EQ(rig.view.baudColour, quex::LinkView::Colour::Red);
    EXPECT_EQ(ctx.mode.line(), LineMode::Normal);
    EXPECT_TRUE(rig.view.menusEnabled);
    EXPECT_FALSE(ctx.Verbunden);
    EXPECT_EQ(rig.port.com, 1);

    // The start text, then one probe per tick: step 0 short only, every later step long
    // then short.
    const auto& w = rig.port.writes;
    // The 64th tick ends the search without a probe, so 63 probes follow the start text.
    ASSERT_EQ(w.size(), 1u + 63u);
    EXPECT_EQ(w[0].bytes, "#200\r#*quit\r");
    struct Probe
    {
        size_t write;
        QByteArray bytes;
        int com;
        int baud;
    };
    // Step 0 writes one probe and later steps two, so the long probe of step n is write 2n and its
    // short one 2n + 1: step 16 gives write 32, step 31 ends at 63. The slot follows the step
    // modulo 4, so steps 4, 16 and 28 are back on port 1 with a new rate.
    const Probe probes[] = {
        {1, kShortProbe, 1, 19200}, // step 0
        {2, kLongProbe, 2, 19200}, // step 1, slot 2
        {4, kLongProbe, 2, 19200}, // step 2: slot 3 has no port, the second is probed again
        {6, kLongProbe, 2, 19200}, // step 3
        {8, kLongProbe, 1, 38400}, // step 4
        {9, kShortProbe, 1, 38400}, {32, kLongProbe, 1, 9600}, // step 16
        {56, kLongProbe, 1, 1200}, // step 28
        {63, kShortProbe, 2, 1200}, // step 31
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.write);
        EXPECT_EQ(w[p.write].bytes, p.bytes);
        EXPECT_EQ(w[p.write].com, p.com);
        EXPECT_EQ(w[p.write].baud, p.baud);
    }
}

TEST_F(SearchTest, APortThatDoesNotOpenSaysWhyAtOnceAndInTheResult)
{
    using F = quex::LinkPort::OpenFailure;
    ports(2);
    rig.port.refusing = {{1, F{F::NoPermission, QStringLiteral("/dev/ttyUSB0")}},
                         {2, F{F::Busy, QStringLiteral("/dev/ttyUSB1")}}};
    startFromMenu();
    rig.clock.advance(400);
    EXPECT_EQ(rig.view.baudLabel,
              QStringLiteral("keine Berechtigung für /dev/ttyUSB0 – Benutzer zur Gruppe dialout hinzufügen"));
    EXPECT_EQ(rig.view.baudColour, quex::LinkView::Colour::Red);
    rig.clock.advanceTo(27200);
    ASSERT_EQ(rig.view.messages.size(), 1);
    EXPECT_EQ(rig.view.messages.constFirst(),
              QStringLiteral("Kein QUEX gefunden\n"
                             "keine Berechtigung für /dev/ttyUSB0 – Benutzer zur Gruppe dialout hinzufügen\n"
                             "/dev/ttyUSB1 ist belegt (von einem anderen Programm geöffnet)"));
}

TEST_F(SearchTest, TheResultListsEveryPortTriedAndEveryDriveFoundOnIt)
{
    using F = quex::LinkPort::OpenFailure;
    using O = quex::SearchPort::Outcome;
    ports(3);
    rig.port.refusing = {{1, F{F::NoPermission, QStringLiteral("/dev/ttyUSB0")}}};
    // Two drives on the third port at 38400; the second port stays silent.
    rig.answerWith([this](const QByteArray& line) -> QByteArray {
        // Port 3 at 38400 is step 6, whose long probe comes at tick 12, after 4800 ms; 20000 ms
        // leaves room for the queries and the version time-out.
        if (rig.port.com != 3 || rig.port.baud != 38400)
            return {};
        if (line == "#*P1050?")
            return "P1050=7\n\r\nP1050=2";
        if (line == "#2ver")
            return "Version 050612";
        return line.endsWith("ver") ? QByteArray() : QByteArray("ok");
    });
    int ended = 0;
    QObject::connect(&ctx.events, &quex::LinkEvents::searchEnded, [&] { ++ended; });
    startFromMenu();
    rig.clock.advance(20000);
    ASSERT_EQ(rig.events.searchesFinished, 1);
    EXPECT_EQ(ended, 1);

    const quex::SearchResult& r = search.result();
    EXPECT_TRUE(r.ended);
    EXPECT_FALSE(r.cancelled);
    ASSERT_EQ(r.ports.size(), 3);
    EXPECT_EQ(r.ports[0].number, 1);
    EXPECT_EQ(r.ports[0].outcome, O::NoPermission);
    EXPECT_EQ(r.ports[0].reason,
              QStringLiteral("keine Berechtigung für /dev/ttyUSB0 – Benutzer zur Gruppe dialout hinzufügen"));
    EXPECT_EQ(r.ports[1].outcome, O::NoAnswer);
    EXPECT_EQ(r.ports[2].outcome, O::DrivesFound);
    ASSERT_EQ(r.drives.size(), 2);
    // The result keeps the firmware as text with its leading zero; Versionsliste, used further
    // down, holds the number 60512.
    EXPECT_EQ((std::tuple{r.drives[0].number, r.drives[0].rate, r.drives[0].address, r.drives[0].firmware}),
              (std::tuple{3, 38400, 2, QStringLiteral("050612")}));
    // A drive that gives no version is listed without one.
    EXPECT_EQ((std::tuple{r.drives[1].address, r.drives[1].firmware}), (std::tuple{7, QString()}));

    // A cancelled search says so, and the next search starts with an empty result.
    startFromMenu();
    EXPECT_FALSE(search.result().ended);
    EXPECT_TRUE(search.result().drives.isEmpty());
}

TEST_F(SearchTest, CancelEndsTheScanAtTheNextTick)
{
    ports(1);
    startFromMenu();
    rig.clock.advance(1200);
    // Cancel at 1200 ms takes the button away at once; the message and the end wait for the tick
    // at 1600 ms.
    search.cancel();
    EXPECT_FALSE(rig.view.cancelVisible);
    EXPECT_TRUE(rig.view.messages.isEmpty());
    rig.clock.advance(400);
    EXPECT_EQ(rig.view.messages.size(), 1);
    EXPECT_EQ(ctx.mode.line(), LineMode::Normal);
    EXPECT_TRUE(search.result().cancelled);
    EXPECT_TRUE(search.result().ended);
    rig.clock.advance(10000);
    EXPECT_EQ(rig.view.messages.size(), 1);
}

TEST_F(SearchTest, SingleDriveAt9600IsFoundAtStep16AndConnected)
{
    ports(1);
    drives(9600, {{1, "050612"}});
    startFromMenu();

    rig.clock.advanceTo(32 * 400 + 5); // the long probe of step 16 and its answer
    EXPECT_EQ(search.Suchschritt(), 16);
    EXPECT_EQ(ctx.mode.line(), LineMode::AddressQuery);
    EXPECT_EQ(ctx.Verbindungstext, "COM1:9600 Baud - address ");
    EXPECT_EQ(rig.view.baudLabel, ctx.Verbindungstext);
    EXPECT_EQ(ctx.timings.statusPollMs, 250);
    // At 9600 the query and its evaluation take one interval of 1000 ms each; the tests at 19200
    // get both done within 1000 ms.
    EXPECT_EQ(search.busScanInterval(), 1000);
    EXPECT_EQ(ctx.timings.parameterLoadTimeoutMs, 2000);
    // The scan timer has to stop here, or the next tick would move on to another probe while the
    // address query runs.
    EXPECT_FALSE(ctx.searchStepTimer.isActive());
    rig.port.writes.clear();

    rig.clock.advance(1000); // the address query
    rig.clock.advance(1000); // its evaluation; the version is asked
    EXPECT_EQ(ctx.Anzahl_QUEX, 1);
    EXPECT_EQ(ctx.Antriebsadresse, "1");
    EXPECT_EQ(rig.view.addresses, QStringList{QStringLiteral("1")});
    EXPECT_EQ(ctx.timings.parameterLoadTimeoutMs, 10000);

    rig.clock.advance(500); // version answer, then the finish tick
    EXPECT_EQ(ctx.mode.line(), LineMode::Normal);
    EXPECT_TRUE(ctx.Gesamtliste);
    // The parameter read takes over, with one listing and its load time-out.
    EXPECT_EQ(rig.events.searchesFinished, 1);
    EXPECT_TRUE(rig.events.singleListing);
    EXPECT_EQ(ctx.timings.parameterLoadTimeoutMs, 2000);
    EXPECT_FALSE(ctx.Verbunden); // until the parameter read completes
    EXPECT_FALSE(rig.view.cancelVisible);
    rig.clock.advance(100);
    // #1ver goes out twice: first for the version check, then as part of the start sequence. The
    // last three lines go to all drives by #*, unlike the sequence for a remembered drive.
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#*P1050?", "#1ver", "#1ver", "#1P265?", "#1P1017?",
                                                  "#*P1028=40", "#*p1035=0", "#*p1716=" + ctx.accessValue}));
}

TEST_F(SearchTest, ThreeDrivesAreSortedAndTimedByTheirNumber)
{
    ports(1);
    drives(19200, {{5, "050612"}, {200, "050612"}, {3, "050612"}});
    startFromMenu();
    rig.clock.advance(5); // the start text already reaches the drives
    ASSERT_EQ(ctx.mode.line(), LineMode::AddressQuery);
    rig.port.writes.clear();

    rig.clock.advance(1000); // query, then evaluation of the answers 5, 200, 3
    // 200 is not placed by its value: 5, 200, 3 becomes 3, 200, 5. The first entry becomes the
    // current drive, here 3.
    EXPECT_EQ(rig.view.addresses, (QStringList{"3", "200", "5"}));
    EXPECT_TRUE(ctx.Masteradresse_vorhanden);
    EXPECT_EQ(ctx.timings.parameterLoadTimeoutMs, 3000);
    EXPECT_EQ(ctx.addressAckTimer.interval(), 1500);

    rig.clock.advance(1000); // versions, then the finish tick
    EXPECT_EQ(ctx.mode.line(), LineMode::Normal);
    EXPECT_FALSE(ctx.Gesamtliste);
    EXPECT_EQ(ctx.Antriebsadresse, "3");
    EXPECT_EQ(ctx.timings.parameterLoadTimeoutMs, 6000);
    EXPECT_EQ(ctx.linkWatchdog.interval(), 6000);
    EXPECT_EQ(ctx.timings.statusPollMs, 600);
    EXPECT_TRUE(rig.view.manualAddressVisible);
    const QByteArrayList lines = rig.writtenLines();
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 10),
              (QByteArrayList{"#*P1050?", "#3ver", "#200ver", "#5ver", "#3ver", "#3P265?", "#3P1017?",
                              "#*P1028=40", "#*p1035=0", "#*p1716=" + ctx.accessValue}));
    // The parameter read of drive 3 follows in blocks (its requests are the read's own).
    EXPECT_EQ(rig.events.searchesFinished, 1);
    EXPECT_FALSE(rig.events.singleListing);
}

TEST_F(SearchTest, MixedFirmwareTellsOnlyTheNewerDrivesAndClosesOnTheLastOfThem)
{
    ports(1);
    drives(19200, {{1, "020301"}, {2, "050612"}}); // firmware 30201 and 60512
    startFromMenu();
    rig.clock.advance(5);
    rig.port.writes.clear();
    // The evaluation falls at 1005 ms; four lines answered one after the other at 5 ms each then
    // need exactly 20 ms.
    rig.clock.advance(1000 + 20);
    EXPECT_TRUE(search.Altfirmware());
    EXPECT_EQ(search.Versionsliste(1), 30201);
    EXPECT_EQ(search.Versionsliste(2), 60512);
    EXPECT_EQ(ctx.mode.line(), LineMode::AddressQuery);
    // Drive 1 with 30201 gets no P1127 line; the closing #2 goes to the newer drive.
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#*P1050?", "#1ver", "#2ver", "#2P1127=1", "#2"}));
    EXPECT_TRUE(rig.link.queue().isEmpty());
    rig.clock.advance(400);
    EXPECT_EQ(ctx.mode.line(), LineMode::Normal);
    EXPECT_EQ(rig.writtenLines().value(0), "#1ver");
}

TEST_F(SearchTest, DriveThatNeverGivesItsVersionDoesNotStopTheSearch)
{
    ports(1);
    drives(19200, {{1, "050612"}, {2, "050612"}}, {2});
    startFromMenu();
    rig.clock.advance(5 + 1000 + 20);
    // Normal also holds while a version answer is awaited, so it does not mean the search is over
    // here: the mode goes back to AddressQuery after the time-out.
    ASSERT_EQ(ctx.mode.line(), LineMode::Normal);
    rig.clock.advance(quex::DriveSearch::kVersionAnswerTimeoutMs);
    EXPECT_EQ(search.Versionsliste(2), 0);
    // The missing version is stored as 0, which is below the old 30201 but must not count as old
    // firmware.
    EXPECT_FALSE(search.Altfirmware());
    EXPECT_EQ(ctx.mode.line(), LineMode::AddressQuery);
    rig.clock.advance(400);
    EXPECT_EQ(ctx.mode.line(), LineMode::Normal);
    EXPECT_EQ(rig.events.searchesFinished, 1);
}

TEST(AddressAnswers, ParsedAndSorted)
{
    QByteArray many;
    // 130 complete answers, more than are kept; the check at the end expects 126.
    for (int i = 1; i <= 130; ++i)
        many += "=" + QByteArray::number(i) + "\n\r";
    struct Row
    {
        const char* name;
        QByteArray text;
        std::vector<int> sorted;
    };
    // Missing or unreadable answers give one 0 instead of an empty list. 300 wraps to 300 - 256 =
    // 44, and a last answer without its line end, such as P1050=9, is dropped.
    const Row rows[] = {
        {"five, master, three", "#*P1050?\r\nP1050=5\n\r\nP1050=200\n\r\nP1050=3\n\r", {3, 200, 5}},
        {"ascending with master", "P1050=1\n\rP1050=2\n\rP1050=200\n\r", {200, 1, 2}},
        {"no answer", "", {0}},
        {"number without =", "7\n\rjunk", {7}},
        {"modulo 256", "P1050=300\n\r", {44}},
        {"not a number", "P1050=x\n\r", {0}},
        {"cut answer ignored", "P1050=4\n\rP1050=9", {4}},
        {"long text read to its end", QByteArray(300, ' ') + "=1\n\r=2\n\r", {1, 2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto a = quex::parseAddressAnswers(r.text);
        quex::sortAddresses(a);
        EXPECT_EQ(a, r.sorted);
    }
    EXPECT_EQ(quex::parseAddressAnswers(many).size(), 126u);
}

} // namespace
