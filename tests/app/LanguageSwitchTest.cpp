// The language of the main window: captions, hints, title and help files follow the texts of
// the chosen language, a connected drive is told the choice, and the parameter views are
// redrawn as each menu item asks.

#include "ProgramFixture.h"

#include "app/LanguageSwitch.h"
#include "app/MainMenu.h"
#include "app/ViewButtons.h"
#include "link/SendQueue.h"
#include "params/ParCatalogue.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

/// Every caption of the menu bar, its menus and items, and the view buttons' hints.
QStringList windowTexts(quex::TForm1& form)
{
    QStringList out;
    // A std::function, because the lambda has to call itself for submenus. Each caption is added
    // before those of its own menu, so the order is fixed and two results can be compared as whole
    // lists.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            out << a->text();
            if (a->menu())
                walk(a->menu()->actions());
        }
    };
    walk(form.menuBar()->actions());
    const quex::ViewButtons& v = form.viewButtons();
    for (QToolButton* b : {v.programEditor(), v.readAgain(), v.parameterEditor()})
        out << b->toolTip();
    return out;
}

TEST(LanguageSwitch, QtsOwnDialogsAndButtonsFollowTheLanguage)
{
    // Without Qt's German catalogue the dialogs could not turn German however the program behaves,
    // so the test is skipped instead of failing.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                           + QStringLiteral("/qtbase_de.qm")))
        GTEST_SKIP() << "Qt's German translation is not installed (package qt6-translations-l10n)";
    ProgramFixture f;
    f.program->texts().init_Texte();
    // Builds new dialogs at each call, so the captions come from the translation in force at that
    // moment. The native dialog is switched off because its texts would come from the desktop and
    // not from Qt. The '&' of the Cancel button is removed, since the mnemonic may sit at a
    // different letter or be absent.
    auto titles = [] {
        QFileDialog open(nullptr);
        open.setOption(QFileDialog::DontUseNativeDialog);
        QFileDialog save(nullptr);
        save.setOption(QFileDialog::DontUseNativeDialog);
        save.setAcceptMode(QFileDialog::AcceptSave);
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        return QStringList{open.windowTitle(), save.windowTitle(),
                           buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'))};
    };

    // English comes first and German second, so both directions of the switch are seen and the
    // result does not depend on the language the fixture starts with.
    f.program->language().english1Click();
    EXPECT_EQ(titles(),
              (QStringList{QStringLiteral("Open"), QStringLiteral("Save As"), QStringLiteral("Cancel")}));
    f.program->language().Deutsch1Click();
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Öffnen"), QStringLiteral("Speichern unter"),
                                     QStringLiteral("Abbrechen")}));
    // A dialog that is open while the language changes follows too.
    QFileDialog shown(nullptr);
    // This dialog is created while German is active and stays alive over the switch, unlike those
    // in titles(), which are made afresh after it.
    shown.setOption(QFileDialog::DontUseNativeDialog);
    f.program->language().english1Click();
    QCoreApplication::sendPostedEvents(); // Qt tells the open windows by a posted event
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Open"));
}

TEST(LanguageSwitch, EnglishReplacesTheDesignedTextsAndGermanBringsThemBack)
{
    ProgramFixture f;
    quex::Textliste& texts = f.program->texts();
    texts.init_Texte();
    // Taken before any language is chosen; this list is the reference for both comparisons below.
    const QStringList designed = windowTexts(f.form());

    f.program->language().english1Click();
    const QStringList english = windowTexts(f.form());
    EXPECT_EQ(f.form().menu().Sprache->title(), texts.text(2, 1));
    EXPECT_EQ(f.form().menu().AutomatischSuchen->text(), texts.text(2, 16));
    // The two captions above check single texts against the text list; this check only asks that
    // the window as a whole has changed.
    EXPECT_NE(english, designed);
    EXPECT_EQ(f.form().windowTitle(), texts.Fenstertitel());
    EXPECT_TRUE(f.form().windowTitle().endsWith(QLatin1String(" V2.12a")));

    // The German texts of the shipped file are the window's designed captions.
    f.program->language().Deutsch1Click();
    // Compares every caption and hint at once, so a single text left in English after the way back
    // fails the test.
    EXPECT_EQ(windowTexts(f.form()), designed);
    EXPECT_EQ(f.form().windowTitle(), QStringLiteral("KALMOR - QUEX/NQUEX Ansteuerung  V2.12a"));
}

TEST(LanguageSwitch, ConnectedDriveIsToldAndHelpFilesFollow)
{
    struct Case
    {
        bool english;
        bool connected;
        // The expected command is made of '#', the drive address, and parameter 265 with 1 for
        // English or 0 for German. With address 7, English gives "#7P265=1\r".
        QByteArray queued; // empty: nothing goes to the drive
        // The window and the application property are checked apart because they can differ: in
        // the English rows the window has en.hlp from the settings while the property names
        // QUEX_HELP_2008.hlp. In the German row both are de.hlp.
        QString windowHelp, appHelp;
    };
    const Case cases[] = {
        {true, true, "#7P265=1\r", "en.hlp", "QUEX_HELP_2008.hlp"},
        {false, true, "#7P265=0\r", "de.hlp", "de.hlp"},
        {true, false, {}, "en.hlp", "QUEX_HELP_2008.hlp"},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, so a command queued by one row cannot be taken for the next
        // one's.
        ProgramFixture f;
        f.form().settings().helpFileGerman = QStringLiteral("de.hlp");
        f.form().settings().helpFileEnglish = QStringLiteral("en.hlp");
        f.ctx().Verbunden = c.connected;
        f.ctx().Antriebsadresse = "7";
        if (c.english)
            f.program->language().english1Click();
        else
            f.program->language().Deutsch1Click();

        // The head is null when nothing is queued. It is then compared as an empty array, which
        // matches the empty entry of the unconnected row.
        const quex::Senden_Zeichenliste* head = f.ctx().queue.head();
        EXPECT_EQ(head ? head->text : QByteArray(), c.queued);
        if (head) {
            EXPECT_EQ(head->Kommandoart, quex::CommandKind::Plain);
        }
        EXPECT_EQ(f.form().helpFile(), c.windowHelp);
        EXPECT_EQ(qApp->property("helpFile").toString(), c.appHelp);
        // The text list counts languages from 1, German 1 and English 2, whereas the drive's
        // parameter uses 0 and 1.
        EXPECT_EQ(f.program->texts().Sprachindex(), c.english ? 2 : 1);
    }
}

TEST(LanguageSwitch, AnEmptyHelpSettingMeansTheProgramsOwnHelp)
{
    ProgramFixture f; // the shipped QUEX.ini names no help file
    // Cleared here as well, so the test still holds if the settings file should come to name a
    // help file.
    f.form().settings().helpFileGerman.clear();
    f.form().settings().helpFileEnglish.clear();
    f.program->language().Deutsch1Click();
    EXPECT_EQ(f.form().helpFile(), QStringLiteral("QUEX_HILFE_2008.hlp"));
    EXPECT_EQ(qApp->property("helpFile").toString(), QStringLiteral("QUEX_HILFE_2008.hlp"));
    f.program->language().english1Click();
    EXPECT_EQ(f.form().helpFile(), QStringLiteral("QUEX_HELP_2008.hlp"));
}

TEST(LanguageSwitch, ParameterViewsAreRedrawnAsEachItemAsks)
{
    struct Case
    {
        bool english;
        bool basicView;
        bool editorShown;
        // How often each hook must run for one click. The last row, English with the full view and
        // no editor, expects 0 basic redraws and 1 of the current view.
        int basicRedraws, viewRedraws;
    };
    const Case cases[] = {
        {false, true, true, 1, 0}, // "Deutsch" redraws the basic table whenever it is current
        {false, false, false, 0, 0},
        {true, true, true, 0, 0}, // "english" leaves the table alone while the editor shows
        {true, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        ProgramFixture f;
        int basic = 0, view = 0;
        // The hooks are replaced before the click. Two of them only count calls, and the third
        // answers from the table whether the editor is shown, so no real editor has to be opened.
        quex::LanguageSwitch::Hooks& h = f.program->language().hooks();
        h.showBasicTable = [&] { ++basic; };
        h.showCurrentParameterView = [&] { ++view; };
        h.programEditorShown = [&] { return c.editorShown; };
        f.program->catalogue().Grundansicht = c.basicView;
        if (c.english)
            f.program->language().english1Click();
        else
            f.program->language().Deutsch1Click();
        // The flags are printed on failure because the loop would otherwise not tell which row
        // went wrong.
        EXPECT_EQ(basic, c.basicRedraws) << c.english << c.basicView;
        EXPECT_EQ(view, c.viewRedraws) << c.english << c.editorShown;
    }
}

TEST(LanguageSwitch, DrivesLanguageAnswerSwitchesTheWindow)
{
    ProgramFixture f;
    f.program->texts().init_Texte();
    // The index must be set before the signal, which carries no language itself; the window has to
    // read it from the text list.
    f.program->texts().setSprachindex(2); // as the P265 answer "1" sets it
    emit f.ctx().events.languageChanged();
    // One menu caption stands for the whole window here; the full set is compared in the test that
    // switches to English and back.
    EXPECT_EQ(f.form().menu().Beenden2->text(), f.program->texts().text(2, 7));
    EXPECT_TRUE(f.ctx().queue.isEmpty()); // the drive already knows
}

} // namespace
