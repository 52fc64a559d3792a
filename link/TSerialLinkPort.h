#pragma once
// The drive link on the main window's real port (Serial1) and its line-control companion
// (SerPort1), which is switched and re-numbered together with it.

#include "link/LinkPort.h"

#include <QObject>
#include <QString>

namespace quex {

class TCustomSerial;
class TSerial;

/// The line settings every drive speaks: 8 data bits, no parity, one stop bit, the buffer
/// sizes and flow limits, and receive notices handled before the event thread reads on.
void configureDriveLine(TSerial& serial);

class TSerialLinkPort final : public LinkPort
{
public:
    /// Takes over serial's OnRxChar and OnCOMRemoved; lineControl may be null.
    explicit TSerialLinkPort(TSerial& serial, TCustomSerial* lineControl = nullptr);
    ~TSerialLinkPort() override;

    qint64 transmit(const QByteArray& text) override;
    QByteArray receiveAll() override;
    bool Active() const override;
    void setActive(bool active) override;
    int COMPort() const override;
    void setCOMPort(int port) override;
    int Baudrate() const override;
    void setBaudrate(int rate) override;
    void setHandshakeRtsCts(bool on) override;
    int inventoryCount() const override;
    bool present() const override;
    OpenFailure openFailure() const override;
    QString devicePath() const override;

private:
    TSerial& serial_;
    TCustomSerial* lineControl_;
    QString openedPath_; // the device node opened last, to know it when it returns
    QObject scope_; // the inventory subscription ends with this port
};

} // namespace quex
