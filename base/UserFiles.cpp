/*
 * Chooses paths by testing the file system at each call; no answer is cached. userFilePath decides
 * between the working folder and the configuration folder, and both lastDirectory and
 * rememberDirectory ask it for the INI file, so they agree as long as the folders stay as they
 * are. For shipped files, dataSearchDirs builds an ordered list, which findDataDir and
 * findDataFile walk until a folder holds the name.
 */
#include "base/UserFiles.h"

#include "base/AppVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quex {

namespace {

const QString kDirsFile = QStringLiteral("QUEX-Dirs.ini");

/// A folder of the operating system or of an installation: the program keeps nothing there.
bool isSystemDir(const QString& dir)
{
    // Symbolic links are resolved, so a link leading into /usr counts too. A folder that does not
    // exist gives an empty path and so false.
    const QString path = QFileInfo(dir).canonicalFilePath();
    // The slash at the end of the prefix keeps a sibling such as /usrdata from matching.
    return path == QLatin1String("/usr") || path.startsWith(QLatin1String("/usr/"));
}

} // namespace

QString userConfigDir()
{
    // An unset variable reads as an empty string, which is not absolute either, so it also falls
    // back to .config.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rule: a relative value is invalid and ignored.
    const QString base = QDir::isAbsolutePath(xdg) ? xdg : QDir::home().filePath(QStringLiteral(".config"));
    return QDir(base).filePath(QStringLiteral("quex"));
}

QString userFilePath(const QString& name, const QString& workDir, const QString& configDir)
{
    const QString work = workDir.isEmpty() ? QDir::currentPath() : workDir;
    const QFileInfo here(QDir(work).filePath(name));
    if (here.isFile() && QFileInfo(work).isWritable() && !isSystemDir(work))
        return here.filePath();
    return QDir(configDir.isEmpty() ? userConfigDir() : configDir).filePath(name);
}

QString ignoredWorkingFileReason(const QString& name, const QString& workDir)
{
    const QString work = workDir.isEmpty() ? QDir::currentPath() : workDir;
    if (!QFileInfo(QDir(work).filePath(name)).isFile())
        return {};
    // These are the tests of userFilePath, so the two must change together. A folder under /usr
    // that is also not writable is reported as part of the installation.
    if (isSystemDir(work))
        return QStringLiteral("the working folder %1 belongs to the installation").arg(work);
    if (!QFileInfo(work).isWritable())
        return QStringLiteral("the working folder %1 is not writable").arg(work);
    return {};
}

bool makeUserFileDir(const QString& path, QString* error)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (QDir().mkpath(dir))
        return true;
    if (error)
        *error = QStringLiteral("cannot make the folder %1").arg(dir);
    return false;
}

QStringList dataSearchDirs(const QString& workDir, const QString& appDir)
{
    QStringList dirs{workDir.isEmpty() ? QDir::currentPath() : workDir};
    auto add = [&dirs](const QString& dir) {
        if (dir.isEmpty() || !QFileInfo(dir).isDir())
            return;
        // Cleaning removes the ".." of a path built from appDir, so two spellings of one folder
        // compare equal; links are not resolved.
        const QString clean = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
        if (!dirs.contains(clean))
            dirs << clean;
    };
    add(appDir);
    if (!appDir.isEmpty())
        add(QDir(appDir).filePath(installedDataDirFromBinDir()));
    add(installedDataDir());
    return dirs;
}

QString findDataDir(const QString& name, const QStringList& dirs)
{
    for (const QString& dir : dirs)
        if (QFileInfo(QDir(dir).filePath(name)).isFile())
            return dir;
    return {};
}

QString findDataFile(const QString& name, const QStringList& dirs)
{
    const QString dir = findDataDir(name, dirs);
    if (!dir.isEmpty())
        return QDir(dir).filePath(name);
    return dirs.isEmpty() ? name : QDir(dirs.first()).filePath(name);
}

QString lastDirectory(const QString& kind)
{
    const QString file = userFilePath(kDirsFile);
    if (!QFileInfo::exists(file))
        return {};
    const QSettings settings(file, QSettings::IniFormat);
    const QString dir = settings.value(QStringLiteral("dirs/") + kind).toString();
    return !dir.isEmpty() && QFileInfo(dir).isDir() ? dir : QString();
}

void rememberDirectory(const QString& kind, const QString& path)
{
    if (path.isEmpty())
        return;
    const QString file = userFilePath(kDirsFile);
    if (!makeUserFileDir(file))
        return;
    QSettings settings(file, QSettings::IniFormat);
    // For /work/m1/a.par this stores /work/m1. The last part of path is always dropped, so a
    // folder passed without a closing slash would store its parent.
    settings.setValue(QStringLiteral("dirs/") + kind, QFileInfo(path).absolutePath());
}

} // namespace quex
