/*
 * Sends start, stop and trace-off to the drive and keeps programStarted, the trace mode and the
 * highlight position in step with them. Before text is replaced, it judges by the editor's content
 * and two lamps whether the user must be asked.
 */
#include "program/ProgramSession.h"

#include "base/Textliste.h"
#include "program/ProgramDocument.h"
#include "program/ProgramMessages.h"
#include "program/ProgramScreen.h"
#include "program/TraceControls.h"

namespace quex {

void ProgramSession::focusEditor()
{
    screen.focusEditor();
}

void ProgramSession::highlight(int start, int length)
{
    Trace_Position = start;
    traceLength = length;
    document.select(start, length);
}

void ProgramSession::switchTraceOffInDrive()
{
    queue("TROFF", CommandKind::Plain);
    if (ctx.mode.tracing())
        stopProgram();
    ctx.mode.leaveTrace();
    traceControls.setTraceControlsVisible(false);
    // Trace mode is over, so the editor takes input again and the button offers it anew.
    screen.setEditorReadOnly(false);
    traceControls.setTraceModeCaption(false);
}

bool ProgramSession::startProgram(QByteArrayView text)
{
    // programStarted turns true only after sendMotion took the text; a refusal leaves it as it
    // was.
    if (!ctx.sendMotion(ctx.Antriebsadresse, text)) {
        showError(ctx.texts.Sprachindex() == 2
                      ? QStringLiteral("Port closed: the program was not started")
                      : QStringLiteral("Port geschlossen: Programm nicht gestartet"));
        return false;
    }
    programStarted = true;
    return true;
}

void ProgramSession::stopProgram(QByteArrayView text)
{
    // Case matters: the "S" that traceOff passes takes the other branch, through the queue's
    // sendStop.
    if (text == "s")
        ctx.stopMotion(); // the stop of every mode, which also reaches every drive set moving
    else
        ctx.queue.sendStop(ctx.command(text));
    programStarted = false;
}

bool ProgramSession::unsavedText() const
{
    // One green lamp is enough to count as saved, so code that changes the text must turn the
    // lamps off, or mayReplaceText asks nothing.
    return document.textLength() > 0 && !screen.lampGreen(ProgramScreen::Lamp::File)
           && !screen.lampGreen(ProgramScreen::Lamp::Drive);
}

bool ProgramSession::mayReplaceText()
{
    if (!unsavedText() || !hooks.confirmDiscard)
        return true;
    return hooks.confirmDiscard(discardQuestion(ctx.texts));
}

void ProgramSession::showEditorView()
{
    call(hooks.hideParameterTable);
    screen.showEditorView();
    call(hooks.hideParameterButtons);
}

} // namespace quex
