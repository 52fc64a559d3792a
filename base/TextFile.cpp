#include "base/TextFile.h"

#include "base/Cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace quex {

std::optional<QStringList> readLines1252(const QString& path, QString* error, qsizetype maxLineBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QStringList lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine(maxLineBytes + 2);
        if (line.isEmpty() && file.error() != QFileDevice::NoError) {
            if (error)
                *error = file.errorString();
            return std::nullopt;
        }
        const bool complete = line.endsWith('\n');
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (!complete && line.size() > maxLineBytes) {
            // Skip the rest of an over-long line.
            line.truncate(maxLineBytes);
            char c;
            while (file.getChar(&c) && c != '\n') {
            }
        }
        lines.append(fromCp1252(line));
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
