#include "base/Cp850.h"

#include "base/Cp1252.h"

#include <QStringDecoder>

namespace quex {

QString fromCp850(const QByteArray& bytes)
{
    // One byte is one character, so a fresh decoder per call loses nothing at chunk borders.
    QStringDecoder decoder("IBM850", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return fromCp1252(bytes);
    return decoder.decode(bytes);
}

} // namespace quex
