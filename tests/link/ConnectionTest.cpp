// Connecting to the remembered drive, choosing an address, losing and regaining the link.

#include "LinkFixture.h"

#include <gtest/gtest.h>

using namespace linktest;

namespace {

// Checks how the link reaches, loses and regains a drive by reading the lines written to a
// scripted port while virtual time moves. A test either lets the settings reload supply the
// address or sets the connected state by hand, then queues commands or picks an address and
// advances the clock. Scripted answers come back 5 ms after their write, so a reply is seen once
// time has moved. Reading the written lines empties the record, so an expected list holds just
// what was sent since the last read or clear.
struct ConnectionTest : ::testing::Test
{
    LinkRig rig;
    quex::LinkContext& ctx = rig.ctx();
    quex::Connection& connection = rig.link.connection();

    // The address travels through the settingsReloadRequested signal, so this must run before
    // QUEX_Daten_Initialisieren; until the signal is emitted the context keeps its old Autoscan,
    // Anzahl_QUEX and QUEX_Adressen.
    void rememberDrive(int address)
    {
        ctx.Portplatz[1] = {QStringLiteral("COM1"), 1};
        QObject::connect(&ctx.events, &quex::LinkEvents::settingsReloadRequested, &rig.events.scope,
                         [this, address] {
                             ctx.Autoscan = 0;
                             ctx.Anzahl_QUEX = 1;
                             ctx.QUEX_Adressen[1] = address;
                         });
    }
    /// A connected drive at address 1; addresses 1 and 3 offered in the address list.
    void connectedToDrive1()
    {
        // Set directly, without setActive; on a closed port transmit returns 0 and records
        // nothing, so no expected line would appear.
        rig.port.active = true;
        ctx.Antriebsadresse = "1";
        ctx.Verbunden = true;
        ctx.Verbindungstext = QStringLiteral("COM1:19200 Baud - address ");
        rig.view.addresses = {QStringLiteral("1"), QStringLiteral("3")};
    }
};

TEST_F(ConnectionTest, RememberedDrive200GetsTheMasterWakeUpAndTheFullSequence)
{
    rememberDrive(200);
    rig.answerWith([](const QByteArray& line) -> QByteArray {
        if (line.endsWith("P265?"))
            return "P265=1";
        if (line.endsWith("P1017?"))
            return "P1017=2";
        if (line.endsWith("ver"))
            return "Version 050612";
        return "ok";
    });

    connection.QUEX_Daten_Initialisieren();
    EXPECT_TRUE(ctx.Verbunden);
    EXPECT_EQ(rig.view.baudLabel, "COM1:19200 Baud - address ");
    rig.clock.advance(200);

    const QByteArray a = ctx.accessValue;
    EXPECT_EQ(rig.writtenLines(),
              (QByteArrayList{"#200", "#*quit", "#200quit", "#200P265?", "#200P1017?", "#200ver",
                              "#200P1028=40", "#200p1035=0", "#200p1716=" + a}));
    EXPECT_TRUE(rig.link.queue().isEmpty());
    EXPECT_EQ(rig.texts.Sprachindex(), 2);
    EXPECT_TRUE(ctx.Listenformat_P1017);
    // The version text 050612 is kept as a number, so the leading zero is lost: 60512.
    EXPECT_EQ(ctx.Firmwarenummer, 60512);
    EXPECT_TRUE(ctx.Gesamtliste);
    EXPECT_FALSE(rig.view.baudLabel.contains(QString::fromLatin1(a)));

    // The delayed read starts polling and the parameter read 3 s after connecting.
    EXPECT_EQ(rig.events.connections, 0);
    // With the 200 ms above this reaches exactly 3000 ms; until then no connected event may have
    // come.
    rig.clock.advance(2800);
    EXPECT_EQ(rig.events.connections, 1);
    EXPECT_TRUE(ctx.Statusabfrage_aktiv);
    EXPECT_EQ(rig.view.addressLabel, "200");
}

TEST_F(ConnectionTest, DriveLanguageDecidesOnlyOnceTheValueLineIsComplete)
{
    rig.port.active = true;
    struct Row
    {
        QByteArray value;
        int language;
    };
    // The value is judged as text: 0 gives index 1, while 00, numerically also zero, gives 2 like
    // the value 1.
    for (const Row& r : {Row{"0", 1}, Row{"1", 2}, Row{"00", 2}}) {
        SCOPED_TRACE(r.value.constData());
        // Start from the opposite index, so that the check below cannot pass on a value left over
        // from before.
        rig.texts.setSprachindex(r.language == 1 ? 2 : 1);
        rig.link.queue().send("#1P265?\r", quex::CommandKind::ConnectionQuery);
        rig.reply("#1P265?\r");
        // The line is cut right after the equals sign, so the query has to stay queued until the
        // value and its line end arrive.
        rig.reply("\nP265=");
        EXPECT_FALSE(rig.link.queue().isEmpty());
        rig.reply(r.value + "\n\r");
        EXPECT_TRUE(rig.link.queue().isEmpty());
        EXPECT_EQ(rig.texts.Sprachindex(), r.language);
    }
}

TEST_F(ConnectionTest, ChosenAddressAcknowledgedBecomesCurrent)
{
    connectedToDrive1();
    // Drive 3 acknowledges its address but never answers ver, which shows that the acknowledgement
    // alone makes it current.
    rig.answerWith([](const QByteArray& line) -> QByteArray { return line == "#3" ? "ok" : QByteArray(); });
    rig.view.selected = 1;
    connection.QUEX_ini_file_schreiben();
    rig.clock.advance(50);
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#3", "#3ver"}));
    EXPECT_EQ(ctx.Antriebsadresse, "3");
    EXPECT_EQ(rig.view.addressLabel, "3");
    EXPECT_TRUE(ctx.Statusabfrage_aktiv);
    // The answer after 5 ms has to stop the wait that falls back to the last drive in the next
    // test.
    EXPECT_FALSE(ctx.addressAckTimer.isActive());
}

TEST_F(ConnectionTest, UnacknowledgedAddressFallsBackToTheLastDriveOnce)
{
    connectedToDrive1();
    rig.answerWith([](const QByteArray& line) -> QByteArray { return line == "#1" ? "ok" : QByteArray(); });
    rig.view.selected = 1;
    connection.QUEX_ini_file_schreiben();
    EXPECT_EQ(rig.writtenLines(), QByteArrayList{"#3"});
    rig.clock.advance(999);
    EXPECT_TRUE(rig.writtenLines().isEmpty());
    rig.clock.advance(1);
    EXPECT_EQ(rig.writtenLines(), QByteArrayList{"#1"});
    // Five more waits of 1000 ms fit in here, so a fallback that repeated itself would show as
    // further lines.
    rig.clock.advance(5000);
    EXPECT_EQ(rig.writtenLines(), QByteArrayList{"#1p1035=0"});
    EXPECT_EQ(ctx.Antriebsadresse, "1");
    EXPECT_EQ(rig.view.addressLabel, "1");
    EXPECT_EQ(ctx.Anzahl_QUEX, 1);
    EXPECT_TRUE(ctx.Verbunden);
}

TEST_F(ConnectionTest, LostLinkCallsTheLastDriveEverySecondUntilItAnswers)
{
    connectedToDrive1();
    bool driveAlive = false;
    rig.answerWith([&](const QByteArray&) -> QByteArray { return driveAlive ? "ok" : QByteArray(); });
    rig.link.queue().send("#1P51?\r", quex::CommandKind::StatusQuery); // a poll batch that is never answered
    rig.link.queue().send("#P336?\r", quex::CommandKind::StatusQuery);
    ctx.linkWatchdog.start(2000);
    rig.writtenLines();

    rig.clock.advance(2000);
    EXPECT_EQ(rig.view.baudLabel, "keine Verbindung");
    EXPECT_EQ(rig.view.baudColour, quex::LinkView::Colour::Red);
    EXPECT_TRUE(ctx.Antriebsadresse.isEmpty());
    EXPECT_TRUE(rig.link.queue().isEmpty());

    std::vector<qint64> calls;
    rig.port.writes.clear();
    rig.clock.advance(3000);
    for (const auto& w : rig.port.writes)
        calls.push_back(w.at);
    // The link was lost at 2000 ms, so calls one second apart fall at 3000, 4000 and 5000.
    EXPECT_EQ(calls, (std::vector<qint64>{3000, 4000, 5000}));
    EXPECT_EQ(rig.port.takeWritten(), "#1\r#1\r#1\r");

    driveAlive = true;
    // The call goes out at 6000 and its answer is due at 6005, inside the next advance; the 3000
    // ms there would show further calls if the reconnect went on.
    rig.clock.advance(1000);
    rig.clock.advance(3000);
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1", "#1p1035=0"}));
    EXPECT_EQ(ctx.Antriebsadresse, "1");
    EXPECT_EQ(rig.view.baudLabel, ctx.Verbindungstext);
    EXPECT_EQ(rig.view.baudColour, quex::LinkView::Colour::Window);
    EXPECT_TRUE(rig.view.linkPicture);
}

TEST_F(ConnectionTest, ALostLinkKeepsItsDriveWhateverAsksForThePoll)
{
    connectedToDrive1();
    rig.link.queue().send("#1P51?\r", quex::CommandKind::StatusQuery); // never answered
    ctx.linkWatchdog.start(2000);
    rig.clock.advance(2000);
    ASSERT_TRUE(ctx.linkLost());

    ctx.startStatusPolling(); // what activating the manual window asks for
    EXPECT_FALSE(ctx.Statusabfrage_aktiv);
    ctx.linkWatchdog.start(2000); // and a watchdog that fires once more
    rig.clock.advance(2000);
    // The current address is already empty at the second firing, so copying it again would wipe
    // out the remembered 1.
    EXPECT_EQ(ctx.Letzte_Antriebsadresse, "1");

    ctx.send("w=5", quex::CommandKind::Plain); // no command without its address
    rig.port.writes.clear();
    rig.clock.advance(1000);
    EXPECT_EQ(rig.port.takeWritten(), "#1\r"); // only the reconnect, with the drive's address
}

TEST_F(ConnectionTest, AnUnpluggedAdapterIsReopenedWhenItReturnsAndThePollResumes)
{
    connectedToDrive1();
    rig.answerWith([](const QByteArray&) -> QByteArray { return "ok"; });
    rig.link.queue().send("#1P51?\r", quex::CommandKind::StatusQuery);
    ctx.linkWatchdog.start(2000);
    int lost = 0;
    QObject::connect(&ctx.events, &quex::LinkEvents::linkLost, &rig.events.scope, [&] { ++lost; });

    // unplug closes the port before it notifies, so the handlers already see an inactive port.
    rig.port.unplug();
    EXPECT_EQ(rig.view.baudLabel, QStringLiteral("COM1: Adapter entfernt"));
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(ctx.Verbunden);
    EXPECT_TRUE(rig.link.queue().isEmpty());
    // The answer to the poll also falls due in this span, after 5 ms; a closed scripted port hands
    // out no bytes, so it cannot revive the link.
    rig.clock.advance(10000); // neither the watchdog nor the reconnect calls into the closed port
    EXPECT_TRUE(rig.link.queue().isEmpty());
    EXPECT_EQ(rig.view.baudLabel, QStringLiteral("COM1: Adapter entfernt"));
    rig.writtenLines();

    // plugBack just reports the inventory change and leaves active false; the link has to reopen
    // the port itself.
    rig.port.plugBack();
    EXPECT_TRUE(rig.port.active);
    rig.clock.advance(100);
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1", "#1p1035=0"}));
    EXPECT_TRUE(ctx.Verbunden);
    EXPECT_EQ(ctx.Antriebsadresse, "1");
    EXPECT_TRUE(ctx.Statusabfrage_aktiv);
    EXPECT_EQ(rig.view.baudLabel, ctx.Verbindungstext);
}

TEST_F(ConnectionTest, LostLinkStopsTheDriveThatWasToldToMoveBeforeTheQueueIsDropped)
{
    for (const QByteArray& address : {QByteArray("1"), QByteArray("*")}) {
        SCOPED_TRACE(address.constData());
        LinkRig fresh;
        fresh.port.active = true;
        fresh.ctx().Antriebsadresse = "1";
        fresh.ctx().Verbunden = true;
        fresh.link.queue().send("#1P51?\r", quex::CommandKind::StatusQuery); // never answered
        ASSERT_TRUE(fresh.ctx().sendMotion(address, "rs"));
        fresh.ctx().linkWatchdog.start(2000);
        fresh.writtenLines();

        fresh.clock.advance(2000);
        // The stop goes to the address the motion was sent to: 1 gives #1s, * gives #*s. It must
        // be written although the unanswered poll is still waiting.
        EXPECT_EQ(fresh.writtenLines(), QByteArrayList{"#" + address + "s"});
        EXPECT_TRUE(fresh.link.queue().isEmpty());
    }
}

TEST_F(ConnectionTest, ManualConfigurationSetsLabelAndTimersForTheRate)
{
    struct Row
    {
        int rate;
        QString label;
        int poll;
        int watchdog;
        int load;
    };
    // The 2400 row expects a label with the port name alone, a poll of 50 ms and a load time-out
    // of 20000 ms, ten times that of the other rows.
    const Row rows[] = {
        {9600, QStringLiteral("COM2:  9600 baud - address"), 250, 2000, 2000},
        {1200, QStringLiteral("COM2:  1200 baud - address"), 400, 3000, 2000},
        {2400, QStringLiteral("COM2:"), 50, 2000, 20000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rate);
        LinkRig fresh;
        fresh.port.inventory = 2;
        fresh.port.baud = r.rate;
        fresh.link.connection().endManualConfiguration(QStringLiteral("COM2"));
        EXPECT_EQ(fresh.port.com, 2);
        EXPECT_TRUE(fresh.port.active);
        EXPECT_EQ(fresh.view.baudLabel, r.label);
        EXPECT_EQ(fresh.ctx().Verbindungstext, r.label);
        EXPECT_EQ(fresh.ctx().timings.statusPollMs, r.poll);
        EXPECT_EQ(fresh.ctx().linkWatchdog.interval(), r.watchdog);
        EXPECT_EQ(fresh.ctx().timings.parameterLoadTimeoutMs, r.load);
        EXPECT_TRUE(fresh.view.addressChoice);
        EXPECT_TRUE(fresh.ctx().Einstellungen_schreiben);
    }
}

TEST_F(ConnectionTest, ConfirmationAfterManualConfigurationSendsSequenceAndWritesSettings)
{
    rig.port.inventory = 2;
    rig.port.baud = 19200;
    int settingsWritten = 0;
    QObject::connect(&ctx.events, &quex::LinkEvents::settingsSaveRequested, &rig.events.scope,
                     [&] { ++settingsWritten; });
    connection.endManualConfiguration(QStringLiteral("COM2"));
    rig.view.addresses = {QStringLiteral("4")};
    rig.view.selected = 0;
    connection.QUEX_ini_file_schreiben();
    EXPECT_EQ(settingsWritten, 1);
    EXPECT_FALSE(ctx.Einstellungen_schreiben);
    QByteArrayList queued;
    // No drive answers here, so the commands stay queued and the loop walks them by hand. The text
    // is copied before Liste_aktualisieren removes the head; head() gives null once the queue is
    // empty and ends the loop.
    while (const auto* head = rig.link.queue().head()) {
        queued << head->text;
        rig.link.queue().Liste_aktualisieren();
    }
    EXPECT_EQ(queued, (QByteArrayList{"#4\r", "#4ver\r", "#4quit\r", "#4P265?\r", "#4P1017?\r",
                                      "#4P1028=40\r", "#4p1035=0\r", "#4p1716=" + ctx.accessValue + "\r"}));
}

} // namespace
