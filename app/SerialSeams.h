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
