// The loader of the parameter text files Par-dt.ini and Par-engl.ini on any file, followed by
// the table's text column that shows it.
#include "fuzz/FuzzSupport.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int lang = 1 + (data[0] & 1);
    quex::ParCatalogue catalogue;
    catalogue.loadTextFile(lang, quexfuzz::scratchFile(data + 1, size - 1, "-Par.ini"));
    quex::ParameterGrid grid;
    grid.setRowCount(201);
    catalogue.refreshTextColumn(grid, lang);
    return 0;
}
