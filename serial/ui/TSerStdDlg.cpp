/*
 * Runs one round of configuring a serial component: Execute() copies its settings into record_,
 * hands the record and a port name to the runner, and after confirmation copies the record back.
 * The record outlives the call, so without a component the dialog starts from the last choices.
 */
#include "serial/ui/TSerStdDlg.h"

#include "serial/TSerial.h"
#include "serial/ui/SerialSettingsDialog.h"

#include <algorithm>
#include <array>

namespace quex {

namespace {

constexpr std::array<quint32, 19> kAcceptedRates{110,    300,    600,    1200,   2400,  4800,  9600,
                                                 14400,  19200,  28800,  38400,  56000, 57600, 115200,
                                                 128000, 230400, 256000, 460800, 921600};

} // namespace

bool TSerStdDlg::acceptedRate(quint32 rate)
{
    return std::find(kAcceptedRates.begin(), kAcceptedRates.end(), rate) != kAcceptedRates.end();
}

TSerStdDlg::TSerStdDlg(QObject* parent) : QObject(parent), runner_(&SerialSettingsDialog::run)
{
    // Gives a first use without a component a valid line setting instead of the block's zeros.
    buildLineSettings("baud=9600 parity=N data=8 stop=1", record_.dcb);
}

bool TSerStdDlg::Execute()
{
    TSerial* serial = serial_.data();
    const QString portName = QStringLiteral("COM") + QString::number(serial ? serial->COMPort() : 1);
    if (serial)
        copyFromSerial(*serial);
    const bool confirmed = runner_ ? runner_(portName, record_) : false;
    serial = serial_.data(); // the component may have gone while the dialog was open
    // Without a component a confirmed dialog still returns true; the choices then live in record_
    // alone.
    if (!confirmed || !serial)
        return confirmed;
    copyToSerial(*serial);
    return true;
}

void TSerStdDlg::copyFromSerial(const TSerial& s)
{
    LineSettingsBlock& b = record_.dcb;
    b.BaudRate = quint32(s.Baudrate());
    // The component's data-bits codes start at 0 for four bits, so code 4 becomes 8 here and
    // copyToSerial() subtracts the 4 again.
    b.ByteSize = quint8(int(s.DataBits()) + 4);
    b.Parity = quint8(s.ParityBit());
    b.fParity = s.ParityBit() != TParityBit::none;
    b.StopBits = quint8(s.StopBits());
    if (s.HandshakeRtsCts()) {
        b.fOutxCtsFlow = true;
        b.fRtsControl = RtsControl::Handshake;
    } else if (s.HandshakeXOnXOff()) {
        b.fOutX = b.fInX = true;
    } else {
        b.fOutX = b.fInX = false;
        b.fRtsControl = RtsControl::Disable;
    }
}

void TSerStdDlg::copyToSerial(TSerial& s) const
{
    const LineSettingsBlock& b = record_.dcb;
    if (acceptedRate(b.BaudRate))
        s.setBaudrate(int(b.BaudRate));
    // Values outside the component's ranges leave its setting alone.
    if (b.ByteSize >= 4 && b.ByteSize <= 8)
        s.setDataBits(TDataBits(b.ByteSize - 4));
    if (b.Parity <= quint8(TParityBit::space))
        s.setParityBit(TParityBit(b.Parity));
    if (b.StopBits <= quint8(TStopBits::sb_2))
        s.setStopBits(TStopBits(b.StopBits));
    s.setHandshakeRtsCts(b.fRtsControl != RtsControl::Disable);
    s.setHandshakeXOnXOff(b.fOutX);
}

} // namespace quex
