/*
 * Builds the parameter feature around the main window and connects its menus, buttons and dialogs
 * to the drive operations. The table is made first, then the window over the form's widgets, then
 * the feature, and last the operations, each of which is handed what was made before it. Commands
 * that change the drive go through one gate that takes a snapshot and then runs the change, so
 * their lambdas run later and must capture by value whatever does not outlive the click. The
 * compare and history commands share one compare dialog and one target address, which decides
 * where chosen rows are written.
 */
#include "app/AppAssembly.h"

#include "app/wiring/HookChain.h"
#include "base/Bilingual.h"

#include "app/EditorLamps.h"
#include "app/LanguageSwitch.h"
#include "app/MainMenu.h"
#include "app/RightColumn.h"
#include "app/TForm1.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"
#include "app/WorkArea.h"
#include "base/TextId.h"
#include "link/DriveLink.h"
#include "manual/ManualFeature.h"
#include "manual/TForm2.h"
#include "params/ParCatalogue.h"
#include "params/ParameterTable.h"
#include "params/ParamsFeature.h"
#include "params/ParamsFileDialogs.h"
#include "params/ParamsOperations.h"
#include "params/ParamsWindow.h"
#include "params/CompareDialog.h"
#include "params/HistoryDialog.h"
#include "params/ParameterNames.h"
#include "params/WriteReportDialog.h"
#include "link/LinkView.h"
#include "link/LinkPort.h"
#include "base/Textliste.h"
#include "params/EncoderResultWindow.h"
#include "program/ProgramFeature.h"
#include "program/TOKBottomDlg.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace quex {

namespace {

// Hands the parameter window pointers to widgets that the main form owns. The entries in
// lockedMenus are actions, so a whole menu is represented by its menuAction() beside plain items
// such as Terminal.
ParamsWindow::Widgets windowWidgets(AppAssembly& app, ParameterTable* table)
{
    TForm1& f = app.form1;
    MainMenu& m = f.menu();
    ParamsWindow::Widgets w;
    w.clientArea = f.rightColumn().parentWidget();
    w.table = table;
    w.buttonArea = f.rightColumn().parameterButtons();
    w.progress = f.notices().progress;
    w.percent = f.notices().percent;
    w.parameterLoading = f.notices().parameterLoading;
    w.programWriting = f.notices().programWriting;
    w.masterRunning = f.notices().masterRunning;
    w.parameterWriting = f.notices().parameterWriting;
    w.lamps = {f.lamps().left(), f.lamps().right()};
    w.lockedMenus = {m.Sprache->menuAction(),
                     m.Programm->menuAction(),
                     m.Parameter->menuAction(),
                     m.Manuell,
                     m.Achse1,
                     m.Terminal,
                     m.Beenden2,
                     m.Master->menuAction()};
    // The manual window is optional, and the hook stays empty without it. form2 is looked at once,
    // here, so it has to be set in app before the wiring runs.
    if (TForm2* form2 = app.form2)
        w.setManualWindowEnabled = [form2](bool on) { form2->setControlsEnabled(on); };
    w.cursorDisplay = f.workArea().cursorDisplay();
    return w;
}

// Index 2 selects the English text and any other index the German one. The index is read at each
// call, so callers that ask again when they show something follow a language switch.
bool english(const AppAssembly& app)
{
    return app.ctx.texts.Sprachindex() == 2;
}

/// Runs change once what the drive holds is kept in its history. When it cannot be kept the
/// user is told why and decides; without a drive the change runs at once and says so itself.
void beforeChange(AppAssembly& app, ParamsOperations& ops, ParamsWindow& window, const QString& reason,
                  std::function<void()> change)
{
    if (ops.snapshots().busy())
        return; // the window is held while a snapshot is taken: nothing changes past it
    // There is nothing to read a snapshot from when the drive is not connected or the port is
    // closed. Both are tested, and the change then runs before this function returns.
    if (!app.ctx.Verbunden || !app.ctx.Serial1.Active()) {
        change();
        return;
    }
    // The window is disabled before the snapshot is requested, so that no second change can start
    // from it meanwhile. The callback has to enable it again on success and on failure alike,
    // hence before it looks at the result.
    app.ctx.view.setWindowEnabled(false);
    // change is moved into the callback because this function may have returned by the time the
    // result arrives. app and window are captured by reference and must outlive the snapshot.
    ops.snapshots().before(reason, [&app, &window,
                                    change = std::move(change)](const SnapshotBeforeChange::Result& r) {
        app.ctx.view.setWindowEnabled(true);
        if (r.ok) {
            change();
            return;
        }
        const bool en = english(app);
        // A failed snapshot blocks nothing by itself: OK runs the change without one, and Cancel
        // drops it together with the callback.
        if (window.warnOkCancel(
                bilingual(en,
                          "Der jetzige Stand der QUEX konnte nicht gesichert werden: %1.\n\nOhne Sicherung "
                          "ändern? (OK: ändern, Abbrechen: nichts ändern)",
                          "What the drive holds now could not be kept in its history: %1.\n\nChange it "
                          "without a snapshot? (OK: change, Cancel: change nothing)")
                    .arg(r.error)))
            change();
    });
}

/// The history folder of the drive the table was read from, when it is the connected one.
QString currentHistoryDrive(AppAssembly& app, ParamsOperations& ops)
{
    // The catalogue's values describe the drive they were read from. If the table came from drive
    // 3 while drive 5 is addressed, they would lead to the wrong history, so the result is an
    // empty name.
    if (!app.ctx.Verbunden || app.catalogue.tableDrive != app.ctx.Antriebsadresse)
        return {};
    // The identity is worked out from a single made-up row carrying the table's P1119 value, so
    // the drive is not asked for this.
    return ops.snapshots()
        .identity({ParameterFileRow{
            {}, QStringLiteral("P1119"), {}, app.catalogue.valueOf(QStringLiteral("P1119"))}})
        .folderName();
}

/// What a compare shows of two parameter sets: the values that differ and that a write would
/// send (a value the drive only shows is no difference to act on).
QList<CompareRow> writableDifferences(const QList<ParameterFileRow>& from, const QList<ParameterFileRow>& to)
{
    // The direction matters: from holds the values a write would send, to the values it would
    // replace. With 5 in from and 7 in to, the row offers 5 for writing.
    QList<CompareRow> rows;
    for (const ValueDifference& d : ParameterHistory::differences(from, to)) {
        // A copy is checked, and the name left after the check is used both for the skip test and
        // in the row.
        QString name = d.name;
        Parameter_wert_check(name);
        // An empty value in from means there is nothing to send for this parameter, so it gives no
        // row even if to holds a value.
        if (d.before.isEmpty() || skippedInTableWrite(name, d.before))
            continue;
        rows << CompareRow{name, d.text, d.before, d.after, d.unit, {}};
    }
    return rows;
}

/// The write report's ways on, and comparing the table or another drive with the drive.
void wireReportAndCompare(AppAssembly& app, ParamsOperations& ops, ParamsWindow& window,
                          ParameterTable& table, ParamsFeature& feature)
{
    window.english = [&app] { return english(app); };
    WriteReportDialog* report = window.reportDialog();
    report->storeRequested = [&ops](const QList<NamedValue>& values) { ops.write().storeConfirmed(values); };
    // The rows a write held back, written on request after a warning.
    auto writeHeldBack = [&app, &ops, &window](bool (*held)(const QString&), const char* german,
                                               const char* english) {
        // The plan is rebuilt from the report at the moment of the request. A row must have been
        // skipped and also match the group asked for: with one skipped link setting and one
        // skipped output, a request for link settings writes just the first.
        QList<WritePlan::Row> rows;
        for (const ReportRow& r : window.reportDialog()->report().rows())
            if (r.outcome == ReportRow::Skipped && held(r.name))
                rows << WritePlan::Row{r.text, {r.name, r.written}, {}};
        // With no matching row neither the question nor the write happens. After OK the rows still
        // pass the snapshot step. The name is qualified because the parameter called english hides
        // the function.
        if (!rows.isEmpty() && window.warnOkCancel(bilingual(quex::english(app), german, english)))
            beforeChange(app, ops, window, QStringLiteral("held-back"),
                         [&ops, rows] { ops.write().writeRows(rows); });
    };
    report->linkSettingsRequested = [writeHeldBack] {
        writeHeldBack(
            linkSettingParameter,
            "Adresse, Baudrate oder Schnittstelle der QUEX ändern? Danach antwortet sie womöglich nicht "
            "mehr unter der jetzigen Einstellung.",
            "Change the drive's address, baud rate or interface? It may no longer answer on the current "
            "settings afterwards.");
    };
    report->positionAndOutputsRequested = [writeHeldBack] {
        writeHeldBack(
            positionOrOutputParameter,
            "Die Position der QUEX setzen und ihre Ausgänge schalten? Die Achse verliert ihren Bezug, und "
            "was an den Ausgängen hängt, schaltet.",
            "Set the drive's position and switch its outputs? The axis loses its reference, and whatever "
            "is connected to the outputs switches.");
    };
    // Cancelling the file dialog yields an empty path, which is handed back to the report as it
    // is.
    report->askSavePath = [&app] {
        return QFileDialog::getSaveFileName(&app.form1,
                                            bilingual(english(app), "Bericht speichern", "Save report"),
                                            QStringLiteral("report.txt"), QStringLiteral("Text (*.txt)"));
    };
    report->showError = [&app](const QString& text) {
        app.ctx.view.showMessage(text, LinkView::Icon::Error);
    };

    // Where the compare dialog's chosen rows go: empty for the drive addressed now.
    auto target = std::make_shared<QByteArray>();
    CompareDialog* compare = window.compareDialog();
    compare->writeRequested = [&app, &ops, &window, target](const QList<CompareRow>& rows) {
        QList<WritePlan::Row> plan;
        for (const CompareRow& r : rows)
            plan << WritePlan::Row{r.text, {r.name, r.source}, r.unit};
        // The address is copied now because target is shared and a later compare may change it
        // while the snapshot is still running. An empty address and the current drive's own
        // address both take the path with the snapshot below.
        const QByteArray address = *target;
        // The snapshot is of the drive addressed now; a write into another drive on the bus
        // keeps none (it is not the selected one).
        if (!address.isEmpty() && address != app.ctx.Antriebsadresse) {
            ops.write().writeRows(plan, address);
            return;
        }
        beforeChange(app, ops, window, QStringLiteral("compare"),
                     [&ops, plan, address] { ops.write().writeRows(plan, address); });
    };
    // Common gate for the commands that need the drive: it tells the user what is in the way and
    // returns false. The link is tested first, so a lost connection is reported even if the
    // terminal is open as well.
    auto ready = [&app] {
        const bool en = english(app);
        if (!app.ctx.Verbunden || !app.ctx.Serial1.Active()) {
            app.ctx.view.showMessage(app.ctx.text(Text::LinkLost), LinkView::Icon::Error);
            return false;
        }
        if (app.ctx.mode.terminalOpen()) {
            app.ctx.view.showMessage(
                bilingual(en, "Bitte zuerst das Terminal schließen.", "Please close the terminal first."),
                LinkView::Icon::Warning);
            return false;
        }
        return true;
    };
    // The rows are taken from the table at each call, so a compare uses what the table shows at
    // that moment, including edits made since it was read.
    auto rowsOf = [&app, &table] {
        return WritePlan::fromTable(table, app.catalogue.Zeilenanzahl, true, english(app), true).writes;
    };
    auto busy = [&app] { app.ctx.view.showMessage(batchBusyText(english(app)), LinkView::Icon::Warning); };
    MainMenu& m = app.form1.menu();
    // The helper lambdas and target are captured by copy because they are locals of this function,
    // while the action can fire long after it has returned. With table as the context object, the
    // connection ends when the table is destroyed.
    QObject::connect(m.CompareWithDrive, &QAction::triggered, &table, [=, &app, &ops, &window] {
        if (!ready())
            return;
        const bool en = english(app);
        // The caption is fixed before the compare starts. The result arrives through a callback,
        // and by then another drive could be addressed.
        const QString drive = bilingual(en, "QUEX ", "Drive ") + QString::fromLatin1(app.ctx.Antriebsadresse);
        *target = QByteArray();
        window.compareDialog()->showBusy(en);
        // A false return means the compare was not started; the callback then has nothing to
        // present and the user gets the busy message instead.
        if (!ops.compare().compareWithDrive(
                rowsOf(), {}, [&window, en, drive](const QList<CompareRow>& rows, bool complete) {
                    window.compareDialog()->present(rows, complete, bilingual(en, "Tabelle", "Table"), drive,
                                                    en);
                }))
            busy();
    });
    QObject::connect(m.CompareDrives, &QAction::triggered, &table, [=, &app, &ops, &window] {
        if (!ready())
            return;
        const bool en = english(app);
        bool ok = false;
        // The dialog accepts addresses 0 to 255 and starts at 1. Address 0 becomes the text "0",
        // which is not empty and so stays distinct from the empty target that stands for the
        // current drive.
        const int other = QInputDialog::getInt(
            &app.form1, bilingual(en, "Mit anderer QUEX vergleichen", "Compare with another drive"),
            bilingual(en, "Adresse der anderen QUEX:", "Address of the other drive:"), 1, 0, 255, 1, &ok);
        if (!ok)
            return;
        const QByteArray source = app.ctx.Antriebsadresse;
        *target = QByteArray::number(other);
        if (*target == source)
            return;
        const QString sourceCaption = bilingual(en, "QUEX ", "Drive ") + QString::fromLatin1(source);
        const QString targetCaption = bilingual(en, "QUEX ", "Drive ") + QString::fromLatin1(*target);
        window.compareDialog()->showBusy(en);
        // The source is the drive addressed now and the target the one entered. With drive 3
        // selected and 7 entered, the rows are captioned 3 against 7, and a write from the dialog
        // goes to 7 without a snapshot.
        if (!ops.compare().compareDrives(
                rowsOf(), source, *target,
                [&window, en, sourceCaption, targetCaption](const QList<CompareRow>& rows, bool complete) {
                    window.compareDialog()->present(rows, complete, sourceCaption, targetCaption, en);
                }))
            busy();
    });
    // The three captions are set whenever the texts are applied. chain() keeps what other wirings
    // have put into the same hook; a plain assignment would drop it.
    if (app.language)
        chain(app.language->hooks().textsApplied, [&app, &m] {
            const bool en = english(app);
            m.CompareWithDrive->setText(bilingual(en, "Mit QUEX &vergleichen", "&Compare with drive"));
            m.CompareDrives->setText(
                bilingual(en, "Mit anderer QUEX vergleichen…", "Compare with another drive…"));
            m.History->setText(bilingual(en, "&Verlauf…", "&History…"));
        });

    // The history: snapshots of every drive, compared with each other or the drive, restored.
    auto* history = new HistoryDialog(&app.form1);
    // The main form is the dialog's parent and deletes it, so app holds a plain pointer.
    app.historyDialog = history;
    const auto snapshotCaption = [&app](const Snapshot& s) {
        return bilingual(english(app), "Stand ", "Snapshot ")
               + s.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    history->compareRequested = [&app, compare, target, snapshotCaption](const Snapshot& older,
                                                                         const Snapshot& newer) {
        *target = QByteArray(); // a write from there goes to the drive addressed now
        // The older snapshot is the source side, so writing rows from this compare brings old
        // values back: with 10 in the older and 12 in the newer one, 10 is sent.
        compare->present(writableDifferences(older.rows, newer.rows), true, snapshotCaption(older),
                         snapshotCaption(newer), english(app));
        compare->show();
        compare->raise();
    };
    history->compareWithDriveRequested = [=, &app, &feature](const Snapshot& s) {
        if (!ready())
            return;
        const bool en = english(app);
        *target = QByteArray();
        compare->showBusy(en);
        const QString drive = bilingual(en, "QUEX ", "Drive ") + QString::fromLatin1(app.ctx.Antriebsadresse);
        // capture() delivers the drive's present values later, so the snapshot is captured by
        // copy. An error text marks the compare as incomplete, but the rows that did arrive are
        // still presented.
        if (!feature.read().capture([&app, compare, s, drive, snapshotCaption](
                                        const QList<ParameterFileRow>& rows, const QString& error) {
                compare->present(writableDifferences(s.rows, rows), error.isEmpty(), snapshotCaption(s),
                                 drive, english(app));
            }))
            busy();
    };
    history->restoreRequested = [=, &app, &ops, &window](const Snapshot& s) {
        if (!ready())
            return;
        const bool en = english(app);
        if (!window.warnOkCancel(
                bilingual(
                    en,
                    "Den Stand vom %1 (QUEX %2) in die QUEX %3 schreiben? Was sie jetzt hält, wird vorher "
                    "gesichert.",
                    "Write the snapshot of %1 (drive %2) into drive %3? What it holds now is kept in its "
                    "history first.")
                    .arg(s.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), s.identity.address,
                         QString::fromLatin1(app.ctx.Antriebsadresse))))
            return;
        history->close();
        // The snapshot is known here by reference only, and the change may run after this handler
        // has ended, so the path is copied for it.
        const QString path = s.path;
        // The present state is kept first, and only then is the old file loaded into the table and
        // written. If the file cannot be opened nothing is sent, since writeAll() would otherwise
        // send whatever the table holds.
        beforeChange(app, ops, window, QStringLiteral("restore"), [&ops, path] {
            if (ops.file().openFrom(path))
                ops.write().writeAll();
        });
    };
    QObject::connect(m.History, &QAction::triggered, &table, [&app, &ops, history] {
        // The drive's folder name and the language are worked out at each opening, so the dialog
        // follows a change of drive or language. The name is empty when the table does not belong
        // to the connected drive.
        history->present(ops.history(), currentHistoryDrive(app, ops), english(app));
        history->show();
        history->raise();
    });
}

/// The parameter file, the whole-table write, store, reset and the encoder set-up.
void wireOperations(AppAssembly& app, ParamsFeature& feature, ParamsWindow& window, ParameterTable& table)
{
    TForm1& f = app.form1;
    // app.program is looked up when the hook runs, not here, so the program feature may be wired
    // later or be absent.
    window.hideTrace = [&app] {
        if (ProgramFeature* p = app.program)
            p->view().setTraceControlsVisible(false);
    };
    TOKBottomDlg* dlg = app.noticeDialog;
    window.noticeOpen = [dlg] { return dlg && dlg->driveMessageOpen(); };

    auto& dialogs = app.own(std::make_unique<ParamsFileDialogs>(&f, app.ctx));
    // The encoder window exists when the program made it; otherwise the set-up uses its own.
    TForm4* encoderWindow = app.encoderWindow;
    // Whichever window is used must exist before the operations are built, because they take a
    // reference to it. One made here is handed to app, which keeps it beyond this function.
    if (!encoderWindow)
        encoderWindow = &app.own(std::make_unique<TForm4>());
    encoderWindow->setClock(app.clock);
    auto& ops = app.own(
        std::make_unique<ParamsOperations>(app.ctx, app.link.dispatcher(), app.catalogue, table, feature,
                                           ParamsOperations::Views{window, dialogs, window, *encoderWindow}));
    app.paramsOps = &ops;
    // The end of a write stops the blink timer and the write time-out whether or not the drive
    // acknowledged it. Programm_schreiben is cleared only on an acknowledgement, so after a failed
    // write it keeps its value.
    ops.write().setWriteEnded([&app, &feature](bool acknowledged) {
        feature.read().stopBlinkTimer();
        if (ProgramFeature* p = app.program) {
            p->transfer().stopWriteTimeout();
            if (acknowledged)
                p->session().Programm_schreiben = false;
        }
    });
    EncoderSetup& encoder = ops.encoder();
    encoderWindow->onClosed = [&encoder] { encoder.windowClosed(); };
    encoder.setWarning([&dialogs](const QString& text) { dialogs.showWarning(text); });
    TForm2* form2 = app.form2;
    // The position is read from the manual window's label at each call, as displayed text. Without
    // that window the text is empty.
    encoder.setPositionText([form2] { return form2 ? form2->positionValue()->text() : QString(); });
    chain(f.hooks().resetFeatureData, [&encoder] { encoder.init_daten(); });

    MainMenu& m = f.menu();
    // Saving and opening a file run directly. Reset, encoder set-up, transfer and store below go
    // through beforeChange(), each with its own reason string for the snapshot.
    QObject::connect(m.ParameterSpeichern, &QAction::triggered, &table, [&ops] { ops.file().save(); });
    QObject::connect(m.ParameterFileOeffnen, &QAction::triggered, &table, [&ops] { ops.file().open(); });
    QObject::connect(m.ResetParameter, &QAction::triggered, &table, [&app, &ops, &window] {
        beforeChange(app, ops, window, QStringLiteral("reset"), [&ops] { ops.write().reset(); });
    });
    QObject::connect(m.EncoderAutoSetup, &QAction::triggered, &table, [&encoder, &app, &ops, &window] {
        beforeChange(app, ops, window, QStringLiteral("encoder"), [&encoder, &app] {
            // The status poll is wired after this feature; its encoder hooks are filled here, at
            // the first start, when it surely exists.
            if (ManualFeature* manual = app.manual) {
                // The hooks are assigned again at each start, which simply replaces them with
                // equal ones. They are in place before encoder.start(), so the poll can see the
                // set-up from its beginning.
                StatusPollHooks& poll = manual->poll().hooks();
                poll.encoderRunning = [&encoder] { return encoder.Encoder_Setup; };
                poll.encoderTold = [&encoder] { return encoder.Encoder_gestartet; };
                poll.tellEncoder = [&encoder] { encoder.EncoderAutoset_Strings(); };
            }
            encoder.start();
        });
    });
    QObject::connect(window.transferButton(), &QPushButton::clicked, &table, [&app, &ops, &window] {
        beforeChange(app, ops, window, QStringLiteral("write"), [&ops] { ops.write().writeAll(); });
    });
    QObject::connect(window.storeButton(), &QPushButton::clicked, &table, [&app, &ops, &window] {
        beforeChange(app, ops, window, QStringLiteral("store"), [&ops] { ops.write().store(); });
    });
    // Changes made in the editor take the same way as the buttons, with the reason supplied by the
    // editor. The editor must therefore expect its change to run later, or not at all if the user
    // cancels.
    feature.editor().setBeforeChange(
        [&app, &ops, &window](const QString& reason, std::function<void()> change) {
            beforeChange(app, ops, window, reason, std::move(change));
        });
    wireReportAndCompare(app, ops, window, table, feature);
}

} // namespace

void wireParams(AppAssembly& app)
{
    TForm1& f = app.form1;
    // The work area is the table's parent and deletes it. The table starts hidden, and app.grid
    // makes it available to other features, among them the manual window's host.
    auto* table = new ParameterTable(&f.workArea());
    f.workArea().layout()->addWidget(table);
    table->hide();
    app.grid = table;
    if (app.language)
        app.language->setGrid(table);

    auto& window = app.own(std::make_unique<ParamsWindow>(windowWidgets(app, table)));
    // The feature keeps working with the table and the window made above, so both have to come
    // first. The title label's parent widget is passed along as well.
    auto& feature = app.own(std::make_unique<ParamsFeature>(
        app.ctx, app.link.dispatcher(), app.catalogue, *table, window, window.titleLabel()->parentWidget()));
    app.params = &feature;
    app.paramsWindow = &window;
    window.mainHelpContextSet = [&f](int context) { f.setHelpContext(context); };
    // These three hooks are assigned, not chained, so whatever they held before is replaced. The
    // bindings let the language switch set the button texts; the close button gets its hint from
    // the Help text.
    if (app.language) {
        app.language->hooks().showBasicTable = [&feature] { feature.views().Grundparameter_Anzeigen(); };
        app.language->hooks().showCurrentParameterView = [&feature] { feature.views().showCurrentView(); };
        app.language->hooks().parameterTextsRelabelled = [&feature] { feature.views().markTextsStale(); };
        app.language->bind(Text::Close, window.closeButton(), LanguageSwitch::Property::Caption);
        app.language->bind(Text::Help, window.closeButton(), LanguageSwitch::Property::Hint);
        app.language->bind(Text::StoreParametersInDrive, window.storeButton(),
                           LanguageSwitch::Property::Caption);
        app.language->bind(Text::TransferParametersToDrive, window.transferButton(),
                           LanguageSwitch::Property::Caption);
    }

    // Start-up without a drive: the first parameter time-out goes on with the window's creation.
    // Whatever the program editor holds by then (a program typed meanwhile) stays.
    feature.read().setFirstTimeout([&f] { f.FormCreate(/*keepProgramText=*/true); });

    MainMenu& m = f.menu();
    QObject::connect(m.GrundparameterAnzeigen, &QAction::triggered, table,
                     [&feature] { feature.views().showBasicFromMenu(); });
    QObject::connect(m.AlleParameterAnzeigen, &QAction::triggered, table,
                     [&feature] { feature.views().showAllFromMenu(); });
    QObject::connect(m.NeuAusQuexLesen, &QAction::triggered, table, [&feature] { feature.read().readAll(); });

    window.hideProgramEditor = [&app] {
        if (ProgramFeature* p = app.program)
            p->hideEditorView();
    };
    // Without a program feature the answer is false. It is looked up at each call, so the order in
    // which the two features are wired does not matter.
    window.programEditorShown = [&app] {
        ProgramFeature* p = app.program;
        return p && p->editorShown();
    };
    // The operations need the finished window, feature and table, so they come after them. The
    // call also connects the transfer and store buttons and the compare and history commands.
    wireOperations(app, feature, window, *table);

    ViewButtons& b = f.viewButtons();
    QObject::connect(b.parameterEditor(), &QToolButton::clicked, table,
                     [&feature] { feature.views().parameterEditorButton(); });
    QObject::connect(b.readAgain(), &QToolButton::clicked, table, [&feature, &window, &b] {
        if (window.programEditorVisible())
            return; // the program feature reads the program instead
        // The focus goes to the parameter editor button only while that button is visible; the
        // parameters are read again in either case.
        if (b.parameterEditor()->isVisible())
            b.parameterEditor()->setFocus();
        feature.read().readAll();
    });
}

} // namespace quex
