// The program written into the drive and read back through the core alone: the text in
// memory, a screen that only records, and no widget anywhere (this binary links QtCore only).

#include "link/LinkFixture.h"
#include "program/ProgramCore.h"
#include "program/ProgramDialog.h"
#include "program/LinesDocument.h"
#include "program/ProgramScreen.h"
#include "program/TraceControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using Lamp = quex::ProgramScreen::Lamp;
using WaitNotice = quex::ProgramScreen::WaitNotice;

using LinesDocument = quex::LinesDocument;

/// Screen, trace controls and dialog that remember what they were told to show.
class RecordingScreen final
    : public quex::ProgramScreen
    , public quex::TraceControls
    , public quex::ProgramDialog
{
public:
    // Nothing sets this back, so editorShown() stays true once the editor view was asked for.
    void showEditorView() override { editorShown_ = true; }
    bool editorShown() const override { return editorShown_; }
    void setEditorEnabled(bool) override {}
    void setEditorReadOnly(bool) override {}
    void focusEditor() override {}
    void updateLineAndColumn() override {}
    void setSourceCaption(const QString& text) override { caption = text; }
    void setSourceCaptionVisible(bool) override {}
    void setLamp(Lamp lamp, bool green) override { lamps[lamp] = green; }
    // A lamp that was never set counts as not green. The tests compare the whole map, which also
    // shows whether a lamp was set at all.
    bool lampGreen(Lamp lamp) const override { return lamps.count(lamp) > 0 && lamps.at(lamp); }
    void showComparison(const QString&, const QList<quex::DiffRow>& rows) override { comparison = rows; }
    // A set, not a counter: showing the same notice twice still needs only one hide, and hiding
    // one that is not shown does nothing.
    void showWaitNotice(WaitNotice notice, const QString&) override { notices.insert(notice); }
    void hideWaitNotice(WaitNotice notice) override { notices.erase(notice); }
    bool waitNoticeShown(WaitNotice notice) const override { return notices.count(notice) > 0; }

    void setTraceModeButtonVisible(bool) override {}
    void setTraceModeButtonEnabled(bool) override {}
    void setTraceModeCaption(bool) override {}
    void setTraceControlsVisible(bool) override {}
    void setStepButtonEnabled(bool) override {}
    void setCurrentCommand(const QString&) override {}

    // Only counts the question and never answers it, so whatever depends on the user's reply does
    // not go on by itself.
    void askOverwrite(const QString&, const QString&) override { ++questions; }
    void showDriveMessage(const QString&, const QString& text, bool) override { driveMessages << text; }
    // The core always sees the drive message as closed; a test finds the messages in driveMessages
    // instead.
    bool driveMessageOpen() const override { return false; }

    QString caption;
    std::map<Lamp, bool> lamps;
    std::set<WaitNotice> notices;
    int questions = 0;
    QStringList driveMessages;
    QList<quex::DiffRow> comparison;

private:
    bool editorShown_ = false;
};

// The link parts come from the base class and therefore exist before core is built on them.
// document and screen are declared ahead of core for the same reason. The one screen object serves
// as screen, trace controls and dialog.
struct CoreRig : linktest::LinkRig
{
    CoreRig()
    {
        texts.append(1, 19, QStringLiteral("Bitte warten - Programm wird geladen"));
        texts.append(1, 20, QStringLiteral("Bitte warten - Programm wird in QUEX geschrieben"));
        ctx().Antriebsadresse = "1";
        ctx().Verbunden = true;
        port.active = true;
        core.session().Erstes_Lesen = false;
        // A drive in program mode prompts "pgm" for "new" and every line.
        answerWith([this](const QByteArray& line) -> QByteArray {
            // The listing is looked up when the line arrives, so a test can set it after the rig
            // is built.
            if (line == "#1list")
                return listing;
            // Anything addressed to drive 1 that is neither in plain nor a p1028 setting counts as
            // a program line: "#1GT 1" is answered "pgm", while "#1quit" and "#1p1028=40" get
            // "ok1".
            const bool programLine = line == "#1new"
                                     || (line.startsWith("#1") && !plain.contains(line)
                                         && !line.startsWith("#1p1028") && line != "#1list");
            return programLine ? "pgm" : "ok1";
        });
    }

    const QByteArrayList plain{"#1TROFF", "#1S", "#1s", "#1quit"};
    QByteArray listing;
    LinesDocument document;
    RecordingScreen screen;
    quex::ProgramCore core{link, document, screen, screen, screen};
};

// The first line carries the prefix "#12", although the drive has address 1. The whole prefix is
// cut, both digits included, and the line goes out as "#1V=100 E".
TEST(ProgramCore, WriteSendsEveryLineBetweenNewAndQuit)
{
    CoreRig rig;
    rig.document.setProgramText({"#12V=100 E", "L1 W=0 E", "GT 1"});
    rig.core.transfer().writeButtonClick();
    EXPECT_TRUE(rig.screen.waitNoticeShown(WaitNotice::ProgramWriting));
    rig.clock.advance(2000);

    // The program stands between "new" and "quit", one wire line for each text line and in the
    // order of the document. TROFF and "S" have to come before "new", since the drive is in
    // program mode after it.
    EXPECT_EQ(rig.writtenLines(),
              (QByteArrayList{"#1TROFF", "#1S", "#1new", "#1V=100 E", "#1L1 W=0 E", "#1GT 1", "#1quit"}));
    // The address prefix went out of the text too, which therefore no longer equals its file.
    EXPECT_EQ(rig.document.lines(), (QStringList{"V=100 E", "L1 W=0 E", "GT 1"}));
    EXPECT_EQ(rig.screen.lamps, (std::map<Lamp, bool>{{Lamp::File, false}, {Lamp::Drive, true}}));
    EXPECT_TRUE(rig.screen.notices.empty());
    EXPECT_TRUE(rig.screen.driveMessages.isEmpty());
    // The write has to tidy up after itself: nothing left in the queue, and the status poll
    // running again.
    EXPECT_TRUE(rig.ctx().queue.isEmpty());
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
    EXPECT_FALSE(rig.core.session().writeFailed);
}

TEST(ProgramCore, ReadBackFillsTheDocument)
{
    CoreRig rig;
    // Lines are parted by "\n\r". The break at the start and the closing "ok" belong to the
    // answer, not to the program, so two lines remain.
    rig.listing = "\n\rV=100 E\n\rIF RUN GT 1\n\rok";
    rig.document.setProgramText({"old"});
    rig.core.transfer().QUEX_oeffnen();
    EXPECT_TRUE(rig.screen.waitNoticeShown(WaitNotice::Loading));
    rig.clock.advance(200);

    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1TROFF", "#1p1028=40", "#1list"}));
    // The text is not taken over letter by letter: RUN in the listing arrives in the document as
    // P0=1. The old content is replaced, not added to.
    EXPECT_EQ(rig.document.lines(), (QStringList{"V=100 E", "IF P0=1 GT 1"}));
    // Filling the document from the drive is no edit by the user, so it must not count as
    // modified, even with the replaced RUN.
    EXPECT_FALSE(rig.document.modified());
    EXPECT_EQ(rig.screen.caption, "QUEX-EEProm Programm - address 1");
    // The editor holds the drive's program now, and no file's.
    EXPECT_EQ(rig.screen.lamps, (std::map<Lamp, bool>{{Lamp::File, false}, {Lamp::Drive, true}}));
    EXPECT_TRUE(rig.screen.notices.empty());
    EXPECT_FALSE(rig.core.session().Programm_lesen);
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
}

} // namespace
