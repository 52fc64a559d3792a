#pragma once
// Line-oriented 8-bit text files as the original tool writes them: Windows-1252, CRLF.
// Reading also accepts a file that an editor saved as UTF-8, and CRLF, LF or a lone CR at the
// end; writing is always Windows-1252 and atomic (write beside, rename), so a failed save
// leaves the old file whole.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quex {

/// The file's lines without their line ends, read as Windows-1252, or as UTF-8 when the file is
/// valid UTF-8 and holds non-ASCII bytes (saved by a Linux editor); nullopt when it cannot be read (error filled with
/// the system's description). maxLineBytes cuts absurdly long lines so junk cannot exhaust memory.
std::optional<QStringList> readLines1252(const QString& path, QString* error = nullptr,
                                         qsizetype maxLineBytes = 1 << 20);

/// The same file and lines as readLines1252, one at a time, each converted only when asked for:
/// a loader that stops at an empty line or only counts the lines beyond its table converts no
/// more than it uses.
class TextLines1252
{
public:
    /// Reads the whole file; false when it cannot be read (error filled as by readLines1252).
    bool read(const QString& path, QString* error = nullptr, qsizetype maxLineBytes = 1 << 20);
    /// Moves to the next line; false after the last.
    bool next();
    /// The current line's length in bytes (as read, before conversion).
    qsizetype byteLength() const { return length_; }
    bool isEmpty() const { return length_ == 0; }
    /// The current line as text.
    QString text() const;

private:
    QByteArray bytes_;
    bool utf8_ = false;
    qsizetype maxLineBytes_ = 0;
    qsizetype next_ = 0; // where the line after the current one starts
    qsizetype start_ = 0; // the current line
    qsizetype length_ = 0;
};

/// Writes the lines, each ended by CRLF, atomically. Returns false and fills error on failure.
bool writeLines1252(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace quex
