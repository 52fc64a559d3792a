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
    // One parser for every input, as for every table the program reads: its name index of the
    // catalogue is built once per language, not per input.
    quex::ListingParser parser{catalogue, grid};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig* rig = new Rig;
    // Every input starts from the same catalogue and an empty table.
    rig->catalogue = rig->start;
    rig->grid = quex::ParameterGrid();
    rig->grid.setRowCount(quex::ListingParser::kLastRow + 1);
    rig->parser.resetCounters();

    quexfuzz::Input in(data, size);
    const int lang = 1 + (in.byte() & 1);
    // The listing comes in several receive chunks; the parser is run on the growing text.
    const QByteArray rest = in.rest();
    const qsizetype split = rest.isEmpty() ? 0 : static_cast<uchar>(rest.front()) % (rest.size() + 1);
    rig->parser.parse(QString::fromLatin1(rest.left(split)), lang);
    rig->parser.resetCounters();
    rig->parser.parse(QString::fromLatin1(rest), lang);
    return 0;
}
