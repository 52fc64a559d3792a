// The program editor as the user meets it: the lamps, the ".prg" file, the line and column
// display, and the caret held on the traced command.

#include "ProgramFixture.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using programtest::ProgramRig;
using Lamp = quex::ProgramEditorView::Lamp;

// The key code is Key_A whatever the character and only the text carries c, so this suits
// printable characters, not Return or shortcuts. sendEvent delivers at once, so the widget has
// reacted when the call returns.
void type(QWidget* w, char c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(QLatin1Char(c)));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(QLatin1Char(c)));
    QApplication::sendEvent(w, &release);
}

struct FileRig : ProgramRig
{
    FileRig()
    {
        // Without this flag the first FileOeffnenClick reads the drive's program before the file;
        // with it a test sees the file open on its own.
        feature.session().Editor_aktiviert = true;
        // Both hooks look the path up when they are called, so a test may set it just before the
        // click.
        feature.hooks().askOpenPath = [this] { return openPath; };
        feature.hooks().askSavePath = [this] { return savePath; };
    }
    QTemporaryDir dir;
    QString openPath, savePath;
};

TEST(ProgramEditor, TypingTurnsBothLampsRedAndSavingOnlyTheFileLamp)
{
    FileRig rig;
    rig.feature.editorOps().NeuClick();
    EXPECT_EQ(rig.pview().lampState(Lamp::File), 1);
    // Lit by hand, so that the check after typing sees the lamp go out.
    rig.pview().setLamp(Lamp::Drive, true);

    type(&rig.editor(), 'x');
    EXPECT_EQ(rig.pview().lampState(Lamp::File), 0);
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 0);
    EXPECT_EQ(rig.pview().lineNumber()->text(), "1");
    // One character typed into the empty editor leaves the caret behind it; columns count from 1,
    // hence 2.
    EXPECT_EQ(rig.pview().columnNumber()->text(), "2");

    rig.savePath = rig.dir.filePath("a.prg");
    rig.feature.editorOps().FileSpeichernClick();
    EXPECT_EQ(rig.pview().lampState(Lamp::File), 1);
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 0);
}

TEST(ProgramEditor, FileRoundTripIsWindows1252WithCrLf)
{
    FileRig rig;
    // The empty last entry adds no line end of its own: the file has two, not three. In
    // Windows-1252 the umlaut is the single byte E4.
    rig.setProgram({"V=100 E", QStringLiteral("L1 ; Länge"), ""});
    rig.savePath = rig.dir.filePath("p.prg");
    rig.feature.editorOps().FileSpeichernClick();
    QFile f(rig.savePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("V=100 E\r\nL1 ; L\xe4nge\r\n"));

    rig.setProgram({});
    rig.openPath = rig.savePath;
    rig.feature.editorOps().FileOeffnenClick();
    EXPECT_EQ(rig.editor().lines(), (QStringList{"V=100 E", QStringLiteral("L1 ; Länge")}));
    EXPECT_TRUE(rig.feature.session().Programm_neu);
    EXPECT_EQ(rig.pview().lampState(Lamp::File), 1);
    EXPECT_TRUE(rig.pview().editorShown());
}

TEST(ProgramEditor, LongFileNameIsShortenedInTheCaption)
{
    FileRig rig;
    // 60 letters and ".prg" make 64 characters, so the last 50 are 46 letters and the extension;
    // nothing of the directory is left.
    const QString name = rig.dir.filePath(QString(60, 'n') + ".prg");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    rig.openPath = name;
    rig.feature.editorOps().FileOeffnenClick();
    EXPECT_EQ(rig.pview().sourceCaption()->text(), "\\..." + name.right(50));
}

TEST(ProgramEditor, FailingOpenOrSaveLeavesEditorAndLampsAlone)
{
    FileRig rig;
    rig.setProgram({"V=1"});
    rig.pview().setLamp(Lamp::File, false);
    rig.openPath = rig.dir.filePath("missing.prg");
    rig.feature.editorOps().FileOeffnenClick();
    // QFile creates no missing directories, so this save fails on opening the file.
    rig.savePath = rig.dir.filePath("no/such/dir/x.prg");
    rig.feature.editorOps().FileSpeichernClick();
    EXPECT_EQ(rig.view.messages.size(), 2);
    EXPECT_FALSE(rig.view.messages.value(0).isEmpty());
    EXPECT_EQ(rig.editor().lines(), QStringList{"V=1"});
    EXPECT_EQ(rig.pview().lampState(Lamp::File), 0);
    EXPECT_TRUE(rig.writtenLines().isEmpty());
}

TEST(ProgramEditor, AnyFileOpensAndAProgramTooLongForTheDriveIsNotWritten)
{
    FileRig rig;
    QByteArray junk;
    // Every seventh line holds a zero byte and bytes outside ASCII. Its length of 7 is given
    // because a plain C string would end at the leading zero.
    for (int i = 0; i < 100000; ++i)
        junk += (i % 7 == 0) ? QByteArray("\x00\xff\x81 E\r\n", 7) : QByteArray("V=1\n");
    junk += QByteArray(100000, 'x');
    rig.openPath = rig.dir.filePath("junk.prg");
    QFile f(rig.openPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(junk);
    f.close();

    rig.answerAsDrive();
    rig.feature.editorOps().FileOeffnenClick();
    // 100000 line ends, then a last line of 100000 letters without one.
    EXPECT_EQ(rig.editor().lineCount(), 100001);
    rig.settle();
    // Called to clear away what was written so far, so that the later check sees the write alone.
    rig.writtenLines();
    // A program marked as new would first bring up the overwrite question.
    rig.feature.session().Programm_neu = false;
    rig.feature.transfer().writeButtonClick();
    rig.settle(10000);
    EXPECT_TRUE(rig.writtenLines().isEmpty());
    EXPECT_EQ(rig.view.messages.size(), 1);
}

TEST(ProgramEditor, OpeningInTraceModeEndsIt)
{
    FileRig rig;
    rig.openPath = rig.dir.filePath("t.prg");
    QFile f(rig.openPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("E\r\n");
    f.close();
    rig.answerAsDrive();
    rig.ctx().mode.enterTrace();
    rig.feature.editorOps().FileOeffnenClick();
    rig.settle();
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1TROFF", "#1s"}));
    EXPECT_FALSE(rig.ctx().mode.tracing());
    EXPECT_FALSE(rig.editor().isReadOnly());
}

TEST(ProgramEditor, ClickInTraceModeKeepsTheHighlight)
{
    ProgramRig rig;
    rig.setProgram({"V=1 W=2 E"});
    rig.feature.editorOps().NeuClick();
    // NeuClick leaves an empty editor, so the program is set again before it is traced.
    rig.setProgram({"V=1 W=2 E"});
    rig.ctx().mode.enterTrace();
    // Offset 4, length 3 in "V=1 W=2 E" is "W=2".
    rig.feature.session().highlight(4, 3);
    // A scrolling text widget takes mouse events on its viewport. The point lies near the top left
    // corner, away from the highlighted command.
    QWidget* vp = rig.editor().viewport();
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
    EXPECT_EQ(rig.editor().textCursor().selectedText(), "W=2");
}

TEST(ProgramEditor, EditorButtonReadsTheDriveOnlyTheFirstTime)
{
    ProgramRig rig;
    rig.answerAsDrive([](const QByteArray& line) -> std::optional<QByteArray> {
        if (line == "#1list")
            return QByteArray("\n\rE\n\rok");
        return std::nullopt;
    });
    rig.feature.editorOps().ProgrammeditorClick();
    rig.settle(200);
    rig.feature.editorOps().SchliessenClick();
    rig.feature.editorOps().ProgrammeditorClick();
    rig.settle(200);
    EXPECT_EQ(rig.writtenLines().count("#1list"), 1);
    EXPECT_TRUE(rig.pview().editorShown());
    EXPECT_EQ(rig.editor().lines(), QStringList{"E"});
}

TEST(ProgramEditor, NewNeedsADrive)
{
    ProgramRig rig;
    // The rig's constructor connects the drive, so it is disconnected afterwards.
    rig.ctx().Verbunden = false;
    rig.feature.editorOps().NeuClick();
    EXPECT_FALSE(rig.pview().editorShown());
    EXPECT_FALSE(rig.feature.session().Programm_neu);
}

} // namespace
