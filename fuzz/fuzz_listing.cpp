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
        catalogue = start;
    }
    quex::ParCatalogue start;
    quex::ParCatalogue catalogue;
    quex::ParameterGrid grid;
    // One parser per language for every input, as for every table the program reads: its name
    // index of the catalogue is built when the language changes, not per input.
    quex::ListingParser parsers[2] = {{catalogue, grid}, {catalogue, grid}};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig* rig = new Rig;
    // Every input starts from the same catalogue and an empty table.
    rig->catalogue = rig->start;
    rig->grid = quex::ParameterGrid();
    rig->grid.setRowCount(quex::ListingParser::kLastRow + 1);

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
    return 0;
}
