// The parameter listing parser on any text, with the shipped parameter texts in the catalogue.

#include "fuzz/FuzzSupport.h"
#include "params/ListingParser.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static quex::ParCatalogue* catalogue = [] {
        auto* c = new quex::ParCatalogue;
        c->setArbeitsverzeichnis(QStringLiteral(QUEX_RESOURCES));
        c->loadTextFiles();
        return c;
    }();
    quexfuzz::Input in(data, size);
    const int lang = 1 + (in.byte() & 1);
    quex::ParameterGrid grid;
    grid.setRowCount(quex::ListingParser::kLastRow + 1);
    quex::ListingParser parser(*catalogue, grid);
    // The listing comes in several receive chunks; the parser is run on the growing text.
    const QByteArray rest = in.rest();
    const qsizetype split = rest.isEmpty() ? 0 : static_cast<uchar>(rest.front()) % (rest.size() + 1);
    parser.parse(QString::fromLatin1(rest.left(split)), lang);
    parser.resetCounters();
    parser.parse(QString::fromLatin1(rest), lang);
    return 0;
}
