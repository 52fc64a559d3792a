/*
 * Checks the Windows-1252 conversion and the line-based functions that read and write files in
 * that code page. The file tests work in temporary directories and use plain QFile wherever the
 * exact bytes matter, on one side against the lines readLines1252 returns, on the other against
 * what writeLines1252 leaves on disk. The reader's result can be empty, so it is dereferenced only
 * where the file was just written; the failure test looks at the result and the error text.
 */
#include "base/Cp1252.h"
#include "base/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quex;

TEST(Cp1252, RoundTripsUmlautsAndTheHighRange)
{
    // Byte 0x81 has no character of its own in the code page and must survive as U+0081, spelled
    // \xC2\x81 in UTF-8 below. sizeof counts the closing zero, hence the minus 1.
    static const char raw[] = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF \x80 \x84 \x96 \x81";
    const QByteArray bytes(raw, sizeof raw - 1);
    const QString text = fromCp1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("ÄÖÜäöüß € „ – \xC2\x81"));
    EXPECT_EQ(toCp1252(text), bytes);
    EXPECT_EQ(toCp1252(QString::fromUtf8("Ω")), QByteArray("?"));
}

TEST(TextFile, WritesCrlfAndReadsAnyLineEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    ASSERT_TRUE(writeLines1252(path, {QString::fromUtf8("Größe"), "", "x"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split after \xDF because a hex escape takes every hex digit that follows:
    // \xDFe would be a single value too large for a char.
    EXPECT_EQ(f.readAll(), QByteArray("Gr\xF6\xDF"
                                      "e\r\n\r\nx\r\n"));

    QFile g(dir.filePath("b.ini"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // Both line ends in one file, and a last line without any, which still counts.
    g.write("a\nb\r\nc");
    g.close();
    EXPECT_EQ(*readLines1252(g.fileName()), QStringList({"a", "b", "c"}));
}

// A file an editor saved as UTF-8 reads as UTF-8; anything else stays Windows-1252.
TEST(TextFile, ReadsUtf8FilesAsUtf8AndAllOthersAsWindows1252)
{
    struct Row
    {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    };
    const Row rows[] = {
        {"UTF-8",
         "Schlie\xC3\x9F"
         "en\nGr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC\n",
         {QString::fromUtf8("Schließen"), QString::fromUtf8("Größe €")}},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBFQUEX Schnittstellendaten:\r\n\xC3\x84nderung\r\n",
         {"QUEX Schnittstellendaten:", QString::fromUtf8("Änderung")}},
        {"Windows-1252",
         "Schlie\xDF"
         "en\r\nGr\xF6\xDF"
         "e \x80\r\n",
         {QString::fromUtf8("Schließen"), QString::fromUtf8("Größe €")}},
        // Valid UTF-8 up to one Windows-1252 umlaut: the whole file is Windows-1252.
        {"mixed", "\xC3\xA4\r\n\xE4\r\n", {QString::fromUtf8("Ã¤"), QString::fromUtf8("ä")}},
        {"ASCII", "P91=100\r\n", {"P91=100"}},
    };
    QTemporaryDir dir;
    for (const Row& row : rows) {
        const QString path = dir.filePath("f.ini");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(row.bytes);
        f.close();
        EXPECT_EQ(*readLines1252(path), row.lines) << row.what;
    }

    // A UTF-8 file saved again is in the 8-bit code page.
    const QString path = dir.filePath("u.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Gr\xC3\xB6\xC3\x9F"
            "e\n");
    f.close();
    // The argument is evaluated first, so the file has been read completely before the same path
    // is written.
    ASSERT_TRUE(writeLines1252(path, *readLines1252(path)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Gr\xF6\xDF"
                                      "e\r\n"));
}

TEST(TextFile, FailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ini");
    ASSERT_TRUE(writeLines1252(path, {"old"}));
    // The permission is taken from the directory, not from the file: an existing file could still
    // be overwritten in place, so the write fails only where it needs to create or rename an entry
    // there.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    const bool ok = writeLines1252(path, {"new"}, &error);
    // Given back before any return, or the temporary directory could not remove its content.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (ok)
        GTEST_SKIP() << "running with rights that ignore directory permissions";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(*readLines1252(path), QStringList({"old"}));
}

TEST(TextFile, MissingFileReportsTheSystemError)
{
    QString writeError;
    EXPECT_FALSE(writeLines1252("/sys/quex-cannot-write.ini", {"x"}, &writeError));
    EXPECT_FALSE(writeError.isEmpty());
    QString error;
    EXPECT_FALSE(readLines1252("/nonexistent/dir/x.ini", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TextFile, OverlongLinesAreCutAndTheFollowingLinesKept)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("long.prg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x') + "\r\nnext\r\n");
    f.close();
    // Of the 5000 characters 100 stay. The other 4900 are dropped and do not become further lines,
    // so "next" is still the second one.
    const auto lines = readLines1252(f.fileName(), nullptr, 100);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, QStringList({QString(100, 'x'), "next"}));
}
