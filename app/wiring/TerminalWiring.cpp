// The application shell's smaller features: the terminal and the manual interface
// configuration, master mode, the firmware version display, help, about, the "&Manuell" item
// and the main window's two small click handlers.

#include "app/AboutSplash.h"
#include "app/AppAssembly.h"
#include "app/HelpViewer.h"
#include "app/LanguageSwitch.h"
#include "app/LinkStatusPanel.h"
#include "app/MainMenu.h"
#include "app/MainWindowLinkView.h"
#include "app/ManualConfiguration.h"
#include "app/MasterMode.h"
#include "app/RightColumn.h"
#include "app/SerialSeams.h"
#include "app/TForm1.h"
#include "app/Terminal.h"
#include "app/TerminalPanel.h"
#include "app/VersionDisplay.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"
#include "app/WindowClicks.h"
#include "app/AddressSelector.h"
#include "base/Textliste.h"
#include "link/DriveLink.h"
#include "manual/TForm2.h"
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

/// Runs first, then next (keeps what another wiring put into a hook).
void chain(std::function<void()>& hook, std::function<void()> next)
{
    hook = [first = hook, next = std::move(next)] {
        if (first)
            first();
        next();
    };
}

void wireLinkView(AppAssembly& app, TerminalPanel& panel, VersionDisplay& version, PortChoice& choice)
{
    if (!app.view)
        return;
    MainWindowLinkView::FeatureHooks& h = app.view->featureHooks();
    h.terminalMemoLength = [&panel] { return panel.outputLength(); };
    h.terminalMemoVisible = [&panel] { return panel.outputVisible(); };
    h.clearTerminalMemo = [&panel] { panel.clearOutput(); };
    h.appendTerminalMemo = [&panel](const QByteArray& bytes) { panel.appendOutput(bytes); };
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
    for (QAction* a : {m.Achse1, m.Manuell, m.QuexOeffnen, m.NeuAusQuexLesen, m.AutomatischSuchen,
                       m.ManuellKonfigurieren})
        c.actions << a;
    c.menus << m.Sprache;
    c.widgets << QPointer<QWidget>(panel.pollButton()) << QPointer<QWidget>(form.viewButtons().readAgain());
    QWidget* manualWindow = static_cast<QWidget*>(app.form2);
    c.hideManualWindow = [manualWindow] {
        if (manualWindow && manualWindow->isVisible())
            manualWindow->hide();
    };
    c.rs232Stopped = [&terminal] { return terminal.RS232_gestoppt(); };
    return *new MasterMode(app.ctx, std::move(c), &form);
}

void wireHelp(AppAssembly& app, HelpViewer& help)
{
    TForm1& form = app.form1;
    auto helpFile = [&form] {
        // The window's help file follows the language; without one the application's own.
        return form.helpFile().isEmpty() ? qApp->property("helpFile").toString() : form.helpFile();
    };
    auto german = [&app] { return app.texts.Sprachindex() == 1; };
    QObject::connect(form.menu().Hilfedatei, &QAction::triggered, &form,
                     [&help, helpFile, german] { help.openContents(helpFile(), german()); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &form);
    f1->setContext(Qt::ApplicationShortcut);
    QObject::connect(f1, &QShortcut::activated, &form, [&help, &form, helpFile, german] {
        const int context = help.helpContext() > 0 ? help.helpContext() : form.helpContext();
        help.openTopic(helpFile(), context, german());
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
    auto* terminal = new Terminal(ctx, *panel);
    QObject::connect(m.Terminal, &QAction::triggered, terminal, &Terminal::open);
    if (app.language)
        app.language->bind(27, panel->closeButton(), LanguageSwitch::Property::Caption);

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
    mh.portChosen = [&app](const QString& entry) { app.link.connection().endManualConfiguration(entry); };
    auto* manualConfig = new ManualConfiguration(ctx, ports, *terminal, *choice, std::move(mh));
    QObject::connect(m.ManuellKonfigurieren, &QAction::triggered, manualConfig, &ManualConfiguration::start);

    auto& dialog = app.own(std::make_unique<TSerStdDlg>());
    dialog.setSerial(&app.Serial1);
    ctx.hooks.runSerialSettingsDialog = [&dialog] { dialog.Execute(); };

    wireLinkView(app, *panel, *version, *choice);
    MasterMode& master = wireMasterMode(app, *terminal, *panel);

    auto& help = app.own(std::make_unique<HelpViewer>(
        HelpViewer::defaultSearchDirs(), HelpViewer::Opener{},
        [&form](const QString& text) { QMessageBox::warning(&form, form.windowTitle(), text); }));
    wireHelp(app, help);

    auto* about = new AboutSplash(form, *terminal, AboutSplash::Hooks{});
    QObject::connect(m.Fragezeichen, &QAction::triggered, about, &AboutSplash::show);

    QWidget* manualWindow = static_cast<QWidget*>(app.form2);
    auto* clicks = new WindowClicks(client, form.rightColumn().parameterEditors(), help, manualWindow);
    QObject::connect(m.Manuell, &QAction::triggered, clicks, &WindowClicks::showManualWindow);

    StartupHooks& sh = form.hooks();
    chain(sh.resetFeatureData, [terminal, &master] {
        terminal->resetWorkingData();
        master.resetWorkingData();
    });
    chain(sh.revealOpenView, [terminal] { terminal->revealAfterPicture(); });
}

} // namespace quex
