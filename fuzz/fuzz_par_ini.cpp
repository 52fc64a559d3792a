// The loader of the parameter text files Par-dt.ini and Par-engl.ini on any file, followed by
// the table's text column that shows it.
#include "fuzz/FuzzSupport.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"

namespace {

// A new catalogue and table for every input, made by copying empty ones over them at the end of
// the input: cheaper than building and tearing down two thousand strings each time, and the
// input still frees what it allocated (libFuzzer runs an input again when it leaves more
// allocations than it freed, to look for a leak).
struct Rig
{
    const quex::ParCatalogue emptyCatalogue{};
    const quex::ParameterGrid emptyGrid{};
    quex::ParCatalogue catalogue;
    quex::ParameterGrid grid;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static Rig* rig = new Rig;
    const int lang = 1 + (data[0] & 1);
    rig->catalogue.loadTextFile(lang, quexfuzz::scratchFile(data + 1, size - 1, "-Par.ini"));
    rig->grid.setRowCount(201);
    rig->catalogue.refreshTextColumn(rig->grid, lang);
    rig->catalogue = rig->emptyCatalogue;
    rig->grid = rig->emptyGrid;
    return 0;
}
