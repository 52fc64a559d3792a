// Opening a parameter file of any content, as "Parameter-File öffnen" does, then both views of
// the table it filled, and saving it again: what was opened and saved opens to the same rows
// (a file may be tidied once, on its first opening, never again after).
// The first byte chooses the language the program runs in (bit 0: German when clear) and
// whether a drive is connected (bit 1: the firmware warning compares against 60512); the rest
// is the file.
#include "fuzz/CoreRig.h"
#include "fuzz/FuzzSupport.h"
#include "params/ParameterFile.h"

namespace {

class SilentDialogs final : public quex::ParameterFileDialogs
{
public:
    QString askSavePath() override { return {}; }
    QString askOpenPath() override { return {}; }
    void showError(const QString&) override { ++errors; }
    void showWarning(const QString&) override {}
    int errors = 0;
};

struct Rig
{
    Rig()
    {
        // As at start-up: the catalogue holds both text files. Every input starts from a copy.
        features.catalogue.init_daten(1, features.grid);
        startCatalogue = features.catalogue;
        startGrid = features.grid;
        file.setNow([] { return QDateTime(QDate(2026, 12, 16), QTime(8, 30)); });
    }

    quexfuzz::NullPort port;
    quexfuzz::ParamsRig features{port, QStringLiteral(QUEX_RESOURCES)};
    SilentDialogs dialogs;
    quex::ParameterFile file{features.ctx(), features.catalogue, features.grid, features.paramsView,
                             features.views, dialogs};
    quex::ParCatalogue startCatalogue;
    quex::ParameterGrid startGrid;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static Rig* rig = new Rig;
    quexfuzz::ParamsRig& f = rig->features;
    f.ctx().texts.setSprachindex(1 + (data[0] & 1));
    f.ctx().Verbunden = data[0] & 2;
    f.ctx().Firmwarenummer = 60512;
    f.ctx().Antriebsadresse = "1";
    f.catalogue = rig->startCatalogue;
    f.grid = rig->startGrid;
    rig->dialogs.errors = 0;
    f.views.Grundparameter_Anzeigen();

    if (!rig->file.openFrom(quexfuzz::scratchFile(data + 1, size - 1, "-Parameter.txt")))
        return 0;
    f.views.Grundparameter_Anzeigen();
    f.views.Alle_Parameter_Anzeigen();
    const QStringList opened = rig->file.fileLines();

    const QString saved = quexfuzz::scratchPath("-Saved.txt");
    if (!rig->file.saveTo(saved))
        quexfuzz::fail("a parameter file that opened could not be saved");
    if (!rig->file.openFrom(saved))
        quexfuzz::fail("a saved parameter file did not open");
    f.views.Alle_Parameter_Anzeigen();
    const QStringList reopened = rig->file.fileLines();
    if (opened.mid(1) != reopened.mid(1))
        quexfuzz::fail("saving and opening again changed the rows",
                       opened.join(u'\n').toUtf8() + "\n---\n" + reopened.join(u'\n').toUtf8());
    return 0;
}
