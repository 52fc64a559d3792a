#pragma once
// The program's port with the simulated drives behind it, in one process: what the program
// writes goes onto the simulated line, what the drives send arrives as a receive
// notification. It records and counts the traffic (the tests' checks, the benchmarks'
// wire-time bound) and can be unplugged and plugged back in (an adapter pulled from the
// machine). The drives hang on one COM number; other numbers lead nowhere. The benchmarks,
// the soak test and every test against the simulated line use this one adapter.

#include "link/LinkPort.h"
#include "sim/SimLine.h"

#include <QByteArray>
#include <QByteArrayList>

#include <functional>

namespace quexharness {

class SimPort final : public quex::LinkPort
{
public:
    /// inventory: how many ports the port inventory lists while the adapter is plugged in.
    SimPort(quexsim::SimLine& line, int simCom = 1, int inventory = 1)
        : line_(line), simCom_(simCom), inventory_(inventory)
    {
        line_.onHostReceive = [this](const QByteArray& bytes) { fromLine(bytes); };
    }
    ~SimPort() override { line_.onHostReceive = nullptr; }
    SimPort(const SimPort&) = delete;
    SimPort& operator=(const SimPort&) = delete;

    qint64 transmit(const QByteArray& text) override
    {
        if (!active_ || !present_)
            return 0;
        ++writes;
        bytesOut += text.size();
        if (keepWritten)
            written << text;
        if (onWrite)
            onWrite(text);
        if (com_ == simCom_)
            line_.hostWrite(text);
        return text.size();
    }
    QByteArray receiveAll() override
    {
        QByteArray out;
        out.swap(pending_);
        return out;
    }
    bool Active() const override { return active_; }
    void setActive(bool on) override
    {
        if (on && !present_)
            return; // the device node is gone: opening fails
        if (on && !active_)
            line_.setHostLineSettings(baud_);
        if (!on)
            pending_.clear();
        active_ = on;
    }
    int COMPort() const override { return com_; }
    void setCOMPort(int port) override { com_ = port; }
    int Baudrate() const override { return baud_; }
    void setBaudrate(int rate) override
    {
        baud_ = rate;
        if (active_)
            line_.setHostLineSettings(baud_);
    }
    void setHandshakeRtsCts(bool) override {}
    int inventoryCount() const override { return present_ ? inventory_ : 0; }

    /// Pulls the adapter: the open port closes and cannot be opened until it returns.
    void unplug()
    {
        present_ = false;
        active_ = false;
        pending_.clear();
    }
    void plugIn() { present_ = true; }
    bool present() const override { return present_; }

    /// Bytes received but not yet taken by the program.
    qsizetype pendingSize() const { return pending_.size(); }

    /// Every write while the port was open, in order, when keepWritten is set (long runs
    /// leave it off).
    bool keepWritten = false;
    QByteArrayList written;
    qint64 writes = 0;
    qint64 bytesOut = 0;
    qint64 bytesIn = 0;
    /// Called with every write, before it goes onto the line.
    std::function<void(const QByteArray&)> onWrite;
    /// Wraps the program's receive handling (a benchmark times it); default: runs it.
    std::function<void(const std::function<void()>&)> aroundReceive;

private:
    void fromLine(const QByteArray& bytes)
    {
        if (!active_ || !present_ || com_ != simCom_)
            return; // nobody listens on a closed port
        bytesIn += bytes.size();
        pending_ += bytes;
        if (aroundReceive)
            aroundReceive([this] { notifyReceived(); });
        else
            notifyReceived();
    }

    quexsim::SimLine& line_;
    int simCom_;
    int inventory_;
    bool active_ = false;
    bool present_ = true;
    int com_ = 1;
    int baud_ = 19200;
    QByteArray pending_;
};

} // namespace quexharness
