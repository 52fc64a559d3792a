#pragma once
// Decodes the background picture with libjpeg. Any damage (missing file, truncated or corrupt
// data, absurd dimensions) gives a null image, never a crash.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quex {

/// The picture (QImage::Format_RGB32), or a null image when the data is not a decodable JPEG.
QImage decodeJpeg(const QByteArray& data);
/// A file's bytes, to decode later; empty when it is missing or far too large for a picture.
QByteArray readJpegFile(const QString& path);
/// Reads and decodes a file; a null image when it is missing or cannot be decoded.
QImage decodeJpegFile(const QString& path);

} // namespace quex
