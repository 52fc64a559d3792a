#pragma once
// The main window. It assembles the regions of the screen and runs start-up and shutdown in
// their fixed order; the features keep their own state and plug in through the hooks and the
// named menu actions.

#include "app/QuexIni.h"
#include "app/QuexSettings.h"
#include "app/StartupHooks.h"
#include "app/StartupState.h"

#include "manual/ControlHold.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;

namespace quex {

class AddressSelector;
class Clock;
class EditorLamps;
class IniSerialLine;
class LinkControls;
class LinkStatusPanel;
class MainMenu;
class PortInventoryView;
class RightColumn;
class SplashScreen;
class Textliste;
class ViewButtons;
class WaitNotices;
class WorkArea;

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr QSize kSize{650, 480};

    struct Services
    {
        Clock& clock;
        Textliste& texts;
        IniSerialLine* serial = nullptr; // Serial1; plain stored values when null
        PortInventoryView* ports = nullptr; // COMManager; no port slots when null
        QString splashPath; // the background picture (JPEG)
    };

    explicit TForm1(const Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    /// The creation sequence. Its creator runs it once the hooks are connected; "QUEX suchen"
    /// and the first parameter-load time-out run it again.
    /// Creates the window's state; keepProgramText: a restart of the connection (the first
    /// parameter time-out), which never touches what the program editor holds.
    void FormCreate(bool keepProgramText = false);
    void init_daten();
    /// Empties the program editor (start-up, and a search the user agreed to start afresh).
    void clearProgramEditor();
    void INI_Prozedur();

    /// Reads QUEX.ini from the working directory into the settings, Serial1 and the address list.
    bool QUEX_ini_file_lesen();
    /// Writes QUEX.ini (the last step of the address confirmation after a manual configuration).
    bool writeSettingsFile(const QString& antriebsadresse);
    /// Remembers the manual window's "hold to jog" in QUEX.ini.
    bool storeHoldToJog(bool on, const QString& antriebsadresse);

    /// Holds the window (long exchanges, notices) or gives it back to the user. Every control
    /// is held but those kept reachable: the axis can always be stopped from here.
    void setInteractionEnabled(bool enabled) { hold_.setHeld(!enabled); }
    bool interactionEnabled() const { return !hold_.held(); }
    /// A control that stays usable while the window is held (the program editor's "STOP").
    void keepReachable(QWidget* control) { hold_.keepReachable(control); }

    /// Menu item "B&eenden": ports off, then the window closes.
    void Beenden2Click();
    /// Nothing unsaved in the program editor, or the user lets it go.
    bool mayDiscardProgram() const;
    /// The window's title; shown after "* " while the program editor holds unsaved text.
    void setTitle(const QString& title);
    void setUnsavedMark(bool on);

    /// Failures of the settings file go here; a message box unless replaced (tests).
    void setErrorReporter(ErrorReporter report) { report_ = std::move(report); }
    /// Where a per-user file (QUEX.ini) is read and written; the working directory when empty.
    void setUserFileRule(std::function<QString(const QString& name)> rule) { userFile_ = std::move(rule); }
    /// The settings read while the user has no QUEX.ini of their own (the installation's
    /// defaults); never written.
    void setDefaultSettingsFile(const QString& path) { defaultSettingsFile_ = path; }
    /// The user-interface texts; QUEX-Texte.ini in the working directory when empty.
    void setTextsFile(const QString& path) { textsFile_ = path; }
    /// Settings from the command line that stand in for the file's lines at every reading.
    void setIniOverrides(const IniOverrides& overrides) { overrides_ = overrides; }

    StartupHooks& hooks() { return hooks_; }
    QuexSettings& settings() { return settings_; }
    StartupState& startupState() { return state_; }
    /// The help topic F1 opens while no control with a context of its own has the focus.
    int helpContext() const { return helpContext_; }
    void setHelpContext(int context) { helpContext_ = context; }
    /// The help file the info menu opens while this window is active.
    const QString& helpFile() const { return helpFile_; }
    void setHelpFile(const QString& file) { helpFile_ = file; }

    MainMenu& menu() const { return *menu_; }
    EditorLamps& lamps() const { return *lamps_; }
    ViewButtons& viewButtons() const { return *viewButtons_; }
    WaitNotices& notices() const { return *notices_; }
    AddressSelector& addresses() const { return *addresses_; }
    LinkStatusPanel& linkStatus() const { return *linkStatus_; }
    WorkArea& workArea() const { return *workArea_; }
    RightColumn& rightColumn() const { return *rightColumn_; }
    SplashScreen& splash() const { return *splash_; }
    LinkControls& linkControls() const { return *linkControls_; }
    QLabel* makerLine() const { return makerLine_; }

signals:
    /// The window has closed and shut everything down; the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
    QString settingsPath() const;
    void revealViews();
    void centreOnScreen();

    Clock& clock_;
    Textliste& texts_;
    std::unique_ptr<IniSerialLine> ownSerial_;
    IniSerialLine* serial_;
    PortInventoryView* ports_;

    QuexSettings settings_;
    StartupState state_;
    StartupHooks hooks_;
    ErrorReporter report_;
    std::function<QString(const QString&)> userFile_;
    QString textsFile_;
    QString defaultSettingsFile_;
    IniOverrides overrides_;
    int helpContext_ = 0;
    QString helpFile_;
    bool closed_ = false;
    bool closeConfirmed_ = false; // "B&eenden" asked already
    QString title_;
    bool unsavedMark_ = false;

    MainMenu* menu_ = nullptr;
    EditorLamps* lamps_ = nullptr;
    ViewButtons* viewButtons_ = nullptr;
    WaitNotices* notices_ = nullptr;
    AddressSelector* addresses_ = nullptr;
    LinkStatusPanel* linkStatus_ = nullptr;
    WorkArea* workArea_ = nullptr;
    RightColumn* rightColumn_ = nullptr;
    SplashScreen* splash_ = nullptr;
    LinkControls* linkControls_ = nullptr;
    QLabel* makerLine_ = nullptr;
    ControlHold hold_{*this};
};

} // namespace quex
