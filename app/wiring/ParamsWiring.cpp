#include "app/AppAssembly.h"

#include "app/EditorLamps.h"
#include "app/LanguageSwitch.h"
#include "app/MainMenu.h"
#include "app/RightColumn.h"
#include "app/TForm1.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"
#include "app/WorkArea.h"
#include "link/DriveLink.h"
#include "manual/ManualFeature.h"
#include "manual/TForm2.h"
#include "params/ParCatalogue.h"
#include "params/ParameterTable.h"
#include "params/ParamsFeature.h"
#include "params/ParamsFileDialogs.h"
#include "params/ParamsOperations.h"
#include "params/ParamsWindow.h"
#include "params/TForm4.h"
#include "program/ProgramFeature.h"
#include "program/TOKBottomDlg.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace quex {

namespace {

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
    w.lockedMenus = {m.Sprache->menuAction(), m.Programm->menuAction(), m.Parameter->menuAction(),
                     m.Manuell, m.Achse1, m.Terminal, m.Beenden2, m.Master->menuAction()};
    if (TForm2* form2 = app.form2)
        w.setManualWindowEnabled = [form2](bool on) { form2->setControlsEnabled(on); };
    w.cursorDisplay = f.workArea().cursorDisplay();
    return w;
}

void chain(std::function<void()>& hook, std::function<void()> more)
{
    hook = [before = std::move(hook), more = std::move(more)] {
        if (before)
            before();
        more();
    };
}

/// The parameter file, the whole-table write, store, reset and the encoder set-up.
void wireOperations(AppAssembly& app, ParamsFeature& feature, ParamsWindow& window, ParameterTable& table)
{
    TForm1& f = app.form1;
    window.hideTrace = [&app] {
        if (ProgramFeature* p = app.program)
            p->view().setTraceControlsVisible(false);
    };
    TOKBottomDlg* dlg = app.okBottomDlg;
    window.noticeOpen = [dlg] { return dlg && dlg->isVisible() && dlg->Meldungsmodus(); };

    auto& dialogs = app.own(std::make_unique<ParamsFileDialogs>(&f, app.ctx));
    // The encoder window exists when the program made it; otherwise the set-up uses its own.
    TForm4* form4 = app.form4;
    if (!form4)
        form4 = &app.own(std::make_unique<TForm4>());
    form4->setClock(app.clock);
    auto& ops = app.own(std::make_unique<ParamsOperations>(
        app.ctx, app.link.dispatcher(), app.catalogue, table, feature,
        ParamsOperations::Views{window, dialogs, window, *form4}));
    ops.write().setWriteEnded([&app, &feature](bool acknowledged) {
        feature.read().stopBlinkTimer();
        if (ProgramFeature* p = app.program) {
            p->transfer().stopWriteTimeout();
            if (acknowledged)
                p->session().Programm_schreiben = false;
        }
    });
    EncoderSetup& encoder = ops.encoder();
    form4->onClosed = [&encoder] { encoder.windowClosed(); };
    encoder.setWarning([&dialogs](const QString& text) { dialogs.showWarning(text); });
    TForm2* form2 = app.form2;
    encoder.setPositionText([form2] { return form2 ? form2->positionValue()->text() : QString(); });
    chain(f.hooks().resetFeatureData, [&encoder] { encoder.init_daten(); });


    MainMenu& m = f.menu();
    QObject::connect(m.ParameterSpeichern, &QAction::triggered, &table, [&ops] { ops.file().save(); });
    QObject::connect(m.ParameterFileOeffnen, &QAction::triggered, &table, [&ops] { ops.file().open(); });
    QObject::connect(m.ResetParameter, &QAction::triggered, &table, [&ops] { ops.write().reset(); });
    QObject::connect(m.EncoderAutoSetup, &QAction::triggered, &table, [&encoder, &app] {
        // The status poll is wired after this feature; its encoder hooks are filled here, at
        // the first start, when it surely exists.
        if (ManualFeature* manual = app.manual) {
            StatusPollHooks& poll = manual->poll().hooks();
            poll.encoderRunning = [&encoder] { return encoder.Encoder_Setup; };
            poll.encoderTold = [&encoder] { return encoder.Encoder_gestartet; };
            poll.tellEncoder = [&encoder] { encoder.EncoderAutoset_Strings(); };
        }
        encoder.start();
    });
    QObject::connect(window.transferButton(), &QPushButton::clicked, &table, [&ops] { ops.write().writeAll(); });
    QObject::connect(window.storeButton(), &QPushButton::clicked, &table, [&ops] { ops.write().store(); });
}

} // namespace

void wireParams(AppAssembly& app)
{
    TForm1& f = app.form1;
    auto* table = new ParameterTable(&f.workArea());
    f.workArea().layout()->addWidget(table);
    table->hide();
    app.grid = table;
    if (app.language)
        app.language->setGrid(table);

    auto& window = app.own(std::make_unique<ParamsWindow>(windowWidgets(app, table)));
    auto& feature = app.own(std::make_unique<ParamsFeature>(app.ctx, app.link.dispatcher(), app.catalogue,
                                                            *table, window, window.titleLabel()->parentWidget()));
    app.params = &feature;
    app.paramsWindow = &window;
    window.mainHelpContextSet = [&f](int context) { f.setHelpContext(context); };
    if (app.language) {
        app.language->hooks().showBasicTable = [&feature] { feature.views().Grundparameter_Anzeigen(); };
        app.language->hooks().showCurrentParameterView = [&feature] { feature.views().showCurrentView(); };
        app.language->bind(21, window.closeButton(), LanguageSwitch::Property::Caption);
        app.language->bind(76, window.closeButton(), LanguageSwitch::Property::Hint);
        app.language->bind(28, window.storeButton(), LanguageSwitch::Property::Caption);
        app.language->bind(70, window.transferButton(), LanguageSwitch::Property::Caption);
    }

    // Start-up without a drive: the first parameter time-out goes on with the window's creation.
    feature.read().setFirstTimeout([&f] { f.FormCreate(); });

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
    window.programEditorShown = [&app] {
        ProgramFeature* p = app.program;
        return p && p->editorShown();
    };
    wireOperations(app, feature, window, *table);

    ViewButtons& b = f.viewButtons();
    QObject::connect(b.parameterEditor(), &QToolButton::clicked, table,
                     [&feature] { feature.views().parameterEditorButton(); });
    QObject::connect(b.readAgain(), &QToolButton::clicked, table, [&feature, &window, &b] {
        if (window.programEditorVisible())
            return; // the program feature reads the program instead
        if (b.parameterEditor()->isVisible())
            b.parameterEditor()->setFocus();
        feature.read().readAll();
    });
}

} // namespace quex
