#pragma once
// The files a request reads and writes, looked over before the port is opened: a file that
// cannot be used is said at once, with its line, instead of after connecting or after a
// whole read. Nothing here touches a port or a drive.

#include "cli/CliRequest.h"

#include <QString>

namespace quexcli {

/// The first problem with the request's files, as "FILE:LINE: reason" or "FILE: reason";
/// empty when there is none.
QString inputProblem(const CliRequest& request);

/// Why the file at path cannot be written (saved beside, then renamed over it); empty when it
/// can.
QString outputProblem(const QString& path);

/// The first problem of a program file for a write; empty when it has none.
QString programFileProblem(const QString& path, bool allowTruncation = false);

} // namespace quexcli
