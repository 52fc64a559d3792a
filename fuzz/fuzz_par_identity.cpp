// Line 1 of a parameter file, where the file says which drive and firmware it came from, read
// from any bytes as opening reads it (Windows-1252). What was read, written as saving writes it,
// reads back the same, and the written line never breaks the file's line structure.
#include "base/Cp1252.h"
#include "fuzz/FuzzSupport.h"
#include "params/ParameterFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Opening hands over the first line without its line end.
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const qsizetype eol = bytes.indexOf('\n'); eol >= 0)
        bytes.truncate(eol);
    while (bytes.endsWith('\r'))
        bytes.chop(1);
    const QString line = quex::fromCp1252(bytes);
    const quex::ParameterFileIdentity id = quex::parseParameterFileHeader(line);
    const QString written = quex::parameterFileHeader(id);
    if (!written.startsWith(quex::ParameterFile::kHeader))
        quexfuzz::fail("the written line 1 does not start with the header", written.toUtf8());
    if (written.contains(u'\n'))
        quexfuzz::fail("the written line 1 holds a line break", written.toUtf8());
    if (quex::parseParameterFileHeader(written) != id)
        quexfuzz::fail("line 1 read, written and read again differs", written.toUtf8());
    return 0;
}
