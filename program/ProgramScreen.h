#pragma once
// What the program's transfer and trace show around the text: the editor's place in the
// window, where the text came from, the two lamps and the waiting notices. The main window's
// program view implements it; a tool without windows may show nothing.

#include "program/ProgramCompare.h"

#include <QList>
#include <QString>

namespace quex {

class ProgramScreen
{
public:
    /// File: the text equals the file it came from or went to. Drive: it equals the drive's
    /// program. Green or red once set.
    enum class Lamp {
        File,
        Drive
    };
    /// The notices that say the line is busy; the parameter transfer uses them too, so whether
    /// one shows is asked, not remembered.
    enum class WaitNotice {
        ProgramWriting,
        Loading,
        ParameterWriting
    };

    virtual ~ProgramScreen() = default;

    /// The editor with its buttons, lamps and line and column display.
    virtual void showEditorView() = 0;
    virtual bool editorShown() const = 0;
    virtual void setEditorEnabled(bool enabled) = 0;
    /// Trace mode follows the drive through the text, so the user may not change it meanwhile.
    virtual void setEditorReadOnly(bool readOnly) = 0;
    /// Shows the editor and gives it the focus, unless it is disabled.
    virtual void focusEditor() = 0;
    virtual void updateLineAndColumn() = 0;

    virtual void setSourceCaption(const QString& text) = 0;
    virtual void setSourceCaptionVisible(bool visible) = 0;
    virtual void setLamp(Lamp lamp, bool green) = 0;
    virtual bool lampGreen(Lamp lamp) const = 0;

    /// The editor's program beside the drive's, line by line; shown without waiting for the
    /// user.
    virtual void showComparison(const QString& title, const QList<DiffRow>& rows) = 0;

    virtual void showWaitNotice(WaitNotice notice, const QString& text) = 0;
    virtual void hideWaitNotice(WaitNotice notice) = 0;
    virtual bool waitNoticeShown(WaitNotice notice) const = 0;
};

} // namespace quex
