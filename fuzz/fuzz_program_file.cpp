// Opening a program file of any content, as "&File öffnen" does, and what writing it into the
// drive then does with the text: the program's extent, the check that every character fits the
// drive's code page, the lines without their address prefix.
#include "fuzz/CoreRig.h"
#include "fuzz/FuzzSupport.h"
#include "program/ProgramFile.h"
#include "program/ProgramText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static quexfuzz::LinesDocument* document = new quexfuzz::LinesDocument;
    const std::optional<QStringList> lines = quex::loadProgramFile(quexfuzz::scratchFile(data, size, ".prg"));
    if (!lines)
        return 0;
    document->setProgramText(*lines);
    const QStringList text = document->lines();
    const int end = quex::programEnd(text);
    if (end < 1 || end > text.size())
        quexfuzz::fail("the program's extent lies outside its text");
    if (const std::optional<quex::TextPosition> at = quex::firstOutsideCodePage(text))
        (void)quex::characterAt(text, *at);
    for (int i = 0; i < end; ++i) {
        const QString line = quex::withoutAddressPrefix(text.at(i));
        (void)quex::onlyAddressPrefix(line);
        (void)quex::listingLineForEditor(line);
    }
    return 0;
}
