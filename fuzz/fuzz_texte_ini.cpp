// The loader of QUEX-Texte.ini (the user-interface texts) on any file.
#include "base/Textliste.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quex::Textliste texts;
    texts.init_Texte(quexfuzz::scratchFile(data, size, "-Texte.ini"));
    // The entries at and beyond both ends of the table, in both languages and beyond them.
    for (int lang = 0; lang <= quex::Textliste::kLanguages + 1; ++lang)
        for (int n :
             {0, 1, quex::Textliste::kTitleEntry, quex::Textliste::kEntries, quex::Textliste::kEntries + 1})
            (void)texts.text(lang, n).size();
    (void)texts.Fenstertitel();
    return 0;
}
