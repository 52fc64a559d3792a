#pragma once
// The program assembled: the texts, the port inventory, the main serial port Serial1 with its
// line-control companion, the drive link, the parameter catalogue, the four windows, and the
// connections between them. main() makes one on the real clock; the end-to-end tests make one
// on a virtual clock with the simulated drive behind the port.

#include "app/AppAssembly.h"
#include "app/QuexIni.h"
#include "app/SerialSeams.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quex {

class SearchResultDialog;
class TrafficLog;
class TrafficMonitor;

class Clock;
class DriveLink;
class LanguageSwitch;
class MainWindowLinkView;
class ParCatalogue;
class ParameterGrid;
class TCOMManager;
class TForm1;
class TForm2;
class TForm4;
class TOKBottomDlg;
class TSerial;
class TSerPort;
class TSerialLinkPort;
class Textliste;

/// How main() or a test sets the program up.
struct ProgramOptions
{
    QString splashPath; // the background picture (JPEG)
    QString trafficLog; // every byte on the line is logged here from the start; empty: no log
    /// Where the shipped files (texts, parameter texts) are looked for, in order; empty:
    /// the working directory alone.
    QStringList dataDirs;
    /// Where a per-user file (QUEX.ini) lives; empty: the working directory.
    std::function<QString(const QString& name)> userFile;
    /// Settings from the command line for this run; never written to QUEX.ini.
    IniOverrides overrides;
    /// Makes the live plot; empty: from its module beside the program, when first opened.
    LivePlotMaker makeLivePlot;
    /// 1 German, 2 English: the language of this run, whatever the drive remembers; the
    /// menu still switches it. 0: as usual.
    int language = 0;
};

class Program
{
public:
    using Options = ProgramOptions;

    explicit Program(Clock& clock, const Options& options = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// The main window's creation sequence, then the window appears.
    void start();

    Textliste& texts() { return *texts_; }
    TSerial& Serial1() { return *serial1_; }
    DriveLink& link() { return *link_; }
    MainWindowLinkView& view() { return *view_; }
    LanguageSwitch& language() { return *language_; }
    ParCatalogue& catalogue() { return *catalogue_; }
    TForm1& form1() { return *form1_; }
    TForm2& form2() { return *form2_; }
    AppAssembly& assembly() { return *assembly_; }

    /// The settings Serial1 starts with (also what a test checks the port against).
    static void configureSerial1(TSerial& serial);
    static void configureSerPort1(TSerPort& port);

private:
    void fillStartupHooks();
    void connectLinkEvents();
    void connectMenus();
    /// Menu "&Antriebsadr." (Achse1): the link shows the address choice.
    void Achse1Click();
    /// Menu "QUEX &Automatisch suchen": the link searches for the drives.
    void Automatisch1Click();
    /// Button "cancel" of a running search.
    void Button17Click();
    /// The search's port slots from the inventory as it is now.
    void refreshPortSlots();
    void connectAddressChoice();
    void confirmAddress();
    void connectSearchResult();
    void connectTrafficMonitor(const QString& logPath);
    void showApplicationVersion();
    void connectToFoundDrive(int address);
    void readSettingsFile();
    void writeSettingsFile();

    Clock& clock_;
    std::unique_ptr<Textliste> texts_;
    std::unique_ptr<PortInventoryFor<TCOMManager>> ports_;
    std::unique_ptr<TSerial> serial1_;
    std::unique_ptr<TSerPort> serPort1_; // the line-control port, switched with Serial1
    std::unique_ptr<TSerialLinkPort> linkPort_;
    std::unique_ptr<ParCatalogue> catalogue_;
    std::unique_ptr<ParameterGrid> memoryGrid_;
    std::unique_ptr<IniSerialLineFor<TSerial>> iniSerial_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<MainWindowLinkView> view_;
    std::unique_ptr<DriveLink> link_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TOKBottomDlg> noticeDialog_;
    std::unique_ptr<TForm4> encoderWindow_;
    std::unique_ptr<LanguageSwitch> language_;
    std::unique_ptr<AppAssembly> assembly_;
    SearchResultDialog* searchResult_ = nullptr; // owned by the main window
    std::unique_ptr<TrafficLog> trafficLog_;
    TrafficMonitor* trafficMonitor_ = nullptr; // owned by the main window
    bool searchAsked_ = false; // the user started the running search: show its result
    QStringList dataDirs_;
    int runLanguage_ = 0; // the language the command line asked for, until the menu changes it
};

} // namespace quex
