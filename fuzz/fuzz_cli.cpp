// The command line of quex-cli from any bytes: the arguments are the input split at NUL bytes,
// as a shell hands them over. Whatever it holds, the parse ends with a request to run or with
// text and a status, never both; a request only carries what the drive can take.
#include "cli/CliRequest.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList arguments{QStringLiteral("quex-cli")};
    for (const QByteArray& part : bytes.split('\0'))
        arguments << QString::fromLocal8Bit(part);
    const quexcli::ParsedCommandLine parsed = quexcli::parseCommandLine(arguments, QStringLiteral("0"));
    if (!parsed.run) {
        if (parsed.exit != quexcli::ExitCode::Ok && parsed.error.isEmpty())
            quexfuzz::fail("refused without saying why", bytes);
        if (parsed.exit == quexcli::ExitCode::Ok && parsed.output.isEmpty())
            quexfuzz::fail("neither ran nor printed", bytes);
        return 0;
    }
    const quexcli::CliRequest& r = parsed.request;
    if (r.address < 1 || r.address > 255)
        quexfuzz::fail("an address outside 1..255 was taken", bytes);
    if (!quexcli::driveRates().contains(r.rate()))
        quexfuzz::fail("a rate the drive cannot run at was taken", bytes);
    if (r.command == QLatin1String("set") || r.command == QLatin1String("send"))
        for (const QString& argument : r.arguments)
            if (argument.contains(u'\r') || argument.contains(u'\n'))
                quexfuzz::fail("a line break would go to the drive inside one command", bytes);
    return 0;
}
