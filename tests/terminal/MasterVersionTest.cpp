// Master mode's commands on the line and the relay, the version answer's numbers, and the
// version display's four seconds, on a scripted port in virtual time.

#include "app/MasterMode.h"
#include "app/VersionDisplay.h"
#include "link/LinkFixture.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

struct MasterRig : linktest::LinkRig
{
    MasterRig()
    {
        port.active = true;
        c.on = &on;
        c.off = &off;
        c.notice = &notice;
        c.actions << QPointer<QAction>(&address);
        c.rs232Stopped = [this] { return rs232Stopped; };
        master = std::make_unique<quex::MasterMode>(ctx(), link.dispatcher(), c);
    }
    QAction on{"ON"}, off{"OFF"}, address{"&Antriebsadr."};
    QWidget window;
    QLabel notice{"Master running", &window};
    bool rs232Stopped = false;
    quex::MasterMode::Controls c;
    std::unique_ptr<quex::MasterMode> master;
};

TEST(MasterMode, OnSendsRunPastTheQueueAndOffSendsItsFourCommands)
{
    MasterRig rig;
    rig.ctx().startStatusPolling();
    rig.ctx().queue.send("#1P1?\r", quex::CommandKind::ConnectionQuery);
    rig.ctx().queue.send("#1P2?\r", quex::CommandKind::ConnectionQuery);
    rig.port.takeWritten();

    rig.on.trigger();
    EXPECT_TRUE(rig.ctx().queue.isEmpty());
    // The poll query was in flight: its reply is swallowed, then the master is started.
    rig.reply("#1P1?\r\nP1=");
    rig.clock.advance(25);
    rig.reply("5\n\r");
    EXPECT_TRUE(rig.port.takeWritten().isEmpty());
    rig.clock.advance(29);
    EXPECT_TRUE(rig.port.takeWritten().isEmpty());
    rig.clock.advance(1);
    EXPECT_EQ(rig.port.takeWritten(), QByteArray("#0RUN\r"));
    EXPECT_TRUE(rig.ctx().mode.masterRelay());
    EXPECT_FALSE(rig.ctx().Statusabfrage_aktiv);
    EXPECT_FALSE(rig.address.isEnabled());
    EXPECT_FALSE(rig.on.isVisible());
    EXPECT_TRUE(rig.off.isVisible());
    EXPECT_FALSE(rig.notice.isHidden());
    EXPECT_TRUE(rig.master->blinking());

    rig.off.trigger();
    EXPECT_EQ(rig.port.takeWritten(), QByteArray("#200S\r#200\r#*s\r#200\r"));
    EXPECT_FALSE(rig.ctx().mode.masterRelay());
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
    EXPECT_TRUE(rig.address.isEnabled());
    EXPECT_TRUE(rig.notice.isHidden());
    EXPECT_FALSE(rig.master->blinking());
}

TEST(MasterMode, OffWhileRs232StartShowsLeavesThePollOff)
{
    MasterRig rig;
    rig.on.trigger();
    rig.rs232Stopped = true;
    rig.off.trigger();
    EXPECT_FALSE(rig.ctx().Statusabfrage_aktiv);
}

TEST(MasterMode, RelaysEverythingButTheRunCommandItself)
{
    MasterRig rig;
    rig.on.trigger();
    rig.port.takeWritten();
    rig.reply("#0R");
    EXPECT_TRUE(rig.port.takeWritten().isEmpty());
    rig.reply("#0RUN\r");
    rig.reply("#5P1=2\r");
    EXPECT_EQ(rig.port.takeWritten(), QByteArray("#0RUN\r#5P1=2\r"));
}

TEST(MasterMode, AStopWhileRelayingGoesOutOnceAndItsAnswerIsNotRelayed)
{
    MasterRig rig;
    rig.ctx().Antriebsadresse = "1";
    // Drive 1 echoes the stop and acknowledges it. Relayed back, that echo would be a stop
    // again, answered again: the program would write it hundreds of times a second.
    rig.answerWith([](const QByteArray& line) { return line == "#1s" ? QByteArray("ok2") : QByteArray(); });
    rig.on.trigger();
    rig.port.takeWritten();

    // F12: the master's program stops, then every drive, and the selected one by name.
    rig.ctx().stopMotion();
    rig.clock.advance(3000);
    const QByteArray allStopped("#200S\r#*s\r#1s\r");
    EXPECT_EQ(rig.port.takeWritten(), allStopped);
    EXPECT_TRUE(rig.ctx().queue.isEmpty());
    // Once the answer is over the master's traffic is relayed again.
    rig.reply("#5P1=2\r");
    EXPECT_EQ(rig.port.takeWritten(), QByteArray("#5P1=2\r"));

    // Two stops in a row: the second, the same as one still waiting, is not queued again;
    // no answer comes back.
    rig.ctx().stopMotion();
    rig.ctx().stopMotion();
    rig.clock.advance(3000);
    EXPECT_EQ(rig.port.takeWritten(), allStopped);

    // "OFF" while a stop still waits for its quiet: the poll does not queue behind it.
    rig.ctx().stopMotion();
    rig.off.trigger();
    EXPECT_TRUE(rig.ctx().queue.isEmpty());
}

TEST(MasterMode, RestartWhileOnGivesTheControlsBack)
{
    MasterRig rig;
    rig.on.trigger();
    rig.master->resetWorkingData();
    EXPECT_TRUE(rig.address.isEnabled());
    EXPECT_TRUE(rig.on.isVisible());
    EXPECT_TRUE(rig.notice.isHidden());
}

QByteArray codeFor(int number)
{
    const QByteArray n = QByteArray::number(number).rightJustified(6, '0');
    return n.mid(2, 2) + n.mid(0, 2) + n.mid(4, 2); // the number reads CDABEF from code ABCDEF
}

TEST(VersionAnswer, FirmwareNumberDecidesP1028)
{
    struct Row
    {
        QByteArray code;
        int firmware;
        QByteArray p1028;
        bool extended;
    };
    const Row rows[] = {
        {codeFor(30201), 30201, "8", false},    {codeFor(30202), 30202, "40", false},
        {codeFor(989999), 989999, "40", false}, {codeFor(990000), 990000, "8", false},
        {codeFor(990001), 0, "8", false},       {"000050", 50, "8", true}, // fifth character "5"
    };
    for (const Row& row : rows) {
        MasterRig rig;
        rig.ctx().queue.send("#1ver\r", quex::CommandKind::FirmwareVersion);
        rig.reply("#1ver\r\nVersion " + row.code + "\r\n");
        EXPECT_EQ(rig.ctx().Firmwarenummer, row.firmware) << row.code.constData();
        EXPECT_EQ(rig.ctx().P1028_Wert, row.p1028) << row.code.constData();
        EXPECT_EQ(rig.ctx().Erweiterte_Variante, row.extended) << row.code.constData();
        EXPECT_EQ(rig.view.versionText, QStringLiteral("Version ") + QString::fromLatin1(row.code));
        EXPECT_TRUE(rig.ctx().queue.isEmpty());
    }
    // A drive that does not echo although the settings do not say RS485 (a bus the search
    // found): its answer is not taken for an echo.
    MasterRig rig;
    rig.ctx().RS485_Betrieb = false;
    rig.ctx().queue.send("#1ver\r", quex::CommandKind::FirmwareVersion);
    rig.reply("Version 050612\r\n");
    EXPECT_EQ(rig.ctx().Firmwarenummer, 60512);
    EXPECT_TRUE(rig.ctx().queue.isEmpty());
}

struct VersionRig : linktest::LinkRig
{
    VersionRig()
    {
        baud.show();
        address.show();
        box.show();
        quex::VersionDisplay::Controls c;
        c.baudLabel = &baud;
        c.addressLabel = &address;
        c.addressBox = &box;
        c.addressPrompt = &prompt;
        c.pollHeldByTerminal = [this] { return held; };
        display = std::make_unique<quex::VersionDisplay>(&window, ctx(), c);
        display->setVersionText(QStringLiteral("Version 020302"));
    }
    QWidget window;
    QLabel baud{"COM1:19200 Baud - address ", &window}, address{"1", &window};
    QLabel box{&window}, prompt{&window};
    bool held = false;
    std::unique_ptr<quex::VersionDisplay> display;
};

TEST(VersionDisplay, ShowsForFourSecondsThenRestartsThePoll)
{
    VersionRig rig;
    rig.display->show();
    EXPECT_FALSE(rig.display->label()->isHidden());
    EXPECT_TRUE(rig.baud.isHidden());
    EXPECT_TRUE(rig.address.isHidden());
    rig.clock.advance(3999);
    EXPECT_FALSE(rig.display->label()->isHidden());
    rig.clock.advance(1);
    EXPECT_TRUE(rig.display->label()->isHidden());
    EXPECT_FALSE(rig.baud.isHidden());
    EXPECT_FALSE(rig.address.isHidden());
    EXPECT_TRUE(rig.box.isHidden());
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
    EXPECT_FALSE(rig.display->isTimerRunning());
}

TEST(VersionDisplay, LeavesAHeldPollOff)
{
    for (int which = 0; which < 2; ++which) {
        VersionRig rig;
        rig.held = which == 0;
        if (which == 1)
            rig.ctx().mode.enterMasterRelay();
        else
            rig.ctx().mode.leaveMasterRelay();
        rig.display->show();
        rig.clock.advance(4000);
        EXPECT_FALSE(rig.ctx().Statusabfrage_aktiv) << which;
    }
}

} // namespace
