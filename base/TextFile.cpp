#include "base/TextFile.h"

#include "base/Cp1252.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace quex {

std::optional<QStringList> readLines1252(const QString& path, QString* error, qsizetype maxLineBytes)
{
    // Files of this kind are small; one read and one pass over the bytes keeps even a junk file
    // of many long lines fast. Anything larger than this is not one of our files.
    constexpr qint64 kMaxFileBytes = qint64(256) << 20;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("File too large");
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QStringList lines;
    qsizetype pos = 0;
    const qsizetype n = bytes.size();
    while (pos < n) {
        qsizetype eol = bytes.indexOf('\n', pos);
        const qsizetype next = eol < 0 ? n : eol + 1;
        qsizetype end = eol < 0 ? n : eol;
        while (end > pos && (bytes[end - 1] == '\r'))
            --end;
        // A lone CR before the end of the file ends the last line as well.
        const qsizetype len = std::min(end - pos, maxLineBytes);
        lines.append(fromCp1252(bytes.mid(pos, len)));
        pos = next;
    }
    return lines;
}

bool writeLines1252(const QString& path, const QStringList& lines, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    for (const QString& line : lines) {
        QByteArray bytes = toCp1252(line);
        bytes.append("\r\n");
        if (file.write(bytes) != bytes.size()) {
            if (error)
                *error = file.errorString();
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace quex
