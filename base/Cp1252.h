#pragma once
// The Windows-1252 code page, in which the original tool's files (settings, texts, parameter
// and program files) are written. Qt's own converters only know it when built with ICU, so the
// 32 characters that differ from Latin-1 are mapped here.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quex {

QString fromCp1252(QByteArrayView bytes);
/// The same into out, in the storage out already has where it is large enough: a reader of
/// many lines converts each into the same string.
void fromCp1252(QByteArrayView bytes, QString& out);
/// Characters outside the code page become '?'.
QByteArray toCp1252(const QString& text);
/// The position of the first character the code page cannot hold, or -1 when all fit.
qsizetype firstOutsideCp1252(QStringView text);

} // namespace quex
