// Running the program from the editor: run line, start, and trace mode with the highlight
// following the drive's next command through lines, jumps, calls, returns, waits and motions.

#include "ProgramFixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using programtest::ProgramRig;

/// A rig in trace mode whose drive names the commands of `next` one per "List.".
struct TraceRig : ProgramRig
{
    explicit TraceRig(const QStringList& program)
    {
        setProgram(program);
        answerAsDrive([this](const QByteArray& line) -> std::optional<QByteArray> {
            if (line != "#1List.")
                return QByteArray(line.startsWith("#1") ? "ok1" : "ok");
            const QByteArray n = next.isEmpty() ? QByteArray() : next.takeFirst().toLatin1();
            return n.isEmpty() ? QByteArray("\n\rok") : "\n\r" + n + "\n\rok";
        });
    }
    /// Switches trace mode on and answers the first "List." with `first`.
    void start(const QString& first)
    {
        next << first;
        feature.trace().traceOn();
        settle();
    }
    /// One step; the drive then names `n` as its next command.
    void step(const QString& n)
    {
        next << n;
        feature.trace().stepClick();
        settle();
    }
    /// The highlighted text and its line (0-based).
    QString highlighted() { return editor().textCursor().selectedText(); }
    int highlightLine() { return editor().lineOfPosition(editor().textCursor().selectionStart()); }
    int highlightColumn()
    {
        const int start = editor().textCursor().selectionStart();
        return start - editor().lineStart(editor().lineOfPosition(start));
    }

    QStringList next;
};

TEST(ProgramTrace, TraceModeOnAndOff)
{
    TraceRig rig({"V=1 E"});
    rig.start("V=1");
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1TRON", "#1RUN", "#1List."}));
    EXPECT_TRUE(rig.ctx().mode.tracing());
    EXPECT_TRUE(rig.editor().isReadOnly());
    EXPECT_EQ(rig.pview().currentCommand()->text(), "V=1");
    EXPECT_EQ(rig.highlighted(), "V=1");
    EXPECT_EQ(rig.pview().traceModeButton()->text(), "Trace Modus ON");

    rig.feature.trace().traceModeClick();
    rig.settle();
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1S", "#1TROFF"}));
    EXPECT_FALSE(rig.ctx().mode.tracing());
    EXPECT_FALSE(rig.editor().isReadOnly());
    EXPECT_FALSE(rig.pview().stepButton()->isVisibleTo(rig.regions.buttons));
}

TEST(ProgramTrace, StepsFollowTheCommandsOfALine)
{
    // Two equal commands: the second search starts after the first.
    TraceRig rig({"V=1 V=1", "W=2"});
    rig.start("V=1");
    EXPECT_EQ(rig.highlightColumn(), 0);
    rig.step("V=1");
    EXPECT_EQ(rig.writtenLines().mid(3), (QByteArrayList{"#1TR", "#1List."}));
    EXPECT_EQ(rig.highlightLine(), 0);
    EXPECT_EQ(rig.highlightColumn(), 4);
    rig.step("W=2");
    EXPECT_EQ(rig.highlightLine(), 1);
    EXPECT_EQ(rig.highlighted(), "W=2");
}

TEST(ProgramTrace, TheHighlightPassesLinesThatHoldOnlyALabelOrNothing)
{
    TraceRig rig({"ON", "L3", "", "W=5", "V=10", "OFF"});
    rig.start("ON");
    rig.step("W=5");
    EXPECT_EQ(rig.highlightLine(), 3);
    EXPECT_EQ(rig.highlighted(), "W=5");
    rig.step("V=10");
    EXPECT_EQ(rig.highlightLine(), 4);
}

TEST(ProgramTrace, JumpHighlightsTheCommandAfterItsLabel)
{
    struct Case
    {
        QStringList program;
        int line;
        int column;
    };
    for (const Case& c :
         std::vector<Case>{{{"GT 12", "V=1", "L12 W=5 E"}, 2, 4}, // label followed by a command
                           {{"GT 12", "V=1", "L12", "W=5 E"}, 3, 0}}) // label alone at the end of its line
    {
        TraceRig rig(c.program);
        rig.start("GT 12");
        rig.step("W=5");
        EXPECT_EQ(rig.highlighted(), "W=5");
        EXPECT_EQ(rig.highlightLine(), c.line);
        EXPECT_EQ(rig.highlightColumn(), c.column);
    }
}

TEST(ProgramTrace, FifthNestedCallIsNotStored)
{
    TraceRig rig({"GS 1 V=0", "L1 GS 2 V=1", "L2 GS 3 V=2", "L3 GS 4 V=3", "L4 GS 5 V=4", "L5 RT"});
    rig.start("GS 1");
    for (int call = 2; call <= 5; ++call)
        rig.step(QStringLiteral("GS %1").arg(call));
    rig.step("RT"); // the fifth call: its return position is dropped
    EXPECT_EQ(rig.highlightLine(), 5);
    // The returns come back to the four stored calls only: lines 3, 2, 1, 0.
    for (int level = 3; level >= 0; --level) {
        rig.step(QStringLiteral("V=%1").arg(level));
        EXPECT_EQ(rig.highlighted(), QStringLiteral("V=%1").arg(level));
        EXPECT_EQ(rig.highlightLine(), level);
        if (level > 0)
            rig.step("RT");
    }
}

TEST(ProgramTrace, WaitsAndMotionsHoldTheStepButton)
{
    struct Case
    {
        QString command;
        int heldMs;
    };
    for (const Case& c : std::vector<Case>{{"D=2.5", 250}, {"D=30", 3000}, {"D=x", 250}}) {
        SCOPED_TRACE(c.command.toStdString());
        TraceRig rig({c.command, "V=1"});
        rig.start(c.command);
        rig.settle(300);
        ASSERT_TRUE(rig.pview().stepButton()->isEnabled());
        rig.next << "V=1";
        rig.feature.trace().stepClick();
        rig.clock.advance(c.heldMs - 1);
        EXPECT_FALSE(rig.pview().stepButton()->isEnabled());
        rig.clock.advance(2);
        EXPECT_TRUE(rig.pview().stepButton()->isEnabled());
    }

    // "H" blocks until the drive is in position; "H" beside "SAVE" does not.
    for (const QString& command : {QStringLiteral("H"), QStringLiteral("H SAVE")}) {
        TraceRig rig({command, "V=1"});
        rig.start(command);
        rig.settle(300);
        rig.step("V=1");
        rig.settle(300);
        const bool blocks = command == "H";
        EXPECT_EQ(rig.pview().stepButton()->isEnabled(), !blocks) << command.toStdString();
        rig.feature.onInPosition();
        EXPECT_TRUE(rig.pview().stepButton()->isEnabled());
    }
}

TEST(ProgramTrace, EndOfProgramSwitchesTraceModeOff)
{
    TraceRig rig({"V=1"});
    rig.start("V=1");
    rig.step(QString()); // no further command
    EXPECT_EQ(rig.editor().textCursor().position(), 0);
    rig.settle(300);
    EXPECT_FALSE(rig.ctx().mode.tracing());
    const QByteArrayList sent = rig.writtenLines();
    EXPECT_EQ(sent.mid(sent.size() - 2), (QByteArrayList{"#1S", "#1TROFF"}));
}

TEST(ProgramTrace, RunLineAndStart)
{
    ProgramRig rig;
    rig.answerAsDrive();
    rig.setProgram({"V=100 E", "#2 E"});
    rig.feature.trace().runLineClick();
    rig.settle();
    rig.editor().setCaret(rig.editor().lineStart(1));
    rig.feature.trace().runLineClick();
    rig.settle();
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#V=100 E", "#2 E"}));
    EXPECT_EQ(rig.editor().textCursor().selectedText(), "#2 E");

    rig.feature.trace().startClick();
    rig.feature.trace().stopClick();
    rig.settle();
    EXPECT_EQ(rig.writtenLines(), (QByteArrayList{"#1run", "#1s"}));
    rig.ctx().Verbunden = false;
    rig.feature.trace().startClick();
    rig.settle();
    EXPECT_TRUE(rig.writtenLines().isEmpty());
}

TEST(ProgramTrace, TeachInInsertsThePositionAboveTheCaretLine)
{
    ProgramRig rig;
    rig.setProgram({"V=1", "E"});
    rig.editor().setCaret(rig.editor().lineStart(1));
    rig.feature.hooks().positionText = [] { return QStringLiteral("-120.5 mm"); };
    rig.feature.trace().teachInClick();
    EXPECT_EQ(rig.editor().lines(), (QStringList{"V=1", "W=-120.5", "E"}));
}

} // namespace
