/*
 * Builds the complete menu bar once, in the constructor, and keeps each menu and action in a
 * public member for other code to use. Small helpers create the entries and give them object names
 * that do not depend on the captions, so a lookup by name still works after the captions are
 * replaced. Nothing is connected here: an action has no effect until a feature connects to it. The
 * object is a child of the bar and is deleted with it.
 */
#include "app/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace quex {

namespace {

/// Screen readers read the caption without the accelerator marker.
QString spoken(QString caption)
{
    // The caption arrives by value, so the caller's text keeps its marker: "QU&EX Parameter" is
    // shown with the accelerator and spoken as "QUEX Parameter".
    return caption.remove(QLatin1Char('&'));
}

} // namespace

// The order of the calls is the order on the screen. A menu must be created before its entries,
// because the members start as null and the helpers call into the parent they are given.
MainMenu::MainMenu(QMenuBar* bar) : QObject(bar)
{
    Sprache = menu(bar, QStringLiteral("Sprache"), "Sprache");
    Deutsch1 = item(Sprache, QStringLiteral("Deutsch"), "Deutsch1");
    english1 = item(Sprache, QStringLiteral("english"), "english1");

    Programm = menu(bar, QStringLiteral("&Programm"), "Programm");
    ProgrammNeu = item(Programm, QStringLiteral("&Neu"), "ProgrammNeu");
    FileSpeichern = item(Programm, QStringLiteral("File Speichern"), "FileSpeichern");
    FileOeffnen = item(Programm, QStringLiteral("&File öffnen"), "FileOeffnen");
    QuexOeffnen = item(Programm, QStringLiteral("&QUEX öffnen"), "QuexOeffnen");

    Parameter = menu(bar, QStringLiteral("&Parameter"), "Parameter");
    Schnittstelle = subMenu(Parameter, QStringLiteral("&Schnittstelle"), "Schnittstelle");
    AutomatischSuchen = item(Schnittstelle, QStringLiteral("QUEX &Automatisch suchen"), "AutomatischSuchen");
    ManuellKonfigurieren =
        item(Schnittstelle, QStringLiteral("Manuell Konfigurieren"), "ManuellKonfigurieren");
    SearchResult = item(Schnittstelle, QStringLiteral("Suchergebnis…"), "SearchResult");
    QuexParameter = subMenu(Parameter, QStringLiteral("QU&EX Parameter"), "QuexParameter");
    GrundparameterAnzeigen =
        item(QuexParameter, QStringLiteral("Grundparameter anzeigen"), "GrundparameterAnzeigen");
    AlleParameterAnzeigen =
        item(QuexParameter, QStringLiteral("Alle Parameter Anzeigen"), "AlleParameterAnzeigen");
    NeuAusQuexLesen = item(QuexParameter, QStringLiteral("neu aus QUEX Lesen"), "NeuAusQuexLesen");
    ResetParameter = item(QuexParameter, QStringLiteral("Reset Parameter"), "ResetParameter");
    EncoderAutoSetup = item(QuexParameter, QStringLiteral("Encoder Auto Setup"), "EncoderAutoSetup");
    // From here on the entries go into Parameter itself again and so stand below its two submenus.
    ParameterSpeichern =
        item(Parameter, QStringLiteral("Parameter in File Spei&chern"), "ParameterSpeichern");
    ParameterFileOeffnen = item(Parameter, QStringLiteral("Parameter-&File öffnen"), "ParameterFileOeffnen");
    CompareWithDrive = item(Parameter, QStringLiteral("Mit QUEX &vergleichen"), "CompareWithDrive");
    CompareDrives = item(Parameter, QStringLiteral("Mit anderer QUEX vergleichen…"), "CompareDrives");
    // The object name differs from the member's name here; a search by name has to use
    // "ParameterHistory".
    History = item(Parameter, QStringLiteral("&Verlauf…"), "ParameterHistory");

    // This entry has no menu below it: a click on the bar triggers the action itself.
    Manuell = barItem(bar, QStringLiteral("&Manuell"), "Manuell");

    Master = menu(bar, QStringLiteral("Master"), "Master");
    MasterOn = item(Master, QStringLiteral("ON"), "MasterOn");
    MasterOff = item(Master, QStringLiteral("OFF"), "MasterOff");

    Achse1 = barItem(bar, QStringLiteral("&Antriebsadr."), "Achse1");
    Terminal = barItem(bar, QStringLiteral("&Terminal"), "Terminal");
    Beenden2 = barItem(bar, QStringLiteral("B&eenden"), "Beenden2");

    Info = menu(bar, QStringLiteral("Info"), "Info");
    Hilfedatei = item(Info, QStringLiteral("Hilfedatei"), "Hilfedatei");
    FirmwareVersion = item(Info, QStringLiteral("QUEX Firmware Version"), "FirmwareVersion");
    Traffic = item(Info, QStringLiteral("Datenverkehr…"), "Traffic");
    Fragezeichen = item(Info, QStringLiteral("?"), "Fragezeichen");
}

// The menu owns the new action. The object name is read as Latin-1, so it should stay a plain
// literal without umlauts.
QAction* MainMenu::item(QMenu* parent, const QString& caption, const char* objectName)
{
    QAction* a = parent->addAction(caption);
    a->setObjectName(QString::fromLatin1(objectName));
    // Menus carry accelerators only; no platform role may move an item elsewhere.
    a->setMenuRole(QAction::NoRole);
    return a;
}

QAction* MainMenu::barItem(QMenuBar* bar, const QString& caption, const char* objectName)
{
    QAction* a = bar->addAction(caption);
    a->setObjectName(QString::fromLatin1(objectName));
    a->setMenuRole(QAction::NoRole);
    return a;
}

// A QMenu is a widget and takes an accessible name; a QAction has no such property, so item and
// barItem set none.
QMenu* MainMenu::menu(QMenuBar* bar, const QString& caption, const char* objectName)
{
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QString::fromLatin1(objectName));
    m->setAccessibleName(spoken(caption));
    return m;
}

QMenu* MainMenu::subMenu(QMenu* parent, const QString& caption, const char* objectName)
{
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(QString::fromLatin1(objectName));
    m->setAccessibleName(spoken(caption));
    return m;
}

} // namespace quex
