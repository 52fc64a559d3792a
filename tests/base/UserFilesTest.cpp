// Where the application's files live: per-user files in a working directory that holds them,
// else in the per-user configuration folder; shipped files from the working directory, beside
// the program or from the installation the program belongs to.

#include "base/AppVersion.h"
#include "base/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

/// Sets an environment variable for the life of the object.
struct EnvVar
{
    EnvVar(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvVar()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    const char* name_;
    QByteArray old_;
    bool had_;
};

TEST(UserFiles, PerUserFileIsInTheWorkingDirectoryOnlyWhenItHoldsItThere)
{
    QTemporaryDir work, config;
    touch(work.filePath("QUEX.ini"));
    const QString name = QStringLiteral("QUEX.ini");
    EXPECT_EQ(quex::userFilePath(name, work.path(), config.path()), work.filePath(name));
    // Not there: the configuration folder, also for writing the first copy.
    EXPECT_EQ(quex::userFilePath(QStringLiteral("QUEX-Ports.ini"), work.path(), config.path()),
              config.filePath(QStringLiteral("QUEX-Ports.ini")));
    // A folder of that name is not the file.
    QDir(work.path()).mkdir(QStringLiteral("QUEX-Dirs.ini"));
    EXPECT_EQ(quex::userFilePath(QStringLiteral("QUEX-Dirs.ini"), work.path(), config.path()),
              config.filePath(QStringLiteral("QUEX-Dirs.ini")));
    EXPECT_EQ(quex::ignoredWorkingFileReason(name, work.path()), QString()) << "the file used says nothing";
    EXPECT_EQ(quex::ignoredWorkingFileReason(QStringLiteral("QUEX-Ports.ini"), work.path()), QString());
    // A working directory the user cannot write to (root can write everywhere).
    if (geteuid() != 0) {
        QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(quex::userFilePath(name, work.path(), config.path()), config.filePath(name));
        EXPECT_TRUE(quex::ignoredWorkingFileReason(name, work.path()).contains("not writable"));
        QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(UserFiles, NothingIsKeptUnderUsrEvenWhenTheWorkingDirectoryHoldsTheFile)
{
    // /usr/bin holds programs named like files; as root it is even writable.
    QTemporaryDir config;
    const QString name = QStringLiteral("env");
    ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/env")).isFile());
    EXPECT_EQ(quex::userFilePath(name, QStringLiteral("/usr/bin"), config.path()), config.filePath(name));
    // Passed over, and the tool can say why.
    EXPECT_TRUE(quex::ignoredWorkingFileReason(name, QStringLiteral("/usr/bin")).contains("installation"));
}

TEST(UserFiles, ConfigurationFolderFollowsXdgConfigHome)
{
    {
        EnvVar xdg("XDG_CONFIG_HOME", "/tmp/some-config");
        EXPECT_EQ(quex::userConfigDir(), QStringLiteral("/tmp/some-config/quex"));
    }
    {
        // A relative value is not a valid base folder and is ignored.
        EnvVar xdg("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(quex::userConfigDir(), QDir::home().filePath(QStringLiteral(".config/quex")));
    }
}

TEST(UserFiles, ShippedFilesComeFromTheWorkingDirectoryThenTheInstallationBesideTheProgram)
{
    // A staged installation: <root>/usr/bin/quex and <root>/usr/share/quex/...
    QTemporaryDir root, work;
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    const QString data = QDir::cleanPath(QDir(bin).filePath(quex::installedDataDirFromBinDir()));
    ASSERT_EQ(data, root.filePath(QStringLiteral("usr/share/quex")));
    QDir().mkpath(bin);
    touch(QDir(data).filePath(QStringLiteral("QUEX-Texte.ini")));
    touch(QDir(data).filePath(QStringLiteral("Par-dt.ini")));
    touch(work.filePath(QStringLiteral("Par-dt.ini"))); // the technician's own copy

    const QStringList dirs = quex::dataSearchDirs(work.path(), bin);
    ASSERT_GE(dirs.size(), 3);
    EXPECT_EQ(dirs.at(0), work.path());
    EXPECT_TRUE(dirs.contains(data));
    EXPECT_EQ(quex::findDataFile(QStringLiteral("QUEX-Texte.ini"), dirs),
              QDir(data).filePath(QStringLiteral("QUEX-Texte.ini")));
    EXPECT_EQ(quex::findDataDir(QStringLiteral("Par-dt.ini"), dirs), work.path());
    // Found nowhere: named in the working directory, so that a message says where it was expected.
    EXPECT_EQ(quex::findDataFile(QStringLiteral("missing.ini"), dirs),
              work.filePath(QStringLiteral("missing.ini")));
    EXPECT_TRUE(quex::findDataDir(QStringLiteral("missing.ini"), dirs).isEmpty());
}

TEST(UserFiles, LastDirectoryIsRememberedPerKindInTheConfigurationFolder)
{
    QTemporaryDir home, work, chosen;
    EnvVar xdg("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    const QString before = QDir::currentPath();
    QDir::setCurrent(work.path());
    EXPECT_TRUE(quex::lastDirectory(QStringLiteral("parameter")).isEmpty());
    quex::rememberDirectory(QStringLiteral("parameter"), chosen.filePath(QStringLiteral("axis.par")));
    EXPECT_EQ(quex::lastDirectory(QStringLiteral("parameter")), chosen.path());
    EXPECT_TRUE(quex::lastDirectory(QStringLiteral("program")).isEmpty());
    // Kept with the other per-user files, not in the working directory.
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("quex/QUEX-Dirs.ini"))));
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("QUEX-Dirs.ini"))));
    // A folder that has gone is not offered.
    chosen.remove();
    EXPECT_TRUE(quex::lastDirectory(QStringLiteral("parameter")).isEmpty());
    QDir::setCurrent(before);
}

} // namespace
