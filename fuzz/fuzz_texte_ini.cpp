// The loader of QUEX-Texte.ini (the user-interface texts) on any file.
#include "base/Textliste.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quex::Textliste texts;
    texts.init_Texte(quexfuzz::scratchFile(data, size, "-Texte.ini"));
    for (int lang = 1; lang <= 2; ++lang)
        for (int n = 0; n <= quex::Textliste::kEntries + 1; ++n)
            (void)texts.text(lang, n).size();
    (void)texts.Fenstertitel();
    return 0;
}
