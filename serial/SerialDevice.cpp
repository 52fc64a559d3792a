/*
 * Builds the default readAvailable() from queueCounts() and a zero-wait read(), giving an empty
 * array for failure and for no data alike.
 */
#include "serial/SerialDevice.h"

#include <algorithm>

namespace quex {

SerialDevice::~SerialDevice() = default;

QByteArray SerialDevice::readAvailable()
{
    int received = 0;
    int toSend = 0;
    if (!queueCounts(received, toSend) || received <= 0)
        return {};
    QByteArray text(received, '\0');
    text.resize(std::max<qint64>(read(text.data(), received, 0), 0));
    return text;
}

} // namespace quex
