// The manual window and the status poll against the simulated drive, paced on the wire in
// virtual time: every button is a real command, and what the drive does shows in the windows.

#include "base/TextId.h"
#include "link/LinkFixture.h"
#include "bench/harness/SimPort.h"
#include "manual/ManualOperation.h"
#include "manual/ManualTestSupport.h"
#include "manual/StatePictures.h"
#include "manual/StatusDisplay.h"
#include "manual/StatusPoll.h"
#include "manual/TForm2.h"
#include "manual/ValueField.h"
#include "params/ParCatalogue.h"
#include "sim/SimDrive.h"
#include "sim/SimParams.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace quex;

namespace {

// Poll interval in virtual milliseconds, set in the link's timings before the window is activated.
constexpr int kPollMs = 200;

// Joins a simulated line, the drive link, the manual window and the status poll into one running
// setup. Time passes only when a test advances the clock, so each wait is counted in virtual
// milliseconds.
struct SimWindow
{
    explicit SimWindow(quexsim::LineConfig config = {}) : line(clock, std::move(config)), port(line, 1, 1)
    {
        // The texts the program ships, so that the window reads as the user sees it.
        texts.init_Texte(QStringLiteral(QUEX_SOURCE_DIR "/resources/QUEX-Texte.ini"));
        port.setBaudrate(19200);
        port.setActive(true);
        LinkContext& c = ctx();
        // Writes the state of an established connection straight into the context instead of going
        // through a connect. The address table is filled from index 1, not 0.
        c.Verbunden = true;
        c.Antriebsadresse = "1";
        c.Anzahl_QUEX = 1;
        c.QUEX_Adressen[1] = 1;
        c.Firmwarenummer = 50612;
        c.timings.statusPollMs = kPollMs;
        mainWindow.resize(240, 100);
        positionCaption->setGeometry(4, 70, 60, 16);
        mainPosition->setGeometry(66, 70, 100, 16);
        programRunning->setGeometry(4, 4, 120, 16);
        programRunning->hide();
        statePicture->setGeometry(170, 4, 65, 65);
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &e); // the poll starts with the window
    }
    LinkContext& ctx() { return link.context(); }
    quexsim::SimDrive& drive() { return line.drive(0); }
    void click(ManualCommand c) { form.commandButton(c)->click(); }
    /// Runs the line until cond holds, at most ms of drive time; true when it held.
    bool runUntil(const std::function<bool()>& cond, int ms)
    {
        // The condition is tested before each step of 10 ms and once more after the last. One that
        // already holds costs no time, and one that comes true in the final step still counts:
        // 1000 ms means 100 steps and up to 101 tests.
        for (int t = 0; t < ms; t += 10) {
            if (cond())
                return true;
            clock.advance(10);
        }
        return cond();
    }
    /// One whole poll cycle from now: the interval, then a batch on the wire.
    void oneCycle()
    {
        // The counter marks batches that were started, not answered, so a single new one would not
        // show that values have come back. With 4 counted so far, this waits for 6. It relies on
        // countBatches(); without it the counter stays at 0 and the call just runs its full 3000
        // ms.
        const int before = batches;
        runUntil([&] { return batches >= before + 2; }, 3000);
    }
    QString shownPosition() const { return form.positionValue()->text().trimmed(); }
    // Rounded to a whole number, so that it can be compared as text with the position in the
    // window.
    QString drivePosition() { return QString::number(qRound(drive().reportedPosition())); }

    // The order of the members is the order of construction and must be kept: the line needs the
    // clock, the link needs clock, texts, port and view, and the display, poll and operation need
    // the link, form and labels declared before them.
    VirtualClock clock;
    Textliste texts;
    quexsim::SimLine line;
    quexharness::SimPort port;
    linktest::FakeView view;
    DriveLink link{clock, texts, port, view};
    ParCatalogue catalogue;
    manualtest::FakeHost host;
    TForm2 form;
    // Stand-ins for the main window's parts the poll writes to.
    QWidget mainWindow;
    QLabel* positionCaption = new QLabel(QStringLiteral("Position"), &mainWindow);
    QLabel* mainPosition = new QLabel(&mainWindow);
    QLabel* programRunning = new QLabel(QStringLiteral("Program Running"), &mainWindow);
    QLabel* statePicture = new QLabel(&mainWindow);
    StatePictures* pictures = new StatePictures(statePicture);
    StatusDisplay display{form, {mainPosition, pictures, programRunning}};
    StatusPoll poll{link.context(), link.dispatcher(), catalogue, display};
    ManualOperation op{link.context(), catalogue, form, host};
    int batches = 0;
};

/// Counts batches: each starts with the position query.
void countBatches(SimWindow& w)
{
    // This callback takes over the timer, so it has to call tick() itself or the poll would stand
    // still. Only a tick that leaves more commands waiting than before counts as a batch; one that
    // queues nothing does not.
    w.poll.timer().setCallback([&w] {
        const int waiting = w.ctx().queue.waitingCount();
        w.poll.tick();
        if (w.ctx().queue.waitingCount() > waiting)
            ++w.batches;
    });
}

TEST(ManualSim, JogReferenceAndPositioningShowLive)
{
    SimWindow w;
    countBatches(w);
    w.click(CmdOn);
    w.oneCycle();
    EXPECT_EQ(w.pictures->topVisible(), static_cast<int>(StatePicture::On));
    EXPECT_EQ(w.form.inPositionLabel()->text(), QStringLiteral("In Position"));

    w.click(CmdRightFast);
    // The click only starts a command on its way over the wire. Waiting for the axis to turn first
    // makes sure the next cycle reads a moving drive.
    ASSERT_TRUE(w.runUntil([&] { return w.drive().axis().moving(); }, 1000));
    w.oneCycle();
    EXPECT_EQ(w.form.inPositionLabel()->text(), QStringLiteral("In Bewegung"));
    EXPECT_TRUE(w.poll.animation().running());
    EXPECT_GT(w.shownPosition().toDouble(), 0.0);
    EXPECT_EQ(w.mainPosition->text(), w.form.positionValue()->text());

    // A picture of the windows while the axis turns, taken when a motion picture is on top.
    EXPECT_TRUE(w.runUntil([&] { return w.pictures->topVisible() >= int(StatePicture::Motion2); }, 1000));
    QImage shot(w.form.size().width(), w.form.size().height() + 110, QImage::Format_ARGB32);
    shot.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter g(&shot);
        w.form.render(&g);
        w.mainWindow.render(&g, QPoint(0, w.form.height() + 5));
    }
    shot.save(QStringLiteral("manual-window-moving.png"));

    w.click(CmdStop);
    ASSERT_TRUE(w.runUntil([&] { return !w.drive().axis().moving(); }, 5000));
    // A fresh cycle after standstill is needed, since the value on display may have been read
    // while the axis was still slowing down.
    w.oneCycle();
    EXPECT_EQ(w.shownPosition(), w.drivePosition());
    EXPECT_EQ(w.form.inPositionLabel()->text(), QStringLiteral("In Position"));
    EXPECT_FALSE(w.poll.animation().running());

    w.click(CmdReference);
    // Two waits, first for the start and then for the end. Waiting for standstill alone would
    // succeed at once, before the command had reached the drive.
    ASSERT_TRUE(w.runUntil([&] { return w.drive().axis().moving(); }, 1000));
    ASSERT_TRUE(w.runUntil([&] { return !w.drive().axis().moving(); }, 30000));
    w.oneCycle();
    EXPECT_EQ(w.shownPosition(), QStringLiteral("0"));

    // Field 9 holds the target position. Setting its text sends nothing; the Enter key commits it,
    // and only then does the start command have 720 to move to. The reference run before has put
    // the position at 0.
    w.form.valueField(9)->setText(QStringLiteral("720"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.form.valueField(9), &enter);
    w.click(CmdStartMove);
    ASSERT_TRUE(w.runUntil([&] { return w.drive().axis().moving(); }, 1000));
    ASSERT_TRUE(w.runUntil([&] { return !w.drive().axis().moving(); }, 30000));
    w.oneCycle();
    EXPECT_EQ(w.shownPosition(), QStringLiteral("720"));
    EXPECT_EQ(w.form.inPositionLabel()->text(), QStringLiteral("In Position"));

    w.click(CmdOff);
    w.oneCycle();
    EXPECT_EQ(w.pictures->topVisible(), static_cast<int>(StatePicture::Off));
}

TEST(ManualSim, OutputsInputsErrorsAndWarningsShowLive)
{
    SimWindow w;
    countBatches(w);
    w.oneCycle();
    EXPECT_EQ(w.form.outputValue(2)->text(), QStringLiteral("0"));
    // The button first asks the drive for the output's state and the switching follows from the
    // answer. The same button therefore turns the output on here and off at the second click.
    w.form.outputButton(2)->click();
    w.oneCycle();
    EXPECT_EQ(w.drive().params().value("P1202"), 1.0);
    // The label follows the poll, not the click, so another cycle lets it read the output after it
    // was switched.
    w.oneCycle();
    EXPECT_EQ(w.form.outputValue(2)->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.form.outputButton(2)->font().bold());
    w.form.outputButton(2)->click();
    w.oneCycle();
    w.oneCycle();
    EXPECT_EQ(w.drive().params().value("P1202"), 0.0);
    EXPECT_EQ(w.form.outputValue(2)->text(), QStringLiteral("0"));

    // Bit 0 is input 1. The bits 0, 2 and 7 set here are inputs 1, 3 and 8, and since the loop
    // below starts with input 1, the text reads 10100001, the mirror image of this literal.
    w.drive().setInputs(0b10000101);
    w.drive().raiseWarning(16);
    w.drive().raiseError(8192);
    w.drive().setAdc(700);
    w.oneCycle();
    QString inputs;
    for (int n = 1; n <= 8; ++n)
        inputs += w.form.inputValue(n)->text();
    EXPECT_EQ(inputs, QStringLiteral("10100001"));
    EXPECT_EQ(w.form.warningLabel()->text(), w.texts.text(Text::WarningNotReferenced));
    EXPECT_EQ(w.form.errorLabel()->text(), w.texts.text(Text::ErrorEepromChecksum));
    EXPECT_EQ(w.form.adcValue()->text(), QStringLiteral("700"));

    w.form.commandButton(CmdResetError)->click();
    w.form.commandButton(CmdResetWarning)->click();
    w.oneCycle();
    w.oneCycle();
    EXPECT_EQ(w.form.errorLabel()->text(), w.texts.text(Text::NoError));
    EXPECT_EQ(w.form.warningLabel()->text(), w.texts.text(Text::NoWarning));
}

TEST(ManualSim, AnOutputForEveryDriveOnABusLeavesTheQueueFreeForTheStop)
{
    quexsim::LineConfig config;
    config.rs485 = true;
    config.drives = {quexsim::DriveConfig{}, quexsim::DriveConfig{}};
    // Gives the second drive an address of its own, matching the entry made in the link's address
    // table below; the link learns of both drives only from that table and the count.
    config.drives[1].address = 2;
    SimWindow w(config);
    LinkContext& c = w.ctx();
    c.RS485_Betrieb = true;
    c.Anzahl_QUEX = 2;
    c.QUEX_Adressen[2] = 2;
    w.op.showAddress(QStringLiteral("*"));
    ASSERT_EQ(w.op.Manuell_Adresse(), QByteArray("*"));
    countBatches(w);
    w.oneCycle();

    w.form.outputButton(2)->click(); // both drives answer the query to all
    ASSERT_TRUE(w.runUntil(
        [&] {
            return w.line.drive(0).params().value("P1202") == 1.0
                   && w.line.drive(1).params().value("P1202") == 1.0;
        },
        3000));
    // The queue goes on at once: no answer is left over to block the next command.
    w.click(CmdOn);
    w.click(CmdLeftSlow);
    // The short limit is the actual check: if an answer to the output query still held up the
    // queue, the jog would not reach both drives in time.
    ASSERT_TRUE(
        w.runUntil([&] { return w.line.drive(0).axis().moving() && w.line.drive(1).axis().moving(); }, 1000));
    w.click(CmdStop);
    EXPECT_TRUE(w.runUntil(
        [&] { return !w.line.drive(0).axis().moving() && !w.line.drive(1).axis().moving(); }, 3000));
    EXPECT_TRUE(c.Verbunden); // the queue never stalled into the watchdog
}

TEST(ManualSim, SilentDriveIsDeclaredLostByTheWatchdog)
{
    SimWindow w;
    // Lets the poll run on a working line first, so that the loss strikes a link in use.
    w.clock.advance(1000);
    w.line.faults().linkLoss = true;
    w.clock.advance(StatusPoll::kBatchWatchdogMs + 1000);
    EXPECT_EQ(w.view.baudLabel, w.texts.text(Text::LinkLost));
    // Two empty texts would also pass the comparison above; this proves that a real message was
    // shown.
    EXPECT_FALSE(w.view.baudLabel.isEmpty());
    EXPECT_EQ(w.ctx().Antriebsadresse, QByteArray());
}

} // namespace
