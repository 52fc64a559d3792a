#pragma once
// What the parameter feature does to the main window beyond what the drive link already shows
// (LinkView): the title above the table, the progress of a read, the waiting labels, the buttons
// of the parameter view and the lock of the window while an editor is open. The main window's
// widgets implement it (ParamsWindow); tests record it.

#include <QString>

namespace quex {

class ParamsView
{
public:
    virtual ~ParamsView() = default;

    /// The label above the table; it reads "Label7" until a read has filled the table.
    virtual QString title() const = 0;
    virtual void setTitle(const QString& text) = 0;
    /// More about what the title names (where a parameter file came from); shown on demand.
    virtual void setTitleDetail(const QString& text) { (void)text; }

    /// Progress bar value (0..100) and the percentage label ("n%").
    virtual void setProgress(int percent) = 0;
    /// Progress bar and percentage label together.
    virtual void setProgressVisible(bool visible) = 0;
    virtual bool progressVisible() const = 0;
    virtual void setParameterLoadingNoticeVisible(bool visible) = 0;
    /// One step of the waiting-label blink: the first visible waiting label changes colour.
    virtual void blinkWaitingLabel() = 0;

    /// Title label, table, "Schließen" and "Parameter in QUEX speichern" shown; the program
    /// editor with its buttons, the trace buttons, the next-command display and the editor's
    /// line and column display hidden.
    virtual void showParameterView() = 0;
    virtual bool programEditorVisible() const = 0;
    /// The two program status lamps.
    virtual void setProgramLampsVisible(bool visible) = 0;
    /// "Parameter in QUEX übertragen".
    virtual void setTransferButtonVisible(bool visible) = 0;
    virtual bool transferButtonVisible() const { return false; }

    /// Window_enable without the editor's own controls: the table, the manual-operation
    /// window, the buttons "Parameter in QUEX speichern", "Schließen" and "Parameter in QUEX
    /// übertragen", and the menus "Sprache", "Programm", "Parameter", "Manuell",
    /// "Antriebsadr.", "Terminal", "Beenden" and "Master".
    virtual void setParameterControlsEnabled(bool enabled) = 0;

    /// Help contexts of the main window and of the table.
    virtual void setMainHelpContext(int context) = 0;
    virtual void setTableHelpContext(int context) = 0;

    /// Modal questions of the reset from the table; true for Yes / OK.
    virtual bool confirm(const QString& text) = 0;
    virtual bool warnOkCancel(const QString& text) = 0;
    /// A warning with one OK button (the editor refuses an empty choice).
    virtual void warnNothingChosen(const QString& text) = 0;
};

} // namespace quex
