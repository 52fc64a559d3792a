#include "app/Program.h"

#include "app/AddressSelector.h"
#include "app/LanguageSwitch.h"
#include "app/LinkControls.h"
#include "app/MainMenu.h"
#include "app/MainWindowLinkView.h"
#include "app/SearchResultDialog.h"
#include "app/TrafficMonitor.h"
#include "base/TextId.h"
#include "link/TrafficLogWriter.h"
#include "app/TForm1.h"
#include "base/AppVersion.h"
#include "base/Bilingual.h"
#include "base/Clock.h"
#include "app/wiring/HookChain.h"
#include "base/Textliste.h"
#include "base/UserFiles.h"
#include "link/DriveLink.h"
#include "link/TSerialLinkPort.h"
#include "manual/TForm2.h"
#include "params/ParCatalogue.h"
#include "params/ParamsFeature.h"
#include "params/ParameterGrid.h"
#include "params/EncoderResultWindow.h"
#include "program/TOKBottomDlg.h"
#include "serial/TCOMManager.h"
#include "serial/TSerPort.h"
#include "serial/TSerial.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QSignalBlocker>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace quex {

void Program::configureSerial1(TSerial& s)
{
    s.setObjectName(QStringLiteral("Serial1"));
    s.setCOMPort(1); // refused while the inventory has no COM1
    s.setThreadPriority(TThreadPriority::tpTimeCritical);
    s.setBaudrate(9600);
    configureDriveLine(s);
}

void Program::configureSerPort1(TSerPort& p)
{
    // Opened and closed with Serial1 on the same number; as both open the port exclusively it
    // stays closed while Serial1 holds the port, and nothing reads or sets its lines.
    p.setObjectName(QStringLiteral("SerPort1"));
    p.setCOMPort(1);
    p.setThreadPriority(TThreadPriority::tpTimeCritical);
    p.setOut_DTR(false);
    p.setOut_RTS(false);
    p.setOut_TxD(true);
    p.setPollingMode(false);
}

Program::Program(Clock& clock, const Options& options)
    : clock_(clock),
      texts_(std::make_unique<Textliste>()),
      ports_(std::make_unique<PortInventoryFor<TCOMManager>>(COMManager())),
      serial1_(std::make_unique<TSerial>()),
      dataDirs_(options.dataDirs),
      runLanguage_(options.language == 1 || options.language == 2 ? options.language : 0)
{
    configureSerial1(*serial1_);
    serPort1_ = std::make_unique<TSerPort>();
    configureSerPort1(*serPort1_);
    // OnRxChar of Serial1 goes to the receive dispatcher through the link's port.
    linkPort_ = std::make_unique<TSerialLinkPort>(*serial1_, serPort1_.get());
    catalogue_ = std::make_unique<ParCatalogue>();
    memoryGrid_ = std::make_unique<ParameterGrid>();
    iniSerial_ = std::make_unique<IniSerialLineFor<TSerial>>(*serial1_);
    form1_ = std::make_unique<TForm1>(
        TForm1::Services{clock_, *texts_, iniSerial_.get(), ports_.get(), options.splashPath});
    form1_->setUserFileRule(options.userFile);
    if (!dataDirs_.isEmpty()) {
        form1_->setTextsFile(findDataFile(QStringLiteral("QUEX-Texte.ini"), dataDirs_));
        // The working directory's QUEX.ini is the user's own; the others are defaults.
        const QString defaults = findDataDir(QuexIni::kFileName, dataDirs_.mid(1));
        if (!defaults.isEmpty())
            form1_->setDefaultSettingsFile(QDir(defaults).filePath(QuexIni::kFileName));
    }
    form1_->setIniOverrides(options.overrides);
    // The link draws on the main window, so it comes after it.
    view_ = std::make_unique<MainWindowLinkView>(*form1_);
    // The link works on the settings the main window reads from QUEX.ini: one object.
    link_ = std::make_unique<DriveLink>(clock_, *texts_, *linkPort_, *view_, form1_->settings());
    form2_ = std::make_unique<TForm2>();
    noticeDialog_ = std::make_unique<TOKBottomDlg>(form1_.get());
    encoderWindow_ = std::make_unique<TForm4>();
    language_ = std::make_unique<LanguageSwitch>(*texts_, *form1_, *catalogue_, link_->context());
    language_->setGrid(memoryGrid_.get());

    assembly_ = std::make_unique<AppAssembly>(clock_, *texts_, *catalogue_, *serial1_, *link_,
                                              link_->context(), *form1_);
    assembly_->form2 = form2_.get();
    assembly_->noticeDialog = noticeDialog_.get();
    assembly_->encoderWindow = encoderWindow_.get();
    assembly_->makeLivePlot = options.makeLivePlot;
    assembly_->grid = memoryGrid_.get();
    assembly_->language = language_.get();
    assembly_->view = view_.get();

    // The shell's own duties first; a feature's wiring may take a hook over.
    fillStartupHooks();
    connectLinkEvents();
    connectMenus();
    connectAddressChoice();
    connectSearchResult();
    connectTrafficMonitor(options.trafficLog);
    showApplicationVersion();

    wireParams(*assembly_);
    wireManual(*assembly_);
    wireProgram(*assembly_);
    wireTerminal(*assembly_);
    // The window was held from its creation; what the wiring made meanwhile is held with it.
    if (!form1_->interactionEnabled())
        form1_->setInteractionEnabled(false);
}

Program::~Program()
{
    // The main window goes last, but a shown window hands its focus away when it goes, and the
    // program editor answers that with the link, which is gone by then: it is hidden first,
    // while everything it reaches still lives.
    form1_->hide();
    // Nothing may reach the dispatcher while the parts go.
    linkPort_->setActive(false);
    // The watchers of the line go before the line.
    delete trafficMonitor_;
    trafficLog_.reset();
}

void Program::start()
{
    form1_->FormCreate();
    form1_->show();
}

// ------------------------------------------------------------------ start-up and shutdown

void Program::fillStartupHooks()
{
    StartupHooks& h = form1_->hooks();
    LinkContext& ctx = link_->context();
    h.resetLinkData = [this] { link_->init_daten(); };
    h.applyLanguageReload = [this](int lang) {
        // The parameter texts come from the working directory, or where the program's
        // shipped files are when it has none of its own.
        const QString shipped = findDataDir(QStringLiteral("Par-dt.ini"), dataDirs_);
        catalogue_->setArbeitsverzeichnis(shipped.isEmpty() ? form1_->startupState().Arbeitsverzeichnis
                                                            : shipped);
        language_->Sprachauswahl(lang, 1);
    };
    h.setupParameterTable = [this] {
        ParameterGridCells* grid = assembly_->grid;
        for (int column = 0; column < ParameterGridCells::kColumns; ++column)
            grid->setCell(0, column, texts_->text(Text::HeadingParameter + column));
    };
    h.QUEX_Daten_Initialisieren = [this] {
        // The start-up sets German; a language asked for on the command line replaces it.
        if (runLanguage_ != 0) {
            texts_->setSprachindex(runLanguage_);
            language_->Sprachauswahl(runLanguage_, 0);
        }
        refreshPortSlots();
        link_->connection().QUEX_Daten_Initialisieren();
    };
    h.closeManualWindow = [this] { form2_->close(); };
    h.hideTerminal = [this] { view_->hideTerminal(); };
    h.stopTimers = [this, &ctx] {
        for (Timer* t : {&ctx.linkWatchdog, &ctx.addressAckTimer, &ctx.searchStepTimer})
            t->stop();
        if (assembly_->params)
            assembly_->params->read().loadTimeout().stop();
        link_->connection().stopTimers();
        ctx.stopStatusPolling();
    };
    // Leaving the program stops every drive it set moving, and those still owed a stop from a
    // lost link, while the port is open: dropping the queue writes the stops at once, and the
    // port closes only once they have left it.
    auto stopDrives = [&ctx] {
        ctx.restoreControl();
        ctx.stopMotion();
        ctx.queue.drop();
    };
    h.dropQueue = stopDrives;
    h.releaseComponents = [this] { linkPort_->setActive(false); };
    // "Beenden" closes the port before the window's close sequence runs, which would find it
    // closed and reach no drive: the drives are stopped here first.
    h.deactivatePorts = [this, stopDrives] {
        stopDrives();
        linkPort_->setActive(false);
    };
}

void Program::connectLinkEvents()
{
    LinkEvents& events = link_->context().events;
    QObject* owner = form1_.get();
    QObject::connect(&events, &LinkEvents::settingsReloadRequested, owner, [this] { readSettingsFile(); });
    QObject::connect(&events, &LinkEvents::settingsSaveRequested, owner, [this] { writeSettingsFile(); });
    QObject::connect(&events, &LinkEvents::languageChanged, owner, [this] {
        // The language asked for on the command line wins over the one the drive remembers.
        if (runLanguage_ != 0)
            texts_->setSprachindex(runLanguage_);
        language_->applyDriveLanguage();
    });
    QObject::connect(&events, &LinkEvents::searchCancelled, owner,
                     [this] { language_->selectWindowHelpFile(); });
}

void Program::readSettingsFile()
{
    LinkContext& ctx = link_->context();
    // The two timers run at the link's current intervals; a file without the lines that set
    // them leaves them so.
    ctx.timings.linkWatchdogMs = ctx.linkWatchdog.interval();
    ctx.timings.addressAckMs = ctx.addressAckTimer.interval();
    form1_->QUEX_ini_file_lesen();
    ctx.linkWatchdog.setInterval(ctx.timings.linkWatchdogMs);
    ctx.addressAckTimer.setInterval(ctx.timings.addressAckMs);
    const QSignalBlocker quiet(form2_->holdToJogBox()); // shown as read, not stored again
    form2_->holdToJogBox()->setChecked(form1_->settings().holdToJog);
}

void Program::writeSettingsFile()
{
    form1_->writeSettingsFile(QString::fromLatin1(link_->context().Antriebsadresse));
}

// ------------------------------------------------------------------ menus and buttons

void Program::refreshPortSlots()
{
    // A search tries the ports there are now, also an adapter plugged in after the start.
    if (ports_)
        fillPortSlots(form1_->startupState(), *ports_);
    link_->context().Portplatz = form1_->startupState().Portplatz;
}

void Program::Achse1Click()
{
    link_->connection().chooseAddress();
}

// A search starts afresh and empties the program editor.
void Program::Automatisch1Click()
{
    if (!form1_->mayDiscardProgram())
        return;
    refreshPortSlots();
    searchAsked_ = true;
    link_->searchFromMenu([this] {
        form1_->init_daten();
        form1_->clearProgramEditor();
    });
}

void Program::Button17Click()
{
    link_->search().cancel();
}

void Program::connectMenus()
{
    const MainMenu& m = form1_->menu();
    QObject* owner = form1_.get();
    // A language chosen in the menu ends the one given on the command line.
    QObject::connect(m.Deutsch1, &QAction::triggered, owner, [this] {
        runLanguage_ = 0;
        language_->Deutsch1Click();
    });
    QObject::connect(m.english1, &QAction::triggered, owner, [this] {
        runLanguage_ = 0;
        language_->english1Click();
    });
    QObject::connect(m.Achse1, &QAction::triggered, owner, [this] { Achse1Click(); });
    QObject::connect(m.AutomatischSuchen, &QAction::triggered, owner, [this] { Automatisch1Click(); });
    const LinkControls& c = form1_->linkControls();
    QObject::connect(c.cancel(), &QPushButton::clicked, owner, [this] { Button17Click(); });
    QObject::connect(c.searchAgain(), &QPushButton::clicked, owner, [this] {
        if (!form1_->mayDiscardProgram())
            return;
        searchAsked_ = true;
        form1_->FormCreate();
    });
}

void Program::connectAddressChoice()
{
    AddressSelector& a = form1_->addresses();
    QObject* owner = form1_.get();
    QListWidget* list = a.list();
    QComboBox* box = a.box();
    // The confirmation takes the entry selected in the list; a choice in the box selects the
    // same entry there first, as both hold the same addresses in the same order. Enter in the
    // box's text field is such a choice too (the box reports it as activated), so it confirms
    // once; an address typed there that the list lacks joins the list first.
    QObject::connect(box, &QComboBox::activated, owner, [this, &a, list](int index) {
        if (index >= list->count()) {
            index = a.takeTypedAddress(index);
            if (index < 0) {
                a.showAddress(QString::fromLatin1(link_->context().Antriebsadresse));
                const bool en = texts_->Sprachindex() == 2;
                view_->showMessage(bilingual(en, "Bitte eine Antriebsadresse von 1 bis %1 eingeben.",
                                             "Please enter a drive address from 1 to %1.")
                                       .arg(AddressSelector::kMaxAddress),
                                   LinkView::Icon::Warning);
                return;
            }
        }
        list->setCurrentRow(index);
        confirmAddress();
    });
    auto fromList = [this, list](QListWidgetItem*) {
        const auto& hooks = view_->featureHooks();
        if (hooks.selectManualWindowAddress)
            hooks.selectManualWindowAddress(list->currentRow());
        confirmAddress();
    };
    QObject::connect(list, &QListWidget::itemClicked, owner, fromList);
    QObject::connect(list, &QListWidget::itemDoubleClicked, owner, fromList);
}

void Program::connectSearchResult()
{
    const MainMenu& m = form1_->menu();
    QObject* owner = form1_.get();
    // The table is made when it is first shown: many sessions never search.
    auto present = [this] {
        if (!searchResult_) {
            searchResult_ = new SearchResultDialog(form1_.get());
            searchResult_->connectRequested = [this](int address) { connectToFoundDrive(address); };
        }
        searchResult_->present(link_->search().result(), link_->context().texts.Sprachindex() == 2);
    };
    auto shown = [this] { return searchResult_ && searchResult_->isVisible(); };
    QObject::connect(m.SearchResult, &QAction::triggered, owner, present);
    // A search the user started ends in its table; the one at start-up only on request.
    QObject::connect(&link_->context().events, &LinkEvents::searchEnded, owner, [this, present, shown] {
        if (std::exchange(searchAsked_, false) || shown())
            present();
    });
    chain(language_->hooks().textsApplied, [this, &m, present, shown] {
        const bool en = link_->context().texts.Sprachindex() == 2;
        m.SearchResult->setText(bilingual(en, "Suchergebnis…", "Search result…"));
        if (shown())
            present();
    });
}

void Program::connectTrafficMonitor(const QString& logPath)
{
    const MainMenu& m = form1_->menu();
    trafficLog_ = std::make_unique<TrafficLog>(link_->traffic());
    auto english = [this] { return link_->context().texts.Sprachindex() == 2; };
    TrafficMonitor::Hooks hooks;
    hooks.english = english;
    hooks.chooseFile = [this](const QString& title) {
        return QFileDialog::getSaveFileName(form1_.get(), title, QString(), QStringLiteral("*.log *.txt"));
    };
    hooks.showError = [this](const QString& text) {
        link_->context().view.showMessage(text, LinkView::Icon::Warning);
    };
    // The monitor is made when it is first opened; until then it costs nothing (the log file
    // written from the command line needs none of it).
    QObject::connect(m.Traffic, &QAction::triggered, form1_.get(), [this, hooks] {
        if (!trafficMonitor_)
            trafficMonitor_ = new TrafficMonitor(link_->traffic(), clock_, *trafficLog_, hooks, form1_.get());
        trafficMonitor_->open();
    });
    chain(language_->hooks().textsApplied, [this, &m, english] {
        m.Traffic->setText(bilingual(english(), "Datenverkehr…", "Traffic…"));
        if (trafficMonitor_)
            trafficMonitor_->applyLanguage();
    });
    if (logPath.isEmpty())
        return;
    QString error;
    if (!trafficLog_->start(logPath, &error))
        qWarning("cannot write the traffic log %s: %s", qUtf8Printable(logPath), qUtf8Printable(error));
}

void Program::showApplicationVersion()
{
    // The application's own version at the foot of the info menu (the drive's firmware version
    // has an item of its own).
    const MainMenu& m = form1_->menu();
    QAction* item = m.Info->addAction(QString());
    item->setObjectName(QStringLiteral("ApplicationVersion"));
    item->setEnabled(false);
    auto label = [this, item] {
        const bool en = link_->context().texts.Sprachindex() == 2;
        item->setText(
            bilingual(en, "Programmversion %1", "Application version %1").arg(applicationVersion()));
    };
    label();
    chain(language_->hooks().textsApplied, label);
}

void Program::connectToFoundDrive(int address)
{
    // The same confirmation as a click in the address list, so the drive answers or the last
    // one is called back.
    QListWidget* list = form1_->addresses().list();
    const QList<QListWidgetItem*> found = list->findItems(QString::number(address), Qt::MatchExactly);
    if (found.isEmpty())
        return;
    list->setCurrentItem(found.first());
    found.first()->setSelected(true);
    confirmAddress();
}

void Program::confirmAddress()
{
    link_->connection().QUEX_ini_file_schreiben();
}

} // namespace quex
