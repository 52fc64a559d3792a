#pragma once
// The narrow views of the serial line that start-up needs: the port settings that the settings
// file carries, and the port inventory's list of names. The serial subsystem's own classes are
// adapted to them by the templates below, so that start-up and its tests need nothing but
// these few calls.

#include <QString>

namespace quex {

/// Port, rate and handshake of the main serial component.
class IniSerialLine
{
public:
    virtual ~IniSerialLine() = default;
    /// The component refuses numbers that the port inventory does not hold.
    virtual void setCOMPort(int number) = 0;
    virtual int COMPort() const = 0;
    virtual void setBaudrate(int rate) = 0;
    virtual int Baudrate() const = 0;
    virtual void setHandshakeRtsCts(bool on) = 0;
    virtual bool HandshakeRtsCts() const = 0;
};

/// The process's port inventory as start-up uses it.
class PortInventoryView
{
public:
    virtual ~PortInventoryView() = default;
    virtual void ScanPorts(int upTo) = 0;
    virtual void Rescan() = 0;
    virtual int portCount() const = 0;
    virtual QString portName(int index) const = 0;
};

/// Adapts any serial component with the settings calls above (the main window's TSerial).
template <class Serial>
class IniSerialLineFor final : public IniSerialLine
{
public:
    explicit IniSerialLineFor(Serial& serial) : s_(serial) {}
    void setCOMPort(int number) override { s_.setCOMPort(number); }
    int COMPort() const override { return s_.COMPort(); }
    void setBaudrate(int rate) override { s_.setBaudrate(rate); }
    int Baudrate() const override { return s_.Baudrate(); }
    void setHandshakeRtsCts(bool on) override { s_.setHandshakeRtsCts(on); }
    bool HandshakeRtsCts() const override { return s_.HandshakeRtsCts(); }

private:
    Serial& s_;
};

} // namespace quex

namespace quex {

/// Adapts the port inventory (TCOMManager: ScanPorts, Rescan, Ports().Count(), Ports().Name()).
template <class Manager>
class PortInventoryFor final : public PortInventoryView
{
public:
    explicit PortInventoryFor(Manager& manager) : m_(manager) {}
    void ScanPorts(int upTo) override { m_.ScanPorts(upTo); }
    void Rescan() override { m_.Rescan(); }
    int portCount() const override { return m_.Ports().Count(); }
    QString portName(int index) const override { return m_.Ports().Name(index); }

private:
    Manager& m_;
};

/// Settings held as plain values, for a window that has no serial component connected.
class StoredSerialLine final : public IniSerialLine
{
public:
    void setCOMPort(int number) override
    {
        if (number >= 1 && number <= 99)
            port_ = number;
    }
    int COMPort() const override { return port_; }
    void setBaudrate(int rate) override { baud_ = rate; }
    int Baudrate() const override { return baud_; }
    void setHandshakeRtsCts(bool on) override { rtsCts_ = on; }
    bool HandshakeRtsCts() const override { return rtsCts_; }

private:
    int port_ = 1;
    int baud_ = 19200;
    bool rtsCts_ = false;
};

} // namespace quex
