// The parameter work in a real window: a value edited in the table reaches the drive, the table
// saved to a parameter file, and a file opened and written back into the drive. The drive's own
// listing is the proof of what it holds, so the relay here keeps the drive's bytes as well.

#include "e2e/WindowFixture.h"

#include <QPoint>

namespace {

class InWindowParams : public InWindow
{
protected:
    // Where the window puts things (pixels from the main window's top-left corner, menu bar
    // included): the row P1010 of the basic view (the second row under the table heading) and
    // the button "Parameter in QUEX übertragen" in the column of buttons right of the table.
    static constexpr int kTableX = 120;
    static constexpr int kRowP1010Y = 110;
    static constexpr int kTransferX = 500;
    static constexpr int kTransferY = 188;
    // The menu "Parameter" and its items, as Qt lays them out under Xvfb.
    static constexpr QPoint kParameterMenu{182, 8};
    static constexpr QPoint kQuexParameter{224, 51};
    static constexpr QPoint kSaveItem{257, 73};
    static constexpr QPoint kOpenItem{239, 95};
    static constexpr QPoint kBasicViewItem{469, 51}; // under "QUEX Parameter"
    static constexpr QPoint kReadItem{452, 95};

    /// The drive's complete answer to the program's "listp", empty until it has come. Drive
    /// messages ("**…") that arrive meanwhile are confirmed in their notice, as a user would.
    QByteArray listing(int ms)
    {
        QByteArray answer;
        qsizetype confirmed = 0;
        pump(ms, [&] {
            const qsizetype messages = fromDrive.count("**");
            if (messages > confirmed) {
                confirmNotice();
                confirmed = messages;
            }
            const qsizetype from = fromDrive.indexOf("#7listp\r");
            const qsizetype end = from < 0 ? -1 : fromDrive.indexOf("\n\rok\n\r", from);
            if (end >= 0)
                answer = fromDrive.mid(from, end + 6 - from);
            return !answer.isEmpty();
        });
        return answer;
    }

    /// The notice found and confirmed with Return; the line keeps running and recorded.
    void confirmNotice()
    {
        QString notice;
        pump(8000, [&] {
            notice = QString::fromLatin1(
                xdo({"search", "--onlyvisible", "--name", "Meldung der QUEX"}).split('\n').value(0));
            return !notice.isEmpty();
        });
        if (notice.isEmpty())
            return;
        if (++notices == 1)
            screenshot(notice, QStringLiteral("params-drive-notice"));
        xdo({"windowfocus", "--sync", notice});
        xdo({"key", "Return"});
    }

    /// A menu item chosen by the mouse. (By the keyboard, the first item's submenu of
    /// "Parameter" opens after a delay and then takes the keys meant for the menu.)
    void menu(const QString& main, std::initializer_list<QPoint> path)
    {
        for (const QPoint& at : path)
            click(main, at);
    }

    /// The table is narrower than its columns: the scroll bar's right arrow brings the name,
    /// unit and value columns into view.
    /// Chooses the row P1010 of the basic view and confirms the typed value with Enter.
    void editP1010(const QString& main, const QString& value, const QString& shot)
    {
        click(main, {kTableX, kRowP1010Y});
        screenshot(main, shot);
        QStringList typed{"ctrl+a"};
        for (const QChar c : value)
            typed << QString(c);
        keys(main, typed);
        screenshot(main, shot + QStringLiteral("-typed"));
        keys(main, {"Return"});
        screenshot(main, shot + QStringLiteral("-confirmed"));
    }

    /// Whether the program still runs and what it sent, for failure messages.
    std::string programState() const
    {
        const QString state = quex.state() == QProcess::Running
                                  ? QStringLiteral("running")
                                  : QStringLiteral("ended (exit %1, %2)")
                                        .arg(quex.exitCode())
                                        .arg(quex.exitStatus() == QProcess::CrashExit ? "crashed" : "normal");
        return "the program is " + state.toStdString() + "; it sent: " + fromProgram.right(600).toStdString();
    }

    /// The titles of the visible windows, for failure messages.
    std::string visibleTitles()
    {
        QStringList titles;
        for (const QByteArray& id : xdo({"search", "--onlyvisible", "--name", "."}).split('\n'))
            if (!id.isEmpty())
                titles << QString::fromUtf8(xdo({"getwindowname", QString::fromLatin1(id)}));
        return titles.join(QStringLiteral(" | ")).toStdString();
    }

    /// The path typed into Qt's own file dialog, confirmed with Return.
    bool chooseFile(const QString& title, const QString& path)
    {
        const QString dialog = window(title);
        if (dialog.isEmpty()) {
            ADD_FAILURE() << "no window \"" << title.toStdString() << "\"; visible: " << visibleTitles();
            return false;
        }
        keys(dialog, {"ctrl+a"});
        xdo({"type", "--delay", "20", path});
        keys(dialog, {"Return"});
        return true;
    }

    /// Parameter > "Parameter in File Speichern", the path typed into the file dialog.
    bool saveParameterFile(const QString& main, const QString& path)
    {
        menu(main, {kParameterMenu, kSaveItem});
        return chooseFile(QStringLiteral("Save As|Speichern unter"), path)
               && pump(8000, [&] { return QFile::exists(path); });
    }

    int notices = 0;
};

TEST_F(InWindowParams, EditedValueReachesTheDriveAndTheSavedFile)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    idle(1500); // the picture goes, the basic view shows

    // The value box opens on the row P1010; the typed value goes to the drive on Enter.
    fromProgram.clear();
    editP1010(main, QStringLiteral("1500"), QStringLiteral("params-editor-open"));
    ASSERT_TRUE(sent("#7P1010=1500\r", 5000)) << programState();

    // Parameter > QUEX Parameter > "neu aus QUEX Lesen": the drive lists the new value.
    fromDrive.clear();
    menu(main, {kParameterMenu, kQuexParameter, kReadItem});
    const QByteArray listed = listing(15000);
    ASSERT_FALSE(listed.isEmpty()) << "no listing; the drive sent: " << fromDrive.right(400).toStdString();
    EXPECT_TRUE(listed.contains("\rP1010=1500 ")) << listed.toStdString();
    fromProgram.clear();
    ASSERT_TRUE(sent("#7P51?", 8000)) << "the read did not end: " << fromProgram.toStdString();
    idle(1000);
    screenshot(main, QStringLiteral("params-read-after-edit"));

    // Parameter > "Parameter in File Speichern", the path typed into the file dialog.
    const QString path = dir.filePath(QStringLiteral("drive7.par"));
    ASSERT_TRUE(saveParameterFile(main, path)) << "no file written";
    idle(500);
    screenshot(main, QStringLiteral("params-saved"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QByteArray header = bytes.left(bytes.indexOf("\r\n"));
    EXPECT_TRUE(header.startsWith("QUEX-Parameter; drive=7; firmware=")) << header.toStdString();
    EXPECT_TRUE(header.contains("; saved=")) << header.toStdString();
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "a line not ended by CR LF";
    EXPECT_TRUE(bytes.contains("\r\nMotornennstrom:P1010=1500 [")) << bytes.toStdString();
    // Windows-1252: one byte per umlaut.
    EXPECT_TRUE(bytes.contains("\r\nZ\xE4hler 1:")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("\xC3")) << "UTF-8 in the file";
    EXPECT_GT(bytes.count("\r\n"), 150) << "not the full table";
}

TEST_F(InWindowParams, OpenedFileIsWrittenIntoTheDrive)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    idle(1500);

    // The file keeps the drive's values (P1010 at 2000); then the drive gets another value.
    const QString path = dir.filePath(QStringLiteral("kept.par"));
    ASSERT_TRUE(saveParameterFile(main, path)) << "no file written";
    menu(main, {kParameterMenu, kQuexParameter, kBasicViewItem});
    fromProgram.clear();
    editP1010(main, QStringLiteral("1800"), QStringLiteral("params-editor-before-open"));
    ASSERT_TRUE(sent("#7P1010=1800\r", 5000)) << programState();
    idle(1000);

    // Parameter > "Parameter-File öffnen": the table shows the file's rows.
    menu(main, {kParameterMenu, kOpenItem});
    ASSERT_TRUE(chooseFile(QStringLiteral("Open|Öffnen"), path)) << "no open dialog";
    idle(1000);
    screenshot(main, QStringLiteral("params-file-opened"));

    // "Parameter in QUEX übertragen" keeps what the drive holds in its history, writes the rows;
    // its end reads the drive again.
    fromProgram.clear();
    fromDrive.clear();
    click(main, {kTransferX, kTransferY});
    ASSERT_TRUE(sent("#7P1010=2000\r", 30000)) << programState();
    fromDrive.clear();
    const QByteArray listed = listing(30000);
    // A status query may still be on its way when the button is pressed; the write follows it,
    // after the snapshot's own listing.
    const qsizetype snapshot = fromProgram.indexOf("#7listp\r");
    EXPECT_GE(snapshot, 0) << programState();
    EXPECT_GT(fromProgram.indexOf("#7P1010=2000\r"), snapshot) << programState();
    ASSERT_FALSE(listed.isEmpty()) << "no read after the write; the drive sent: "
                                   << fromDrive.right(400).toStdString();
    EXPECT_TRUE(listed.contains("\rP1010=2000 ")) << listed.toStdString();

    // The history holds what the drive held before the edit and before the write.
    const QDir root(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/quex/history"));
    const QStringList drives = root.entryList({QStringLiteral("*-address-7")}, QDir::Dirs);
    ASSERT_EQ(drives.size(), 1) << root.entryList().join(' ').toStdString();
    const QDir history(root.filePath(drives.first()));
    const QStringList kept = history.entryList({QStringLiteral("*.par")}, QDir::Files, QDir::Name);
    ASSERT_GE(kept.size(), 2) << history.path().toStdString();
    const auto holds = [&history](const QString& name, const QByteArray& row) {
        QFile f(history.filePath(name));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(row);
    };
    EXPECT_TRUE(kept.last().endsWith(QStringLiteral("-write.par"))) << kept.join(' ').toStdString();
    EXPECT_TRUE(holds(kept.last(), ":P1010=1800 [")) << "the write's snapshot: the value before it";
    EXPECT_TRUE(kept.at(kept.size() - 2).endsWith(QStringLiteral("-edit.par")));
    EXPECT_TRUE(holds(kept.at(kept.size() - 2), ":P1010=2000 ["))
        << "the edit's snapshot: the value before it";
    idle(1500);
    screenshot(main, QStringLiteral("params-written"));
}

} // namespace
