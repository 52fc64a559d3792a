// Stop in the modes other than polling one drive: a program write, the encoder set-up, a bus of
// two drives, a pulled adapter, and a drive left in program entry by a lost link. The whole
// program runs against the simulated drive in virtual time; what is checked is the line, the
// drive's own state and what the user is told.

#include "AssembledProgram.h"

#include "app/MainMenu.h"
#include "app/StopKeys.h"
#include "link/DriveLink.h"
#include "manual/ManualFeature.h"
#include "manual/TForm2.h"
#include "params/EncoderResultWindow.h"
#include "program/ProgramDocument.h"
#include "program/ProgramSession.h"
#include "program/ProgramTransfer.h"
#include "program/ProgramEditor.h"
#include "program/ProgramFeature.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace quex;

namespace {

// Builds the text of the settings file the program reads at start. The count and the list must
// agree, so two drives go in as `settings("7,8,", 2, true)`, which gives "Anzahl QUEX=2",
// "QUEXNr=7,8," and "RS485=1".
QByteArray settings(const char* drives, int count, bool rs485)
{
    return "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\nHardwarehandshake=0\r\n"
           "Anzahl QUEX="
           + QByteArray::number(count) + "\r\nQUEXNr=" + drives + "\r\nRS485=" + (rs485 ? "1" : "0")
           + "\r\nQUEX_HILFE=\r\nQUEX_HELP=\r\n";
}

class StopInEveryMode : public ::testing::Test
{
protected:
    // The simulated drives and the settings text are passed separately and nothing here compares
    // them. A derived fixture must name the same addresses in both, and give the same RS485 choice
    // to `settings` and to `rs485`.
    explicit StopInEveryMode(std::vector<quexsim::DriveConfig> drives = {e2e::drive(7, 19200)},
                             const QByteArray& ini = settings("7", 1, false), bool rs485 = false)
        : p(std::move(drives), ini, rs485)
    {}
    void SetUp() override
    {
        p.program->start();
        // A fatal failure in SetUp keeps the test body from running, so each test can rely on a
        // connected, polling program.
        ASSERT_TRUE(ready(40000));
        p.clock.advance(500);
    }
    // Both conditions are needed: the window must accept input and the status polling must be
    // running. The limit is virtual time, not real waiting.
    bool ready(int ms)
    {
        return p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, ms);
    }
    ProgramFeature& program() { return *p.form().findChild<ProgramFeature*>(); }
    TForm2& form2() { return p.program->form2(); }
    /// The manual window shown and active, the power stage on and a jog started on the drive
    /// at index of its address box.
    void jog(int index = 0)
    {
        p.form().menu().Manuell->trigger();
        // The activation is sent by hand, so the test does not depend on a window system giving
        // the form focus.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form2(), &activate);
        QComboBox* box = form2().addressChoice();
        if (index != box->currentIndex()) {
            box->setCurrentIndex(index);
            // `setCurrentIndex` does not emit `activated`, which Qt keeps for a choice made by the
            // user, so it is emitted here as if the user had picked the drive.
            emit box->activated(index);
        }
        form2().commandButton(CmdOn)->click();
        form2().commandButton(CmdRightSlow)->click();
        p.clock.advance(1000);
    }
    void pressF12()
    {
        // The key goes to the main form, not to the manual window, so the stop must work from
        // there whatever mode is running.
        QKeyEvent f12(QEvent::KeyPress, StopKeys::kStopKey, Qt::NoModifier);
        QApplication::sendEvent(&p.form(), &f12);
    }
    quexsim::SimDrive& drive(int address) { return *p.line().driveAt(address); }
    bool shown(const QString& part)
    {
        return std::any_of(p.messages.cbegin(), p.messages.cend(),
                           [&](const QString& m) { return m.contains(part); });
    }

    e2e::ProgramOnSimLine p;
};

TEST_F(StopInEveryMode, AStopDuringAProgramWriteEndsTheEntryFirstAndSaysWhatTheDriveHolds)
{
    // The drive starts with the same old three-line program in its working memory and its EEPROM,
    // so there is something for the write to replace.
    drive(7).program().setLines({"L1", "V=1 E", "GT 1"});
    drive(7).restoreFromEeprom({}, {"L1", "V=1 E", "GT 1"});
    jog();
    ASSERT_TRUE(drive(7).axis().moving());

    // Long enough to be interrupted: with a line end each, the 300 lines come to 3792 characters,
    // almost two seconds at 19200 baud and ten bits a character. The write is therefore still
    // under way 600 ms after "new".
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("V=%1 W=10 E").arg(i + 1);
    program().session().document.setProgramText(lines);
    program().session().Programm_neu = false;
    p.wire.clear();
    program().transfer().writeButtonClick();
    // A write never starts on a moving axis: the stop goes out before "new".
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#7new\r"); }, 2000));
    EXPECT_LT(p.wire.indexOf("#7s\r"), p.wire.indexOf("#7new\r")) << p.wire.toStdString();
    EXPECT_FALSE(drive(7).axis().moving());

    p.clock.advance(600);
    ASSERT_TRUE(drive(7).inProgramMode());
    // Marks the wire length at the key press, so that the searches below see only what was sent
    // because of the stop.
    const qsizetype before = p.wire.size();
    pressF12();
    // The entry must end before the stop goes out, because a drive in program entry takes what it
    // receives as program lines.
    ASSERT_TRUE(p.runUntil([&] { return !drive(7).inProgramMode(); }, 2000));
    const QByteArray after = p.wire.mid(before);
    ASSERT_TRUE(after.contains("#7quit\r")) << after.toStdString();
    // `after` is a copy taken when the entry ended and may not yet hold the stop, so the live wire
    // is searched again. Both positions in the comparison below count from `before`.
    ASSERT_TRUE(p.runUntil([&] { return p.wire.indexOf("#7s\r", before) > 0; }, 2000));
    EXPECT_LT(after.indexOf("#7quit\r"), p.wire.mid(before).indexOf("#7s\r"));
    p.clock.advance(2000);

    // The drive stored no stop as a program line, and holds what the message says it holds.
    EXPECT_FALSE(drive(7).eepromProgram().contains("s"));
    // The expected number comes from the drive itself, not from the program's own count. If 85
    // lines were stored, the message must read "die ersten 85 von 300 Zeilen".
    const int held = static_cast<int>(drive(7).eepromProgram().size());
    EXPECT_GT(held, 0);
    EXPECT_LT(held, 300);
    EXPECT_TRUE(shown(QStringLiteral("die ersten %1 von 300 Zeilen").arg(held)))
        << p.messages.join('|').toStdString();
    // The link is back to polling, the window free, and the lamp does not vouch for the drive.
    p.wire.clear();
    // The wire was emptied just before, so the status query found next is a fresh one and not left
    // over from before the write.
    ASSERT_TRUE(ready(5000));
    EXPECT_TRUE(p.runUntil([&] { return p.wire.contains("#7P51?"); }, 3000));
    EXPECT_FALSE(p.ctx().mode.driveInProgramEntry());
}

TEST_F(StopInEveryMode, AStopEndsTheEncoderSetUpWithoutAMoveOrAResult)
{
    // Pressed right after the start, and during the test move.
    for (int stopAfterMs : {51, 1200}) {
        SCOPED_TRACE(stopAfterMs);
        // Scaled and cut to a whole number so that the comparison does not hang on the last digits
        // of a double; a value of 1 becomes 100000, the figure expected after the late stop.
        const qint64 p1054 = qint64(drive(7).params().value("P1054") * 100000);
        const double p44 = drive(7).params().value("P44");
        p.messages.clear();
        p.form().menu().EncoderAutoSetup->trigger();
        p.clock.advance(stopAfterMs);
        pressF12();
        bool moved = false;
        // Sampled every 10 ms for three seconds, since a single look at the end would miss a short
        // move. Only the early pass counts movement: in the late one the axis may still be slowing
        // down from the test move.
        for (int t = 0; t < 3000; t += 10) {
            p.clock.advance(10);
            moved = moved || (stopAfterMs < 100 && drive(7).axis().moving());
        }
        EXPECT_FALSE(moved) << "the test move ran after the stop";
        EXPECT_FALSE(drive(7).axis().moving());
        if (stopAfterMs > 100)
            EXPECT_EQ(qint64(drive(7).params().value("P1054") * 100000), 100000) << "a result was written";
        else
            EXPECT_EQ(qint64(drive(7).params().value("P1054") * 100000), p1054);
        EXPECT_EQ(drive(7).params().value("P44"), p44) << "the current was not restored";
        const QString said = p.program->assembly().encoderWindow->message()->text();
        EXPECT_TRUE(said.contains(QStringLiteral("gestoppt"))) << said.toStdString();
        EXPECT_FALSE(p.ctx().watchdogHeld);
        ASSERT_TRUE(ready(5000));
        // Puts the parameter back to 1, so the next pass does not start from a value this one left
        // behind.
        drive(7).params().set("P1054", 1);
    }
}

class StopOnABus : public StopInEveryMode
{
protected:
    StopOnABus()
        : StopInEveryMode({e2e::drive(7, 19200), e2e::drive(8, 19200)}, settings("7,8,", 2, true), true)
    {}
};

TEST_F(StopOnABus, EveryWayToStopReachesEveryDriveSetMoving)
{
    // The manual window's button (with the other drive chosen), F12, and closing the window.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // The second jog leaves drive 7 chosen while drive 8 is still moving. Index 0 and 1 follow
        // the order of the address list in the settings.
        jog(1); // drive 8
        jog(0); // drive 7
        ASSERT_TRUE(drive(7).axis().moving());
        ASSERT_TRUE(drive(8).axis().moving());
        // Drive 8 is chosen when the button is pressed, so a stop sent only to the chosen drive
        // would leave 7 moving.
        if (way == 0) {
            form2().addressChoice()->setCurrentIndex(1);
            emit form2().addressChoice()->activated(1);
            form2().commandButton(CmdStop)->click();
        } else if (way == 1) {
            pressF12();
        } else {
            form2().close();
        }
        p.clock.advance(1000);
        EXPECT_FALSE(drive(7).axis().moving());
        EXPECT_FALSE(drive(8).axis().moving());
        // Either order of the addresses is accepted; what matters is that the user is told of both
        // drives.
        EXPECT_TRUE(p.form().statusBar()->currentMessage().contains(QStringLiteral("7, 8"))
                    || p.form().statusBar()->currentMessage().contains(QStringLiteral("8, 7")))
            << p.form().statusBar()->currentMessage().toStdString();
    }
}

class StopInMasterMode : public StopInEveryMode
{
protected:
    StopInMasterMode()
        : StopInEveryMode({e2e::drive(7, 19200), e2e::drive(200, 19200)}, settings("7,200,", 2, false))
    {}
};

TEST_F(StopInMasterMode, F12StopsTheMastersProgramAndEveryDriveWithoutAnEchoLoop)
{
    // The program jumps back to its label without end, so the axis comes to rest only if the stop
    // really ends the program.
    drive(200).program().setLines({"ON", "L1", "V=100 W=3600 E", "GT 1"});
    ASSERT_TRUE(p.form().menu().MasterOn->isEnabled());
    p.wire.clear();
    p.form().menu().MasterOn->trigger();
    ASSERT_TRUE(p.runUntil([&] { return drive(200).axis().moving(); }, 3000))
        << p.wire.left(200).toStdString();
    p.wire.clear();
    pressF12();
    p.clock.advance(3000);
    EXPECT_FALSE(drive(200).program().running());
    EXPECT_FALSE(drive(200).axis().moving());
    EXPECT_FALSE(drive(7).axis().moving());
    // With two drives on the line, a stop that was passed on and answered again would show up as
    // repeats. One broadcast is four characters, so the limit of 100 leaves room for a little
    // other traffic but not for a loop.
    EXPECT_EQ(p.wire.count("#*s\r"), 1) << p.wire.left(300).toStdString();
    EXPECT_LT(p.wire.size(), 100) << "relayed back and forth: " << p.wire.left(300).toStdString();
}

TEST_F(StopInEveryMode, AStopWithTheAdapterOutIsSaidAndGoesOutFirstOnItsReturn)
{
    jog();
    p.unplug();
    p.clock.advance(100);
    form2().commandButton(CmdStop)->click();
    EXPECT_TRUE(p.form().statusBar()->currentMessage().contains(QStringLiteral("NICHT gesendet")))
        << p.form().statusBar()->currentMessage().toStdString();
    // The failed stop must be told in both windows, as the user may be looking at either one.
    EXPECT_TRUE(form2().errorLabel()->text().contains(QStringLiteral("NICHT gesendet")));
    p.clock.advance(2000);

    p.wire.clear();
    p.plugIn(1);
    ASSERT_TRUE(p.runUntil([&] { return p.ctx().Verbunden && !p.wire.isEmpty(); }, 5000));
    // The stop must be the very first thing on the wire, ahead of any search or status query,
    // because the drive may have kept jogging while the adapter was out.
    EXPECT_TRUE(p.wire.startsWith("#7s\r")) << p.wire.toStdString();
    p.clock.advance(1000);
    EXPECT_FALSE(drive(7).axis().moving());
}

TEST_F(StopInEveryMode, ADriveLeftInProgramEntryByALostLinkIsGotBackWithoutAStoredCall)
{
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("V=%1 W=10 E").arg(i + 1);
    program().session().document.setProgramText(lines);
    program().session().Programm_neu = false;
    program().transfer().writeButtonClick();
    ASSERT_TRUE(p.runUntil([&] { return drive(7).inProgramMode(); }, 2000));
    p.clock.advance(300);
    p.line().faults().linkLoss = true; // the drive falls silent in the middle of the write
    // An empty address is the sign that the program has given up the link. Until then it could
    // simply carry on with the write, and the recovery would not be tested.
    ASSERT_TRUE(p.runUntil([&] { return p.ctx().Antriebsadresse.isEmpty(); }, 20000)); // the link is lost
    // The drive stays silent for three more seconds, so attempts to reach it fail first, and it is
    // still in program entry when the line comes back.
    p.clock.advance(3000);
    p.wire.clear();
    p.line().faults().linkLoss = false;
    // Being connected is not enough: the address must be filled again too, which shows that the
    // drive itself was found.
    ASSERT_TRUE(p.runUntil([&] { return p.ctx().Verbunden && !p.ctx().Antriebsadresse.isEmpty(); }, 10000))
        << p.wire.right(200).toStdString();
    EXPECT_FALSE(drive(7).inProgramMode()) << p.wire.toStdString();
    // No call to the drive went into its program as an empty line.
    for (const QByteArray& line : drive(7).eepromProgram())
        EXPECT_FALSE(line.trimmed().isEmpty());
    p.clock.advance(500);
    EXPECT_TRUE(shown(QStringLiteral("Programmeingabe"))) << p.messages.join('|').toStdString();
}

} // namespace
