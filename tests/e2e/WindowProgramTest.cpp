// The motion program in a real X window: typed into the editor or opened from a program file,
// written into the drive, read back, started, and traced step by step. quex-sim keeps its EEPROM
// image in the test folder, so what the drive stored is read there, independently of the program.

#include "e2e/WindowFixture.h"

#include <QImage>
#include <QPoint>

namespace {

// Places in the main window, in window coordinates (the menu bar is part of the window). The
// editor buttons sit in a grid beside the editor; the trace row appears once a program is in the
// drive, and pushes "Schließen" down.
const QPoint kProgramMenu{105, 8};
const QPoint kEditor{100, 200};
const QPoint kWriteButton{503, 117};
const QPoint kStartButton{434, 167};
const QPoint kTraceModeButton{434, 192};
const QPoint kStepButton{573, 192};
const QPoint kQuestionOk{116, 82}; // "OK" in the overwrite question
const QPoint kFileLamp{11, 29};
const QPoint kDriveLamp{11, 47};
// The editor's text area, inside its frame and scroll bars.
const QRect kEditorText{10, 70, 330, 320};

/// Line bytes as a readable text: carriage returns shown as "\\r".
std::string shown(const QByteArray& bytes)
{
    return QByteArray(bytes).replace("\r", "\\r").toStdString();
}

class ProgramInWindow : public InWindow
{
protected:
    QStringList simDrives() const override
    {
        return InWindow::simDrives() + QStringList{"--eeprom", dir.filePath(QStringLiteral("eeprom.img"))};
    }

    /// The status poll runs again after the command (the exchange it belongs to has ended).
    bool pollAfter(const QByteArray& command)
    {
        return pump(8000, [&] {
            const qsizetype at = fromProgram.indexOf(command);
            return at >= 0 && fromProgram.indexOf("#7P51?", at) > at;
        });
    }

    /// An item of the menu "&Programm", opened by a click on its title (Alt+P is shared with
    /// "&Parameter" and cycles between the two), chosen by the keys given.
    void programMenu(const QString& main, const QStringList& item)
    {
        click(main, kProgramMenu);
        for (const QString& k : item) {
            xdo({"key", k}); // the open menu holds the keyboard
            idle(150);
        }
        idle(300);
    }

    void type(const QString& text) { xdo({"type", "--delay", "30", text}); }

    /// The window's picture, kept in the build tree and handed back for a look at its pixels.
    QImage picture(const QString& win, const QString& name)
    {
        screenshot(win, name);
        return QImage(QStringLiteral(QUEX_SHOT_DIR "/") + name + QStringLiteral(".png"));
    }

    /// The program lines the drive stored in its EEPROM.
    QByteArrayList storedProgram()
    {
        QFile f(dir.filePath(QStringLiteral("eeprom.img")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray image = f.readAll();
        const qsizetype at = image.indexOf("[program 1]\n");
        if (at < 0)
            return {};
        QByteArrayList lines = image.mid(at + 12).split('\n');
        while (!lines.isEmpty() && (lines.last().isEmpty() || lines.last().startsWith('[')))
            lines.removeLast();
        return lines;
    }

    /// "Programm in QUEX Speichern" for a program that is new to the drive: the overwrite
    /// question comes first and is answered with its default, "OK".
    void writeIntoDrive(const QString& main, const QString& shotName)
    {
        click(main, kWriteButton);
        const QString question = window(QStringLiteral("Speichern Programm in QUEX"));
        ASSERT_FALSE(question.isEmpty()) << "no overwrite question";
        screenshot(question, shotName);
        fromProgram.clear();
        click(question, kQuestionOk);
        ASSERT_TRUE(sent("#7quit\r", 10000)) << shown(fromProgram);
        // The status poll takes the line back once the drive has accepted the program.
        ASSERT_TRUE(pollAfter("#7quit\r")) << shown(fromProgram);
    }

    /// A file dialog answered with a full path typed into its file-name field.
    void answerFileDialog(const QString& title, const QString& path)
    {
        const QString dialog = window(title);
        ASSERT_FALSE(dialog.isEmpty()) << "no file dialog " << title.toStdString();
        keys(dialog, {"ctrl+a"});
        type(path);
        keys(dialog, {"Return"});
    }

    /// The editor's text as "File Speichern" writes it.
    QByteArray savedEditorText(const QString& main)
    {
        const QString path = dir.filePath(QStringLiteral("saved.prg"));
        programMenu(main, {"Down", "Down", "Return"}); // "File Speichern" carries no accelerator
        answerFileDialog(QStringLiteral("Save As|Speichern unter"), path);
        QFile f(path);
        pump(5000, [&] { return f.exists(); });
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// The trace highlight (the editor's selection colour): its top left, or (-1, -1).
    static QPoint highlight(const QImage& window)
    {
        const QColor selection(48, 140, 198); // the selection colour of Qt's own style
        for (int y = kEditorText.top(); y <= kEditorText.bottom(); ++y)
            for (int x = kEditorText.left(); x <= kEditorText.right(); ++x) {
                const QColor c = window.pixelColor(x, y);
                if (std::abs(c.red() - selection.red()) + std::abs(c.green() - selection.green())
                        + std::abs(c.blue() - selection.blue())
                    < 30) {
                    // The leftmost column of the highlight on its top row.
                    return {x, y};
                }
            }
        return {-1, -1};
    }

    /// One press of the single-step button "Trace": the drive runs one command and is asked
    /// for the next. Returns where the highlight stands then.
    QPoint step(const QString& main, const QString& shotName)
    {
        fromProgram.clear();
        click(main, kStepButton);
        EXPECT_TRUE(sent("#7TR\r#7List.\r", 5000)) << shown(fromProgram);
        idle(1000); // the step button waits for its timer before it takes the next press
        return highlight(picture(main, shotName));
    }

    static bool green(const QImage& window, QPoint lamp)
    {
        return window.pixelColor(lamp) == QColor(Qt::green);
    }
};

TEST_F(ProgramInWindow, TypedProgramIsWrittenIntoTheDriveAndReadBack)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << shown(fromProgram);

    // "&Programm" > "&Neu", then the program typed into the editor.
    programMenu(main, {"n"});
    click(main, kEditor);
    type(QStringLiteral("ON"));
    keys(main, {"Return"});
    type(QStringLiteral("V=100 W=360 E"));
    keys(main, {"Return"});
    type(QStringLiteral("W=0 E"));
    idle(300);
    const QImage typed = picture(main, QStringLiteral("program-typed"));
    EXPECT_FALSE(green(typed, kFileLamp));
    EXPECT_FALSE(green(typed, kDriveLamp));

    ASSERT_NO_FATAL_FAILURE(writeIntoDrive(main, QStringLiteral("program-overwrite-question")));
    EXPECT_TRUE(fromProgram.contains("#7new\r#7ON\r#7V=100 W=360 E\r#7W=0 E\r#7quit\r"))
        << shown(fromProgram);
    EXPECT_EQ(storedProgram(), (QByteArrayList{"ON", "V=100 W=360 E", "W=0 E"}));
    EXPECT_TRUE(green(picture(main, QStringLiteral("program-written")), kDriveLamp));

    // A new, empty program, then "&QUEX öffnen": only the drive's listing can fill the editor.
    programMenu(main, {"n"});
    fromProgram.clear();
    programMenu(main, {"q"});
    ASSERT_TRUE(sent("#7list\r", 8000)) << shown(fromProgram);
    ASSERT_TRUE(pollAfter("#7list\r")) << "the listing did not end: " << shown(fromProgram);
    const QImage readBack = picture(main, QStringLiteral("program-read-back"));
    EXPECT_TRUE(green(readBack, kDriveLamp));

    EXPECT_EQ(savedEditorText(main), "ON\r\nV=100 W=360 E\r\nW=0 E\r\n");
    EXPECT_TRUE(green(picture(main, QStringLiteral("program-saved")), kFileLamp));
}

TEST_F(ProgramInWindow, ProgramFromAFileRunsAndIsTracedStepByStep)
{
    QFile file(dir.filePath(QStringLiteral("move.prg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ON\r\nV=100 W=720 E\r\nW=0 E\r\n");
    file.close();
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << shown(fromProgram);

    // "&Programm" > "&File öffnen".
    programMenu(main, {"f"});
    ASSERT_NO_FATAL_FAILURE(answerFileDialog(QStringLiteral("Open|Öffnen"), file.fileName()));
    idle(500);
    screenshot(main, QStringLiteral("program-file-opened"));
    ASSERT_NO_FATAL_FAILURE(writeIntoDrive(main, QStringLiteral("program-file-overwrite-question")));
    EXPECT_TRUE(fromProgram.contains("#7new\r#7ON\r#7V=100 W=720 E\r#7W=0 E\r#7quit\r"))
        << shown(fromProgram);
    EXPECT_EQ(storedProgram(), (QByteArrayList{"ON", "V=100 W=720 E", "W=0 E"}));

    // "Programm starten": the drive runs its program out to 720 and back to 0, where it rests.
    const QByteArray atRest = control("status");
    fromProgram.clear();
    click(main, kStartButton);
    EXPECT_TRUE(sent("#7run\r", 5000)) << shown(fromProgram);
    EXPECT_TRUE(pump(8000, [&] { return control("status") != atRest; })) << "the drive did not move";
    idle(700); // the position display follows with the next poll
    screenshot(main, QStringLiteral("program-running"));

    ASSERT_TRUE(pump(10000, [&] { return control("status") == atRest; })) << control("status").toStdString();

    // Trace mode: the drive stands before its first command, which the editor highlights.
    fromProgram.clear();
    click(main, kTraceModeButton);
    ASSERT_TRUE(sent("#7TRON\r#7RUN\r#7List.\r", 5000)) << shown(fromProgram);
    idle(1000);
    const QPoint first = highlight(picture(main, QStringLiteral("program-trace-on")));
    ASSERT_NE(first, QPoint(-1, -1)) << "no command highlighted";

    EXPECT_LT(first.y(), kEditorText.top() + 15) << "the first line is not the highlighted one";

    // Each step runs the highlighted command and highlights the next: "ON" on line 1, then
    // "V=100" and "W=720" on line 2, then "E", which moves the drive.
    const QPoint second = step(main, QStringLiteral("program-trace-step-1"));
    EXPECT_GT(second.y(), first.y()) << "the highlight did not move on to line 2";
    const QPoint third = step(main, QStringLiteral("program-trace-step-2"));
    EXPECT_EQ(third.y(), second.y()) << "the highlight left line 2";
    EXPECT_GT(third.x(), second.x()) << "the highlight did not move along line 2";
    step(main, QStringLiteral("program-trace-step-3")); // runs "W=720"; "E" is highlighted
    EXPECT_EQ(control("status"), atRest) << "the drive moved before its motion command";
    click(main, kStepButton); // runs "E"
    EXPECT_TRUE(pump(8000, [&] { return control("status") != atRest; }))
        << "the motion command did not move the drive";
    screenshot(main, QStringLiteral("program-trace-moved"));
}

} // namespace
