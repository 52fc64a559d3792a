// The main window as the user meets it: its size, menus and captions, the background picture
// that gives way after four seconds, the order of start-up and shutdown, and the address list
// that the settings file fills.

#include "app/AddressSelector.h"
#include "app/LinkStatusPanel.h"
#include "app/MainMenu.h"
#include "app/RightColumn.h"
#include "app/SerialSeams.h"
#include "app/SplashScreen.h"
#include "app/TForm1.h"
#include "app/ViewButtons.h"
#include "base/Clock.h"
#include "base/Textliste.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using quex::TForm1;

// Stands in for the port inventory without touching real ports. Its calls go into the fixture's
// log, so they can be ordered against the hooks' entries; the log is borrowed and must outlive
// this object.
class RecordingPorts final : public quex::PortInventoryView
{
public:
    QStringList* log;
    QStringList names{"COM1", "COM3"};
    explicit RecordingPorts(QStringList* l) : log(l) {}
    void ScanPorts(int upTo) override { *log << QStringLiteral("ScanPorts(%1)").arg(upTo); }
    void Rescan() override { *log << QStringLiteral("Rescan"); }
    int portCount() const override { return int(names.size()); }
    // value() gives an empty name for an index out of range instead of failing.
    QString portName(int i) const override { return names.value(i); }
};

/// A window on virtual time whose hooks write into one log, working in a scratch directory.
struct Fixture
{
    QTemporaryDir dir;
    // Initialised before the constructor body changes the directory, so it holds the place to
    // return to.
    QString oldCwd = QDir::currentPath();
    // The clock, texts, log and ports are declared before the form, because the form is built on
    // them and they must live longer than it does.
    quex::VirtualClock clock;
    quex::Textliste texts;
    QStringList log;
    RecordingPorts ports{&log};
    std::unique_ptr<TForm1> form;

    Fixture()
    {
        // The scratch directory becomes current before the form is made, so relative file names
        // lead there and not to the directory the tests were started from.
        QDir::setCurrent(dir.path());
        form = std::make_unique<TForm1>(TForm1::Services{
            clock, texts, nullptr, &ports, QStringLiteral(QUEX_SOURCE_DIR "/resources/splash.jpg")});
        quex::StartupHooks& h = form->hooks();
        // Makes a hook that appends its own name to the log. The tests then compare the whole log,
        // which checks the order and also catches missing or extra calls.
        auto note = [this](const char* what) { return [this, what] { log << QString::fromLatin1(what); }; };
        h.resetLinkData = note("resetLinkData");
        // Only the first number comes from the caller; the second is fixed text in the log entry.
        h.applyLanguageReload = [this](int lang) { log << QStringLiteral("Sprachauswahl(%1,1)").arg(lang); };
        h.resetFeatureData = note("resetFeatureData");
        h.setupParameterTable = note("setupParameterTable");
        h.QUEX_Daten_Initialisieren = note("QUEX_Daten_Initialisieren");
        h.clearProgramEditor = note("clearProgramEditor");
        h.revealOpenView = note("revealOpenView");
        h.closeManualWindow = note("closeManualWindow");
        h.hideTerminal = note("hideTerminal");
        h.stopTimers = note("stopTimers");
        h.dropQueue = note("dropQueue");
        h.releaseComponents = note("releaseComponents");
        h.deactivatePorts = note("deactivatePorts");
    }
    ~Fixture()
    {
        // The form goes first, while everything it uses still exists. The old directory is
        // restored next, before the QTemporaryDir member removes the scratch directory.
        form.reset();
        QDir::setCurrent(oldCwd);
    }
    void writeIni(const QByteArray& bytes) const
    {
        // The file is closed, and so flushed, when f leaves the scope; a test can read it right
        // after this call.
        QFile f(dir.filePath(QStringLiteral("QUEX.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST(MainWindow, ComesUpFixedDisabledWithTheGermanMenuBar)
{
    Fixture f;
    f.form->show();

    EXPECT_EQ(f.form->size(), QSize(650, 480));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(f.form->minimumSize(), f.form->maximumSize()); // not resizable
    EXPECT_FALSE(f.form->interactionEnabled()); // until a drive answers
    EXPECT_EQ(f.form->windowTitle(), QStringLiteral("KALMOR - QUEX/NQUEX Ansteuerung  V2.12a"));

    QStringList bar;
    for (QAction* a : f.form->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Sprache", "&Programm", "&Parameter", "&Manuell", "Master", "&Antriebsadr.",
                                "&Terminal", "B&eenden", "Info"}));

    // Reads one menu level only, so a submenu appears by its title and its items are checked by a
    // call of their own.
    auto captions = [](QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            out << a->text();
        return out;
    };
    const quex::MainMenu& m = f.form->menu();
    EXPECT_EQ(captions(m.Sprache), (QStringList{"Deutsch", "english"}));
    EXPECT_EQ(captions(m.Programm), (QStringList{"&Neu", "File Speichern", "&File öffnen", "&QUEX öffnen"}));
    EXPECT_EQ(captions(m.Parameter),
              (QStringList{"&Schnittstelle", "QU&EX Parameter", "Parameter in File Spei&chern",
                           "Parameter-&File öffnen", "Mit QUEX &vergleichen", "Mit anderer QUEX vergleichen…",
                           "&Verlauf…"}));
    EXPECT_EQ(captions(m.Schnittstelle),
              (QStringList{"QUEX &Automatisch suchen", "Manuell Konfigurieren", "Suchergebnis…"}));
    EXPECT_EQ(captions(m.QuexParameter),
              (QStringList{"Grundparameter anzeigen", "Alle Parameter Anzeigen", "neu aus QUEX Lesen",
                           "Reset Parameter", "Encoder Auto Setup"}));
    EXPECT_EQ(captions(m.Master), (QStringList{"ON", "OFF"}));
    EXPECT_EQ(captions(m.Info), (QStringList{"Hilfedatei", "QUEX Firmware Version", "Datenverkehr…", "?"}));

    // These are the captions before FormCreate() has run; after it the rate label reads "baudrate"
    // and the address label is empty.
    const quex::LinkStatusPanel& link = f.form->linkStatus();
    EXPECT_EQ(link.baudLabel()->text(), QStringLiteral("Baudrate"));
    EXPECT_EQ(link.addressLabel()->text(), QStringLiteral("Adresse"));
    EXPECT_TRUE(link.addressLabel()->font().bold());
    EXPECT_EQ(link.addressLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(link.statePicture()->size(), QSize(65, 65));
    EXPECT_FALSE(f.form->makerLine()->text().isEmpty());
}

TEST(MainWindow, EveryControlHasAnAccessibleName)
{
    Fixture f;
    const auto widgets = f.form->findChildren<QWidget*>();
    int controls = 0;
    for (QWidget* w : widgets) {
        // The kinds of widget that must carry a name. Plain containers are left out, as they are
        // not controls themselves.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)
                             || qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w)
                             || qobject_cast<QProgressBar*>(w) || qobject_cast<QMenu*>(w);
        // The container of a combo box's drop-down list is made by Qt, so the program does not
        // name it.
        if (!control || w->parent() == nullptr || w->inherits("QComboBoxPrivateContainer"))
            continue;
        // Qt's own parts of composite widgets (scroll bars, line edits) speak through their owner.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ++controls;
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    // Without this the test would also pass if the search had found no controls at all.
    EXPECT_GT(controls, 0);
}

TEST(MainWindow, PictureGivesWayAfterFourSecondsOfProgramTime)
{
    Fixture f;
    f.form->show();
    const quex::SplashScreen& splash = f.form->splash();
    ASSERT_TRUE(splash.isShowing());
    EXPECT_FALSE(splash.picture()->pixmap().isNull());
    EXPECT_EQ(splash.picture()->pixmap().size(), QSize(640, 481));
    EXPECT_FALSE(f.form->viewButtons().programEditor()->isVisibleTo(f.form.get()));

    // One millisecond short of the 4000, the picture must still stand and no hook may have run.
    f.clock.advance(3999);
    EXPECT_TRUE(splash.isShowing());
    EXPECT_TRUE(f.log.isEmpty());

    // 3999 + 1 = 4000 ms: the picture goes, the hook runs once, and the controls it hid appear.
    f.clock.advance(1);
    EXPECT_FALSE(splash.isShowing());
    EXPECT_FALSE(splash.isTimerRunning()); // it stops itself
    EXPECT_EQ(f.log, QStringList{"revealOpenView"});
    const quex::ViewButtons& v = f.form->viewButtons();
    for (QToolButton* b : {v.programEditor(), v.readAgain(), v.parameterEditor()})
        EXPECT_TRUE(b->isVisibleTo(f.form.get())) << b->objectName().toStdString();
    EXPECT_TRUE(f.form->rightColumn().positionDisplay()->isVisibleTo(f.form.get()));

    // A timer still running at four seconds would fire 15 more times in this minute and lengthen
    // the log.
    f.clock.advance(60000);
    EXPECT_EQ(f.log.size(), 1); // fires once
}

TEST(MainWindow, CreationRunsItsStepsInOrder)
{
    Fixture f;
    f.form->FormCreate();

    // The ports are scanned first and the program editor is cleared last. The comparison covers
    // the whole log, so a new start-up step with a hook has to be added here at its place.
    EXPECT_EQ(f.log, (QStringList{"ScanPorts(9)", "Rescan", "resetLinkData", "Sprachauswahl(1,1)",
                                  "resetFeatureData", "setupParameterTable", "QUEX_Daten_Initialisieren",
                                  "clearProgramEditor"}));
    EXPECT_EQ(f.form->startupState().Arbeitsverzeichnis, QDir::currentPath());
    // Portplatz is counted from 1 while portName() counts from 0: place 2 holds the second name,
    // "COM3", and so the number 3.
    EXPECT_EQ(f.form->startupState().Portplatz[2].number, 3);
    EXPECT_EQ(f.form->startupState().P1028_Wert, QStringLiteral("40"));
    EXPECT_EQ(f.form->helpContext(), 1);
    EXPECT_EQ(f.form->addresses().box()->count(), 0); // the design's placeholder is gone
    EXPECT_EQ(f.form->linkStatus().baudLabel()->text(), QStringLiteral("baudrate"));
    EXPECT_TRUE(f.form->linkStatus().addressLabel()->text().isEmpty());
    // Only one of the two master items is visible at a time; after creation it is the one that
    // switches on.
    EXPECT_TRUE(f.form->menu().MasterOn->isVisible());
    EXPECT_FALSE(f.form->menu().MasterOff->isVisible());
}

TEST(MainWindow, SettingsFileFillsTheAddressListWhichGrowsThenWidens)
{
    Fixture f;
    // 13 drives: the list grows by 15 pixels for each of the first 12 (to 180), then widens.
    f.writeIni("QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\n"
               "Hardwarehandshake=0\r\nAnzahl QUEX=13\r\nQUEXNr=1,2,3,4,5,6,7,8,9,10,11,12,13,\r\n"
               "RS485=1\r\nQUEX_HILFE=\r\nQUEX_HELP=\r\n");
    // Replaces the logging hook by the real reading of the file, so the settings are read at the
    // same point of FormCreate() as in the start-up sequence.
    f.form->hooks().QUEX_Daten_Initialisieren = [&f] { f.form->QUEX_ini_file_lesen(); };
    const quex::AddressSelector& a = f.form->addresses();
    // Taken before the list is filled, to compare with its place afterwards.
    const int promptX = a.prompt()->x();

    f.form->FormCreate();

    EXPECT_EQ(a.list()->count(), 13);
    EXPECT_EQ(a.box()->count(), 13);
    EXPECT_EQ(a.box()->currentText(), QStringLiteral("1"));
    // The 13th drive adds no height: 12 rows of 15 pixels make 180, and the list takes its wide
    // width instead.
    EXPECT_EQ(a.list()->height(), 12 * quex::AddressSelector::kRowHeight);
    EXPECT_EQ(a.list()->width(), quex::AddressSelector::kWideWidth);
    // The prompt stands left of the list, so a wider list leaves it where it was.
    EXPECT_EQ(a.prompt()->x(), promptX);
    EXPECT_FALSE(a.prompt()->geometry().intersects(a.list()->geometry()));
    EXPECT_EQ(f.form->settings().Anzahl_QUEX, 13);
    // The poll time grows with the number of drives, here 13 * 200 = 2600 ms.
    EXPECT_EQ(f.form->settings().timings.statusPollMs, 13 * 200);

    // Running the creation again starts the list afresh.
    f.form->FormCreate();
    // If the second run only appended, the list would hold 26 entries.
    EXPECT_EQ(a.list()->count(), 13);
    EXPECT_EQ(a.prompt()->x(), promptX);
}

TEST(MainWindow, ClosingShutsDownInOrderAndEndsTheProgram)
{
    Fixture f;
    f.form->show();
    int closed = 0;
    // Counts the signal, so that closing twice would be noticed as well as not closing.
    QObject::connect(f.form.get(), &TForm1::closed, [&closed] { ++closed; });

    // Closes through the menu item, the way a user does, and not by calling close().
    f.form->menu().Beenden2->trigger();

    // The ports are deactivated first and the components released last, with the timers stopped
    // before the queue is dropped. Virtual time never advances here, so the splash timer adds no
    // entry.
    EXPECT_EQ(f.log, (QStringList{"deactivatePorts", "closeManualWindow", "hideTerminal", "stopTimers",
                                  "dropQueue", "releaseComponents"}));
    // The window closes before the four seconds are over, so the picture's timer has to be stopped
    // by the shutdown and not by its own end.
    EXPECT_FALSE(f.form->splash().isTimerRunning());
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_EQ(closed, 1);
}

} // namespace
