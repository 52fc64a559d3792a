#include "cli/LineInterfaceChoice.h"

#include "base/TextFile.h"

namespace quexcli {

std::optional<bool> answeredWithoutEcho(const QByteArray& received)
{
    // An echo ends with the command's carriage return before the drive's "ok"; a bus drive
    // sends "\nok\n\r" alone.
    // The answer is over with the carriage return after "ok"; whatever came earlier would be
    // taken as the start of the next command's reply.
    const qsizetype ok = received.indexOf("ok");
    if (ok < 0 || received.indexOf('\r', ok) < 0)
        return std::nullopt;
    return !received.left(ok).contains('#');
}

std::optional<bool> settingsFileRs485(const QString& path)
{
    const std::optional<QStringList> lines = quex::readLines1252(path, nullptr, 4096);
    if (!lines)
        return std::nullopt;
    static const QString key = QStringLiteral("RS485=");
    for (const QString& line : *lines) {
        if (!line.startsWith(key))
            continue;
        bool number = false;
        const int value = line.mid(key.size()).trimmed().toInt(&number);
        return number ? std::optional<bool>(value == 1) : std::nullopt;
    }
    return std::nullopt;
}

bool chooseRs485(LineInterface given, std::optional<bool> probe, std::optional<bool> settings)
{
    if (given != LineInterface::Auto)
        return given == LineInterface::Rs485;
    if (probe)
        return *probe;
    return settings.value_or(false);
}

} // namespace quexcli
