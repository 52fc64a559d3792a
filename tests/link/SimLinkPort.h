#pragma once
// Glue between the drive link and the simulated line: the port on which the simulated drives
// hang (one COM number), paced in the test's virtual time. Other port numbers lead nowhere.

#include "link/LinkPort.h"
#include "sim/SimLine.h"

#include <QByteArrayList>

namespace linktest {

class SimLinkPort final : public quex::LinkPort
{
public:
    SimLinkPort(quexsim::SimLine& line, int simCom, int inventory)
        : line_(line), simCom_(simCom), inventory_(inventory)
    {
        line_.onHostReceive = [this](const QByteArray& bytes) {
            if (!active_ || com_ != simCom_)
                return; // nobody listens on a closed port
            pending_ += bytes;
            notifyReceived();
        };
    }
    ~SimLinkPort() override { line_.onHostReceive = nullptr; }

    void TrmString(const QByteArray& text) override
    {
        if (!active_)
            return;
        written << text;
        if (com_ == simCom_)
            line_.hostWrite(text);
    }
    QByteArray RecString() override
    {
        QByteArray out;
        out.swap(pending_);
        return out;
    }
    bool Active() const override { return active_; }
    void setActive(bool on) override
    {
        if (on && !active_)
            line_.setHostLineSettings(baud_);
        if (!on)
            pending_.clear();
        active_ = on;
    }
    int COMPort() const override { return com_; }
    void setCOMPort(int port) override { com_ = port; }
    int Baudrate() const override { return baud_; }
    void setBaudrate(int rate) override { baud_ = rate; }
    void setHandshakeRtsCts(bool) override {}
    int inventoryCount() const override { return inventory_; }

    QByteArrayList written;

private:
    quexsim::SimLine& line_;
    int simCom_;
    int inventory_;
    bool active_ = false;
    int com_ = 1;
    int baud_ = 9600;
    QByteArray pending_;
};

} // namespace linktest
