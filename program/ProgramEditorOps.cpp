#include "program/ProgramEditorOps.h"

#include "base/Callbacks.h"
#include "base/TextId.h"
#include "link/LinkPort.h"
#include "program/ProgramFile.h"
#include "program/ProgramMessages.h"
#include "program/ProgramSession.h"
#include "program/ProgramText.h"

#include <QLabel>
#include <QPushButton>

namespace quex {

using Lamp = ProgramEditorView::Lamp;

ProgramEditorOps::ProgramEditorOps(ProgramSession& session, ProgramEditorView& view)
    : s_(session), view_(view)
{}

QString ProgramEditorOps::fileFilter() const
{
    return QStringLiteral("QUEX Programm Files (*.prg);;") + s_.ctx.text(Text::AllFiles)
           + QStringLiteral(" (*.*)");
}

void ProgramEditorOps::ProgrammeditorClick()
{
    call(s_.hooks.hideParameterTable);
    call(s_.hooks.hideParameterButtons);
    s_.showEditorView();
    view_.sourceCaption()->show();
    if (!s_.Editor_aktiviert) {
        s_.Editor_aktiviert = true;
        call(readProgram_);
    }
}

void ProgramEditorOps::NeuClick()
{
    if (!s_.ctx.Verbunden || !s_.mayReplaceText())
        return;
    s_.Programm_neu = true;
    editor().setProgramText({});
    editor().clearModified();
    s_.userTookText();
    if (!s_.ctx.Serial1.Active())
        s_.ctx.Serial1.setActive(true);
    s_.showEditorView();
    view_.traceModeButton()->hide();
    view_.sourceCaption()->setText(QString());
    view_.setLampsVisible(true);
    view_.setLamp(Lamp::File, true);
    view_.setLamp(Lamp::Drive, false); // the drive still holds its own program
}

void ProgramEditorOps::FileOeffnenClick()
{
    if (!s_.Editor_aktiviert)
        ProgrammeditorClick();
    s_.setHelpContext(1);
    const QString path = s_.hooks.askOpenPath ? s_.hooks.askOpenPath() : QString();
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<QStringList> lines = loadProgramFile(path, &error);
    if (!lines) {
        s_.showError(error); // editor and lamps stay as they were
        return;
    }
    if (!s_.mayReplaceText())
        return;
    editor().setProgramText(*lines);
    editor().clearModified();
    s_.userTookText(); // a drive read still on its way does not overwrite the file
    view_.sourceCaption()->setText(fileCaption(path));

    s_.showEditorView();
    view_.sourceCaption()->show();
    call(s_.hooks.hideParameterButtons);
    view_.traceModeButton()->hide();

    s_.switchTraceOffInDrive();

    s_.Programm_neu = true;
    view_.setLampsVisible(true);
    view_.setLamp(Lamp::File, true);
    view_.setLamp(Lamp::Drive, false); // a file is not what the drive holds, until written
    view_.regions().cursorDisplay->show();
    // Said at once, not only when a write or save is refused later.
    if (const std::optional<TextPosition> at = firstOutsideCodePage(*lines))
        s_.ctx.view.showMessage(
            unstorableCharacterInFileMessage(s_.ctx.texts, at->line + 1, characterAt(*lines, *at)),
            LinkView::Icon::Warning);
}

void ProgramEditorOps::FileSpeichernClick()
{
    // A read empties the editor at once and fills it when the listing is in: a save meanwhile
    // would write an empty or partial program over the file.
    if (s_.Programm_lesen) {
        s_.showError(readInProgressMessage(s_.ctx.texts, NotDone::Saved));
        return;
    }
    const QString path = s_.hooks.askSavePath ? s_.hooks.askSavePath() : QString();
    if (path.isEmpty())
        return;
    // Every line is kept, also beyond what the drive holds; only a character the file's
    // code page cannot hold stops the save, rather than becoming "?".
    const QStringList lines = editor().lines();
    if (const std::optional<TextPosition> at = firstOutsideCodePage(lines)) {
        s_.showError(
            outsideCodePageMessage(s_.ctx.texts, at->line + 1, characterAt(lines, *at), Refused::Saved));
        return;
    }
    QString error;
    if (!saveProgramFile(path, lines, &error)) {
        s_.showError(error); // the old file stays whole
        return;
    }
    view_.setLamp(Lamp::File, true);
}

void ProgramEditorOps::SchliessenClick()
{
    s_.setHelpContext(1);
    if (view_.editorShown()) {
        view_.hideEditorView();
        // A program started from here does not run on unwatched once its editor is gone.
        if (s_.programStarted && !s_.ctx.mode.tracing() && s_.ctx.Serial1.Active())
            s_.stopProgram();
        s_.switchTraceOffInDrive();
    } else if (s_.hooks.parameterTableShown && s_.hooks.parameterTableShown()) {
        call(s_.hooks.hideParameterTable);
    }
    view_.closeButton()->hide();
    view_.teachButton()->hide();
    call(s_.hooks.hideParameterButtons);
    call(s_.hooks.hideParameterEditors);
}

void ProgramEditorOps::onInputRefused(int line, const QString& character)
{
    s_.showError(outsideCodePageMessage(s_.ctx.texts, line, character, Refused::Inserted));
}

void ProgramEditorOps::onEditorEvent(ProgramEditor::Event event)
{
    using E = ProgramEditor::Event;
    const bool focusOrChange =
        event == E::Click || event == E::Change || event == E::Enter || event == E::Exit;
    if (focusOrChange && s_.ctx.mode.tracing()) {
        // The caret stays on the traced command.
        editor().select(s_.Trace_Position, s_.traceLength);
        return;
    }
    view_.updateLineAndColumn();
    if (focusOrChange && editor().userModified()) {
        view_.setLamp(Lamp::File, false);
        view_.setLamp(Lamp::Drive, false);
        editor().clearModified();
        s_.userTookText();
    }
}

void ProgramEditorOps::clearEditor()
{
    editor().setProgramText({});
    editor().clearModified();
    view_.hideEditorView();
}

void ProgramEditorOps::reset()
{
    // The editor's text is left to whoever resets: start-up and a new search empty it, a
    // restart of the connection keeps it.
    view_.hideEditorView();
    s_.Editor_aktiviert = false;
    s_.Programm_neu = false;
    s_.Programm_schreiben = false;
    s_.Programm_lesen = false;
    s_.keepTextOnRead = false;
    s_.Erstes_Lesen = true;
    s_.ctx.mode.leaveTrace();
    s_.Trace_Position = 0;
    s_.traceLength = 0;
}

} // namespace quex
