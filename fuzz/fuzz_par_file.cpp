// Opening a parameter file of any content, as "Parameter-File öffnen" does, then what the user
// does next with the table it filled: both views, clicks on rows (the editor that suits the
// row's parameter opens on the file's value) and saving it again.
// The first byte chooses the language the program runs in (bit 0: German when clear) and the
// rows clicked (eight from row 1 + byte / 2; clicking every row would make a run ten times
// slower); the rest is the file. The seeds start with "0" (rows 25..32 in German) or "1"
// (the same in English); one starts with 0x98 (the bit-mask rows 77..84).
#include "bench/harness/FeatureRig.h"
#include "fuzz/FuzzSupport.h"
#include "params/ParameterFile.h"

#include <algorithm>

namespace {

class SilentDialogs final : public quex::ParameterFileDialogs
{
public:
    QString askSavePath() override { return {}; }
    QString askOpenPath() override { return path; }
    void showError(const QString&) override {}
    void showWarning(const QString&) override {}
    QString path;
};

struct Rig
{
    Rig()
    {
        // As at start-up: the catalogue holds both text files. Every input starts from a copy.
        features.catalogue.init_daten(1, features.table);
        startCatalogue = features.catalogue;
    }

    quex::VirtualClock clock;
    quexfuzz::NullPort port;
    quexharness::FeatureRig features{clock, port, QStringLiteral(QUEX_RESOURCES)};
    SilentDialogs dialogs;
    quex::ParameterFile file{features.ctx(), features.catalogue, features.table, features.paramsView,
                             features.params.views(), dialogs};
    quex::ParCatalogue startCatalogue;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    quexfuzz::ensureApplication();
    static Rig* rig = new Rig; // widgets are costly to build; the state is reset per input
    quexharness::FeatureRig& f = rig->features;
    const int lang = 1 + (data[0] & 1);
    const int firstClicked = 1 + (data[0] >> 1);
    f.ctx().texts.setSprachindex(lang);
    f.catalogue = rig->startCatalogue;
    f.params.views().Grundparameter_Anzeigen();

    rig->dialogs.path = quexfuzz::scratchFile(data + 1, size - 1, "-Parameter.txt");
    rig->file.open();

    (void)rig->file.fileLines();
    for (int r = firstClicked; r < std::min(firstClicked + 8, f.table.rowCount()); ++r) {
        f.table.selectRow(r);
        f.params.editor().chooseRow();
        f.params.editor().cancel();
    }
    f.params.views().Grundparameter_Anzeigen();
    f.params.views().Alle_Parameter_Anzeigen();
    (void)rig->file.fileLines();
    rig->clock.advance(10);
    return 0;
}
