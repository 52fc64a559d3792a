/*
 * Builds the main window from its regions and runs start-up, settings access and closing, calling
 * optional hooks where other subsystems take part. The constructor lays out the controls, shows
 * the picture and leaves the window held; FormCreate() does the rest once the hooks are set, and
 * can run again for a new search. Each settings function builds a short-lived QuexIni over the
 * same settings, serial line and address list. Closing runs from Beenden2Click() or the window
 * system through closeEvent() to FormClose(), with closed_ and closeConfirmed_ keeping the
 * question and the shutdown steps from being repeated.
 */
#include "app/TForm1.h"

#include "app/AddressSelector.h"
#include "app/AppInfo.h"
#include "app/EditorLamps.h"
#include "app/JpegDecoder.h"
#include "app/LinkControls.h"
#include "app/LinkStatusPanel.h"
#include "app/MainMenu.h"
#include "app/RightColumn.h"
#include "app/SerialSeams.h"
#include "app/SplashScreen.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"
#include "app/WorkArea.h"
#include "base/Textliste.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include <utility>

namespace quex {

namespace {

// Calling an empty std::function throws std::bad_function_call, so a hook that is not set is
// skipped here.
template <class Hook, class... Args>
void run(const Hook& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace

// ownSerial_ is declared before serial_ in the class, so the fallback line already exists when
// serial_ takes its address.
TForm1::TForm1(const Services& services, QWidget* parent)
    : QMainWindow(parent),
      clock_(services.clock),
      texts_(services.texts),
      ownSerial_(services.serial ? nullptr : std::make_unique<StoredSerialLine>()),
      serial_(services.serial ? services.serial : ownSerial_.get()),
      ports_(services.ports)
{
    setObjectName(QStringLiteral("Form1"));
    setTitle(app::kMainWindowTitle);
    setAccessibleName(app::kMainWindowTitle);
    setFixedSize(kSize);

    menu_ = new MainMenu(menuBar());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);
    lamps_ = new EditorLamps(client);
    viewButtons_ = new ViewButtons(client);
    notices_ = new WaitNotices(client);
    addresses_ = new AddressSelector(client);
    linkStatus_ = new LinkStatusPanel(client);
    workArea_ = new WorkArea(client);
    rightColumn_ = new RightColumn(client);

    makerLine_ = new QLabel(app::kMakerLine);
    makerLine_->setObjectName(QStringLiteral("Herstellerzeile"));
    makerLine_->setAccessibleName(app::kMakerLine);
    statusBar()->addWidget(makerLine_, 1);
    statusBar()->setSizeGripEnabled(false);

    report_ = [this](const QString& title, const QString& text) { QMessageBox::critical(this, title, text); };

    // The picture covers the window from its creation; its timer runs from then on.
    splash_ = new SplashScreen(client, clock_, readJpegFile(services.splashPath), [this] { revealViews(); });
    splash_->show();
    // Buttons and boxes stay usable above the picture ("cancel" during the search).
    linkControls_ = new LinkControls(client);

    // Designed disabled: the connection enables the window once a drive answers.
    setInteractionEnabled(false);
    centreOnScreen();

    connect(menu_->Beenden2, &QAction::triggered, this, &TForm1::Beenden2Click);
}

TForm1::~TForm1() = default;

void TForm1::centreOnScreen()
{
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(kSize.width() / 2, kSize.height() / 2));
}

void TForm1::FormCreate(bool keepProgramText)
{
    setFixedSize(kSize);
    state_.Arbeitsverzeichnis = QDir::currentPath();
    addresses_->clear();
    if (ports_) {
        ports_->ScanPorts(9);
        ports_->Rescan();
    }
    if (textsFile_.isEmpty())
        texts_.init_Texte();
    else
        texts_.init_Texte(textsFile_);
    // The texts are loaded before this because init_daten() passes their language index to a hook.
    // INI_Prozedur() follows because its last hook starts the connection, which needs the link
    // data reset first.
    init_daten();
    INI_Prozedur();
    if (!keepProgramText)
        clearProgramEditor();
}

void TForm1::clearProgramEditor()
{
    run(hooks_.clearProgramEditor);
}

void TForm1::init_daten()
{
    run(hooks_.resetLinkData);
    settings_.Anzahl_QUEX = 0;
    menu_->MasterOn->setVisible(true);
    menu_->MasterOff->setVisible(false);

    state_.Einstellungen_schreiben = false;
    state_.Suche_aus_Menue = false;
    state_.P1028_Wert = QStringLiteral("40");

    LinkStatusPanel::setLabel(linkStatus_->addressLabel(), QString(), QColor());
    linkStatus_->baudLabel()->setText(QStringLiteral("baudrate"));
    linkStatus_->addressLabel()->raise();
    linkStatus_->baudLabel()->raise();

    run(hooks_.applyLanguageReload, texts_.Sprachindex());
    addresses_->collapse();
    run(hooks_.resetFeatureData);
}

void TForm1::INI_Prozedur()
{
    helpContext_ = 1;
    texts_.setSprachindex(1);
    run(hooks_.setupParameterTable);
    // Filled before the hook below, since the drive search tries these slots. Without an inventory
    // they keep what they hold.
    if (ports_)
        fillPortSlots(state_, *ports_);
    run(hooks_.QUEX_Daten_Initialisieren);
}

QString TForm1::settingsPath() const
{
    // Without a rule the bare file name is returned, which resolves against the process's current
    // directory.
    return userFile_ ? userFile_(QuexIni::kFileName) : QuexIni::kFileName;
}

bool TForm1::QUEX_ini_file_lesen()
{
    QuexIni ini(settings_, *serial_, addresses_, report_);
    const QString own = settingsPath();
    // The defaults are read only while the user's own file does not exist. Writing goes to
    // settingsPath(), so once a write has created that file, the next read takes it instead.
    const bool useDefaults = !defaultSettingsFile_.isEmpty() && !QFileInfo::exists(own);
    return ini.read(useDefaults ? defaultSettingsFile_ : own, overrides_);
}

bool TForm1::writeSettingsFile(const QString& antriebsadresse)
{
    QuexIni ini(settings_, *serial_, addresses_, report_);
    return ini.write(antriebsadresse, settingsPath());
}

bool TForm1::storeHoldToJog(bool on, const QString& antriebsadresse)
{
    QuexIni ini(settings_, *serial_, addresses_, report_);
    return ini.storeHoldToJog(on, antriebsadresse, settingsPath());
}

// Runs as the splash screen's callback. The hook chooses which covered view returns; the buttons
// and the position display below come back in either case.
void TForm1::revealViews()
{
    run(hooks_.revealOpenView);
    viewButtons_->programEditor()->show();
    viewButtons_->parameterEditor()->show();
    viewButtons_->readAgain()->show();
    rightColumn_->positionDisplay()->show();
}

// Keeps the bare title apart from the displayed one, so the mark can be switched repeatedly
// without piling up: "QUEX" shows as "* QUEX" with the mark on and as "QUEX" again with it off.
void TForm1::setTitle(const QString& title)
{
    title_ = title;
    setWindowTitle(unsavedMark_ ? QStringLiteral("* ") + title : title);
}

void TForm1::setUnsavedMark(bool on)
{
    unsavedMark_ = on;
    setTitle(title_);
}

bool TForm1::mayDiscardProgram() const
{
    return !hooks_.mayDiscardProgram || hooks_.mayDiscardProgram();
}

void TForm1::Beenden2Click()
{
    if (!mayDiscardProgram())
        return;
    // Set before close(), so that closeEvent() does not ask the user a second time.
    closeConfirmed_ = true;
    run(hooks_.deactivatePorts);
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The exchange uses up the confirmation, so it covers a single close and a later attempt asks
    // again. Once closed_ is set, the question is skipped altogether.
    if (!closed_ && !std::exchange(closeConfirmed_, false) && !mayDiscardProgram()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm1::FormClose()
{
    if (closed_)
        return;
    // Set before the hooks run, so that a close event arriving during or after them returns above
    // instead of shutting down twice.
    closed_ = true;
    run(hooks_.closeManualWindow);
    run(hooks_.hideTerminal);
    // Stopped before the components are released; a later time-out would call revealViews() and
    // with it the hook that shows the editor or terminal.
    splash_->stop();
    run(hooks_.stopTimers);
    run(hooks_.dropQueue);
    run(hooks_.releaseComponents);
    emit closed();
}

} // namespace quex
