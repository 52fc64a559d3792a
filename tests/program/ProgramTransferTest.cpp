// Writing the program into the drive and reading it back, as the bytes on the line, the
// editor, the lamps and the notice show it.

#include "ProgramFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using programtest::numbered;
using programtest::ProgramRig;
using Lamp = quex::ProgramEditorView::Lamp;

// Checks program transfers from both ends: the exact lines sent to a scripted drive, and what the
// editor, lamps, notices and status polling show afterwards. A test installs the drive's answers
// and the program text first, starts a write or a read, then calls settle() so that the exchange
// can proceed. An answer function returns no value to fall back on the usual reply and an empty
// array to stay silent. writtenLines() hands over what was sent since its last call, so successive
// checks see only new traffic.
QByteArrayList framed(const QStringList& lines)
{
    QByteArrayList out;
    for (const QString& l : lines)
        out << "#1" + l.toLatin1();
    return out;
}

struct WriteCase
{
    const char* name;
    QStringList program;
    QStringList sent; // the program lines between "new" and "quit"
    // Stripping address prefixes changes the editor's text too, whereas lines behind a cut stay in
    // the editor although they are not sent.
    QStringList editorAfter;
};

TEST(ProgramWrite, SendsTheLinesUpToTheEndOfTheProgram)
{
    // In the last case "#12" is empty once its prefix is gone. It is skipped without ending the
    // program, so "W=1" still goes out; an empty line typed as such, as in the second case, does
    // end it.
    for (const WriteCase& c : std::vector<WriteCase>{
             {"999 lines", numbered(999), numbered(999), numbered(999)},
             {"empty third line", {"V=1", "E", "", "W=3"}, {"V=1", "E"}, {"V=1", "E", "", "W=3"}},
             {"blank-led line", {"V=1", " E"}, {"V=1"}, {"V=1", " E"}},
             {"address prefix", {"#12V=100 E", "#12", "W=1"}, {"V=100 E", "W=1"}, {"V=100 E", "", "W=1"}}}) {
        SCOPED_TRACE(c.name);
        ProgramRig rig;
        rig.answerAsDrive();
        rig.setProgram(c.program);
        // Written as far as the drive takes it, as a caller that said so itself asks for.
        rig.feature.transfer().setAllowTruncation(true);
        rig.feature.transfer().writeButtonClick();
        // Long enough for the 999-line case, in which every line is sent and answered.
        rig.settle(10000);

        // Trace mode and a running program are ended before "new" opens program entry, and "quit"
        // closes it behind the last line.
        QByteArrayList expected{"#1TROFF", "#1S", "#1new"};
        expected += framed(c.sent);
        expected << "#1quit";
        EXPECT_EQ(rig.writtenLines(), expected);
        EXPECT_EQ(rig.editor().lines(), c.editorAfter);
        EXPECT_TRUE(rig.ctx().queue.isEmpty());
        // The drive lamp is green only when the drive holds the whole text.
        EXPECT_EQ(rig.pview().lampState(Lamp::Drive), quex::programCut(c.program) ? 0 : 1);
        EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
        // isVisibleTo() asks whether the widget would show inside its parent, so the check holds
        // even if the window itself is not on screen.
        EXPECT_FALSE(rig.regions.writing->isVisibleTo(&rig.regions.client));
    }
}

TEST(ProgramWrite, RefusedLineIsNamedInTheNoticeAndTheRestFollowsAfterOk)
{
    ProgramRig rig;
    // Only the fifth line is refused; the others get the usual answer.
    rig.answerAsDrive([](const QByteArray& line) -> std::optional<QByteArray> {
        if (line == "#1L5 X")
            return QByteArray("**Unbekannter Befehl X");
        return std::nullopt;
    });
    rig.setProgram({"V=1", "V=2", "V=3", "V=4", "L5 X", "V=6"});
    rig.feature.transfer().writeButtonClick();
    rig.settle(200);

    ASSERT_TRUE(rig.dialog.isVisible());
    EXPECT_TRUE(rig.dialog.Meldungsmodus());
    // The drive's own message comes first, then the line number counted from 1 and the text of
    // that line. The same line is selected in the editor, so the user can correct it.
    EXPECT_EQ(rig.dialog.question()->text(),
              "**Unbekannter Befehl X\n\n\nFehler in Programmzeile 5\n\"L5 X\"");
    // Plain text keeps characters such as "<" in a command or an answer from being taken for
    // markup.
    EXPECT_EQ(rig.dialog.question()->textFormat(), Qt::PlainText);
    EXPECT_EQ(rig.dialog.width(), quex::TOKBottomDlg::kWideWidth);
    EXPECT_FALSE(rig.view.windowEnabled);
    EXPECT_EQ(rig.editor().textCursor().selectedText(), "L5 X");
    EXPECT_EQ(rig.writtenLines().last(), "#1L5 X"); // held until the user confirms

    // Confirming the notice resumes the write behind the refused line, which is not sent again.
    rig.dialog.okClick();
    rig.settle(200);
    EXPECT_FALSE(rig.dialog.isVisible());
    EXPECT_TRUE(rig.view.windowEnabled);
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1V=6", "#1quit"}));
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 0); // the drive's program differs
}

TEST(ProgramWrite, MissingLabelEndsTheWrite)
{
    ProgramRig rig;
    // The line itself is accepted; the missing label comes to light only when "quit" is answered.
    rig.answerAsDrive([](const QByteArray& line) -> std::optional<QByteArray> {
        if (line == "#1quit")
            return QByteArray("**label fehlt: L9");
        return std::nullopt;
    });
    rig.setProgram({"GT 9"});
    rig.feature.transfer().writeButtonClick();
    rig.settle(200);
    // Unlike a refused line, this error ends the write at once, without waiting for the notice to
    // be confirmed. There is also no line to name, so the notice holds just the drive's message.
    EXPECT_FALSE(rig.feature.session().Programm_schreiben);
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
    EXPECT_EQ(rig.dialog.question()->text(), "**label fehlt: L9");
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 0);
}

TEST(ProgramWrite, WatchdogEndsAStalledWrite)
{
    // A line that gets no answer right at the start of the write, and a "quit" that gets none.
    for (const QByteArray& silent : QByteArrayList{"#1V=2", "#1quit"}) {
        SCOPED_TRACE(silent.toStdString());
        ProgramRig rig;
        rig.answerAsDrive([silent](const QByteArray& line) -> std::optional<QByteArray> {
            if (line == silent)
                return QByteArray(); // silence
            return std::nullopt;
        });
        rig.setProgram({"V=1", "V=2", "V=3"});
        rig.feature.transfer().writeButtonClick();
        // Nothing is reported after 3900 ms, but the message is there after 4200 ms, so the
        // watchdog must fire between the two.
        rig.settle(3900);
        EXPECT_TRUE(rig.view.messages.isEmpty());
        // Called to empty the record, so that the next check sees only what the watchdog sends.
        rig.writtenLines();
        rig.settle(300);
        EXPECT_EQ(rig.writtenLines(), QByteArrayList{"#1quit"});
        EXPECT_EQ(rig.view.messages, QStringList{"Fehler beim Übertragen des Programm in die QUEX"});
        // Nothing waits but a "quit" the drive has not answered: the link keeps it until the
        // drive does (or gives it up), so that it knows the drive left program entry.
        const auto* head = rig.ctx().queue.head();
        EXPECT_TRUE(
            !head
            || (head->Kommandoart == quex::CommandKind::ProgramQuit && rig.ctx().queue.waitingCount() == 0));
        // With "V=2" silent, the watchdog's "quit" is answered and program entry is over. With
        // "quit" silent there is no such proof, so the drive still counts as being in program
        // entry.
        EXPECT_EQ(rig.ctx().mode.driveInProgramEntry(), silent == "#1quit");
        EXPECT_TRUE(rig.view.windowEnabled);
        EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
        EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 0);
    }
}

TEST(ProgramWrite, NewProgramAsksFirst)
{
    ProgramRig rig;
    rig.answerAsDrive();
    rig.setProgram({"V=1"});
    rig.feature.session().Programm_neu = true;
    // Polling must be running beforehand, or the checks that the question pauses it and Cancel
    // resumes it would prove nothing.
    rig.ctx().startStatusPolling();

    rig.feature.transfer().writeButtonClick();
    EXPECT_TRUE(rig.dialog.isVisible());
    EXPECT_FALSE(rig.dialog.Meldungsmodus());
    EXPECT_FALSE(rig.view.windowEnabled);
    EXPECT_FALSE(rig.ctx().Statusabfrage_aktiv);
    // Cancel sends nothing and gives the window back.
    rig.dialog.cancelClick();
    rig.settle(100);
    EXPECT_TRUE(rig.writtenLines().isEmpty());
    EXPECT_TRUE(rig.view.windowEnabled);
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);

    rig.feature.transfer().writeButtonClick();
    rig.dialog.okClick();
    rig.settle(200);
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1TROFF", "#1S", "#1new", "#1V=1", "#1quit"}));
    // Cleared by the confirmed write.
    EXPECT_FALSE(rig.feature.session().Programm_neu);
}

TEST(ProgramRead, ListingFillsTheEditor)
{
    ProgramRig rig;
    rig.answerAsDrive([](const QByteArray& line) -> std::optional<QByteArray> {
        if (line == "#1list")
            return QByteArray("\n\rV=100 E\n\rIF RUN GT 1\n\rok");
        return std::nullopt;
    });
    // Old text that the listing has to replace, not extend.
    rig.setProgram({"old"});
    rig.feature.transfer().QUEX_oeffnen();
    // The reading state is set by the call itself, before the drive has answered anything.
    EXPECT_TRUE(rig.feature.programReading());
    rig.settle(200);
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1TROFF", "#1p1028=40", "#1list"}));
    EXPECT_EQ(rig.editor().lines(), (QStringList{"V=100 E", "IF P0=1 GT 1"}));
    EXPECT_FALSE(rig.feature.programReading());
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 1);
    EXPECT_EQ(rig.pview().sourceCaption()->text(), "QUEX-EEProm Programm - address 1");
    EXPECT_TRUE(rig.pview().editorShown());
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
    EXPECT_FALSE(rig.regions.loading->isVisibleTo(&rig.regions.client));
}

TEST(ProgramRead, ListingThatNeverEndsIsGivenUp)
{
    ProgramRig rig;
    // The listing lacks its closing "ok", so it stays incomplete although lines have arrived.
    rig.answerAsDrive([](const QByteArray& line) -> std::optional<QByteArray> {
        if (line == "#1list")
            return QByteArray("\n\rV=100 E\n\rW=1");
        return std::nullopt;
    });
    rig.feature.transfer().QUEX_oeffnen();
    rig.settle(quex::ProgramTransfer::kReadTimeoutMs + 200);
    EXPECT_FALSE(rig.feature.programReading());
    // Giving up must also clear the pending request and resume polling, or the link would stay
    // blocked behind a listing that does not end.
    EXPECT_TRUE(rig.ctx().queue.isEmpty());
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
    EXPECT_EQ(rig.pview().lampState(Lamp::Drive), 0);
}

TEST(ProgramRead, WithoutDriveOnlyNamesTheSource)
{
    ProgramRig rig;
    // Without a connection the caption is still updated, but not a byte is sent.
    rig.ctx().Verbunden = false;
    rig.feature.transfer().QUEX_oeffnen();
    EXPECT_TRUE(rig.writtenLines().isEmpty());
    EXPECT_EQ(rig.pview().sourceCaption()->text(), "QUEX-EEProm Programm - address 1");
}

} // namespace
