#pragma once
// The state the editor operations, the transfer and the trace share, with the few services of
// the rest of the application they use. One object, owned by ProgramCore; each concept (editor
// and file, transfer, trace) keeps its own operations in its own class. The screen is reached
// only through the narrow interfaces handed in, so the protocol runs without windows.

#include "base/Callbacks.h"
#include "link/LinkContext.h"
#include "link/LinkView.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace quex {

class ProgramDialog;
class ProgramDocument;
class ProgramScreen;
class TraceControls;

/// What the program feature needs from other parts of the window. Empty hooks do nothing
/// (the file dialogs then count as cancelled).
struct ProgramHooks
{
    std::function<void(bool)> setManualWindowEnabled;
    std::function<bool()> mainWindowEnabled; // empty: taken as enabled
    std::function<void(int)> setHelpContext;
    std::function<QString()> askOpenPath; // empty result: cancelled
    std::function<QString()> askSavePath;
    std::function<QString()> positionText; // the main window's position display
    std::function<void()> startNoticeBlink; // the blink timer of the parameter read
    std::function<void()> stopNoticeBlink;
    // The parameter view, which shares the work area with the editor.
    std::function<bool()> parameterTableShown;
    std::function<void()> hideParameterTable; // the table and its caption label
    std::function<void()> hideParameterButtons; // "Parameter in QUEX übertragen", store button
    std::function<void()> hideParameterEditors; // value, choice and bit-field editors
    /// Asks whether the editor's text, kept neither in a file nor in the drive, may go.
    /// Empty: it may.
    std::function<bool(const QString& question)> confirmDiscard;
    /// Asks whether a text that the drive would end early (at an empty or indented line) may
    /// lose its empty lines and leading blanks before it is written. Empty: it may not, and
    /// the write is refused.
    std::function<bool(const QString& question)> confirmCloseUp;
    /// Whether the text holds something unsaved, each time that changes (the title's "*").
    std::function<void(bool)> showUnsaved;
};

struct ProgramSession
{
    ProgramSession(LinkContext& c, ProgramDocument& doc, ProgramScreen& s, TraceControls& t, ProgramDialog& d)
        : ctx(c), document(doc), screen(s), traceControls(t), dialog(d)
    {}

    LinkContext& ctx;
    ProgramDocument& document;
    ProgramScreen& screen;
    TraceControls& traceControls;
    ProgramDialog& dialog;
    ProgramHooks hooks;

    bool Programm_neu = false;
    bool programStarted = false; // "run" went out and no stop since: closing the editor stops it
    bool Editor_aktiviert = false;
    bool Programm_schreiben = false;
    bool Programm_lesen = false;
    bool Erstes_Lesen = true;
    int Trace_Position = 0;
    int traceLength = 0; // length of the highlighted command
    bool writeFailed = false; // the drive refused a line or the program during this write
    /// The user replaced or edited the text while a program read was on its way: the
    /// listing, when it comes, does not overwrite it.
    bool keepTextOnRead = false;

    void queue(QByteArrayView text, CommandKind kind) { ctx.send(text, kind); }

    void setMainWindowEnabled(bool enabled) { ctx.view.setWindowEnabled(enabled); }
    bool mainWindowEnabled() const { return !hooks.mainWindowEnabled || hooks.mainWindowEnabled(); }
    void setManualWindowEnabled(bool enabled)
    {
        if (hooks.setManualWindowEnabled)
            hooks.setManualWindowEnabled(enabled);
    }
    void showError(const QString& text) { ctx.view.showMessage(text, LinkView::Icon::Error); }
    void setHelpContext(int context)
    {
        if (hooks.setHelpContext)
            hooks.setHelpContext(context);
    }
    void startNoticeBlink() { call(hooks.startNoticeBlink); }
    void stopNoticeBlink() { call(hooks.stopNoticeBlink); }
    /// Shows the editor and gives it the focus, if it is enabled.
    void focusEditor();
    /// Puts the caret or the trace highlight at Trace_Position.
    void highlight(int start, int length);

    /// Trace mode off in the drive, as opening a file, closing the editor, reading and writing
    /// the program do it: "TROFF", then "s" if trace mode was on.
    void switchTraceOffInDrive();
    /// Starts the drive's program (text "run" or "RUN"); refused with a message on a closed port.
    bool startProgram(QByteArrayView text);
    /// Stops the drive's program and axis ahead of everything queued.
    void stopProgram(QByteArrayView text = "s");
    /// The editor view together with hiding what the parameter view shows in its place.
    void showEditorView();

    /// The text holds something that neither a file nor the drive keeps (neither lamp green).
    bool unsavedText() const;
    /// Before the text is replaced: true when nothing unsaved would be lost or the user lets
    /// it go.
    bool mayReplaceText();
    /// The user put a text of their own into the editor; a read on its way leaves it there.
    void userTookText()
    {
        if (Programm_lesen)
            keepTextOnRead = true;
    }
};

} // namespace quex
