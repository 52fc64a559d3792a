// The receive dispatcher with the features' kind handlers registered as the program registers
// them, fed any byte stream in chunks, in every connection mode and with any kind in flight.
//
// Input: a settings byte (mode, RS485, master mode, terminal, trace), up to three queued kinds,
// then chunks: a byte whose low six bits give the length (1..64) and whose top bits the
// milliseconds that pass before it arrives (timers such as the notice delay run meanwhile).

#include "fuzz/CoreRig.h"
#include "fuzz/FuzzSupport.h"
#include "link/LinkPort.h"

namespace {

class FuzzPort final : public quex::LinkPort
{
public:
    qint64 transmit(const QByteArray& text) override { return active_ ? text.size() : 0; }
    QByteArray receiveAll() override
    {
        QByteArray out;
        out.swap(pending_);
        return out;
    }
    bool Active() const override { return active_; }
    void setActive(bool on) override { active_ = on; }
    int COMPort() const override { return 1; }
    void setCOMPort(int) override {}
    int Baudrate() const override { return 19200; }
    void setBaudrate(int) override {}
    void setHandshakeRtsCts(bool) override {}
    int inventoryCount() const override { return 1; }
    void receive(const QByteArray& bytes)
    {
        pending_ += bytes;
        notifyReceived();
    }

private:
    bool active_ = true;
    QByteArray pending_;
};

struct Rig
{
    FuzzPort port;
    quexfuzz::FeatureRig features{port, QStringLiteral(QUEX_RESOURCES)};
    // The catalogue and table as built: a listing that completes rewrites both, and the next
    // input starts from these again.
    const quex::ParCatalogue startCatalogue = features.catalogue;
    const quex::ParameterGrid startGrid = features.grid;
};

const QByteArray kCommands[] = {"#1P51?\r",    "#1listp\r", "#1list\r", "#1ver\r",   "#1new\r",
                                "#1V=100 E\r", "#1quit\r",  "#1O3?\r",  "#1List.\r", "#1P1019=45\r"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig* rig = new Rig; // built once; the state is reset per input
    quexfuzz::FeatureRig& f = rig->features;
    quex::LinkContext& ctx = f.ctx();
    f.link.init_daten();
    f.program.transfer().reset();
    f.program.trace().reset();
    f.screen.reset();
    f.read.resetCounters();
    f.link.dispatcher().confirmDriveMessage();
    rig->port.setActive(true);

    quexfuzz::Input in(data, size);
    const uint8_t settings = in.byte();
    ctx.mode.reset();
    if (settings % 3 == 1)
        ctx.mode.enterScan();
    else if (settings % 3 == 2)
        ctx.mode.enterAddressQuery();
    ctx.RS485_Betrieb = settings & 0x04;
    if (settings & 0x08)
        ctx.mode.enterMasterRelay();
    if (settings & 0x10)
        ctx.mode.openTerminal();
    if (settings & 0x20)
        ctx.mode.enterTrace();
    ctx.Verbunden = settings & 0x40;
    ctx.Antriebsadresse = "1";
    const int queued = 1 + in.byte() % 3;
    for (int i = 0; i < queued; ++i) {
        const uint8_t k = in.byte();
        ctx.queue.send(kCommands[k % std::size(kCommands)],
                       quex::commandKindOf(static_cast<int>(k % quex::kCommandKindCount)));
    }
    while (!in.empty()) {
        const uint8_t h = in.byte();
        f.clock.advance(h >> 6);
        rig->port.receive(in.bytes(1 + (h & 0x3f)));
    }
    f.clock.advance(50);
    // The catalogue and table are put back, and the queue and receive buffer emptied (as the
    // next input's reset would), at the end rather than at the start, so that the input frees
    // what it allocated there: libFuzzer runs an input again when it leaves more allocations
    // than it freed, to look for a leak. Copying a catalogue whose texts are unchanged leaves
    // them alone, and the listing's name index, built for these texts, stays valid.
    f.catalogue = rig->startCatalogue;
    f.grid = rig->startGrid;
    ctx.queue.drop();
    ctx.Empfangspuffer.clear();
    return 0;
}
