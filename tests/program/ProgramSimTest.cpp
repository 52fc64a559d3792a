// A program written in the editor goes into the simulated drive, comes back identically, runs,
// and steps in trace mode with the executing command highlighted.

#include "ProgramFixture.h"
#include "bench/harness/SimPort.h"
#include "sim/SimDrive.h"
#include "sim/SimLine.h"
#include "sim/SimProgram.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs a real link, port and program feature against a simulated drive on a virtual clock, so the
// round trip needs no hardware and no waiting. Text goes from the editor through the transfer to
// the simulated drive and back, then the trace part moves the highlight. Answers arrive only while
// run() advances the clock, so every click that talks to the drive must be followed by run()
// before its result is checked.
struct SimRig
{
    SimRig()
    {
        texts.append(1, 73, QStringLiteral("Fehler in Programmzeile "));
        ctx().Antriebsadresse = "1";
        ctx().Verbunden = true;
        port.setBaudrate(19200);
        port.setActive(true);
        regions.client.show();
        feature.session().Erstes_Lesen = false;
    }
    quex::LinkContext& ctx() { return link.context(); }
    void run(qint64 ms) { clock.advance(ms); }

    // The order of these members matters: line, port, link and feature are built from the ones
    // above them, and destruction runs the other way.
    quex::VirtualClock clock;
    quex::Textliste texts;
    quexsim::SimLine line{clock};
    quexharness::SimPort port{line, 1, 1};
    linktest::FakeView view;
    quex::DriveLink link{clock, texts, port, view};
    programtest::Regions regions;
    quex::TOKBottomDlg dialog;
    quex::ProgramFeature feature{link, regions.regions(), dialog, {}};
};

TEST(ProgramOnSimulatedDrive, WriteReadRunAndTrace)
{
    SimRig rig;
    const QStringList program{"V=100 W=360", "L1 E D=2", "IF P0=1 GT 1"};
    rig.feature.editor().setProgramText(program);
    rig.feature.transfer().writeButtonClick();
    rig.run(3000);
    // An open dialog here means the write was refused or questioned, so its text is printed as the
    // reason.
    ASSERT_FALSE(rig.dialog.isVisible()) << rig.dialog.question()->text().toStdString();
    QByteArrayList stored;
    for (const QString& l : program)
        stored << l.toLatin1();
    EXPECT_EQ(rig.line.drive().program().lines(), stored);

    // Overwritten first, since otherwise the comparison after reading would pass on the text left
    // from the write.
    rig.feature.editor().setProgramText({"something else"});
    rig.feature.transfer().QUEX_oeffnen();
    rig.run(3000);
    EXPECT_EQ(rig.feature.editor().lines(), program);
    EXPECT_EQ(rig.feature.view().lampState(quex::ProgramEditorView::Lamp::Drive), 1);

    rig.feature.trace().startClick();
    rig.run(200);
    EXPECT_TRUE(rig.line.drive().program().running());
    rig.feature.trace().stopClick();
    rig.run(200);
    EXPECT_FALSE(rig.line.drive().program().running());

    // Trace: the first command, then one step.
    rig.feature.view().showEditorView();
    rig.feature.trace().traceOn();
    rig.run(500);
    QLabel* current = rig.feature.view().currentCommand();
    EXPECT_EQ(current->text(), "V=100");
    EXPECT_EQ(rig.feature.editor().textCursor().selectedText(), "V=100");
    rig.feature.trace().stepClick();
    rig.run(500);
    EXPECT_EQ(current->text(), "W=360");
    EXPECT_EQ(rig.feature.editor().textCursor().selectedText(), "W=360");
    // "V=100 " takes six characters, so the second command of the first line starts at offset 6.
    EXPECT_EQ(rig.feature.editor().textCursor().selectionStart(), 6);

    const QString shot = QDir::current().filePath(QStringLiteral("program-trace.png"));
    EXPECT_TRUE(rig.regions.client.grab().save(shot));
}

} // namespace
