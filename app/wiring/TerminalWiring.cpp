// The application shell's smaller features: the terminal and the manual interface
// configuration, master mode, the firmware version display, help, about, the "&Manuell" item
// and the main window's two small click handlers.

#include "app/AboutSplash.h"
#include "app/AppAssembly.h"

#include "app/wiring/HookChain.h"
#include "app/HelpViewer.h"
#include "app/LanguageSwitch.h"
#include "app/LinkStatusPanel.h"
#include "app/MainMenu.h"
#include "app/MainWindowLinkView.h"
#include "app/ManualConfiguration.h"
#include "app/MasterMode.h"
#include "app/RightColumn.h"
#include "app/SerialSeams.h"
#include "app/StopKeys.h"
#include "app/TForm1.h"
#include "app/Terminal.h"
#include "app/TerminalPanel.h"
#include "app/VersionDisplay.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"
#include "app/WindowClicks.h"
#include "app/WorkArea.h"
#include "app/AddressSelector.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/DriveLink.h"
#include "manual/ManualFeature.h"
#include "manual/TForm2.h"
#include "params/EditorPanel.h"
#include "params/ParamsFeature.h"
#include "params/ParamsWindow.h"
#include "program/ProgramFeature.h"
#include "serial/TCOMManager.h"
#include "serial/ui/TSerStdDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace quex {

namespace {

/// What the about picture hides of the open view, and shows again when the picture goes.
class OpenViewCover
{
public:
    explicit OpenViewCover(AppAssembly& app) : app_(app) {}

    void hide()
    {
        // A second "?" while the picture still covers: what was hidden is already remembered,
        // and the view is hidden now, so looking again would remember nothing.
        if (covering_)
            return;
        covering_ = true;
        shown_.clear();
        editorWasShown_ = false;
        if (ProgramFeature* p = app_.program; p && p->editorShown()) {
            ProgramEditorView& v = p->view();
            // showEditorView() brings back the editor with its buttons; these only if they were.
            remember({v.traceModeButton(), v.stepButton(), v.currentCommand(), v.currentCommandCaption(),
                      v.sourceCaption()});
            p->hideEditorView();
            v.setCovered(true);
            editorWasShown_ = true;
        } else if (ParamsWindow* w = app_.paramsWindow; w && tableShown()) {
            remember({app_.grid ? parameterTable() : nullptr, w->titleLabel(), w->closeButton(),
                      w->storeButton()});
            for (const QPointer<QWidget>& widget : shown_)
                widget->hide();
        }
    }

    void reveal()
    {
        if (editorWasShown_)
            if (ProgramFeature* p = app_.program) {
                p->view().setCovered(false); // shows and focuses what was asked for meanwhile
                p->view().showEditorView();
            }
        for (const QPointer<QWidget>& widget : shown_)
            if (widget)
                widget->show();
        shown_.clear();
        editorWasShown_ = false;
        covering_ = false;
    }

private:
    QWidget* parameterTable() const { return app_.paramsWindow ? app_.paramsWindow->table() : nullptr; }
    bool tableShown() const
    {
        QWidget* table = parameterTable();
        return table && table->isVisibleTo(table->parentWidget());
    }
    void remember(std::initializer_list<QWidget*> widgets)
    {
        for (QWidget* w : widgets)
            if (w && w->isVisibleTo(w->parentWidget()))
                shown_ << w;
    }

    AppAssembly& app_;
    QList<QPointer<QWidget>> shown_;
    bool editorWasShown_ = false;
    bool covering_ = false;
};

/// The help topic for F1: the focused control's own context (the parameter editors set one),
/// the parameter table's while it has the focus, else the main window's.
int helpContextForF1(AppAssembly& app)
{
    QWidget* table = app.paramsWindow ? app.paramsWindow->table() : nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (const int own = EditorPanel::helpContext(w); own > 0)
            return own;
        if (w == table && app.paramsWindow && app.paramsWindow->tableHelpContext() > 0)
            return app.paramsWindow->tableHelpContext();
    }
    return app.form1.helpContext();
}

void wireLinkView(AppAssembly& app, TerminalPanel& panel, VersionDisplay& version, PortChoice& choice)
{
    if (!app.view)
        return;
    MainWindowLinkView::FeatureHooks& h = app.view->featureHooks();
    h.hideTerminal = [&panel] { panel.setShown(false); };
    h.setVersionText = [&version](const QString& text) { version.setVersionText(text); };
    h.endPortList = [&choice] { choice.end(); };
}

MasterMode& wireMasterMode(AppAssembly& app, Terminal& terminal, TerminalPanel& panel)
{
    TForm1& form = app.form1;
    const MainMenu& m = form.menu();
    MasterMode::Controls c;
    c.on = m.MasterOn;
    c.off = m.MasterOff;
    c.notice = form.notices().masterRunning;
    for (QAction* a :
         {m.Achse1, m.Manuell, m.QuexOeffnen, m.NeuAusQuexLesen, m.AutomatischSuchen, m.ManuellKonfigurieren})
        c.actions << a;
    c.menus << m.Sprache;
    c.widgets << QPointer<QWidget>(panel.pollButton()) << QPointer<QWidget>(form.viewButtons().readAgain());
    QWidget* manualWindow = static_cast<QWidget*>(app.form2);
    c.hideManualWindow = [manualWindow] {
        if (manualWindow && manualWindow->isVisible())
            manualWindow->hide();
    };
    c.rs232Stopped = [&terminal] { return terminal.RS232_gestoppt(); };
    c.setFeatureControlsEnabled = [&app](bool enabled) {
        QList<QWidget*> controls;
        if (ProgramFeature* p = app.program) {
            const ProgramEditorView& v = p->view();
            controls << v.writeButton() << v.startButton() << v.runLineButton() << v.stopButton();
        }
        if (app.paramsWindow)
            controls << app.paramsWindow->storeButton() << app.paramsWindow->transferButton();
        if (app.params)
            controls << app.params->panel().okButton();
        for (QWidget* w : controls)
            w->setEnabled(enabled);
    };
    return *new MasterMode(app.ctx, app.link.dispatcher(), std::move(c), &form);
}

void wireHelp(AppAssembly& app, HelpViewer& help)
{
    TForm1& form = app.form1;
    auto helpFile = [&form] {
        // The window's help file follows the language; without one the application's own.
        return form.helpFile().isEmpty() ? qApp->property("helpFile").toString() : form.helpFile();
    };
    auto german = [&app] { return app.texts.Sprachindex() == 1; };
    // The settings file's key a refusal names, when the name came from there.
    auto setting = [&form, german](const QString& name) {
        const QuexSettings& s = form.settings();
        if (german())
            return !s.helpFileGerman.isEmpty() && name == s.helpFileGerman ? QStringLiteral("QUEX_HILFE")
                                                                           : QString();
        return !s.helpFileEnglish.isEmpty() && name == s.helpFileEnglish ? QStringLiteral("QUEX_HELP")
                                                                         : QString();
    };
    QObject::connect(form.menu().Hilfedatei, &QAction::triggered, &form, [&help, helpFile, german, setting] {
        const QString name = helpFile();
        help.openContents(name, german(), setting(name));
    });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &form);
    f1->setContext(Qt::ApplicationShortcut);
    QObject::connect(f1, &QShortcut::activated, &form, [&app, &help, helpFile, german, setting] {
        const QString name = helpFile();
        help.openTopic(name, helpContextForF1(app), german(), setting(name));
    });
}

} // namespace

void wireTerminal(AppAssembly& app)
{
    TForm1& form = app.form1;
    LinkContext& ctx = app.ctx;
    const MainMenu& m = form.menu();
    QWidget* client = form.centralWidget();

    // The widgets belong to the window; the logic objects are their children.
    auto* panel = new TerminalPanel(form.rightColumn().terminal());
    auto* terminal = new Terminal(ctx, app.link.dispatcher(), *panel);
    QObject::connect(m.Terminal, &QAction::triggered, terminal, &Terminal::open);
    // A connect begins with the terminal out of sight (its mode is left as it is).
    QObject::connect(&ctx.events, &LinkEvents::connecting, panel, [panel] { panel->setShown(false); });
    if (app.language)
        app.language->bind(Text::CloseTerminal, panel->closeButton(), LanguageSwitch::Property::Caption);

    VersionDisplay::Controls vc;
    vc.baudLabel = form.linkStatus().baudLabel();
    vc.addressLabel = form.linkStatus().addressLabel();
    vc.addressBox = form.addresses().box();
    vc.addressPrompt = form.addresses().prompt();
    vc.pollHeldByTerminal = [terminal] { return terminal->Terminaleingabe() || terminal->RS232_gestoppt(); };
    auto* version = new VersionDisplay(client, ctx, std::move(vc));
    QObject::connect(m.FirmwareVersion, &QAction::triggered, version, &VersionDisplay::show);

    // The manual configuration of the interface, up to the link's end of it.
    auto* choice = new PortChoice(client);
    auto& ports = app.own(std::make_unique<PortInventoryFor<TCOMManager>>(COMManager()));
    ManualConfiguration::Hooks mh;
    mh.closeOpenView = [&app] {
        if (ProgramFeature* p = app.program)
            p->editorOps().SchliessenClick();
    };
    mh.portChosen = [&app](const QString& entry) { app.link.connection().endManualConfiguration(entry); };
    auto* manualConfig = new ManualConfiguration(ctx, ports, *terminal, *choice, std::move(mh));
    QObject::connect(m.ManuellKonfigurieren, &QAction::triggered, manualConfig, &ManualConfiguration::start);

    auto& dialog = app.own(std::make_unique<TSerStdDlg>());
    dialog.setSerial(&app.Serial1);
    QObject::connect(&ctx.events, &LinkEvents::serialSettingsRequested, &dialog,
                     [&dialog] { dialog.Execute(); });

    wireLinkView(app, *panel, *version, *choice);
    MasterMode& master = wireMasterMode(app, *terminal, *panel);

    auto& help = app.own(std::make_unique<HelpViewer>(
        HelpViewer::defaultSearchDirs(), HelpViewer::Opener{}, [&form](const QString& text) {
            // The file name comes from the settings file: shown as it is, never as markup.
            QMessageBox box(QMessageBox::Warning, form.windowTitle(), text, QMessageBox::Ok, &form);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        }));
    wireHelp(app, help);

    auto& cover = app.own(std::make_unique<OpenViewCover>(app));
    auto* about = new AboutSplash(form, *terminal, AboutSplash::Hooks{[&cover] { cover.hide(); }});
    QObject::connect(m.Fragezeichen, &QAction::triggered, about, &AboutSplash::show);

    auto* clicks = new WindowClicks(
        client, form.rightColumn().parameterEditors(), [&form](int context) { form.setHelpContext(context); },
        app.form2);
    QObject::connect(m.Manuell, &QAction::triggered, clicks, &WindowClicks::showManualWindow);

    StartupHooks& sh = form.hooks();
    chain(sh.resetFeatureData, [terminal, &master] {
        terminal->resetWorkingData();
        master.resetWorkingData();
    });
    chain(sh.revealOpenView, [&cover, terminal] {
        cover.reveal();
        terminal->revealAfterPicture();
    });

    // F12 anywhere and Esc in the program editor stop the axis, even in a disabled window.
    auto* stopKeys = new StopKeys(
        [&ctx] { ctx.stopMotion(); },
        [&app](const QObject* target) { return app.program && target == app.program->view().editor(); },
        &form);
    qApp->installEventFilter(stopKeys);

    // The status poll holds while the terminal takes input or the user stopped the line.
    if (ManualFeature* manual = app.manual) {
        StatusPollHooks& poll = manual->poll().hooks();
        poll.terminalInput = [terminal] { return terminal->Terminaleingabe(); };
        poll.rs232Stopped = [terminal] { return terminal->RS232_gestoppt(); };
        poll.clearTerminalOutput = [panel] { panel->clearOutput(); };
    }
}

} // namespace quex
