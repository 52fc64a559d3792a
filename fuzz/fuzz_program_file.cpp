// Opening a program file of any content into the program editor, as "&File öffnen" does.
#include "bench/harness/FeatureRig.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Rig
{
    quex::VirtualClock clock;
    quexfuzz::NullPort port;
    quexharness::FeatureRig features{clock, port, QStringLiteral(QUEX_RESOURCES)};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quexfuzz::ensureApplication();
    static Rig* rig = new Rig;
    const QString path = quexfuzz::scratchFile(data, size, ".txt");
    rig->features.program.hooks().askOpenPath = [path] { return path; };
    rig->features.program.editorOps().FileOeffnenClick();
    (void)rig->features.program.editor().lines();
    rig->clock.advance(10);
    return 0;
}
