/*
 * Turns a help name into an existing local document and passes it to an opener as a file URL.
 * openContents() and openTopic() only choose the fragment; open() does the work: locate() searches
 * the folders for the name and its candidates and checks what it finds, and a failure comes back
 * as a Problem, which message() puts into words for the reporter. resolve() uses the same search
 * without opening anything.
 */
#include "app/HelpViewer.h"

#include "base/AppVersion.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <optional>

namespace quex {

namespace {

// Kept out of the header, which is why locate() passes the value out as an int and its callers
// cast it back.
enum class Problem {
    None,
    NoName,
    NotFound,
    Directory,
    Unreadable,
    NotOpened,
    NotLocal,
    Program,
    NotDocument
};

QString message(Problem p, const QString& name, bool german)
{
    switch (p) {
    case Problem::NoName:
        return german ? QStringLiteral("Es ist keine Hilfedatei eingestellt.")
                      : QStringLiteral("No help file is set.");
    case Problem::NotFound:
        return german ? QStringLiteral("Die Hilfedatei \"%1\" wurde nicht gefunden.").arg(name)
                      : QStringLiteral("The help file \"%1\" was not found.").arg(name);
    case Problem::Directory:
        return german ? QStringLiteral("\"%1\" ist ein Ordner und keine Hilfedatei.").arg(name)
                      : QStringLiteral("\"%1\" is a folder, not a help file.").arg(name);
    case Problem::Unreadable:
        return german ? QStringLiteral("Die Hilfedatei \"%1\" kann nicht gelesen werden.").arg(name)
                      : QStringLiteral("The help file \"%1\" cannot be read.").arg(name);
    case Problem::NotOpened:
        return german ? QStringLiteral("Für die Hilfedatei \"%1\" ist kein Anzeigeprogramm eingerichtet.")
                            .arg(name)
                      : QStringLiteral("No viewer is set up for the help file \"%1\".").arg(name);
    case Problem::NotLocal:
        return german ? QStringLiteral("\"%1\" ist keine Datei auf diesem Rechner; nur lokale Hilfedateien "
                                       "werden geöffnet.")
                            .arg(name)
                      : QStringLiteral(
                            "\"%1\" is not a file on this computer; only local help files are opened.")
                            .arg(name);
    case Problem::Program:
        return german
                   ? QStringLiteral("\"%1\" ist ein ausführbares Programm und wird nicht als Hilfe geöffnet.")
                         .arg(name)
                   : QStringLiteral("\"%1\" is an executable program and is not opened as help.").arg(name);
    case Problem::NotDocument:
        return german ? QStringLiteral(
                            "\"%1\" ist kein Dokument (HTML oder PDF) und wird nicht als Hilfe geöffnet.")
                            .arg(name)
                      : QStringLiteral("\"%1\" is not a document (HTML or PDF) and is not opened as help.")
                            .arg(name);
    case Problem::None: break;
    }
    return {};
}

/// The sentence that sends the user to the setting the name came from.
QString settingHint(const QString& setting, bool german)
{
    // The program's own help comes from no setting, so there is none to point to.
    if (setting.isEmpty())
        return {};
    return german ? QStringLiteral("\nBitte die Einstellung %1= in QUEX.ini prüfen.").arg(setting)
                  : QStringLiteral("\nPlease check the setting %1= in QUEX.ini.").arg(setting);
}

/// The name as a local path: a file URL becomes its path; any other URL is not local.
std::optional<QString> localName(const QString& name)
{
    // The scheme needs at least two characters, so the drive letter in "C:/help/a.html" is not
    // taken for one and the name passes as a path.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch m = scheme.match(name);
    if (!m.hasMatch())
        return name;
    if (m.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QUrl url(name);
    // A file URL may name another computer as its host; only an empty host or localhost counts as
    // local.
    if (!url.isValid() || !url.isLocalFile()
        || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return std::nullopt;
    return url.toLocalFile();
}

bool isDocument(const QFileInfo& info)
{
    static const QStringList kTypes{QStringLiteral("text/html"), QStringLiteral("application/xhtml+xml"),
                                    QStringLiteral("application/pdf"),
                                    QStringLiteral("application/vnd.ms-htmlhelp"),
                                    QStringLiteral("application/winhlp")};
    // The database judges by the file's name and content by default; inherits() also accepts types
    // derived from the listed ones.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const QString& t : kTypes)
        if (type.inherits(t))
            return true;
    return false;
}

/// The names to try for one help name: for the original help format its HTML edition first.
QStringList candidates(const QString& name)
{
    // "QUEX_HILFE_2008.hlp" gives the .html name, the .htm name and then itself; a name with
    // another ending is tried alone.
    QStringList names;
    if (name.endsWith(QLatin1String(".hlp"), Qt::CaseInsensitive)) {
        const QString base = name.left(name.size() - 4);
        names << base + QStringLiteral(".html") << base + QStringLiteral(".htm");
    }
    names << name;
    return names;
}

bool isHtml(const QString& path)
{
    return path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
           || path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

} // namespace

HelpViewer::HelpViewer(QStringList searchDirs, Opener opener, Reporter reporter)
    : dirs_(std::move(searchDirs)), opener_(std::move(opener)), reporter_(std::move(reporter))
{
    // An empty opener is replaced here, so open() can call it unchecked; an empty reporter stays
    // empty and is checked there.
    if (!opener_)
        opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QStringList HelpViewer::defaultSearchDirs()
{
    // The order decides: locate() goes through the candidates in one folder before the next, so a
    // usable file in the working directory wins over one of the same name beside the program.
    QStringList dirs;
    const QString cwd = QDir::currentPath();
    const QString app = QCoreApplication::applicationDirPath();
    dirs << cwd << QDir(cwd).filePath(QStringLiteral("help")) << app
         << QDir(app).filePath(QStringLiteral("help"))
         << QDir(QDir(app).filePath(installedDataDirFromBinDir())).filePath(QStringLiteral("help"))
         << QDir(installedDataDir()).filePath(QStringLiteral("help"));
    return dirs;
}

QString HelpViewer::locate(const QString& name, int* problem) const
{
    auto fail = [&](Problem p) {
        *problem = int(p);
        return QString();
    };
    if (name.trimmed().isEmpty())
        return fail(Problem::NoName);
    const std::optional<QString> local = localName(name);
    if (!local)
        return fail(Problem::NotLocal);
    // A folder or an unreadable file does not end the search, as a later place may hold a usable
    // file; they are remembered only for the message.
    bool sawDirectory = false;
    bool sawUnreadable = false;
    // An absolute path is tried without the search folders: the single empty base stands for no
    // folder.
    const QStringList bases = QDir::isAbsolutePath(*local) ? QStringList{QString()} : dirs_;
    for (const QString& dir : bases) {
        for (const QString& candidate : candidates(*local)) {
            const QFileInfo info(dir.isEmpty() ? candidate : QDir(dir).filePath(candidate));
            if (!info.exists())
                continue;
            if (info.isDir()) {
                sawDirectory = true;
                continue;
            }
            if (!info.isReadable()) {
                sawUnreadable = true;
                continue;
            }
            // A program is refused also under a document's name: the desktop might run it.
            if (info.isExecutable())
                return fail(Problem::Program);
            // The first readable file decides: a wrong type ends the search instead of moving on
            // to the next candidate.
            if (!isDocument(info))
                return fail(Problem::NotDocument);
            *problem = int(Problem::None);
            return info.absoluteFilePath();
        }
    }
    // If several obstacles were met, a folder is reported before an unreadable file, and NotFound
    // only if nothing of the name existed.
    return fail(sawDirectory ? Problem::Directory : sawUnreadable ? Problem::Unreadable : Problem::NotFound);
}

QString HelpViewer::resolve(const QString& name, QString* why) const
{
    int problem = 0;
    QString path = locate(name, &problem);
    // On success message() gives an empty text for None, so an old *why is cleared; the text is
    // German here.
    if (why)
        *why = message(Problem(problem), name, true);
    return path;
}

bool HelpViewer::open(const QString& name, const QString& fragment, bool german, const QString& setting)
{
    auto report = [&](Problem p) {
        if (reporter_)
            reporter_(message(p, name, german) + settingHint(setting, german));
        return false;
    };
    int problem = 0;
    const QString path = locate(name, &problem);
    if (path.isEmpty())
        return report(Problem(problem));
    QUrl url = QUrl::fromLocalFile(path);
    // The fragment is an anchor in the HTML edition; a PDF or .hlp file is opened without one.
    if (!fragment.isEmpty() && isHtml(path))
        url.setFragment(fragment);
    if (!opener_(url))
        return report(Problem::NotOpened);
    return true;
}

bool HelpViewer::openContents(const QString& name, bool german, const QString& setting)
{
    return open(name, QStringLiteral("contents"), german, setting);
}

bool HelpViewer::openTopic(const QString& name, int context, bool german, const QString& setting)
{
    // Context 12 gives the fragment "topic12"; 0, the value helpContext() starts with, and
    // negative numbers lead to the contents.
    return open(name, context > 0 ? QStringLiteral("topic%1").arg(context) : QStringLiteral("contents"),
                german, setting);
}

} // namespace quex
