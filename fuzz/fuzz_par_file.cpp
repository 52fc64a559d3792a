// Opening a parameter file of any content, as "Parameter-File öffnen" does: the table and the
// catalogue filled from it. Every row read, written as saving writes it, reads back the same,
// so a file opened and saved again keeps what it held (a line may be tidied once, on its first
// reading: a blank before "[" dropped, a missing "]" added).
// The first byte chooses the language the program runs in (bit 0: German when clear) and
// whether a drive is connected (bit 1: line 1's firmware is compared with 60512); the rest is
// the file.
#include "fuzz/CoreRig.h"
#include "fuzz/FuzzSupport.h"
#include "params/ParameterFile.h"

namespace {

class SilentDialogs final : public quex::ParameterFileDialogs
{
public:
    QString askSavePath() override { return {}; }
    QString askOpenPath() override { return {}; }
    void showError(const QString&) override {}
    void showWarning(const QString&) override {}
};

struct Rig
{
    Rig()
    {
        // As at start-up: the catalogue holds both text files. Every input starts from a copy.
        features.catalogue.init_daten(1, features.grid);
        startCatalogue = features.catalogue;
        startGrid = features.grid;
    }

    quexfuzz::NullPort port;
    quexfuzz::ParamsRig features{port, QStringLiteral(QUEX_RESOURCES)};
    SilentDialogs dialogs;
    quex::ParameterFile file{features.ctx(),      features.catalogue, features.grid,
                             features.paramsView, features.views,     dialogs};
    quex::ParCatalogue startCatalogue;
    quex::ParameterGrid startGrid;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Every input starts from the catalogue and table of start-up: the rig is built so, and each
    // input puts them back before it returns. (Back at the end rather than at the start, so that
    // the input frees what it allocated: libFuzzer runs an input again when it leaves more
    // allocations than it freed, to look for a leak.)
    static Rig* rig = new Rig;
    quexfuzz::ParamsRig& f = rig->features;
    struct Restore
    {
        Rig& rig;
        ~Restore()
        {
            rig.features.catalogue = rig.startCatalogue;
            rig.features.grid = rig.startGrid;
        }
    } restore{*rig};
    f.ctx().texts.setSprachindex(1 + (data[0] & 1));
    f.ctx().Verbunden = data[0] & 2;
    f.ctx().Firmwarenummer = 60512;

    if (!rig->file.openFrom(quexfuzz::scratchFile(data + 1, size - 1, "-Parameter.txt")))
        return 0;
    // Each row as the table now holds it, as saving writes it and opening reads it again. The
    // lines are written into two strings kept between inputs and split into views of them, so
    // checking a row costs no allocation.
    static QString line;
    static QString lineAgain;
    const int rows = f.catalogue.Zeilenanzahl - 1;
    for (int r = 1; r <= rows; ++r) {
        using Cells = quex::ParameterGridCells;
        const QString text = f.grid.cell(r, Cells::TextColumn);
        const QString name = f.grid.cell(r, Cells::NameColumn);
        const QString unit = f.grid.cell(r, Cells::UnitColumn);
        const QString value = f.grid.cell(r, Cells::ValueColumn);
        line.resize(0);
        quex::appendParameterFileLine(line, {text, name, unit, value});
        const quex::ParameterFileFields again = quex::splitParameterFileLine(line);
        // A line written again the same reads back the same (the parsing keeps nothing between
        // lines), so the third reading is needed only where the second writing differs.
        lineAgain.resize(0);
        quex::appendParameterFileLine(lineAgain, again);
        if (lineAgain != line && again != quex::splitParameterFileLine(lineAgain))
            quexfuzz::fail("a row saved and opened twice changed the second time", line.toUtf8());
    }
    return 0;
}
