#pragma once
// The application's version and its install layout, both set by the build from one place
// (the project's version and the install directories), so that the window, "Info" and every
// program's --version say the same.

#include <QString>

namespace quex {

/// The application's version, as "2.12".
QString applicationVersion();

/// Where an installed copy keeps its shipped files (texts, parameter texts, picture, help),
/// as a path relative to the folder of the installed programs ("../share/quex"), so that a
/// staged or moved installation finds them too.
QString installedDataDirFromBinDir();

/// The same folder as configured at build time (e.g. "/usr/share/quex").
QString installedDataDir();

} // namespace quex
