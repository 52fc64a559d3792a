// The background picture: the shipped JPEG decodes to its full size, and any damaged file gives
// a null picture (a plain background) instead of a crash.

#include "app/JpegDecoder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray shippedSplash()
{
    QFile f(QStringLiteral(QUEX_SOURCE_DIR "/resources/splash.jpg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(JpegDecoder, ShippedSplashDecodesAt640x481)
{
    const QImage image = quex::decodeJpegFile(QStringLiteral(QUEX_SOURCE_DIR "/resources/splash.jpg"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(640, 481));
    // Not a blank picture: the product name is drawn in white on a dark background.
    EXPECT_NE(image.pixel(5, 5), image.pixel(120, 100));
}

TEST(JpegDecoder, DamagedDataGivesNullImage)
{
    const QByteArray good = shippedSplash();
    ASSERT_FALSE(good.isEmpty());
    QByteArray flipped = good;
    for (qsizetype i = 2; i < 400 && i < flipped.size(); ++i)
        flipped[i] = char(flipped[i] ^ 0x5a); // the headers and tables become noise

    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n this is not a jpeg")},
        {"only the start marker", good.left(2)},
        {"header only", good.left(300)},
        {"cut in the middle", good.left(good.size() / 2)},
        {"garbled headers", flipped},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(quex::decodeJpeg(c.data).isNull()) << c.name;
}

TEST(JpegDecoder, MissingFileGivesNullImage)
{
    QTemporaryDir dir;
    EXPECT_TRUE(quex::decodeJpegFile(dir.filePath(QStringLiteral("splash.jpg"))).isNull());
    EXPECT_TRUE(quex::decodeJpegFile(dir.path()).isNull()); // a directory
}

} // namespace
