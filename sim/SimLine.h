#pragma once
// The other side of the wire: a serial line with one or more simulated drives on it.
//
// The host (the program under test, or the pseudo-terminal of quex-sim) writes bytes with
// hostWrite() and tells the line its port settings with setHostLineSettings(). The drives
// answer through onHostReceive, paced at the wire speed of the rate (10 bits per character)
// in the time of the injected clock, so with a VirtualClock nothing happens until the test
// advances time. Drives only understand the line while it runs at their own rate and 8N1.
//
// The line keeps its own times in fractions of a millisecond; the clock's whole milliseconds
// only decide when bytes are handed over. The turnaround counts from the exact arrival of a
// command's carriage return, and a host that writes back from within onHostReceive is taken to
// write when the last byte handed to it arrived. So a round trip costs its wire time, not a
// millisecond more for each step of the clock.

#include "base/Clock.h"
#include "sim/SimConfig.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quexsim {

class SimDrive;

/// Faults a test (or quex-sim's control socket) can switch on and off at any time.
struct SimFaults
{
    bool linkLoss = false; ///< the drives hear nothing and say nothing
    bool garbage = false; ///< every answer is replaced by the same number of junk bytes
    int slowFactor = 1; ///< answers go out this many times slower than the wire allows
    int extraDelayMs = 0; ///< added to the turnaround before every answer
    int maxChunk = 0; ///< >0: answers reach the host in chunks of 1..maxChunk bytes
};

class SimLine
{
public:
    SimLine(quex::Clock& clock, LineConfig config = {});
    ~SimLine();
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    /// Bytes the host sends. They travel at the host's rate; a line is acted on when its
    /// carriage return has arrived.
    void hostWrite(const QByteArray& bytes);
    /// The host port's line settings. parity: 'N', 'E', 'O', 'M' or 'S'.
    void setHostLineSettings(int baud, int dataBits = 8, char parity = 'N', int stopBits = 1);
    int hostBaud() const { return hostBaud_; }

    /// Bytes the drives send, in chunks as they come off the wire.
    std::function<void(const QByteArray&)> onHostReceive;

    int driveCount() const { return static_cast<int>(drives_.size()); }
    SimDrive& drive(int index = 0) { return *drives_.at(static_cast<size_t>(index)); }
    /// The drive with this bus address, or nullptr.
    SimDrive* driveAt(int address);

    SimFaults& faults() { return faults_; }
    /// The next command line addressed to a drive is answered with "**" + text + "\r".
    void injectDriveMessage(const QByteArray& text) { injectedMessage_ = text; }
    /// True while answers are still waiting or on their way to the host.
    bool busy() const;
    /// Stores every drive's parameters and program into the EEPROM image (as "psave" does).
    void saveEeprom();

    quex::Clock& clock() { return clock_; }
    const LineConfig& config() const { return config_; }

private:
    struct Outgoing
    {
        double startMs; ///< when its first byte starts on the wire
        double charMs; ///< time per character
        QByteArray bytes;
        int sent = 0;
    };
    struct Received
    {
        double doneMs; ///< when its carriage return has arrived
        QByteArray line;
    };

    void deliverLines();
    /// atMs: when the line's carriage return arrived.
    void dispatch(const QByteArray& line, double atMs);
    void answer(SimDrive& drive, const QByteArray& echo, const QByteArray& command, bool broadcast,
                bool firstSpeaker, double atMs);
    void queueAnswer(const QByteArray& bytes, bool newSpeaker, double atMs);
    void pump();
    void handOver(const QByteArray& bytes, double lastByteInMs);
    void emitChunked(const QByteArray& bytes);
    bool hears(const SimDrive& drive) const;
    double charMs(int baud) const { return 10000.0 / baud; }
    void loadEeprom();

    quex::Clock& clock_;
    LineConfig config_;
    std::vector<std::unique_ptr<SimDrive>> drives_;
    SimFaults faults_;
    QByteArray injectedMessage_;

    int hostBaud_ = 19200;
    int hostDataBits_ = 8;
    char hostParity_ = 'N';
    int selected_ = -1; ///< the drive addressed last

    QByteArray rx_; ///< bytes of the line being received
    double wireInFreeMs_ = 0; ///< when the host's last byte has fully arrived
    std::deque<Received> lines_;
    quex::Timer lineTimer_;

    std::deque<Outgoing> out_;
    double outBusyUntilMs_ = 0;
    quex::Timer outTimer_;
    bool handingOver_ = false; ///< onHostReceive is running
    double handedOverAtMs_ = 0; ///< when the last byte it was given arrived
    quint32 rng_ = 12345;
};

} // namespace quexsim
