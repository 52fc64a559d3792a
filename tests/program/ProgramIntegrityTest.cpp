// The program reaches the drive and the file as the user wrote it, or the user is told why not:
// the bytes on the line, the bytes of the saved file and the editor's state.

#include "ProgramFixture.h"

#include "program/ProgramComparisonWindow.h"
#include "program/ProgramMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using programtest::numbered;
using programtest::ProgramRig;
using Lamp = quex::ProgramEditorView::Lamp;

// A listing as the drive sends it: LF CR stands before each line and a closing "ok" ends it. The
// editor receives two lines from it, without the "ok".
const QByteArray kListing = "\n\rV=100 E\n\rL1 W=0 E\n\rok";

/// Answers like the drive, with the program above for "list" (or silence when the drive is
/// mute); the queue is first filled with plain queries that keep the line busy for busyMs.
struct ReadRig : ProgramRig
{
    // The answer function runs long after this constructor has returned, so it holds its own copy
    // of mute.
    explicit ReadRig(bool mute = false)
    {
        answerAsDrive([mute](const QByteArray& line) -> std::optional<QByteArray> {
            // A null answer means silence, while nullopt would hand the line on to the rig's
            // standard answers and bring an "ok1".
            if (line == "#1list")
                return mute ? QByteArray() : kListing;
            // Needed because inProgram takes any line it does not know for a program line: "#1P1?"
            // would otherwise be answered with "pgm".
            if (line == "#1P1?")
                return QByteArray("ok");
            return std::nullopt;
        });
    }
    // The queries go out one after another, each waiting for its answer, so whatever is queued
    // next has to wait behind them. At 5 ms an answer, 300 commands take about 1500 ms.
    void keepLineBusy(int commands)
    {
        for (int i = 0; i < commands; ++i)
            ctx().send("P1?", quex::CommandKind::Plain);
    }
    // Gives the virtual time at which the first "list" was written, or -1 while it still waits in
    // the queue. The recorded bytes include the closing carriage return, unlike the entries of
    // writtenLines().
    qint64 listSentAt() const
    {
        for (const auto& w : port.writes)
            if (w.bytes == "#1list\r")
                return w.at;
        return -1;
    }
};

TEST(ProgramReadTimeout, CountsFromTheMomentTheRequestGoesOnTheLine)
{
    // 900 queries answered 5 ms each keep "list" waiting far longer than the time-out.
    ReadRig rig;
    // A text that differs from the listing, so that the final comparison shows the read has
    // replaced it.
    rig.setProgram({"old"});
    rig.keepLineBusy(900);
    rig.feature.transfer().QUEX_oeffnen();
    rig.settle(12000);
    // The premise of the test: the wait in the queue alone outlasted the time-out. A count started
    // at the call would have given up before the request was sent, and the checks below would
    // prove nothing if "list" had gone out early.
    ASSERT_GT(rig.listSentAt(), quex::ProgramTransfer::kReadTimeoutMs);
    EXPECT_EQ(rig.editor().lines(), (QStringList{"V=100 E", "L1 W=0 E"}));
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 1);
    EXPECT_FALSE(rig.feature.session().Programm_lesen);
}

TEST(ProgramReadTimeout, GivesUpOnADriveSilentAfterTheRequest)
{
    ReadRig rig(/*mute=*/true);
    rig.keepLineBusy(300);
    rig.feature.transfer().QUEX_oeffnen();
    // Steps virtual time by 10 ms, for at most 10 s, and stops right after the request has gone
    // out, so that little of the time-out has passed by then.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 1000 && rig.listSentAt() < 0; ++i)
            rig.settle(10);
        return rig.listSentAt() >= 0;
    }());
    const qint64 sent = rig.listSentAt();
    // The clock may already stand a few milliseconds after the sending, so the step is worked out
    // from the present time. It ends 10 ms before the time-out; the next step of 20 ms ends 10 ms
    // after it.
    rig.clock.advance(sent + quex::ProgramTransfer::kReadTimeoutMs - 10 - rig.clock.nowMs());
    EXPECT_TRUE(rig.feature.session().Programm_lesen);
    rig.clock.advance(20);
    EXPECT_FALSE(rig.feature.session().Programm_lesen);
    // The unanswered request must not stay in the queue, where it would hold up later commands.
    EXPECT_TRUE(rig.ctx().queue.isEmpty());
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 0);
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
}

// A file that cannot be opened gives the same empty result as an empty one, so callers compare
// with bytes that are not empty.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One program with the outcome of writing it. The refusal text is looked at only when sent is -1,
// so the accepted cases leave it out.
struct LengthCase
{
    const char* name;
    QStringList program;
    int sent; // lines between "new" and "quit"; -1: the write is refused
    const char* refusal = ""; // what the refusal says
};

TEST(ProgramLength, AProgramTheDriveCannotHoldIsRefusedBeforeAnythingGoesOut)
{
    // The limit concerns the lines that are sent, not those in the editor. A line holding only an
    // address is skipped, so 1000 lines with one such line come to 999 and pass.
    QStringList withPrefixOnly = numbered(1000);
    withPrefixOnly[500] = QStringLiteral("#12");
    QStringList endsEarly = numbered(1200);
    // Index 600 is the 601st line, the number the refusal has to name.
    endsEarly[600] = QString();
    // A text the drive would end at an empty line is refused too when nobody is asked to close
    // it up: the lines after it would be lost without a word.
    for (const LengthCase& c :
         std::vector<LengthCase>{{"999 lines", numbered(999), 999},
                                 {"1000 lines", numbered(1000), -1, "1000 Zeilen"},
                                 {"1000 lines, one only an address", withPrefixOnly, 999},
                                 {"1200 lines, the 601st empty", endsEarly, -1, "Zeile 601 ist leer"}}) {
        // Each program is written both ways, because a file's program passes through the overwrite
        // question and the length check has to come before it.
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? ", from a file" : ", from the drive"));
            ProgramRig rig;
            rig.answerAsDrive();
            // Polling runs before the click, so that a refused write can be shown to leave it
            // running.
            rig.ctx().startStatusPolling();
            rig.setProgram(c.program);
            rig.feature.session().Programm_neu = fromFile; // a file's program asks before it overwrites
            rig.feature.transfer().writeButtonClick();
            if (c.sent < 0) {
                ASSERT_EQ(rig.view.messages.size(), 1);
                const QString& message = rig.view.messages.first();
                EXPECT_TRUE(message.contains(QString::fromUtf8(c.refusal))) << message.toStdString();
                // The user must not be asked to overwrite the drive with a program that is then
                // refused.
                EXPECT_FALSE(rig.dialog.isVisible());
                // Time has to pass before the next check, since a command wrongly left in the
                // queue would only now reach the line.
                rig.settle(1000);
                EXPECT_TRUE(rig.writtenLines().isEmpty());
                EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
                EXPECT_EQ(rig.editor().lines(), c.program);
                continue;
            }
            if (fromFile) {
                // The write waits for this answer. If the dialog were missing, okClick would
                // confirm nothing, so the test stops here.
                ASSERT_TRUE(rig.dialog.isVisible());
                rig.dialog.okClick();
            }
            rig.settle(30000);
            QByteArrayList expected{"#1TROFF", "#1S", "#1new"};
            // Takes one line more than are sent, to make up for the skipped "#12". The size limit
            // counts the three commands in front: 3 + 999 entries, then "quit". With 999 plain
            // lines, mid simply returns them all.
            for (const QString& line : c.program.mid(0, c.sent + 1)) {
                if (line != QLatin1String("#12") && expected.size() < 3 + c.sent)
                    expected << "#1" + line.toLatin1();
            }
            expected << "#1quit";
            EXPECT_EQ(rig.writtenLines(), expected);
            EXPECT_TRUE(rig.view.messages.isEmpty())
                << rig.view.messages.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST(ProgramLength, SavingKeepsEveryLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.prg"));
    ProgramRig rig;
    rig.feature.hooks().askSavePath = [path] { return path; };
    // More lines than a write accepts, since neither the drive's limit nor its stop at an empty
    // line applies to a file.
    QStringList program = numbered(1200);
    program[700] = QString(); // the end of what a write sends, not of the file
    rig.setProgram(program);
    rig.feature.editorOps().FileSpeichernClick();
    // The last line gets a line end too, and the empty 701st line stays in the file as a bare CR
    // LF.
    EXPECT_EQ(fileBytes(path), (program.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    EXPECT_TRUE(rig.view.messages.isEmpty());
}

// Passes on the real key code and modifiers, so it can send Return and shortcuts such as Ctrl+Z. A
// shortcut is sent without text.
void typeKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

/// The editor with the caret at the end of line (counted from 1).
void caretAtEndOf(quex::ProgramEditor& editor, int line)
{
    editor.select(editor.lineStart(line - 1) + static_cast<int>(editor.lineText(line - 1).size()), 0);
}

TEST(ProgramCodePage, ShiftEnterAndPastedBreaksAreLineBreaksOnTheLineAndInTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    ProgramRig rig;
    rig.answerAsDrive();
    rig.feature.hooks().askSavePath = [path] { return path; };
    rig.setProgram({"V=100"});
    caretAtEndOf(rig.editor(), 1);
    // In Qt's text widgets Shift+Return normally inserts the line separator U+2028 instead of
    // starting a new paragraph. Here it has to end up as an ordinary line end.
    typeKey(&rig.editor(), Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    typeKey(&rig.editor(), Qt::Key_E, Qt::ShiftModifier, QStringLiteral("E"));
    // Mixes the kinds of break a clipboard may hold: U+2028, CR LF, U+2029 and a lone CR. CR LF
    // counts as one break, and the tab becomes a blank. The leading U+2028 keeps "W=1" off the
    // line of the "E" typed before.
    QApplication::clipboard()->setText(QString::fromUtf16(u"\u2028W=1\tE\r\nW=2\u2029W=3\rGT 1"));
    rig.editor().paste();

    const QStringList program{"V=100", "E", "W=1 E", "W=2", "W=3", "GT 1"};
    EXPECT_EQ(rig.editor().lines(), program);
    rig.feature.editorOps().FileSpeichernClick();
    EXPECT_EQ(fileBytes(path), "V=100\r\nE\r\nW=1 E\r\nW=2\r\nW=3\r\nGT 1\r\n");
    rig.feature.transfer().writeButtonClick();
    rig.settle(2000);
    // Each break has to start a command of its own on the line as well; a separator left inside a
    // text would join two program lines into one.
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1TROFF", "#1S", "#1new", "#1V=100", "#1E", "#1W=1 E",
                                                  "#1W=2", "#1W=3", "#1GT 1", "#1quit"}));
    EXPECT_TRUE(rig.view.messages.isEmpty()) << rig.view.messages.join(QLatin1Char('|')).toStdString();
}

TEST(ProgramCodePage, ACharacterTheDriveCannotHoldIsRefusedNamingItsLine)
{
    struct Case
    {
        const char* name;
        std::function<void(quex::ProgramEditor&)> input;
        int line;
    };
    for (const Case& c : std::vector<Case>{
             {"typed",
              [](quex::ProgramEditor& e) { typeKey(&e, Qt::Key_unknown, {}, QString::fromUtf16(u"\u03A9")); },
              2},
             {"pasted on a later line",
              [](quex::ProgramEditor& e) {
                  QApplication::clipboard()->setText(QString::fromUtf16(u"W=1\nW=2 \u2192 E"));
                  e.paste();
              },
              3}}) {
        SCOPED_TRACE(c.name);
        ProgramRig rig;
        rig.setProgram({"V=100", "E", "GT 1"});
        caretAtEndOf(rig.editor(), 2);
        c.input(rig.editor());
        // A refused paste is dropped as a whole: its harmless first line does not get in either.
        EXPECT_EQ(rig.editor().lines(), (QStringList{"V=100", "E", "GT 1"}));
        ASSERT_EQ(rig.view.messages.size(), 1);
        // The colon belongs to the check, since without it "Zeile 2" would also match "Zeile 20".
        EXPECT_TRUE(rig.view.messages.first().startsWith(QStringLiteral("Zeile %1:").arg(c.line)))
            << rig.view.messages.first().toStdString();
    }
    // Characters of the code page beyond ASCII are welcome.
    ProgramRig rig;
    rig.setProgram({"V=1"});
    caretAtEndOf(rig.editor(), 1);
    // The euro sign is in Windows-1252 but not in Latin-1, so a check against Latin-1 would
    // wrongly refuse it.
    typeKey(&rig.editor(), Qt::Key_unknown, {}, QString::fromUtf16(u"\u20AC\u00E4"));
    EXPECT_EQ(rig.editor().lines(), (QStringList{QString::fromUtf16(u"V=1\u20AC\u00E4")}));
    EXPECT_TRUE(rig.view.messages.isEmpty());
}

TEST(ProgramCodePage, ATextThatSlippedPastTheEditorIsNeitherWrittenNorSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The file exists beforehand with known bytes, so that a save which empties it before checking
    // the text would be noticed.
    old.write("old\r\n");
    old.close();
    ProgramRig rig;
    rig.answerAsDrive();
    rig.feature.hooks().askSavePath = [path] { return path; };
    // setProgramText lets through what typing and pasting refuse. U+2212 is a minus sign that
    // looks like the ASCII hyphen but has no place in the code page.
    rig.setProgram({"V=1", QString::fromUtf16(u"W=\u2212"
                                              "5")});

    rig.feature.transfer().writeButtonClick();
    rig.feature.editorOps().FileSpeichernClick();
    rig.settle(1000);
    EXPECT_TRUE(rig.writtenLines().isEmpty());
    EXPECT_EQ(fileBytes(path), "old\r\n");
    // One message from the write and one from the save; each checks the text for itself.
    ASSERT_EQ(rig.view.messages.size(), 2);
    for (const QString& m : rig.view.messages)
        EXPECT_TRUE(m.startsWith(QStringLiteral("Zeile 2:"))) << m.toStdString();
}

} // namespace

namespace {

/// A text typed by the user and kept nowhere else.
void typeUnsaved(ProgramRig& rig, const QString& text)
{
    // The order matters: the text goes in after the editor has been emptied, and the focus event
    // comes last because it is what marks the text as changed.
    rig.pview().showEditorView();
    rig.editor().setProgramText({});
    rig.editor().insertPlainText(text);
    rig.editor().clearFocus(); // leaving the editor marks the text as changed
    // clearFocus brings an event only when the widget has the focus, which a test window need not
    // have. Sending it by hand makes the mark independent of that.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&rig.editor(), &out);
}

// Replaces any earlier content. The file is closed when f goes out of scope, so the bytes can be
// read by others once the call returns. A failed open goes unreported here.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

TEST(ProgramFileOpen, AFileSavedAsUtf8NamesTheCharacterTheDriveCannotStore)
{
    QTemporaryDir dir;
    struct Case
    {
        QByteArray bytes;
        QString said; // empty: nothing to say
    };
    // E2 80 A8 is U+2028, which has no visible shape and is therefore named; E2 84 A6 is U+2126,
    // which can be shown in quotes. C3 9C and DC are the same letter in UTF-8 and Windows-1252.
    // The literals are split before "bersetzung" because b and e are hex digits and would be drawn
    // into the escape.
    for (const Case& c : std::vector<Case>{
             {"V=1\r\nL1 \xE2\x80\xA8 E\r\n",
              QStringLiteral("Zeile 2 der Datei enth\u00e4lt das Zeichen U+2028 LINE SEPARATOR")},
             {"V=1\r\n\xE2\x84\xA6\r\n",
              QStringLiteral("Zeile 2 der Datei enth\u00e4lt das Zeichen \"\u2126\" (U+2126)")},
             {"V=1\r\n\xC3\x9C"
              "bersetzung\r\n",
              QString()}, // UTF-8, but the drive has the letter
             {"V=1\r\n\xDC"
              "bersetzung\r\n",
              QString()}, // Windows-1252, as program files are
             {"V=1\r\nE\r\n", QString()}}) {
        const QString path = dir.filePath(QStringLiteral("p.prg"));
        writeFile(path, c.bytes);
        ReadRig rig;
        // Keeps the open from reading the drive first, so any message comes from the file alone.
        rig.feature.session().Editor_aktiviert = true;
        rig.feature.hooks().askOpenPath = [path] { return path; };
        rig.feature.editorOps().FileOeffnenClick();
        rig.settle(100);
        if (c.said.isEmpty()) {
            EXPECT_TRUE(rig.view.messages.isEmpty()) << rig.view.messages.join('|').toStdString();
            continue;
        }
        ASSERT_EQ(rig.view.messages.size(), 1) << c.bytes.toStdString();
        EXPECT_TRUE(rig.view.messages.first().contains(c.said)) << rig.view.messages.first().toStdString();
    }
}

TEST(ProgramReplace, UnsavedTextIsReplacedOnlyWhenTheUserLetsItGo)
{
    struct Case
    {
        const char* name;
        std::function<void(ReadRig&)> replace;
        QStringList replacedBy;
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    writeFile(path, "W=1\r\nE\r\n");
    const QStringList fromDrive{"V=100 E", "L1 W=0 E"};
    // The four ways to replace the editor's text. "new" leaves one empty line rather than no line;
    // both reads end with the program of kListing.
    for (const Case& c : std::vector<Case>{
             {"new", [](ReadRig& r) { r.feature.editorOps().NeuClick(); }, {""}},
             {"open file", [](ReadRig& r) { r.feature.editorOps().FileOeffnenClick(); }, {"W=1", "E"}},
             {"read from the drive", [](ReadRig& r) { r.feature.transfer().QUEX_oeffnen(); }, fromDrive},
             {"read again", [](ReadRig& r) { r.feature.transfer().readAgainClick(); }, fromDrive}}) {
        for (bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (letGo ? ", let go" : ", kept"));
            ReadRig rig;
            rig.feature.session().Editor_aktiviert = true;
            rig.feature.hooks().askOpenPath = [path] { return path; };
            QStringList questions;
            // Records the question and answers it as the case demands, so both the number of
            // questions and the effect of the answer can be checked.
            rig.feature.hooks().confirmDiscard = [&](const QString& q) {
                questions << q;
                return letGo;
            };
            typeUnsaved(rig, QStringLiteral("V=7"));
            // Drops what was written up to here, so that the check for a kept text sees only what
            // the replacement sends.
            rig.writtenLines();

            c.replace(rig);
            rig.settle(500);
            // Exactly one question for each way, even where several steps lie between the click
            // and the new text.
            EXPECT_EQ(questions.size(), 1);
            EXPECT_EQ(rig.editor().lines(), letGo ? c.replacedBy : QStringList{"V=7"});
            if (!letGo) {
                // Keeping the text has to stop the action before it starts: a read that went out
                // and was then ignored would fail here.
                EXPECT_TRUE(rig.writtenLines().isEmpty());
            }
        }
    }
}

TEST(ProgramReplace, TextKeptInAFileOrTheDriveGoesWithoutAQuestion)
{
    for (Lamp kept : {Lamp::File, Lamp::Drive}) {
        ReadRig rig;
        int questions = 0;
        // Would refuse if it were asked, so an unwanted question shows twice: in the count and in
        // "V=7" still standing in the editor.
        rig.feature.hooks().confirmDiscard = [&](const QString&) { return ++questions, false; };
        typeUnsaved(rig, QStringLiteral("V=7"));
        // One lit lamp is enough, whichever it is: the text then exists in one other place and can
        // be fetched again.
        rig.pview().setLamp(kept, true);
        rig.feature.transfer().QUEX_oeffnen();
        rig.settle(500);
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(rig.editor().lines(), (QStringList{"V=100 E", "L1 W=0 E"}));
    }
}

TEST(ProgramReplace, AReadCompletingAfterTheUserTookTheEditorLeavesItsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    writeFile(path, "W=1\r\nE\r\n");
    struct Case
    {
        const char* name;
        std::function<void(ReadRig&)> act;
        QStringList text;
    };
    // Editor_aktiviert is left alone here, so that the first open starts a read. In both cases the
    // new text is in the editor before the listing arrives.
    for (const Case& c : std::vector<Case>{
             // The first "File öffnen" reads the drive's program first; the file must win.
             {"first file open", [](ReadRig& r) { r.feature.editorOps().FileOeffnenClick(); }, {"W=1", "E"}},
             {"typed during the read",
              [](ReadRig& r) {
                  r.feature.transfer().QUEX_oeffnen();
                  typeUnsaved(r, QStringLiteral("V=7"));
              },
              {"V=7"}}}) {
        SCOPED_TRACE(c.name);
        ReadRig rig;
        rig.feature.hooks().askOpenPath = [path] { return path; };
        c.act(rig);
        // Makes sure the read is still under way after the action; otherwise there would be no
        // late answer to test.
        ASSERT_TRUE(rig.feature.session().Programm_lesen);
        rig.settle(500);
        // Shows that the drive was really asked, so the text outlived a listing that came in and
        // not a read that never took place.
        EXPECT_TRUE(rig.port.takeWritten().contains("#1list\r"));
        EXPECT_FALSE(rig.feature.session().Programm_lesen);
        EXPECT_EQ(rig.editor().lines(), c.text);
        // The text in the editor is not the drive's, so the completed read must not light the
        // lamp.
        EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 0);
        EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
        // isVisibleTo asks whether the notice would show inside the client area, whatever the
        // state of the windows above it.
        EXPECT_FALSE(rig.regions.loading->isVisibleTo(&rig.regions.client));
    }
}

} // namespace

namespace {

TEST(DriveNotice, IsSizedToShowItsWholeText)
{
    struct Case
    {
        const char* name;
        QString text;
        bool tall;
    };
    // 160 wide letters without a blank: word wrap finds no place to break them, so the dialog has
    // to put in line breaks itself.
    const QString longLine = QStringLiteral("\"") + QString(160, QLatin1Char('W')) + QStringLiteral("\"");
    QStringList manyLines;
    for (int i = 1; i <= 14; ++i)
        manyLines << QStringLiteral("Zeile %1 der Meldung").arg(i);
    for (const Case& c : std::vector<Case>{
             {"short", QStringLiteral("**Fehler 12"), false},
             {"failing program line",
              QStringLiteral("**Unbekannter Befehl\n\n\nFehler in Programmzeile 5\n\"L5 X\""), true},
             {"many lines", manyLines.join(QLatin1Char('\n')), false},
             {"line without blanks", QStringLiteral("**Syntax\n\n\nFehler in Programmzeile 9\n") + longLine,
              false}}) {
        SCOPED_TRACE(c.name);
        quex::TOKBottomDlg dialog;
        dialog.showDriveMessage(QStringLiteral("Meldung der QUEX"), c.text, c.tall);
        const QLabel* text = dialog.question();
        // heightForWidth gives the height the wrapped text needs at the label's present width. A
        // lower label would cut off the last lines.
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        // The text has to end above the OK button, so a longer message must move the button down
        // as well.
        EXPECT_LE(text->geometry().bottom(), dialog.okButton()->y());
        // Wrapped where it must be, but nothing of it is cut or lost.
        EXPECT_EQ(text->text().remove(QLatin1Char('\n')), QString(c.text).remove(QLatin1Char('\n')));
        // Word wrap breaks at blanks, so a single word wider than the label would run out of it.
        // The height check would not notice that.
        for (const QString& line : text->text().split(QLatin1Char('\n')))
            for (const QString& word : line.split(QLatin1Char(' ')))
                EXPECT_LE(text->fontMetrics().horizontalAdvance(word), text->width()) << word.toStdString();
        // The constants are lower bounds here, since a long message may make the dialog higher
        // than either.
        EXPECT_GE(dialog.height(), c.tall ? quex::TOKBottomDlg::kTallHeight : quex::TOKBottomDlg::kHeight);
        if (QString(c.name) == QLatin1String("short")) {
            EXPECT_EQ(dialog.size(), QSize(quex::TOKBottomDlg::kWidth, quex::TOKBottomDlg::kHeight));
        }
        dialog.okClick();
        // Closing brings back the standard size, so that a long message does not leave its height
        // to the next one shown.
        EXPECT_EQ(dialog.size(), QSize(quex::TOKBottomDlg::kWidth, quex::TOKBottomDlg::kHeight));
    }
}

} // namespace

namespace {

TEST(ProgramUndo, CtrlZAndCtrlYUndoAndRedoTypingAndTheMarkFollowsWhatIsUnsaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    ProgramRig rig;
    QList<bool> marks;
    // Notes each report of the unsaved mark, so that repeated reports show up as well as wrong
    // ones.
    rig.feature.hooks().showUnsaved = [&](bool on) { marks << on; };
    rig.feature.hooks().askSavePath = [path] { return path; };
    // With a lamp lit the text counts as stored, so the first key typed is what makes it unsaved.
    rig.pview().setLamp(Lamp::Drive, true); // as read from the drive
    rig.setProgram({"V=1", "E"});
    caretAtEndOf(rig.editor(), 1);
    typeKey(&rig.editor(), Qt::Key_0, {}, QStringLiteral("0"));
    typeKey(&rig.editor(), Qt::Key_Return, {}, QStringLiteral("\r"));
    typeKey(&rig.editor(), Qt::Key_W, Qt::ShiftModifier, QStringLiteral("W"));
    EXPECT_EQ(rig.editor().lines(), (QStringList{"V=10", "W", "E"}));
    // Three keys bring one report: the mark is reported when it changes, not at each key.
    EXPECT_EQ(marks, QList<bool>{true});

    // However the editor groups the typing into steps, undoing all of them gives the text
    // back and redoing all of them the typing.
    for (int i = 0; i < 5; ++i)
        typeKey(&rig.editor(), Qt::Key_Z, Qt::ControlModifier);
    // Five presses are more than the three keys could need. The surplus must do nothing, above all
    // not undo the loading of the program itself.
    EXPECT_EQ(rig.editor().lines(), (QStringList{"V=1", "E"}));
    for (int i = 0; i < 5; ++i)
        typeKey(&rig.editor(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(rig.editor().lines(), (QStringList{"V=10", "W", "E"}));

    rig.feature.editorOps().FileSpeichernClick();
    EXPECT_EQ(fileBytes(path), "V=10\r\nW\r\nE\r\n");
    // Undoing and redoing added no report, although undoing had brought the original text back;
    // the save alone took the mark off.
    EXPECT_EQ(marks, (QList<bool>{true, false}));

    // Trace mode holds the text still: no undo there.
    rig.pview().setEditorReadOnly(true);
    typeKey(&rig.editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.editor().lines(), (QStringList{"V=10", "W", "E"}));
}

} // namespace

namespace {

TEST(ProgramCompareWithDrive, TheDrivesProgramIsShownBesideTheEditorsWhichKeepsItsText)
{
    struct Case
    {
        const char* name;
        QStringList editor;
        // The rows as the window prints them: a sign, the line number in five places, two blanks
        // and the text. A minus marks the editor's line, a plus the drive's.
        QString shown;
        bool same;
    };
    for (const Case& c :
         std::vector<Case>{{"one line changed",
                            {"V=100 E", "L1 W=1 E"},
                            "     1  V=100 E\n-    2  L1 W=1 E\n+    2  L1 W=0 E",
                            false},
                           {"same, typed with its address", {"#1V=100 E", "L1 W=0 E", "", " "}, "", true},
                           // The drive would never have taken the last line: not the same program.
                           {"a line after an empty one",
                            {"V=100 E", "L1 W=0 E", "", "not sent"},
                            "     1  V=100 E\n     2  L1 W=0 E\n-    3  \n-    4  not sent",
                            false}}) {
        SCOPED_TRACE(c.name);
        ReadRig rig;
        rig.setProgram(c.editor);
        rig.feature.transfer().compareWithDrive();
        rig.settle(500);
        // Exactly these three commands go out; without "new" or a program line the drive keeps its
        // program.
        EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1TROFF", "#1p1028=40", "#1list"}));
        EXPECT_EQ(rig.editor().lines(), c.editor);
        const quex::ProgramComparisonWindow* window = rig.pview().comparisonWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        const QString text = window->rowsView()->toPlainText();
        if (c.same) {
            // In this case the address in front of a line and the blank lines at the end do not
            // count as differences, since neither would change what a write stores.
            EXPECT_TRUE(text.startsWith(quex::comparisonSameText(rig.texts))) << text.toStdString();
        } else {
            // Compared in full. In the last case the empty line shows as a difference too, because
            // a text follows it.
            EXPECT_EQ(text, c.shown);
        }
        // The comparison also settles the lamp: equal programs mean the editor's text is in the
        // drive, so nothing is left to write.
        EXPECT_EQ(rig.pview().lampState(Lamp::Drive), c.same ? 1 : 0);
        EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
        EXPECT_FALSE(rig.feature.session().Programm_lesen);
    }
}

TEST(ProgramVerify, AfterTheWriteTheProgramIsReadBackAndTheFirstDifferenceNamed)
{
    for (bool storedAsSent : {true, false}) {
        SCOPED_TRACE(storedAsSent ? "stored as sent" : "stored differently");
        ProgramRig rig;
        const QByteArray listing =
            storedAsSent ? "\n\rV=100 E\n\rL1 W=0 E\n\rGT 1\n\rok" : "\n\rV=100 E\n\rL1 W=9 E\n\rGT 1\n\rok";
        rig.answerAsDrive([listing](const QByteArray& line) -> std::optional<QByteArray> {
            if (line == "#1list")
                return listing;
            return std::nullopt;
        });
        // Reading back after a write takes place only on request, so the box is ticked before the
        // click.
        rig.pview().verifyBox()->setChecked(true);
        rig.setProgram({"V=100 E", "L1 W=0 E", "GT 1"});
        rig.feature.transfer().writeButtonClick();
        rig.settle(2000);
        // The first six entries are "TROFF", "S", "new" and the three program lines. The read back
        // must start after "quit", when the drive has left program mode.
        EXPECT_EQ(rig.writtenLines().mid(6), (QByteArrayList{"#1quit", "#1TROFF", "#1p1028=40", "#1list"}));
        EXPECT_EQ(rig.editor().lines(), (QStringList{"V=100 E", "L1 W=0 E", "GT 1"}));
        EXPECT_EQ(rig.pview().lampState(Lamp::Drive), storedAsSent ? 1 : 0);
        if (storedAsSent) {
            EXPECT_TRUE(rig.view.messages.isEmpty())
                << rig.view.messages.join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_EQ(rig.view.messages.size(), 1);
            // The message gives the line number and the drive's version, while the editor selects
            // its own version of that line, so the user sees both.
            EXPECT_TRUE(rig.view.messages.first().contains(QLatin1String("Zeile 2")));
            EXPECT_TRUE(rig.view.messages.first().contains(QLatin1String("L1 W=9 E")));
            EXPECT_EQ(rig.editor().textCursor().selectedText(), QStringLiteral("L1 W=0 E"));
        }
    }
}

} // namespace
