#include "base/Cp1252.h"
#include "base/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quex;

TEST(Cp1252, RoundTripsUmlautsAndTheHighRange)
{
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
    EXPECT_EQ(f.readAll(), QByteArray("Gr\xF6\xDF" "e\r\n\r\nx\r\n"));

    QFile g(dir.filePath("b.ini"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("a\nb\r\nc");
    g.close();
    EXPECT_EQ(*readLines1252(g.fileName()), QStringList({"a", "b", "c"}));
}

TEST(TextFile, FailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ini");
    ASSERT_TRUE(writeLines1252(path, {"old"}));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    const bool ok = writeLines1252(path, {"new"}, &error);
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
    const auto lines = readLines1252(f.fileName(), nullptr, 100);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, QStringList({QString(100, 'x'), "next"}));
}
