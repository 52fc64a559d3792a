#include "base/TextFile.h"

#include "base/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quex {

namespace {

/// A file saved by a Linux editor is UTF-8. Its umlauts are two bytes that are, byte for byte,
/// also Windows-1252 ("Ã¤"); but real Windows-1252 text with umlauts is almost never valid
/// UTF-8 (an umlaut would have to be followed by one of the 32 bytes 0x80..0xBF). So a file
/// that is valid UTF-8 and has non-ASCII bytes is read as UTF-8; plain ASCII reads the same
/// either way.
bool isUtf8Text(const QByteArray& bytes)
{
    if (QtPrivate::isAscii(QLatin1StringView(bytes)))
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // decode() only converts when made a QString
    return !utf8.hasError();
}

} // namespace

bool TextLines1252::read(const QString& path, QString* error, qsizetype maxLineBytes)
{
    *this = TextLines1252();
    maxLineBytes_ = maxLineBytes;
    // Files of this kind are small; one read and one pass over the bytes keeps even a junk file
    // of many long lines fast. Anything larger than this is not one of our files.
    constexpr qint64 kMaxFileBytes = qint64(256) << 20;
    QFile file(path);
    // Read in one piece, straight into the array: a read buffer of its own would be filled and
    // copied for nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("File too large");
        return false;
    }
    bytes_ = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        bytes_.clear();
        return false;
    }
    utf8_ = isUtf8Text(bytes_);
    next_ = utf8_ && bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0; // an editor's byte order mark
    return true;
}

bool TextLines1252::next()
{
    const qsizetype n = bytes_.size();
    if (next_ >= n)
        return false;
    const qsizetype pos = next_;
    const qsizetype eol = bytes_.indexOf('\n', pos);
    next_ = eol < 0 ? n : eol + 1;
    qsizetype end = eol < 0 ? n : eol;
    while (end > pos && (bytes_[end - 1] == '\r'))
        --end;
    // A lone CR before the end of the file ends the last line as well.
    start_ = pos;
    length_ = std::min(end - pos, maxLineBytes_);
    return true;
}

QString TextLines1252::text() const
{
    const QByteArrayView line(bytes_.constData() + start_, length_);
    return utf8_ ? QString::fromUtf8(line) : fromCp1252(line);
}

std::optional<QStringList> readLines1252(const QString& path, QString* error, qsizetype maxLineBytes)
{
    TextLines1252 file;
    if (!file.read(path, error, maxLineBytes))
        return std::nullopt;
    QStringList lines;
    while (file.next())
        lines.append(file.text());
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
    // A full disk shows only when the buffered bytes go out: checked here, before the rename,
    // so that a cut file never replaces a whole one.
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        // The system's reason ("No space left on device"): Qt's text for a failed flush says
        // only that something went wrong.
        const int reason = errno;
        if (error)
            *error = reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace quex
