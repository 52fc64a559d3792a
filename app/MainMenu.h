#pragma once
// The main window's menu bar with its designed German captions. Every item is a named action so
// that the feature behind it connects to it; the language switch replaces the captions.

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace quex {

class MainMenu : public QObject
{
    Q_OBJECT
public:
    /// Fills menuBar, which must be empty.
    explicit MainMenu(QMenuBar* menuBar);

    // "Sprache"
    QMenu* Sprache = nullptr;
    QAction* Deutsch1 = nullptr;
    QAction* english1 = nullptr;
    // "&Programm"
    QMenu* Programm = nullptr;
    QAction* ProgrammNeu = nullptr;
    QAction* FileSpeichern = nullptr;
    QAction* FileOeffnen = nullptr;
    QAction* QuexOeffnen = nullptr;
    // "&Parameter"
    QMenu* Parameter = nullptr;
    QMenu* Schnittstelle = nullptr;
    QAction* AutomatischSuchen = nullptr;
    QAction* ManuellKonfigurieren = nullptr;
    QAction* SearchResult = nullptr; // the ports and drives of the last search
    QMenu* QuexParameter = nullptr;
    QAction* GrundparameterAnzeigen = nullptr;
    QAction* AlleParameterAnzeigen = nullptr;
    QAction* NeuAusQuexLesen = nullptr;
    QAction* ResetParameter = nullptr;
    QAction* EncoderAutoSetup = nullptr;
    QAction* ParameterSpeichern = nullptr;
    QAction* ParameterFileOeffnen = nullptr;
    QAction* CompareWithDrive = nullptr; // the table against the drive
    QAction* CompareDrives = nullptr; // the drive against another on the bus
    QAction* History = nullptr; // the snapshots kept before every change
    // Items of the bar itself
    QAction* Manuell = nullptr;
    QMenu* Master = nullptr;
    QAction* MasterOn = nullptr;
    QAction* MasterOff = nullptr;
    QAction* Achse1 = nullptr; // "&Antriebsadr."
    QAction* Terminal = nullptr;
    QAction* Beenden2 = nullptr;
    // "Info"
    QMenu* Info = nullptr;
    QAction* Hilfedatei = nullptr;
    QAction* FirmwareVersion = nullptr;
    QAction* Traffic = nullptr; // the traffic monitor
    QAction* Fragezeichen = nullptr; // "?"

private:
    QAction* item(QMenu* menu, const QString& caption, const char* objectName);
    QAction* barItem(QMenuBar* bar, const QString& caption, const char* objectName);
    QMenu* menu(QMenuBar* bar, const QString& caption, const char* objectName);
    QMenu* subMenu(QMenu* parent, const QString& caption, const char* objectName);
};

} // namespace quex
