#pragma once
// Line-oriented 8-bit text files as the original tool writes them: Windows-1252, CRLF.
// Reading accepts CRLF, LF or a lone CR at the end; writing is atomic (write beside, rename),
// so a failed save leaves the old file whole.

#include <QString>
#include <QStringList>

#include <optional>

namespace quex {

/// The file's lines without their line ends; nullopt when it cannot be read (error filled with
/// the system's description). maxLineBytes cuts absurdly long lines so junk cannot exhaust memory.
std::optional<QStringList> readLines1252(const QString& path, QString* error = nullptr,
                                         qsizetype maxLineBytes = 1 << 20);

/// Writes the lines, each ended by CRLF, atomically. Returns false and fills error on failure.
bool writeLines1252(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace quex
