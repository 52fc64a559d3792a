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
#include "manual/TForm2.h"
#include "params/ParCatalogue.h"
#include "params/ParameterTable.h"
#include "params/ParamsFeature.h"
#include "params/ParamsWindow.h"
#include "program/TOKBottomDlg.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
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
    w.lamps = {f.lamps().left(), f.lamps().right()};
    w.lockedMenus = {m.Sprache->menuAction(), m.Programm->menuAction(), m.Parameter->menuAction(),
                     m.Manuell, m.Achse1, m.Terminal, m.Beenden2, m.Master->menuAction()};
    w.manualWindow = app.form2;
    w.cursorDisplay = f.workArea().cursorDisplay();
    return w;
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
    if (app.language) {
        app.language->hooks().showBasicTable = [&feature] { feature.views().Grundparameter_Anzeigen(); };
        app.language->hooks().showCurrentParameterView = [&feature] { feature.views().showCurrentView(); };
    }

    // A refused single write is put back when the user confirms the drive's notice.
    if (app.okBottomDlg) {
        app.okBottomDlg->onValueRefused = [&feature] { feature.editor().valueRefused(); };
        app.okBottomDlg->onConfirmed = [&feature] { feature.editor().noticeConfirmed(); };
    }

    MainMenu& m = f.menu();
    QObject::connect(m.GrundparameterAnzeigen, &QAction::triggered, table,
                     [&feature] { feature.views().showBasicFromMenu(); });
    QObject::connect(m.AlleParameterAnzeigen, &QAction::triggered, table,
                     [&feature] { feature.views().showAllFromMenu(); });
    QObject::connect(m.NeuAusQuexLesen, &QAction::triggered, table, [&feature] { feature.read().readAll(); });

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
