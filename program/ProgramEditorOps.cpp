#include "program/ProgramEditorOps.h"

#include "base/Callbacks.h"
#include "base/TextFile.h"
#include "link/LinkPort.h"
#include "program/ProgramSession.h"
#include "program/ProgramText.h"

#include <QLabel>
#include <QPushButton>

namespace quex {

namespace {
// Far longer than any program line, and small enough that reading line by line stays quick.
constexpr qsizetype kMaxFileLineBytes = 128 * 1024;
} // namespace

ProgramEditorOps::ProgramEditorOps(ProgramSession& session) : s_(session) {}

QString ProgramEditorOps::fileFilter() const
{
    return QStringLiteral("QUEX Programm Files (*.prg);;") + s_.ctx.text(75) + QStringLiteral(" (*.*)");
}

void ProgramEditorOps::ProgrammeditorClick()
{
    call(s_.hooks.hideParameterTable);
    call(s_.hooks.hideParameterButtons);
    s_.showEditorView();
    s_.view.sourceCaption()->show();
    if (!s_.Editor_aktiviert) {
        s_.Editor_aktiviert = true;
        call(readProgram_);
    }
}

void ProgramEditorOps::NeuClick()
{
    if (!s_.ctx.Verbunden)
        return;
    s_.Programm_neu = true;
    s_.editor().setProgramText({});
    s_.editor().clearModified();
    if (!s_.ctx.Serial1.Active())
        s_.ctx.Serial1.setActive(true);
    s_.showEditorView();
    s_.view.traceModeButton()->hide();
    s_.view.sourceCaption()->setText(QString());
    s_.view.setLampsVisible(true);
    s_.view.setLamp(ProgramEditorView::Lamp::File, true);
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
    const std::optional<QStringList> lines = readLines1252(path, &error, kMaxFileLineBytes);
    if (!lines) {
        s_.showError(error); // editor and lamps stay as they were
        return;
    }
    s_.editor().setProgramText(*lines);
    s_.editor().clearModified();
    s_.view.sourceCaption()->setText(fileCaption(path));

    s_.showEditorView();
    s_.view.sourceCaption()->show();
    call(s_.hooks.hideParameterButtons);
    s_.view.traceModeButton()->hide();

    s_.switchTraceOffInDrive();

    s_.Programm_neu = true;
    s_.view.setLampsVisible(true);
    s_.view.setLamp(ProgramEditorView::Lamp::File, true);
    s_.view.regions().cursorDisplay->show();
}

void ProgramEditorOps::FileSpeichernClick()
{
    const QString path = s_.hooks.askSavePath ? s_.hooks.askSavePath() : QString();
    if (path.isEmpty())
        return;
    QStringList lines = s_.editor().lines();
    // A line break after the last line ends that line; it opens no further one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString error;
    if (!writeLines1252(path, lines, &error)) {
        s_.showError(error); // the old file stays whole
        return;
    }
    s_.view.setLamp(ProgramEditorView::Lamp::File, true);
}

void ProgramEditorOps::SchliessenClick()
{
    s_.setHelpContext(1);
    if (s_.view.editorShown()) {
        s_.view.hideEditorView();
        s_.switchTraceOffInDrive();
    } else if (s_.hooks.parameterTableShown && s_.hooks.parameterTableShown()) {
        call(s_.hooks.hideParameterTable);
    }
    s_.view.closeButton()->hide();
    s_.view.teachButton()->hide();
    call(s_.hooks.hideParameterButtons);
    call(s_.hooks.hideParameterEditors);
}

void ProgramEditorOps::onEditorEvent(ProgramEditor::Event event)
{
    using E = ProgramEditor::Event;
    const bool focusOrChange = event == E::Click || event == E::Change || event == E::Enter || event == E::Exit;
    if (focusOrChange && s_.ctx.Trace_Modus) {
        // The caret stays on the traced command.
        s_.editor().select(s_.Trace_Position, s_.traceLength);
        return;
    }
    s_.view.updateLineAndColumn();
    if (focusOrChange && s_.editor().userModified()) {
        s_.view.setLamp(ProgramEditorView::Lamp::File, false);
        s_.view.setLamp(ProgramEditorView::Lamp::Drive, false);
        s_.editor().clearModified();
    }
}

void ProgramEditorOps::reset()
{
    s_.editor().setProgramText({});
    s_.editor().clearModified();
    s_.view.hideEditorView();
    s_.Editor_aktiviert = false;
    s_.Programm_neu = false;
    s_.Programm_schreiben = false;
    s_.Programm_lesen = false;
    s_.Erstes_Lesen = true;
    s_.ctx.Trace_Modus = false;
    s_.Trace_Position = 0;
    s_.traceLength = 0;
}

} // namespace quex
