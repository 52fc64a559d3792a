#pragma once
// Opening and closing the program editor, the ".prg" file, the line and column display and
// the two status lamps.

#include "program/ProgramEditor.h"
#include "program/ProgramEditorView.h"

#include <QString>

#include <functional>

namespace quex {

struct ProgramSession;

class ProgramEditorOps
{
public:
    ProgramEditorOps(ProgramSession& session, ProgramEditorView& view);

    /// Reads the drive's program (set by the transfer).
    void setReadProgram(std::function<void()> read) { readProgram_ = std::move(read); }

    /// The program-editor button: shows the editor; the first use after start-up reads the
    /// drive's program.
    void ProgrammeditorClick();
    void NeuClick(); // "&Neu"
    void FileOeffnenClick(); // "&File öffnen"
    void FileSpeichernClick(); // "File Speichern"
    void SchliessenClick(); // "Schließen"
    /// Reacts to the editor's events: the line and column display and the modification rule.
    void onEditorEvent(ProgramEditor::Event event);
    /// Typed or pasted text held a character the drive cannot store: the user is told where.
    void onInputRefused(int line, const QString& character);
    /// The start-up initialisation: editor emptied and hidden, flags cleared.
    void reset();
    /// Empties and hides the editor only; a program read already on its way goes on.
    void clearEditor();

    /// The filter of both file dialogs.
    QString fileFilter() const;

private:
    ProgramEditor& editor() const { return *view_.editor(); }

    ProgramSession& s_;
    ProgramEditorView& view_;
    std::function<void()> readProgram_;
};

} // namespace quex
