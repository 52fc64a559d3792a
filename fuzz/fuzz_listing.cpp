// The parameter listing parser on any text, with the shipped parameter texts in the catalogue.

#include "fuzz/FuzzSupport.h"
#include "params/ListingParser.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"

namespace {

struct Rig
{
    Rig()
    {
        start.setArbeitsverzeichnis(QStringLiteral(QUEX_RESOURCES));
        start.loadTextFiles();
        restore();
    }
    /// The same catalogue and an empty table.
    void restore()
    {
        catalogue = start;
        grid = emptyGrid;
        grid.setRowCount(quex::ListingParser::kLastRow + 1);
    }
    const quex::ParameterGrid emptyGrid;
    quex::ParCatalogue start;
    quex::ParCatalogue catalogue;
    quex::ParameterGrid grid;
    // One parser per language for every input, as for every table the program reads: its name
    // index of the catalogue is built once, as the catalogue's texts are the same every time.
    quex::ListingParser parsers[2] = {{catalogue, grid}, {catalogue, grid}};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every input starts from the same catalogue and an empty table: the rig is built so, and
    // each input puts it back so before it returns. (Back at the end rather than at the start,
    // so that the input frees what it allocated: libFuzzer runs an input again when it leaves
    // more allocations than it freed, to look for a leak.)
    static Rig* rig = new Rig;

    quexfuzz::Input in(data, size);
    const int lang = 1 + (in.byte() & 1);
    quex::ListingParser& parser = rig->parsers[lang - 1];
    parser.resetCounters();
    // A listing of several drives comes in parts (first, middle, last): the counters start
    // again with the first part only, the rest continue the table.
    const QByteArray rest = in.rest();
    const qsizetype split = rest.isEmpty() ? 0 : static_cast<uchar>(rest.front()) % (rest.size() + 1);
    parser.parse(QString::fromLatin1(rest.left(split)), lang);
    parser.parse(QString::fromLatin1(rest.mid(split)), lang);
    rig->restore();
    return 0;
}
