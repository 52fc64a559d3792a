// The loader of the settings file QUEX.ini on any file.
#include "app/QuexIni.h"
#include "app/SerialSeams.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Plain memory in place of a port: the getters hand back the last value set, unchecked, or port 1,
// 19200 baud and no handshake if none was.
class Line final : public quex::IniSerialLine
{
public:
    void setCOMPort(int n) override { com_ = n; }
    int COMPort() const override { return com_; }
    void setBaudrate(int r) override { baud_ = r; }
    int Baudrate() const override { return baud_; }
    void setHandshakeRtsCts(bool on) override { rtsCts_ = on; }
    bool HandshakeRtsCts() const override { return rtsCts_; }

private:
    int com_ = 1;
    int baud_ = 19200;
    bool rtsCts_ = false;
};

class Addresses final : public quex::AddressSink
{
public:
    // A size is never negative, so each call adds exactly 1, even for an empty address.
    void appendAddress(const QString& a) override { count += a.size() >= 0; }
    void showAddress(const QString&) override {}
    int count = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built anew for each input, so no setting carries over to the next.
    quex::QuexSettings settings;
    Line line;
    Addresses addresses;
    quex::QuexIni ini(settings, line, &addresses, [](const QString&, const QString&) {});
    // Lines are composed only after a successful read, from the address then in the settings.
    if (ini.read(quexfuzz::scratchFile(data, size, "-QUEX.ini")))
        (void)ini.fileLines(settings.Antriebsadresse);
    return 0;
}
