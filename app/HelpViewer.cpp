#include "app/HelpViewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace quex {

namespace {

enum class Problem { None, NoName, NotFound, Directory, Unreadable, NotOpened };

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
        return german ? QStringLiteral("Für die Hilfedatei \"%1\" ist kein Anzeigeprogramm eingerichtet.").arg(name)
                      : QStringLiteral("No viewer is set up for the help file \"%1\".").arg(name);
    case Problem::None:
        break;
    }
    return {};
}

/// The names to try for one help name: for the original help format its HTML edition first.
QStringList candidates(const QString& name)
{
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
    if (!opener_)
        opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QStringList HelpViewer::defaultSearchDirs()
{
    QStringList dirs;
    const QString cwd = QDir::currentPath();
    const QString app = QCoreApplication::applicationDirPath();
    dirs << cwd << QDir(cwd).filePath(QStringLiteral("help")) << app
         << QDir(app).filePath(QStringLiteral("help"));
#ifdef QUEX_HELP_DIR
    dirs << QStringLiteral(QUEX_HELP_DIR);
#endif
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
    bool sawDirectory = false;
    bool sawUnreadable = false;
    const QStringList bases = QDir::isAbsolutePath(name) ? QStringList{QString()} : dirs_;
    for (const QString& dir : bases) {
        for (const QString& candidate : candidates(name)) {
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
            *problem = int(Problem::None);
            return info.absoluteFilePath();
        }
    }
    return fail(sawDirectory ? Problem::Directory : sawUnreadable ? Problem::Unreadable : Problem::NotFound);
}

QString HelpViewer::resolve(const QString& name, QString* why) const
{
    int problem = 0;
    const QString path = locate(name, &problem);
    if (why)
        *why = message(Problem(problem), name, true);
    return path;
}

bool HelpViewer::open(const QString& name, const QString& fragment, bool german)
{
    auto report = [&](Problem p) {
        if (reporter_)
            reporter_(message(p, name, german));
        return false;
    };
    int problem = 0;
    const QString path = locate(name, &problem);
    if (path.isEmpty())
        return report(Problem(problem));
    QUrl url = QUrl::fromLocalFile(path);
    if (!fragment.isEmpty() && isHtml(path))
        url.setFragment(fragment);
    if (!opener_(url))
        return report(Problem::NotOpened);
    return true;
}

bool HelpViewer::openContents(const QString& name, bool german)
{
    return open(name, QStringLiteral("contents"), german);
}

bool HelpViewer::openTopic(const QString& name, int context, bool german)
{
    return open(name, context > 0 ? QStringLiteral("topic%1").arg(context) : QStringLiteral("contents"), german);
}

} // namespace quex
