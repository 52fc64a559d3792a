#include "link/TSerialLinkPort.h"

#include "serial/TCOMManager.h"
#include "serial/TSerial.h"

namespace quex {

void configureDriveLine(TSerial& s)
{
    s.setDataBits(TDataBits::db_8);
    s.setParityBit(TParityBit::none);
    s.setStopBits(TStopBits::sb_1);
    s.setBufSizeTrm(4096);
    s.setBufSizeRec(4096);
    s.setXOffLimit(1600);
    s.setXOnLimit(400);
    s.setAbortOnError(true);
    s.setSyncEventHandling(true);
}

TSerialLinkPort::TSerialLinkPort(TSerial& serial, TCustomSerial* lineControl)
    : serial_(serial), lineControl_(lineControl)
{
    serial_.OnRxChar = [this](TCustomSerial*) { notifyReceived(); };
    serial_.OnCOMRemoved = [this](TCustomSerial*) { notifyRemoved(); };
    QObject::connect(&COMManager(), &TCOMManager::portsChanged, &scope_,
                     [this] { notifyInventoryChanged(); });
}

TSerialLinkPort::~TSerialLinkPort()
{
    serial_.OnRxChar = nullptr;
    serial_.OnCOMRemoved = nullptr;
}

bool TSerialLinkPort::present() const
{
    const TCOMManager& ports = COMManager();
    const int number = serial_.COMPort();
    if (!ports.HasPort(number))
        return false;
    // The device that was open, or whatever node the user's port map now gives its number;
    // never another machine's port that took over a number by the automatic rule.
    return ports.devicePath(number) == openedPath_ || ports.isMapped(number);
}

qint64 TSerialLinkPort::transmit(const QByteArray& text)
{
    return serial_.TrmString(text);
}

QByteArray TSerialLinkPort::receiveAll()
{
    return serial_.RecString();
}

bool TSerialLinkPort::Active() const
{
    return serial_.Active();
}

void TSerialLinkPort::setActive(bool active)
{
    // The line-control port is the drive's port, whichever way its number was set (the
    // settings file sets the drive's port alone): it never opens and locks another one.
    if (lineControl_ && active && lineControl_->COMPort() != serial_.COMPort()) {
        lineControl_->setActive(false);
        lineControl_->setCOMPort(serial_.COMPort());
    }
    serial_.setActive(active);
    // The line-control port follows only a port that opened: a port that could not be set
    // up is not left half open.
    if (lineControl_)
        lineControl_->setActive(active && serial_.Active());
    if (serial_.Active())
        openedPath_ = COMManager().devicePath(serial_.COMPort());
}

QString TSerialLinkPort::devicePath() const
{
    return COMManager().devicePath(serial_.COMPort());
}

LinkPort::OpenFailure TSerialLinkPort::openFailure() const
{
    OpenFailure f;
    if (serial_.Active())
        return f;
    f.path = devicePath();
    switch (serial_.lastOpenError()) {
    case SerialError::None: break;
    case SerialError::Access: f.kind = OpenFailure::NoPermission; break;
    case SerialError::Busy: f.kind = OpenFailure::Busy; break;
    case SerialError::InvalidSettings: f.kind = OpenFailure::SettingsRefused; break;
    default: f.kind = OpenFailure::Other; break;
    }
    return f;
}

int TSerialLinkPort::COMPort() const
{
    return serial_.COMPort();
}

void TSerialLinkPort::setCOMPort(int port)
{
    serial_.setCOMPort(port);
    if (lineControl_)
        lineControl_->setCOMPort(port);
}

int TSerialLinkPort::Baudrate() const
{
    return serial_.Baudrate();
}

void TSerialLinkPort::setBaudrate(int rate)
{
    serial_.setBaudrate(rate);
}

void TSerialLinkPort::setHandshakeRtsCts(bool on)
{
    serial_.setHandshakeRtsCts(on);
}

int TSerialLinkPort::inventoryCount() const
{
    return COMManager().Ports().Count();
}

} // namespace quex
