#pragma once
// Where the application's files live, for the window program and the command-line tool alike.
//
// Per-user files (QUEX.ini, QUEX-Ports.ini, the folders last used in file dialogs): in the
// working directory when it is writable and already holds the file, as a technician who keeps
// one folder per machine expects; otherwise in $XDG_CONFIG_HOME/quex (~/.config/quex). A
// folder under /usr is never written to, even by root.
//
// Shipped files (the user-interface texts, the parameter texts, the picture, the help): the
// first of the working directory, the program's own folder and the install prefix's data
// folder that holds the file, so that a copy in the working directory overrides the installed
// one and a program run from its build folder still works.

#include <QString>
#include <QStringList>

namespace quex {

/// $XDG_CONFIG_HOME/quex when that variable holds an absolute path, else ~/.config/quex.
QString userConfigDir();

/// The path of the per-user file name, by the rule above. workDir and configDir default to
/// the current directory and userConfigDir().
QString userFilePath(const QString& name, const QString& workDir = {}, const QString& configDir = {});

/// Why a file name in the working folder is passed over for the per-user one ("the working
/// folder is not writable", ...); empty when there is no such file there or it is the one
/// used. Arguments as for userFilePath.
QString ignoredWorkingFileReason(const QString& name, const QString& workDir = {});

/// Makes the folder of a per-user file before it is written; false with *error set when it
/// cannot be made.
bool makeUserFileDir(const QString& path, QString* error = nullptr);

/// The folders searched for shipped files, in order: workDir, appDir, the data folder of an
/// installation beside appDir (appDir/../share/quex, which a build tree has as well), and the
/// configured install data folder.
/// Duplicates and missing folders are left out except workDir, which always comes first.
QStringList dataSearchDirs(const QString& workDir, const QString& appDir);

/// The first folder of dirs that holds name, or empty.
QString findDataDir(const QString& name, const QStringList& dirs);

/// The path of name in the first folder of dirs that holds it; else name in the first folder
/// (so that a message names the working directory), or name itself when dirs is empty.
QString findDataFile(const QString& name, const QStringList& dirs);

/// The folder of a file dialog's last choice for a kind of file ("parameter", "program", ...),
/// kept in the per-user file QUEX-Dirs.ini; empty when none is known or it no longer exists.
QString lastDirectory(const QString& kind);
/// Remembers the folder of path for kind. Failures to write are not reported: the folder is a
/// convenience, and the dialog opens in the working directory without it.
void rememberDirectory(const QString& kind, const QString& path);

} // namespace quex
