#pragma once
// Program files (.prg): the program's lines as 8-bit text (Windows-1252, CRLF), read and
// written without windows, so the command-line tool and the editor share them. Errors come
// back as values; writing is atomic, so a failure leaves the old file whole.

#include <QString>
#include <QStringList>

#include <optional>

namespace quex {

/// The file's lines; nullopt with error filled when it cannot be read. Absurdly long lines
/// are cut, so a file that is no program cannot exhaust memory.
std::optional<QStringList> loadProgramFile(const QString& path, QString* error = nullptr);

/// Writes the lines; a line break after the last line ends that line and opens no further one.
bool saveProgramFile(const QString& path, QStringList lines, QString* error = nullptr);

} // namespace quex
