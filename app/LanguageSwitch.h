#pragma once
// The language of the main window: Sprachauswahl writes the texts of the current language into
// the window's captions and hints, builds the title, picks the help files and does the
// parameter catalogue's share (reload the text files, or relabel the table). The two menu items
// "Deutsch" and "english" switch the language and tell a connected drive (P265), so that the
// drive remembers the choice for the next connection.
//
// Controls of the main window that the features build register their entry with bind().

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QObject;

namespace quex {

class LinkContext;
class ParCatalogue;
class ParameterGridCells;
class Textliste;
class TForm1;

class LanguageSwitch
{
public:
    enum class Property {
        Caption,
        Hint
    };

    /// What the parameter views supply; empty ones do nothing.
    struct Hooks
    {
        std::function<void()> showBasicTable; // draw the basic parameter table again
        std::function<void()> showCurrentParameterView; // the basic table or all parameters
        std::function<bool()> programEditorShown;
        /// The text column was rewritten in catalogue order: a view in another order must be
        /// drawn again before it is shown.
        std::function<void()> parameterTextsRelabelled;
        /// Runs after every switch, for texts that a feature writes itself.
        std::function<void()> textsApplied;
    };

    /// The application-wide help file for English.
    static inline const QString kEnglishApplicationHelp = QStringLiteral("QUEX_HELP_2008.hlp");

    LanguageSwitch(Textliste& texts, TForm1& form, ParCatalogue& catalogue, LinkContext& link);

    /// The parameter table's cells; null until a grid exists.
    void setGrid(ParameterGridCells* grid) { grid_ = grid; }
    Hooks& hooks() { return hooks_; }

    /// Text entry n of the current language becomes the caption or hint of target (a QAction,
    /// a QMenu, a button or a label) at every switch.
    void bind(int entry, QObject* target, Property property);

    /// Mode 1 reloads the parameter text files, mode 0 relabels the parameter table.
    void Sprachauswahl(int lang, int mode);
    /// The drive's P265 answer decided the language (Sprachindex set already).
    void applyDriveLanguage();

    void Deutsch1Click();
    void english1Click();

    /// The main window's help file for the current language (from the settings file).
    QString windowHelpFile() const;
    void selectWindowHelpFile();

private:
    struct Binding
    {
        int entry;
        QPointer<QObject> target;
        Property property;
    };
    void bindMainWindow();
    void applyBindings();
    void tellDrive(const char* value);

    Textliste& texts_;
    TForm1& form_;
    ParCatalogue& catalogue_;
    LinkContext& link_;
    ParameterGridCells* grid_ = nullptr;
    Hooks hooks_;
    QList<Binding> bindings_;
};

/// Qt's own texts (file dialogs, message boxes, standard buttons) in the program's language:
/// for German, Qt's translation "qtbase_de" from Qt's translations folder is installed, for
/// English it is removed. Returns whether Qt now speaks German; without the translation files
/// (the package qt6-translations-l10n) Qt stays English.
bool applyQtTranslations(int lang);

/// Writes a caption into what target is (action, menu, button, label), and the accessible name
/// with it; hints go into the tool tip.
void applyText(QObject* target, LanguageSwitch::Property property, const QString& text);

} // namespace quex
