#include "program/ProgramSession.h"

#include "program/ProgramEditor.h"

#include <QPushButton>

namespace quex {

ProgramEditor& ProgramSession::editor() const
{
    return *view.editor();
}

void ProgramSession::focusEditor()
{
    ProgramEditor& e = editor();
    if (!e.isEnabled())
        return;
    e.show();
    e.setFocus();
}

void ProgramSession::highlight(int start, int length)
{
    Trace_Position = start;
    traceLength = length;
    editor().select(start, length);
}

void ProgramSession::switchTraceOffInDrive()
{
    queue("TROFF", CommandKind::Plain);
    if (ctx.Trace_Modus)
        queue("s", CommandKind::Plain);
    ctx.Trace_Modus = false;
    view.setTraceControlsVisible(false);
    // Trace mode is over, so the editor takes input again and the button offers it anew.
    editor().setReadOnly(false);
    view.setTraceModeCaption(false);
}

void ProgramSession::showEditorView()
{
    call(hooks.hideParameterTable);
    view.showEditorView();
    call(hooks.hideParameterButtons);
}

} // namespace quex
