#pragma once
// The motion-program feature assembled: editor view, editor and file operations, transfer and
// trace, connected to the drive link, to the menu items and buttons, and to the dialog.
//
// What other features use (find it as the main window's child of this type):
//  - editorShown(), hideEditorView(): the parameter view shows itself in the editor's place.
//  - closeButton(): "Schließen", shared with the parameter view.
//  - switchTraceOffInDrive(): parameter reads and writes end trace mode this way.
//  - programReading(): Programm_lesen; the status poll leaves the link watchdog off meanwhile.
//  - onInPosition(): the status poll found the drive in position (releases trace stepping).
//  - init_daten(): the start-up initialisation of the feature's working data.

#include "program/ProgramEditorOps.h"
#include "program/ProgramEditorView.h"
#include "program/ProgramSession.h"
#include "program/ProgramTrace.h"
#include "program/ProgramTransfer.h"

#include <QObject>

class QAction;
class QAbstractButton;

namespace quex {

class DriveLink;
class TOKBottomDlg;

class ProgramFeature : public QObject
{
    Q_OBJECT
public:
    /// The menu items and view buttons the feature answers.
    struct Triggers
    {
        QAction* neu = nullptr;            // "&Neu"
        QAction* fileOeffnen = nullptr;    // "&File öffnen"
        QAction* fileSpeichern = nullptr;  // "File Speichern"
        QAction* quexOeffnen = nullptr;    // "&QUEX öffnen"
        QAbstractButton* programEditor = nullptr;
        QAbstractButton* readAgain = nullptr;
    };

    ProgramFeature(DriveLink& link, const ProgramRegions& regions, TOKBottomDlg& dialog,
                   const Triggers& triggers, QObject* parent = nullptr);
    ~ProgramFeature() override;

    ProgramHooks& hooks() { return session_.hooks; }
    ProgramSession& session() { return session_; }
    ProgramEditorView& view() { return view_; }
    ProgramEditor& editor() { return *view_.editor(); }
    ProgramEditorOps& editorOps() { return ops_; }
    ProgramTransfer& transfer() { return transfer_; }
    ProgramTrace& trace() { return trace_; }

    bool editorShown() const { return view_.editorShown(); }
    void hideEditorView() { view_.hideEditorView(); }
    QPushButton* closeButton() const { return view_.closeButton(); }
    void switchTraceOffInDrive() { session_.switchTraceOffInDrive(); }
    bool programReading() const { return session_.Programm_lesen; }
    void onInPosition() { trace_.onInPosition(); }
    void init_daten();

private:
    void connectLink(DriveLink& link);
    void connectControls(const Triggers& triggers);

    ProgramEditorView view_;
    ProgramSession session_;
    ProgramEditorOps ops_;
    ProgramTransfer transfer_;
    ProgramTrace trace_;
};

} // namespace quex
