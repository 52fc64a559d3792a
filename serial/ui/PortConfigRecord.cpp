/*
 * Parses a line-settings text into a block: the text is split at blanks into key=value items, and
 * each is checked and written to a local copy, which replaces the caller's block only after the
 * last item has passed.
 */
#include "serial/ui/PortConfigRecord.h"

#include <QByteArray>
#include <QList>

namespace quex {

bool buildLineSettings(const char* text, LineSettingsBlock& block)
{
    LineSettingsBlock b = block;
    const QList<QByteArray> items = QByteArray(text).simplified().split(' ');
    for (const QByteArray& item : items) {
        const qsizetype eq = item.indexOf('=');
        if (eq <= 0)
            return false;
        const QByteArray key = item.left(eq).toLower();
        const QByteArray value = item.mid(eq + 1).toUpper();
        bool ok = false;
        if (key == "baud") {
            b.BaudRate = value.toUInt(&ok);
        } else if (key == "data") {
            const uint bits = value.toUInt(&ok);
            ok = ok && bits >= 4 && bits <= 8;
            b.ByteSize = quint8(bits);
        } else if (key == "parity") {
            // The index in the string is the stored parity code, so "E" gives 2. The size test is
            // needed because indexOf() also finds an empty value or a run such as "NO".
            const qsizetype at = QByteArray("NOEMS").indexOf(value);
            ok = value.size() == 1 && at >= 0;
            b.Parity = quint8(at);
            b.fParity = at > 0;
        } else if (key == "stop") {
            ok = value == "1" || value == "1.5" || value == "2";
            b.StopBits = value == "1" ? 0 : value == "1.5" ? 1 : 2;
        }
        if (!ok)
            return false;
    }
    block = b;
    return true;
}

} // namespace quex
