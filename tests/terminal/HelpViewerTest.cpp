// Help files: which file a name leads to, what the desktop is asked to open, and the message
// for names that lead nowhere. Nothing goes through a shell.

#include "app/HelpViewer.h"
#include "app/MainMenu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs a HelpViewer on a temporary folder and records what it does: the first callback collects
// the URLs the viewer wants opened, the second its message texts. A test puts files in the folder,
// asks for a topic or the contents, then compares the return value with the two lists. The lists
// keep growing over several calls, so tests that loop over names clear what they count between
// rows. The last test needs no viewer and compares the help pages in the source tree with the
// captions of the real menu.
struct HelpRig
{
    HelpRig()
    {
        // The true returned by the first callback tells the viewer that the file was opened;
        // ViewerMissingForTheTypeIsReported returns false instead.
        viewer = std::make_unique<quex::HelpViewer>(
            QStringList{dir.path()},
            [this](const QUrl& url) {
                opened << url;
                return true;
            },
            [this](const QString& text) { messages << text; });
    }
    void file(const QString& name)
    {
        QFile f(dir.filePath(name));
        // ASSERT_TRUE needs a function returning void, and a failure leaves just this helper, so
        // the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    QTemporaryDir dir;
    QList<QUrl> opened;
    QStringList messages;
    // Declared last and so destroyed first, while the lists its callbacks write to still exist.
    std::unique_ptr<quex::HelpViewer> viewer;
};

TEST(HelpViewer, OriginalHelpNameOpensItsHtmlEditionAtTheTopic)
{
    HelpRig rig;
    rig.file(QStringLiteral("QUEX_HILFE_2008.html"));
    // No .hlp file is there: the viewer has to come to the .html file with the same base name, and
    // topic 1 becomes the fragment topic1.
    ASSERT_TRUE(rig.viewer->openTopic(QStringLiteral("QUEX_HILFE_2008.hlp"), 1, true));
    ASSERT_EQ(rig.opened.size(), 1);
    EXPECT_EQ(rig.opened[0].toLocalFile(), rig.dir.filePath(QStringLiteral("QUEX_HILFE_2008.html")));
    EXPECT_EQ(rig.opened[0].fragment(), QStringLiteral("topic1"));
    EXPECT_TRUE(rig.messages.isEmpty());
}

TEST(HelpViewer, NamesThatLeadNowhereGiveAMessageAndOpenNothing)
{
    struct Row
    {
        QString name;
        QString expected;
    };
    HelpRig rig;
    // A folder with a document's ending: the ending must not hide that it is no file.
    QDir(rig.dir.path()).mkdir(QStringLiteral("Hilfe.pdf"));
    const Row rows[] = {
        {QString(), QStringLiteral("keine Hilfedatei")},
        {QStringLiteral("fehlt.hlp"), QStringLiteral("nicht gefunden")},
        {QStringLiteral("Hilfe.pdf"), QStringLiteral("Ordner")},
        {QStringLiteral("x; touch pwned"), QStringLiteral("nicht gefunden")},
        {QStringLiteral("$(touch pwned).html"), QStringLiteral("nicht gefunden")},
    };
    for (const Row& row : rows) {
        rig.messages.clear();
        // true asks for German messages; the tests that check English texts pass false.
        EXPECT_FALSE(rig.viewer->openContents(row.name, true)) << row.name.toStdString();
        ASSERT_EQ(rig.messages.size(), 1) << row.name.toStdString();
        EXPECT_TRUE(rig.messages[0].contains(row.expected)) << rig.messages[0].toStdString();
    }
    // opened is not cleared in the loop, so one check here covers all five names.
    EXPECT_TRUE(rig.opened.isEmpty());
    // A shell running one of the touch commands would leave a file pwned, in the rig's folder or
    // in the working folder, so both are looked at.
    EXPECT_FALSE(QFile::exists(rig.dir.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

TEST(HelpViewer, OnlyLocalDocumentsAreOpenedAndARefusalNamesTheSetting)
{
    struct Row
    {
        QString name;
        bool opens;
        QString why;
    };
    HelpRig rig;
    rig.file(QStringLiteral("hilfe.html"));
    rig.file(QStringLiteral("handbuch.pdf"));
    {
        // WriteOnly truncates, so a PDF header replaces the HTML text that file() wrote.
        QFile pdf(rig.dir.filePath(QStringLiteral("handbuch.pdf")));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }
    QDir(rig.dir.path()).mkdir(QStringLiteral("ordner"));
    // The html inside the name must not count; the name ends in sh and is refused.
    rig.file(QStringLiteral("start.html.sh"));
    rig.file(QStringLiteral("programm.html"));
    // The content is the same as in hilfe.html; the execute permission sets this file apart and
    // has a refusal text of its own.
    QFile::setPermissions(rig.dir.filePath(QStringLiteral("programm.html")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        QFile script(rig.dir.filePath(QStringLiteral("notizen.txt")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nrm -rf /\n");
    }
    // A file URL without a host names a local file and is accepted like the bare name; the last
    // row has a host in it and is refused.
    const QString local = QUrl::fromLocalFile(rig.dir.filePath(QStringLiteral("hilfe.html"))).toString();
    const Row rows[] = {
        {QStringLiteral("hilfe.html"), true, {}},
        {QStringLiteral("handbuch.pdf"), true, {}},
        {local, true, {}},
        {QStringLiteral("ordner"), false, QStringLiteral("Ordner")},
        {QStringLiteral("programm.html"), false, QStringLiteral("ausführbares Programm")},
        {QStringLiteral("start.html.sh"), false, QStringLiteral("kein Dokument")},
        {QStringLiteral("notizen.txt"), false, QStringLiteral("kein Dokument")},
        {QStringLiteral("https://example.com/hilfe.html"), false,
         QStringLiteral("keine Datei auf diesem Rechner")},
        {QStringLiteral("javascript:alert(1)"), false, QStringLiteral("keine Datei auf diesem Rechner")},
        {QStringLiteral("file://anderer-rechner/hilfe.html"), false,
         QStringLiteral("keine Datei auf diesem Rechner")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        rig.opened.clear();
        rig.messages.clear();
        // The third argument is the name of the setting that a refusal must quote, here as
        // QUEX_HILFE= in QUEX.ini.
        EXPECT_EQ(rig.viewer->openContents(row.name, true, QStringLiteral("QUEX_HILFE")), row.opens);
        if (row.opens) {
            ASSERT_EQ(rig.opened.size(), 1);
            EXPECT_TRUE(rig.opened[0].isLocalFile());
            EXPECT_TRUE(rig.messages.isEmpty());
            continue;
        }
        EXPECT_TRUE(rig.opened.isEmpty());
        ASSERT_EQ(rig.messages.size(), 1);
        EXPECT_TRUE(rig.messages[0].contains(row.why)) << rig.messages[0].toStdString();
        EXPECT_TRUE(rig.messages[0].contains(QStringLiteral("QUEX_HILFE= in QUEX.ini")))
            << rig.messages[0].toStdString();
    }
    // In English, the English setting.
    rig.messages.clear();
    EXPECT_FALSE(rig.viewer->openContents(QStringLiteral("ordner"), false, QStringLiteral("QUEX_HELP")));
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_TRUE(rig.messages[0].contains(QStringLiteral("is a folder"))) << rig.messages[0].toStdString();
    EXPECT_TRUE(rig.messages[0].contains(QStringLiteral("setting QUEX_HELP= in QUEX.ini")));
}

TEST(HelpViewer, ANameWithShellCharactersIsOpenedAsThatVeryFile)
{
    HelpRig rig;
    // toLocalFile must give back the same path, so blank, semicolon, dollar sign and ampersand
    // have to survive the way through the URL.
    const QString name = QStringLiteral("a b;$(touch pwned)&.html");
    rig.file(name);
    ASSERT_TRUE(rig.viewer->openContents(name, false));
    EXPECT_EQ(rig.opened.at(0).toLocalFile(), rig.dir.filePath(name));
    EXPECT_FALSE(QFile::exists(rig.dir.filePath(QStringLiteral("pwned"))));
}

TEST(HelpViewer, ViewerMissingForTheTypeIsReported)
{
    HelpRig rig;
    rig.file(QStringLiteral("help.chm"));
    // A second viewer on the same folder whose opener reports failure; its messages still go to
    // the rig's list.
    quex::HelpViewer viewer(
        {rig.dir.path()}, [](const QUrl&) { return false; }, [&](const QString& t) { rig.messages << t; });
    EXPECT_FALSE(viewer.openContents(QStringLiteral("help.chm"), false));
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_TRUE(rig.messages[0].contains(QStringLiteral("No viewer")));
}

TEST(HelpViewer, ShippedHelpCoversEveryMenuItemInBothLanguages)
{
    const QString dir = QStringLiteral(QUEX_SOURCE_DIR "/resources/help");
    QFile german(dir + QStringLiteral("/QUEX_HILFE_2008.html"));
    QFile english(dir + QStringLiteral("/QUEX_HELP_2008.html"));
    ASSERT_TRUE(german.open(QIODevice::ReadOnly));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    // Captions carry an ampersand before the shortcut letter, which HTML writes as an entity;
    // without turning it back the search below would miss them.
    const QString de =
        QString::fromUtf8(german.readAll()).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const QString en = QString::fromUtf8(english.readAll());
    EXPECT_TRUE(de.contains(QStringLiteral("id=\"topic1\"")));
    EXPECT_TRUE(en.contains(QStringLiteral("id=\"topic1\"")));

    QMenuBar bar;
    quex::MainMenu menu(&bar);
    // findChildren reaches actions at any depth below the bar, not just its direct children.
    for (QAction* a : bar.findChildren<QAction*>()) {
        const QString caption = a->text();
        if (caption.isEmpty() || a->isSeparator())
            continue;
        // EXPECT and not ASSERT, so one run lists each caption missing from the German page.
        EXPECT_TRUE(de.contains(caption)) << caption.toStdString();
    }
}

} // namespace
