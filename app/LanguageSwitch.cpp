/*
 * Puts the bound captions and hints, the table headings, the window title, the help file and Qt's
 * own texts into the chosen language. Objects are registered with bind(), the main window's in the
 * constructor and feature widgets later; Sprachauswahl() then goes through them. It does not set
 * the language in the text list, and windowHelpFile() reads it from there, so setSprachindex() has
 * to come first, as in the two menu handlers, which also tell the drive.
 */
#include "app/LanguageSwitch.h"

#include "base/TextId.h"
#include "base/ui/FittedText.h"

#include "app/AddressSelector.h"
#include "app/AppInfo.h"
#include "app/EditorLamps.h"
#include "app/LinkControls.h"
#include "app/MainMenu.h"
#include "app/TForm1.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"
#include "base/Textliste.h"
#include "link/LinkContext.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QToolButton>
#include <QTranslator>

namespace quex {

namespace {

// Takes out Qt's shortcut marker, so that "&Info" is given to screen readers as "Info".
QString spoken(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

void applyText(QObject* target, LanguageSwitch::Property property, const QString& text)
{
    // A null target is skipped, so one missing widget does not stop the rest of the bindings.
    if (!target)
        return;
    if (property == LanguageSwitch::Property::Hint) {
        if (auto* action = qobject_cast<QAction*>(target))
            action->setToolTip(text);
        if (auto* widget = qobject_cast<QWidget*>(target)) {
            widget->setToolTip(text);
            // A button without a caption is known by its hint.
            if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->text().isEmpty())
                button->setAccessibleName(text);
        }
        return;
    }
    // Each kind of object takes its caption through another setter, hence the casts; an object of
    // another kind is left unchanged.
    if (auto* menu = qobject_cast<QMenu*>(target)) {
        menu->setTitle(text);
        menu->setAccessibleName(spoken(text));
    } else if (auto* action = qobject_cast<QAction*>(target)) {
        action->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(text);
        button->setAccessibleName(spoken(text));
        refitIfFitted(button);
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(text);
        label->setAccessibleName(text);
        refitIfFitted(label);
    }
}

LanguageSwitch::LanguageSwitch(Textliste& texts, TForm1& form, ParCatalogue& catalogue, LinkContext& link)
    : texts_(texts), form_(form), catalogue_(catalogue), link_(link)
{
    // Reads the form's menu, lamps, buttons and notices, so these have to exist before this object
    // is made.
    bindMainWindow();
}

void LanguageSwitch::bind(int entry, QObject* target, Property property)
{
    // Only recorded here: the text appears with the next applyBindings(), so a widget bound after
    // a language change keeps its old text until then.
    bindings_.append({entry, target, property});
}

void LanguageSwitch::bindMainWindow()
{
    const MainMenu& m = form_.menu();
    const struct
    {
        int entry;
        QObject* target;
    } captions[] = {
        {Text::MenuLanguage, m.Sprache},
        {Text::MenuProgram, m.Programm},
        {Text::MenuParameters, m.Parameter},
        {Text::MenuManual, m.Manuell},
        {Text::MenuDriveAddress, m.Achse1},
        {Text::MenuTerminal, m.Terminal},
        {Text::MenuExit, m.Beenden2},
        {Text::MenuInfo, m.Info},
        {Text::MenuGerman, m.Deutsch1},
        {Text::MenuEnglish, m.english1},
        {Text::MenuNewProgram, m.ProgrammNeu},
        {Text::MenuOpenFile, m.FileOeffnen},
        {Text::MenuSaveFile, m.FileSpeichern},
        {Text::MenuReadFromDrive, m.QuexOeffnen},
        {Text::MenuInterface, m.Schnittstelle},
        {Text::MenuAutomaticSearch, m.AutomatischSuchen},
        {Text::MenuDriveParameters, m.QuexParameter},
        {Text::MenuSaveParametersToFile, m.ParameterSpeichern},
        {Text::WaitParametersLoading, form_.notices().parameterLoading},
        {Text::WaitProgramWriting, form_.notices().programWriting},
        {Text::MenuOpenParameterFile, m.ParameterFileOeffnen},
        {Text::WaitParametersWriting, form_.notices().parameterWriting},
        {Text::MenuReadAgain, m.NeuAusQuexLesen},
        {Text::MenuShowBasicParameters, m.GrundparameterAnzeigen},
        {Text::MenuShowAllParameters, m.AlleParameterAnzeigen},
        {Text::EnterDriveAddress, form_.addresses().prompt()},
        {Text::MenuConfigureManually, m.ManuellKonfigurieren},
        {Text::ConfigureInterface, form_.linkControls().configNotice()},
    };
    for (const auto& c : captions)
        bind(c.entry, c.target, Property::Caption);

    const ViewButtons& v = form_.viewButtons();
    const struct
    {
        int entry;
        QObject* target;
    } hints[] = {
        {Text::ReloadFromDrive, v.readAgain()},
        {Text::FileLampHint, form_.lamps().left()},
        {Text::DriveLampHint, form_.lamps().right()},
        {Text::ActivateProgramEditor, v.programEditor()},
        {Text::ActivateParameterEditor, v.parameterEditor()},
    };
    for (const auto& h : hints)
        bind(h.entry, h.target, Property::Hint);
}

void LanguageSwitch::applyBindings()
{
    for (const Binding& b : bindings_)
        applyText(b.target, b.property, texts_.text(b.entry));
}

bool applyQtTranslations(int lang)
{
    if (!qApp)
        return false;
    // One translator for the application; it lives as long as the application object.
    static QPointer<QTranslator> translator;
    // 1 is German. Any other language takes the translator out, which leaves Qt's built-in English
    // texts.
    if (lang != 1) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            // The QPointer becomes null with the delete, so a later switch to German loads the
            // file anew.
            delete translator;
        }
        return false;
    }
    // Already installed; a second call for German must not add another translator.
    if (translator)
        return true;
    auto* t = new QTranslator(qApp);
    if (!t->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // translator stays null, so the next call for German tries to load the file again.
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

void LanguageSwitch::Sprachauswahl(int lang, int mode)
{
    applyQtTranslations(lang);
    applyBindings();
    if (grid_) {
        // Row 0 is the heading row; its texts have consecutive ids, so column 2 takes
        // HeadingParameter + 2.
        for (int column = 0; column < ParameterGridCells::kColumns; ++column)
            grid_->setCell(0, column, texts_.text(Text::HeadingParameter + column));
    }
    const QString title = texts_.Fenstertitel();
    form_.setTitle(title);
    form_.setAccessibleName(title);

    selectWindowHelpFile();
    if (qApp)
        qApp->setProperty("helpFile", windowHelpFile());

    // Without a table there is nothing to relabel: mode 1 still loads the catalogue's text files,
    // mode 0 leaves the catalogue alone.
    if (grid_) {
        catalogue_.Sprachauswahl(lang, mode, *grid_);
        if (mode == 0 && hooks_.parameterTextsRelabelled)
            hooks_.parameterTextsRelabelled();
    } else if (mode == 1)
        catalogue_.loadTextFiles();
    // Comes last, so its receiver finds captions, headings and help file already changed.
    if (hooks_.textsApplied)
        hooks_.textsApplied();
}

// Applies the language already set in the text list and, unlike the menu handlers, sends nothing
// to the drive.
void LanguageSwitch::applyDriveLanguage()
{
    Sprachauswahl(texts_.Sprachindex(), 0);
}

QString LanguageSwitch::windowHelpFile() const
{
    // An empty entry in QUEX.ini means the program's own help in the current language.
    const QuexSettings& s = form_.settings();
    const bool german = texts_.Sprachindex() == 1;
    QString set = german ? s.helpFileGerman : s.helpFileEnglish;
    if (!set.isEmpty())
        return set;
    return german ? app::kApplicationHelpFile : kEnglishApplicationHelp;
}

void LanguageSwitch::selectWindowHelpFile()
{
    form_.setHelpFile(windowHelpFile());
}

void LanguageSwitch::tellDrive(const char* value)
{
    // P265 gets 0 for German and 1 for English, one less than the program's own index; without a
    // connection nothing is sent.
    if (link_.Verbunden)
        link_.send(QByteArray("P265=") + value, CommandKind::Plain);
}

void LanguageSwitch::Deutsch1Click()
{
    // Set before Sprachauswahl(), which picks the help file by this index.
    texts_.setSprachindex(1);
    Sprachauswahl(1, 0);
    tellDrive("0");
    if (catalogue_.Grundansicht && hooks_.showBasicTable)
        hooks_.showBasicTable();
    if (qApp)
        qApp->setProperty("helpFile", windowHelpFile());
}

void LanguageSwitch::english1Click()
{
    texts_.setSprachindex(2);
    Sprachauswahl(2, 0);
    tellDrive("1");
    // An unset hook counts as editor not shown. While the editor is shown, the parameter view is
    // not called up.
    const bool editorShown = hooks_.programEditorShown && hooks_.programEditorShown();
    if (!editorShown && hooks_.showCurrentParameterView)
        hooks_.showCurrentParameterView();
    if (qApp)
        qApp->setProperty("helpFile", kEnglishApplicationHelp);
}

} // namespace quex
