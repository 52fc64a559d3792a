/*
 * Steps the drive through its program and moves the editor's highlight to the command that comes
 * next. A step judges the command named last, notes a jump or return, and queues "TR" and "List.";
 * onListDot then uses those notes to find the new place in the text. The step button is locked by
 * each step and comes back through the step timer or, after a motion, through onInPosition.
 * Searches start from the session's Trace_Position, so whatever moves the highlight also steers
 * the next search.
 */
#include "program/ProgramTrace.h"

#include "base/Cp1252.h"
#include "link/LinkPort.h"
#include "program/ProgramDocument.h"
#include "program/ProgramScreen.h"
#include "program/ProgramSession.h"
#include "program/ProgramText.h"
#include "program/TraceControls.h"

#include <QRegularExpression>

namespace quex {

ProgramTrace::ProgramTrace(ProgramSession& session) : s_(session), stepTimer_(session.ctx.clock)
{
    stepTimer_.setSingleShot(true);
    stepTimer_.setInterval(kStepMs);
    stepTimer_.setCallback([this] { onStepTimer(); });
}

void ProgramTrace::startClick()
{
    if (s_.ctx.Verbunden && s_.ctx.Serial1.Active())
        s_.startProgram("run");
}

void ProgramTrace::stopClick()
{
    // Unlike the start, a stop needs only an open port, not Verbunden.
    if (s_.ctx.Serial1.Active())
        s_.stopProgram();
}

void ProgramTrace::runLineClick()
{
    const ProgramDocument& e = s_.document;
    if (s_.ctx.Verbunden && s_.ctx.Serial1.Active())
        s_.focusEditor(); // only an enabled editor takes the focus
    // The caret's line counts from 1, the document's line index from 0.
    const int index = e.caretLine() - 1;
    const QString line = e.lineText(index);
    s_.highlight(e.lineStart(index), static_cast<int>(line.size()));
    const QByteArray bytes = toCp1252(line);
    // A line typed with its own address goes out as it is; any other to the drive addressed last.
    s_.ctx.queue.send(frame("", line.startsWith(QLatin1Char('#')) ? bytes.mid(1) : bytes),
                      CommandKind::Plain);
}

void ProgramTrace::teachInClick()
{
    const QString number = teachPosition(s_.hooks.positionText ? s_.hooks.positionText() : QString());
    s_.focusEditor();
    s_.document.insertLineAtCaret(QStringLiteral("W=") + number);
}

void ProgramTrace::setStepButtonsEnabled(bool traceMode, bool step)
{
    s_.traceControls.setTraceModeButtonEnabled(traceMode);
    s_.traceControls.setStepButtonEnabled(step);
}

void ProgramTrace::traceModeClick()
{
    if (s_.ctx.mode.tracing())
        traceOff();
    else
        traceOn();
}

void ProgramTrace::traceOn()
{
    TraceControls& controls = s_.traceControls;
    // An empty command keeps the first step from judging one left over from an earlier trace.
    showCurrentCommand(QString());
    s_.screen.setEditorReadOnly(true);
    s_.screen.setEditorEnabled(true);
    controls.setTraceModeCaption(true);
    s_.queue("TRON", CommandKind::Plain);
    s_.ctx.mode.enterTrace();
    s_.startProgram("RUN");
    controls.setTraceControlsVisible(true);
    controls.setStepButtonEnabled(true);
    s_.queue("List.", CommandKind::TraceList);
    traceSpalte_ = 0;
    // The second call leaves Trace_Position and traceLength at 0, so the search for the first
    // command begins at the top of the text.
    s_.highlight(0, 1);
    s_.highlight(0, 0);
    s_.focusEditor();
    controls.setTraceModeButtonEnabled(false);
    stepTimer_.setEnabled(true);
}

void ProgramTrace::traceOff()
{
    showCurrentCommand(QString());
    s_.screen.setEditorReadOnly(false);
    s_.screen.setEditorEnabled(true);
    s_.traceControls.setTraceModeCaption(false);
    s_.stopProgram("S");
    s_.queue("TROFF", CommandKind::Plain);
    s_.ctx.mode.leaveTrace();
    s_.traceControls.setTraceControlsVisible(false);
}

void ProgramTrace::stepClick()
{
    ProgramDocument& e = s_.document;
    // A copy, because onListDot replaces currentCommand_ when the reply to this step comes in.
    const QString c = currentCommand_;
    s_.screen.setEditorEnabled(true);
    // A wait command runs the timer for its own time, so that the step button does not return
    // after kStepMs while the drive still waits.
    if (const std::optional<int> wait = TraceCommand::waitMs(c)) {
        setStepButtonsEnabled(true, false);
        stepTimer_.start(*wait);
    }
    // "TR" goes before "List.", so the reply names the command after the one just executed.
    s_.queue("TR", CommandKind::Plain);
    s_.queue("List.", CommandKind::TraceList);

    switch (TraceCommand::classify(c, !ruecksprungstapel_.empty())) {
    case TraceCommand::Kind::Jump:
        // The target is only noted here; highlightNext moves the highlight once the drive has
        // named the next command.
        sprungErwartet_ = true;
        sprungziel_ = TraceCommand::jumpLabel(c);
        break;
    case TraceCommand::Kind::Call:
        sprungErwartet_ = true;
        sprungziel_ = TraceCommand::jumpLabel(c);
        // Pushes the position just behind the call: a call of 5 characters selected at 20 pushes
        // 25, and the return goes on at 26. This relies on the call still being selected.
        ruecksprungstapel_.push(e.selectionStart() + static_cast<int>(c.size()));
        break;
    case TraceCommand::Kind::Return:
        if (const std::optional<int> p = ruecksprungstapel_.pop()) {
            // Past the blank after the call, or past the line break when it ended its line.
            const int position = std::min(*p + 1, e.textLength());
            e.setCaret(position);
            s_.Trace_Position = position;
            s_.traceLength = 0;
        }
        ruecksprungErfolgt_ = true;
        break;
    case TraceCommand::Kind::Motion:
        // While this is false, onStepTimer leaves the step button locked; onInPosition releases
        // it.
        schrittFrei_ = false;
        setStepButtonsEnabled(true, false);
        break;
    case TraceCommand::Kind::Other: break;
    }
    s_.focusEditor();
    stepTimer_.setEnabled(true);
    s_.traceControls.setStepButtonEnabled(false);
}

Reply ProgramTrace::onListDot(const QByteArray& puffer, const Senden_Zeichenliste& /*head*/)
{
    if (!puffer.contains("ok\r"))
        return Reply::Incomplete;
    const qsizetype echo = puffer.indexOf("List.");
    // Seven bytes are "List." and two carriage returns. A body of just "ok\r" means that no
    // command is left.
    const QByteArray body = puffer.mid(echo < 0 ? 0 : echo + 7); // the echo and an empty line
    const bool ended = body == "ok\r";
    if (!ended && !body.endsWith("\rok\r"))
        return Reply::
            Incomplete; // the "ok" seen so far belongs to the command text; its line is still coming
    // Cuts the four bytes "\rok\r": "V=100\rok\r" becomes "V=100".
    const QString next = ended ? QString() : fromCp1252(body.left(body.size() - 4));
    showCurrentCommand(next);
    if (next.isEmpty()) {
        s_.highlight(0, 0);
        // Trace mode is not left here but in onStepTimer, which the timer started below runs after
        // this reply is dealt with.
        traceEnde_ = true;
    } else {
        highlightNext(next);
    }
    stepTimer_.setEnabled(true);
    return Reply::Complete;
}

void ProgramTrace::highlightNext(const QString& next)
{
    const int length = static_cast<int>(next.size());
    if (sprungErwartet_) {
        const QString text = s_.document.text();
        // The blank or line break after the label keeps "L1" from matching the start of "L12".
        // With "L1" found at 30, the highlight starts at 33, past that separator.
        qsizetype at = text.indexOf(sprungziel_ + QLatin1Char(' '));
        if (at < 0)
            at = text.indexOf(sprungziel_ + QLatin1Char('\n'));
        // A label that is not in the editor leaves the highlight where it was.
        if (at >= 0)
            s_.highlight(static_cast<int>(at + sprungziel_.size() + 1), length);
        sprungErwartet_ = false;
        traceSpalte_ = 0;
    } else if (ruecksprungErfolgt_) {
        traceSpalte_ = 0;
        // stepClick has already set Trace_Position to the place behind the call, so no search is
        // needed.
        s_.highlight(s_.Trace_Position, length);
        s_.focusEditor();
        ruecksprungErfolgt_ = false;
    } else {
        highlightInLines(next);
    }
}

void ProgramTrace::highlightInLines(const QString& next)
{
    const ProgramDocument& e = s_.document;
    int line = e.lineOfPosition(s_.Trace_Position);
    // traceSpalte_ lies one past the start of the last hit, so a repeated command is found at its
    // next place. In "V=1 V=2 V=1" the hits are at 0, 4 and 8, searched from 0, 1 and 5.
    qsizetype at = e.lineText(line).indexOf(next, traceSpalte_);
    if (at < 0) {
        // Not (or only before the last highlight) in this line: the next line with a command
        // holds it. Empty lines and lines that only hold a label give the drive nothing to do.
        static const QRegularExpression labelOnly(QStringLiteral("^\\s*(L\\d+)?\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        do
            ++line;
        while (line < e.lineCount() && labelOnly.match(e.lineText(line)).hasMatch());
        traceSpalte_ = 0;
        // Only this one line is searched; past the last line the result is -1 and the highlight
        // stays.
        at = line < e.lineCount() ? e.lineText(line).indexOf(next) : -1;
    }
    if (at < 0)
        return; // nowhere near: the highlight stays
    traceSpalte_ = static_cast<int>(at) + 1;
    s_.highlight(e.lineStart(line) + static_cast<int>(at), static_cast<int>(next.size()));
}

void ProgramTrace::showCurrentCommand(const QString& command)
{
    currentCommand_ = command;
    s_.traceControls.setCurrentCommand(command);
}

void ProgramTrace::onStepTimer()
{
    // The end of the program comes first: it leaves trace mode instead of offering another step.
    if (traceEnde_) {
        traceOff();
        traceEnde_ = false;
    } else {
        if (s_.mainWindowEnabled() && s_.ctx.mode.tracing())
            s_.focusEditor();
        if (schrittFrei_)
            setStepButtonsEnabled(true, true);
    }
    stepTimer_.stop();
    // A wait command may have set a longer time, which must not apply to the next step.
    stepTimer_.setInterval(kStepMs);
}

void ProgramTrace::onInPosition()
{
    // Only the first report after a motion step acts; later ones would otherwise take the focus to
    // the editor again and again.
    if (schrittFrei_)
        return;
    setStepButtonsEnabled(true, true);
    schrittFrei_ = true;
    s_.focusEditor();
}

void ProgramTrace::reset()
{
    stepTimer_.stop();
    stepTimer_.setInterval(kStepMs);
    traceSpalte_ = 0;
    sprungziel_.clear();
    sprungErwartet_ = false;
    ruecksprungErfolgt_ = false;
    // True means that no motion is pending, so the timer may offer the next step.
    schrittFrei_ = true;
    traceEnde_ = false;
    ruecksprungstapel_.clear();
}

} // namespace quex
