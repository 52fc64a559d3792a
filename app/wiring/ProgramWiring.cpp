/*
 * Creates the program feature and ties it to the main window, the parameter view, the manual
 * feature and the language switch. wireProgram() first hands the feature the window's widgets,
 * actions and buttons, then fills hooks in both directions: the feature asks and steers the window
 * through its own hooks, while the status poll, the language switch and the startup sequence reach
 * the feature through theirs. The optional parts are looked up while wiring runs, so one that is
 * set later stays unconnected. The lambdas hold plain pointers and references, so they may run
 * only while those objects exist.
 */
#include "app/AppAssembly.h"

#include "app/wiring/HookChain.h"

#include "app/EditorLamps.h"
#include "app/MainMenu.h"
#include "app/RightColumn.h"
#include "app/TForm1.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"
#include "app/WorkArea.h"
#include "app/LanguageSwitch.h"
#include "base/UserFiles.h"
#include "link/DriveLink.h"
#include "manual/ManualFeature.h"
#include "manual/TForm2.h"
#include "params/ParamsFeature.h"
#include "params/ParamsWindow.h"
#include "program/ProgramFeature.h"
#include "program/TOKBottomDlg.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace quex {

namespace {

/// A question whose safe answer is "Cancel", the default.
bool confirmWarning(QWidget& parent, const QString& question)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), question,
                    QMessageBox::Ok | QMessageBox::Cancel, &parent);
    box.setDefaultButton(QMessageBox::Cancel);
    // Closing the box or pressing Esc counts as Cancel, so only an explicit OK gives true.
    return box.exec() == QMessageBox::Ok;
}

// Gathers the window's widgets once, at wiring time; they must exist by then, and a widget
// exchanged later would not reach the feature.
ProgramRegions regionsOf(TForm1& f)
{
    ProgramRegions r;
    r.workArea = &f.workArea();
    r.cursorDisplay = f.workArea().cursorDisplay();
    r.fileLamp = f.lamps().left();
    r.driveLamp = f.lamps().right();
    r.lightLamp = [](QLabel* lamp, const QColor& colour) { EditorLamps::light(lamp, colour); };
    r.editorButtons = f.rightColumn().editorButtons();
    r.programWritingNotice = f.notices().programWriting;
    r.parameterLoadingNotice = f.notices().parameterLoading;
    r.parameterWritingNotice = f.notices().parameterWriting;
    return r;
}

// Returns the chosen path, or an empty string when the user cancels, which callers must treat as
// "do nothing".
QString askPath(TForm1& f, ProgramFeature& feature, bool save)
{
    // Qt's own title ("Open", "Save As"), which follows the program's language.
    QFileDialog dialog(&f);
    // The folder chosen last time, also in an earlier run.
    if (const QString last = lastDirectory(QStringLiteral("program")); !last.isEmpty())
        dialog.setDirectory(last);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving has to accept a name that does not exist yet; opening accepts only a file that is
    // there.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Applies to names without a suffix: "test" becomes "test.prg", while "test.txt" stays as
    // typed.
    dialog.setDefaultSuffix(QStringLiteral("prg"));
    dialog.setNameFilter(feature.editorOps().fileFilter());
    dialog.selectFile(QStringLiteral("*.prg"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Reached only after acceptance, so a cancelled dialog leaves the remembered folder alone.
    // Opening and saving share the one key and therefore the same folder.
    rememberDirectory(QStringLiteral("program"), dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

} // namespace

void wireProgram(AppAssembly& app)
{
    TForm1& f = app.form1;
    // The feature takes the notice dialog by reference, so without one nothing is built and no
    // hook is set.
    if (!app.noticeDialog)
        return;
    MainMenu& m = f.menu();
    ProgramFeature::Triggers t;
    t.neu = m.ProgrammNeu;
    t.fileOeffnen = m.FileOeffnen;
    t.fileSpeichern = m.FileSpeichern;
    t.quexOeffnen = m.QuexOeffnen;
    t.programEditor = f.viewButtons().programEditor();
    t.readAgain = f.viewButtons().readAgain();
    auto* feature = new ProgramFeature(app.link, regionsOf(f), *app.noticeDialog, t, &f);
    // The terminal wiring's callbacks look this pointer up each time they run, so they find the
    // feature whichever wiring came first.
    app.program = feature;

    ProgramHooks& h = feature->hooks();
    TForm2* form2 = app.form2;
    h.setManualWindowEnabled = [form2](bool on) {
        if (form2)
            form2->setControlsEnabled(on); // "Stop" stays at hand
    };
    h.mainWindowEnabled = [&f] { return f.interactionEnabled(); };
    // A notice or a long exchange holds the main window, never its "STOP".
    f.keepReachable(feature->view().stopButton());
    h.askOpenPath = [&f, feature] { return askPath(f, *feature, false); };
    h.confirmDiscard = [&f](const QString& question) { return confirmWarning(f, question); };
    h.confirmCloseUp = [&f](const QString& question) { return confirmWarning(f, question); };
    h.askSavePath = [&f, feature] { return askPath(f, *feature, true); };
    h.positionText = [&f] { return f.rightColumn().positionValue()->text(); };
    // The parameter view shares the work area and the right column with the editor.
    QWidget* client = f.workArea().parentWidget();
    if (ParamsWindow* window = app.paramsWindow) {
        // Visibility is judged relative to the client area, so the answer stays true for an open
        // table even while the main window itself is hidden.
        h.parameterTableShown = [client, window] { return window->table()->isVisibleTo(client); };
        h.hideParameterTable = [window] {
            window->table()->hide();
            window->titleLabel()->hide();
        };
        h.hideParameterButtons = [window] {
            for (QWidget* button : {window->storeButton(), window->transferButton(), window->closeButton()})
                button->hide();
        };
    }
    h.hideParameterEditors = [&f] { f.rightColumn().hideParameterEditors(); };

    h.setHelpContext = [&f](int context) { f.setHelpContext(context); };
    if (ParamsFeature* params = app.params) {
        // The waiting notices blink on the parameter read's timer.
        h.startNoticeBlink = [params] { params->read().blinkTimer().start(); };
        h.stopNoticeBlink = [params] { params->read().stopBlinkTimer(); };
    }
    // The parameter view's "Schließen" closes it as the editor's does.
    if (ParamsWindow* window = app.paramsWindow)
        QObject::connect(window->closeButton(), &QPushButton::clicked, feature,
                         [feature] { feature->editorOps().SchliessenClick(); });

    if (ManualFeature* manual = app.manual) {
        // The terminal wiring fills other members of this same structure, so members are set
        // singly; assigning a whole new structure would wipe those.
        StatusPollHooks& poll = manual->poll().hooks();
        poll.inPosition = [feature] { feature->onInPosition(); };
        poll.programReading = [feature] { return feature->programReading(); };
    }
    if (LanguageSwitch* language = app.language) {
        language->hooks().programEditorShown = [feature] { return feature->editorShown(); };
        chain(language->hooks().textsApplied, [feature] { feature->view().applyTexts(); });
    }

    StartupHooks& sh = f.hooks();
    // The terminal wiring adds its own reset to this hook too, hence chaining: a plain assignment
    // would drop handlers added earlier.
    chain(sh.resetFeatureData, [feature] { feature->init_daten(); });
    chain(sh.clearProgramEditor, [feature] { feature->clearEditor(); });
    // This hook returns an answer, so it has a single owner and is assigned; a later assignment
    // would replace it.
    sh.mayDiscardProgram = [feature] { return feature->session().mayReplaceText(); };
    h.showUnsaved = [&f](bool on) { f.setUnsavedMark(on); };
}

} // namespace quex
