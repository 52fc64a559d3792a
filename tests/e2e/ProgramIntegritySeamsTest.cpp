// The motion program between editor, file and drive in the assembled program: what reaches the
// line, what the editor shows and what the user is asked before a program is replaced. The
// whole program runs against the simulated drive in virtual time.

#include "AssembledProgram.h"

#include "app/MainMenu.h"
#include "app/TForm1.h"
#include "app/ViewButtons.h"
#include "link/DriveLink.h"
#include "link/Traffic.h"
#include "program/ProgramComparisonWindow.h"
#include "program/ProgramEditor.h"
#include "program/ProgramFeature.h"
#include "program/TOKBottomDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quex;

namespace {

const QByteArray kDrive7 = "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=9600\r\n"
                           "Hardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=7\r\nRS485=0\r\n"
                           "QUEX_HILFE=\r\nQUEX_HELP=\r\n";

const QByteArrayList kDriveProgram{"V=100 W=360", "L1 E D=2", "IF P0=1 GT 1"};

ProgramFeature& programOf(e2e::ProgramOnSimLine& p)
{
    return *p.form().findChild<ProgramFeature*>();
}

TEST(ProgramAfterConnecting, TheRememberedDrivesProgramIsReadAHundredMillisecondsLater)
{
    e2e::ProgramOnSimLine p{{e2e::drive(7, 9600)}, kDrive7};
    p.line().drive(0).program().setLines(kDriveProgram);
    p.program->start();

    // The read is asked for once, 100 ms after the connection sequence went out.
    int askedAt = -1;
    for (int t = 0; t <= 300 && askedAt < 0; t += 10) {
        if (p.ctx().queue.contains(CommandKind::ProgramListing))
            askedAt = t;
        p.clock.advance(10);
    }
    EXPECT_GE(askedAt, 100);
    EXPECT_LE(askedAt, 110);

    ProgramFeature& program = programOf(p);
    ASSERT_TRUE(p.runUntil([&] { return program.editor().lineCount() == 3; }, 3000)) << p.wire.toStdString();
    EXPECT_TRUE(p.wire.contains("#7p1716=")) << p.wire.toStdString();
    EXPECT_TRUE(p.wire.contains("#7TROFF\r#7p1028=40\r#7list\r")) << p.wire.toStdString();
    EXPECT_LT(p.wire.indexOf("#7p1716="), p.wire.indexOf("#7TROFF\r"));
    EXPECT_EQ(program.editor().lines(), (QStringList{"V=100 W=360", "L1 E D=2", "IF P0=1 GT 1"}));
    // Read quietly: the editor stays hidden until the user opens it, and the poll waits for
    // the connection to finish setting up the drive.
    EXPECT_FALSE(program.editorShown());
    EXPECT_FALSE(p.ctx().Statusabfrage_aktiv);
    EXPECT_EQ(program.view().lampState(ProgramScreen::Lamp::Drive), 1);

    // The parameter read follows as before and the window takes input.
    ASSERT_TRUE(
        p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, 40000));
    EXPECT_FALSE(program.editorShown());
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();
}

/// The program connected to drive 7, its parameters read, the poll running, and a program
/// typed into a new editor that neither a file nor the drive keeps.
class UnsavedProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.program->start();
        ASSERT_TRUE(
            p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, 40000));
        program().hooks().confirmDiscard = [this](const QString& question) {
            questions << question;
            return letGo;
        };
        p.form().menu().ProgrammNeu->trigger();
        program().editor().insertPlainText(QStringLiteral("V=7 E"));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&program().editor(), &out);
        p.clock.advance(200);
    }
    ProgramFeature& program() { return programOf(p); }

    e2e::ProgramOnSimLine p{{e2e::drive(7, 9600)}, kDrive7};
    QStringList questions;
    bool letGo = false;
};

TEST_F(UnsavedProgram, TheSearchFromTheMenuAsksBeforeItEmptiesTheEditor)
{
    p.form().menu().AutomatischSuchen->trigger();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_FALSE(p.ctx().Suche_aus_Menue);
    EXPECT_TRUE(p.ctx().Statusabfrage_aktiv);
    EXPECT_EQ(program().editor().lines(), QStringList{"V=7 E"});

    letGo = true;
    p.form().menu().AutomatischSuchen->trigger();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(p.ctx().Suche_aus_Menue);
    EXPECT_EQ(program().editor().textLength(), 0);
}

TEST_F(UnsavedProgram, ARestartOfTheConnectionAfterTheFirstTimeOutKeepsTheEditorsText)
{
    // The drive falls silent and the parameters are read again: the first time-out of the run
    // starts the connection anew, and the drive's program read after it is no reason either.
    // What the traffic log sees of the line, from here to the end, across the port's re-opening.
    QByteArray logged;
    p.wire.clear();
    const int key = p.program->link().traffic().watch([&logged](const TrafficRecord& r) {
        if (r.sent)
            logged += r.bytes;
    });
    p.line().faults().linkLoss = true;
    p.form().menu().NeuAusQuexLesen->trigger();
    p.clock.advance(3000);
    p.line().faults().linkLoss = false;
    p.clock.advance(15000);
    EXPECT_EQ(program().editor().lines(), QStringList{"V=7 E"});
    EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
    p.program->link().traffic().flush(true);
    EXPECT_EQ(logged, p.wire);

    // The adapter is pulled and plugged in again: the port is opened anew, and the log goes on.
    p.unplug();
    p.clock.advance(1000);
    p.plugIn(1);
    ASSERT_TRUE(p.runUntil([&] { return p.ctx().Verbunden && p.wire.contains("#7P51?"); }, 10000))
        << p.wire.right(2000).toStdString();
    p.program->link().traffic().flush(true);
    EXPECT_EQ(logged, p.wire);
    p.program->link().traffic().unwatch(key);
}

TEST_F(UnsavedProgram, ClosingTheWindowAsksAndKeepsItOpenWhenTheUserDeclines)
{
    for (QAction* closeBy : {static_cast<QAction*>(nullptr), p.form().menu().Beenden2}) {
        SCOPED_TRACE(closeBy ? "B&eenden" : "window frame");
        if (closeBy)
            closeBy->trigger();
        else
            p.form().close();
        EXPECT_TRUE(p.form().isVisible());
        EXPECT_TRUE(p.program->Serial1().Active());
    }
    EXPECT_EQ(questions.size(), 2);

    letGo = true;
    p.form().menu().Beenden2->trigger();
    EXPECT_EQ(questions.size(), 3); // asked once, not again by the close that follows
    EXPECT_FALSE(p.form().isVisible());
    EXPECT_FALSE(p.program->Serial1().Active());
}

TEST_F(UnsavedProgram, TheTitleMarksTheUnsavedProgramInEveryLanguageUntilItIsSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    program().hooks().askSavePath = [path] { return path; };
    EXPECT_TRUE(p.form().windowTitle().startsWith(QLatin1String("* ")))
        << p.form().windowTitle().toStdString();
    p.form().menu().english1->trigger();
    EXPECT_TRUE(p.form().windowTitle().startsWith(QLatin1String("* ")))
        << p.form().windowTitle().toStdString();
    p.form().menu().FileSpeichern->trigger();
    EXPECT_FALSE(p.form().windowTitle().startsWith(QLatin1Char('*'))) << p.form().windowTitle().toStdString();
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(UnsavedProgram, SavingOrComparingWhileTheDrivesProgramIsReadIsRefusedAndTheLampsSayItHoldsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    program().hooks().askSavePath = [path] { return path; };
    p.form().menu().FileSpeichern->trigger();
    ASSERT_TRUE(QFile::exists(path));
    ProgramEditorView& view = program().view();
    ASSERT_EQ(view.lampState(ProgramScreen::Lamp::File), 1);

    // A long program at a slow rate: its listing takes a while to arrive.
    QByteArrayList lines;
    for (int i = 0; i < 400; ++i)
        lines << "V=" + QByteArray::number(i + 1) + " W=10 E";
    p.line().drive(0).program().setLines(lines);
    letGo = true;
    p.form().menu().QuexOeffnen->trigger();
    p.clock.advance(50);
    ASSERT_TRUE(program().session().Programm_lesen);
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::File), 0);
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::Drive), 0);

    p.messages.clear();
    p.form().menu().FileSpeichern->trigger();
    view.compareButton()->click();
    EXPECT_EQ(p.messages.size(), 2) << p.messages.join('|').toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().trimmed(), QByteArray("V=7 E")) << "the file was written over";

    ASSERT_TRUE(p.runUntil([&] { return !program().session().Programm_lesen; }, 20000));
    EXPECT_EQ(program().editor().lineCount(), 400);
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::Drive), 1);
}

TEST_F(UnsavedProgram, WrittenWithVerifyAndComparedWithTheDrive)
{
    ProgramEditorView& view = program().view();
    view.verifyBox()->click();
    program().editor().setProgramText({"V=7 E", "L1 W=0 E", "GT 1"});
    p.wire.clear();
    view.writeButton()->click();
    p.program->assembly().noticeDialog->okClick(); // a new program asks before it overwrites
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#7quit\r#7TROFF\r#7p1028=40\r#7list\r"); }, 5000))
        << p.wire.toStdString();
    ASSERT_TRUE(p.runUntil([&] { return !program().session().Programm_lesen; }, 5000));
    p.clock.advance(200);
    EXPECT_EQ(p.line().drive(0).program().lines(), (QByteArrayList{"V=7 E", "L1 W=0 E", "GT 1"}));
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::Drive), 1);
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();

    // The editor changes; the comparison shows the line that now differs from the drive's.
    program().editor().setLineText(1, QStringLiteral("L1 W=90 E"));
    view.compareButton()->click();
    ASSERT_TRUE(
        p.runUntil([&] { return view.comparisonWindow() && view.comparisonWindow()->isVisible(); }, 5000));
    EXPECT_EQ(view.comparisonWindow()->rowsView()->toPlainText(),
              QStringLiteral("     1  V=7 E\n-    2  L1 W=90 E\n+    2  L1 W=0 E\n     3  GT 1"));
    EXPECT_EQ(program().editor().lines(), (QStringList{"V=7 E", "L1 W=90 E", "GT 1"}));
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::Drive), 0);
}

TEST_F(UnsavedProgram, AProgramTheDriveWouldEndAtAnEmptyOrIndentedLineIsClosedUpOrNotWritten)
{
    ProgramEditorView& view = program().view();
    const QStringList typed{"L1", "V=100 W=360", "E", "", "L2", " V=200 W=0", "E", "GT 1"};
    program().editor().setProgramText(typed);
    QStringList asked;
    bool closeUp = false;
    program().hooks().confirmCloseUp = [&](const QString& question) {
        asked << question;
        return closeUp;
    };

    // Declined: nothing goes out, the text stays as typed and the empty line is shown.
    p.wire.clear();
    view.writeButton()->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).contains(QStringLiteral("Zeile 4 ist leer"))) << asked.at(0).toStdString();
    EXPECT_TRUE(asked.at(0).contains(QStringLiteral("4 Zeilen danach (bis Zeile 8)")))
        << asked.at(0).toStdString();
    p.clock.advance(500);
    EXPECT_FALSE(p.wire.contains("new")) << p.wire.toStdString();
    EXPECT_EQ(program().editor().lines(), typed);
    EXPECT_EQ(program().editor().caretLine(), 4);

    // The comparison takes the whole text: the drive's first three lines are not the program.
    view.compareButton()->click();
    ASSERT_TRUE(
        p.runUntil([&] { return view.comparisonWindow() && view.comparisonWindow()->isVisible(); }, 5000));
    EXPECT_TRUE(view.comparisonWindow()->rowsView()->toPlainText().contains(QStringLiteral("GT 1")));
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::Drive), 0);

    // Accepted: the whole program goes out closed up, and the user can take the edit back.
    closeUp = true;
    view.writeButton()->click();
    p.program->assembly().noticeDialog->okClick();
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#7quit\r"); }, 5000)) << p.wire.toStdString();
    p.clock.advance(500);
    const QStringList closed{"L1", "V=100 W=360", "E", "L2", "V=200 W=0", "E", "GT 1"};
    EXPECT_EQ(program().editor().lines(), closed);
    QByteArrayList held;
    for (const QString& line : closed)
        held << line.toLatin1();
    EXPECT_EQ(p.line().drive(0).eepromProgram(), held);
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::Drive), 1);
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::File), 0);
    program().editor().undo();
    EXPECT_EQ(program().editor().lines(), typed);
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::Drive), 0);
}

} // namespace

namespace {

TOKBottomDlg& dialogOf(e2e::ProgramOnSimLine& p)
{
    return *p.program->assembly().noticeDialog;
}

TEST_F(UnsavedProgram, AQuitTheDriveRefusesGivesOneNoticeAndLeavesTheDriveLampRed)
{
    ProgramEditorView& view = program().view();
    TOKBottomDlg& dialog = dialogOf(p);
    const QByteArrayList before = p.line().drive(0).program().lines();
    p.wire.clear();
    view.writeButton()->click();
    dialog.okClick();
    // The drive answers "quit" with a message of its own, not a missing label.
    for (int t = 0; t < 3000 && !p.wire.contains("#7quit\r"); ++t)
        p.clock.advance(1);
    ASSERT_TRUE(p.wire.contains("#7quit\r")) << p.wire.toStdString();
    p.line().injectDriveMessage("Programmspeicher voll");
    ASSERT_TRUE(p.runUntil([&] { return dialog.driveMessageOpen(); }, 2000));

    // Well past the write's watchdog the notice is still the only thing said, and nothing
    // else went to the drive.
    p.clock.advance(ProgramTransfer::kWriteTimeoutMs + 1000);
    EXPECT_TRUE(dialog.driveMessageOpen());
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();
    EXPECT_EQ(p.wire.count("#7quit\r"), 1) << p.wire.toStdString();
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::Drive), 0);
    EXPECT_TRUE(p.ctx().queue.headIs(CommandKind::ProgramQuit)); // held for the user

    dialog.okClick();
    EXPECT_FALSE(p.ctx().queue.contains(CommandKind::ProgramQuit));
    EXPECT_TRUE(p.form().interactionEnabled());
    p.clock.advance(ProgramTransfer::kWriteTimeoutMs + 1000);
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();
    EXPECT_EQ(p.wire.count("#7quit\r"), 1) << p.wire.toStdString();
    EXPECT_EQ(view.lampState(ProgramScreen::Lamp::Drive), 0);
    EXPECT_EQ(p.line().drive(0).program().lines(), before);
}

TEST_F(UnsavedProgram, AFileOpenedWhileTheWriteStillGoesOutKeepsTheDriveLampRed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.prg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("W=0 E\r\n");
    file.close();
    program().hooks().askOpenPath = [path] { return path; };
    letGo = true; // the typed text may go for the file

    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("W=%1 E").arg(i);
    program().editor().setProgramText(lines);
    program().view().writeButton()->click();
    dialogOf(p).okClick();
    // The busy display ends after 100 ms; the lines are still on their way.
    p.clock.advance(ProgramTransfer::kEndOfWriteMs + 50);
    ASSERT_TRUE(p.form().interactionEnabled());
    ASSERT_TRUE(p.ctx().queue.contains(CommandKind::ProgramQuit));
    EXPECT_NE(program().view().lampState(ProgramScreen::Lamp::Drive), 1);

    p.form().menu().FileOeffnen->trigger();
    ASSERT_EQ(program().editor().lines(), QStringList{"W=0 E"});
    ASSERT_TRUE(p.runUntil([&] { return !p.ctx().queue.contains(CommandKind::ProgramQuit); }, 10000));
    p.clock.advance(200);
    EXPECT_EQ(p.line().drive(0).program().lines().size(), 40);
    EXPECT_EQ(program().view().lampState(ProgramScreen::Lamp::Drive), 0);
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();
}

/// The program connected to drive 7, the poll running, the editor open on the drive's program.
class DriveProgramInEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QByteArrayList long_;
        for (int i = 1; i <= 300; ++i)
            long_ << "W=" + QByteArray::number(i) + " E";
        p.line().drive(0).program().setLines(long_);
        p.program->start();
        ASSERT_TRUE(
            p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, 40000));
        p.form().viewButtons().programEditor()->click(); // the first use reads the drive's program
        ASSERT_TRUE(p.runUntil([&] { return !program().session().Programm_lesen && program().editorShown(); },
                               20000));
        ASSERT_EQ(program().editor().lineCount(), 300);
        ASSERT_EQ(lamp(), 1);
    }
    ProgramFeature& program() { return programOf(p); }
    int lamp() { return program().view().lampState(ProgramScreen::Lamp::Drive); }
    /// "&QUEX öffnen" until its listing is in.
    void readAgain()
    {
        p.form().menu().QuexOeffnen->trigger();
        ASSERT_TRUE(p.runUntil([&] { return !program().session().Programm_lesen; }, 20000));
    }

    e2e::ProgramOnSimLine p{{e2e::drive(7, 9600)}, kDrive7};
};

TEST_F(DriveProgramInEditor, WritingIsRefusedWhileTheProgramIsStillBeingRead)
{
    const QByteArrayList drives = p.line().drive(0).program().lines();
    p.wire.clear();
    p.form().menu().QuexOeffnen->trigger();
    // The listing of 300 lines takes seconds at 9600 baud; the editor is empty meanwhile.
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#7list\r"); }, 3000));
    p.clock.advance(500);
    ASSERT_TRUE(program().session().Programm_lesen);
    p.wire.clear();
    program().view().writeButton()->click();
    EXPECT_EQ(p.messages.size(), 1);
    EXPECT_FALSE(dialogOf(p).isVisible());

    ASSERT_TRUE(p.runUntil([&] { return !program().session().Programm_lesen; }, 20000));
    p.clock.advance(1000);
    EXPECT_FALSE(p.wire.contains("#7new\r")) << p.wire.toStdString();
    EXPECT_EQ(p.line().drive(0).program().lines(), drives);
    EXPECT_EQ(program().editor().lineCount(), 300);
    EXPECT_EQ(lamp(), 1);
}

TEST_F(DriveProgramInEditor, TheDriveLampGoesRedWhenTheEditorNoLongerHoldsTheDrivesProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ON\r\nW=1 E\r\n");
    file.close();
    program().hooks().askOpenPath = [path] { return path; };

    const struct
    {
        const char* name;
        QAction* action;
    } cases[] = {{"&Neu", p.form().menu().ProgrammNeu}, {"&File öffnen", p.form().menu().FileOeffnen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(readAgain());
        ASSERT_EQ(lamp(), 1);
        c.action->trigger();
        EXPECT_EQ(lamp(), 0);
        EXPECT_EQ(program().view().lampState(ProgramScreen::Lamp::File), 1);
    }
}

} // namespace
