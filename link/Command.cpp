/*
 * Builds framed command lines and takes the frame off again.
 */
#include "link/Command.h"

namespace quex {

QByteArray frame(QByteArrayView address, QByteArrayView text)
{
    QByteArray line;
    line.reserve(address.size() + text.size() + 2);
    line.append('#').append(address).append(text).append('\r');
    return line;
}

QByteArray unframed(QByteArrayView line, QByteArrayView address)
{
    if (line.endsWith('\r'))
        line.chop(1);
    // With address 3, "#3ver\r" gives "ver"; a line that starts otherwise keeps its text.
    if (line.startsWith('#') && line.sliced(1).startsWith(address))
        line = line.sliced(1 + address.size());
    return line.toByteArray();
}

} // namespace quex
