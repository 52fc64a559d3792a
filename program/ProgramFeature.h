#pragma once
// The motion-program feature assembled: the editor view and the dialog around the program's
// core (session, transfer and trace on the drive link), the editor and file operations, and
// the menu items and buttons that drive them.
//
// What other features use (find it as the main window's child of this type):
//  - editorShown(), hideEditorView(): the parameter view shows itself in the editor's place.
//  - closeButton(): "Schließen", shared with the parameter view.
//  - switchTraceOffInDrive(): parameter reads and writes end trace mode this way.
//  - programReading(): Programm_lesen; the status poll leaves the link watchdog off meanwhile.
//  - onInPosition(): the status poll found the drive in position (releases trace stepping).
//  - init_daten(): the start-up initialisation of the feature's working data.

#include "program/ProgramCore.h"
#include "program/ProgramEditorOps.h"
#include "program/ProgramEditorView.h"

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
        QAction* neu = nullptr; // "&Neu"
        QAction* fileOeffnen = nullptr; // "&File öffnen"
        QAction* fileSpeichern = nullptr; // "File Speichern"
        QAction* quexOeffnen = nullptr; // "&QUEX öffnen"
        QAbstractButton* programEditor = nullptr;
        QAbstractButton* readAgain = nullptr;
    };

    ProgramFeature(DriveLink& link, const ProgramRegions& regions, TOKBottomDlg& dialog,
                   const Triggers& triggers, QObject* parent = nullptr);
    ~ProgramFeature() override;

    ProgramHooks& hooks() { return core_.session().hooks; }
    ProgramCore& core() { return core_; }
    ProgramSession& session() { return core_.session(); }
    ProgramEditorView& view() { return view_; }
    ProgramEditor& editor() { return *view_.editor(); }
    ProgramEditorOps& editorOps() { return ops_; }
    ProgramTransfer& transfer() { return core_.transfer(); }
    ProgramTrace& trace() { return core_.trace(); }

    bool editorShown() const { return view_.editorShown(); }
    void hideEditorView() { view_.hideEditorView(); }
    QPushButton* closeButton() const { return view_.closeButton(); }
    void switchTraceOffInDrive() { core_.session().switchTraceOffInDrive(); }
    bool programReading() const { return core_.session().Programm_lesen; }
    void onInPosition() { core_.trace().onInPosition(); }
    void init_daten();
    /// The end of the start-up: the editor emptied and hidden. The program read that the
    /// connection has just asked for stays due.
    void clearEditor() { ops_.clearEditor(); }

private:
    void connectDialog(TOKBottomDlg& dialog);
    void connectControls(const Triggers& triggers);
    /// Tells the window when the text starts or stops holding something unsaved.
    void showUnsaved();

    ProgramEditorView view_;
    ProgramCore core_;
    ProgramEditorOps ops_;
    bool unsavedShown_ = false;
};

} // namespace quex
