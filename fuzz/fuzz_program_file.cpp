// Opening a program file of any content into the program editor, as "&File öffnen" does.
#include "bench/harness/FeatureRig.h"
#include "fuzz/FuzzSupport.h"
#include "link/LinkPort.h"

namespace {

class NullPort final : public quex::LinkPort
{
public:
    void TrmString(const QByteArray&) override {}
    QByteArray RecString() override { return {}; }
    bool Active() const override { return false; }
    void setActive(bool) override {}
    int COMPort() const override { return 1; }
    void setCOMPort(int) override {}
    int Baudrate() const override { return 19200; }
    void setBaudrate(int) override {}
    void setHandshakeRtsCts(bool) override {}
    int inventoryCount() const override { return 1; }
};

struct Rig
{
    quex::VirtualClock clock;
    NullPort port;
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
