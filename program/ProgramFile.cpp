#include "program/ProgramFile.h"

#include "base/TextFile.h"

namespace quex {

namespace {
// Far longer than any program line, and small enough that reading line by line stays quick.
constexpr qsizetype kMaxFileLineBytes = 128 * 1024;
} // namespace

std::optional<QStringList> loadProgramFile(const QString& path, QString* error)
{
    return readLines1252(path, error, kMaxFileLineBytes);
}

bool saveProgramFile(const QString& path, QStringList lines, QString* error)
{
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return writeLines1252(path, lines, error);
}

} // namespace quex
