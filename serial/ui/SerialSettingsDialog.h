#pragma once
// Our own port settings dialog: what the desktop's port dialog offers - rate, data bits,
// parity, stop bits and flow control - shown for one port name and one configuration record.
// OK writes the choices back into the record; every field it does not show stays as it was.

#include "serial/ui/PortConfigRecord.h"

#include <QDialog>

class QComboBox;

namespace quex {

class SerialSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Flow {
        XOnXOff,
        Hardware,
        None
    };

    /// The rates the list offers, lowest first.
    static const QList<quint32>& offeredRates();

    SerialSettingsDialog(const QString& portName, const PortConfigRecord& record, QWidget* parent = nullptr);

    /// The record as the dialog's fields stand now.
    PortConfigRecord record() const;

    QComboBox* rateBox() const { return rate_; }
    QComboBox* dataBitsBox() const { return dataBits_; }
    QComboBox* parityBox() const { return parity_; }
    QComboBox* stopBitsBox() const { return stopBits_; }
    QComboBox* flowBox() const { return flow_; }

    /// Shows the dialog modally; on OK the record takes the choices. True when confirmed.
    static bool run(const QString& portName, PortConfigRecord& record);

private:
    void show(const LineSettingsBlock& block);
    void restoreDefaults();

    PortConfigRecord record_;
    QComboBox* rate_;
    QComboBox* dataBits_;
    QComboBox* parity_;
    QComboBox* stopBits_;
    QComboBox* flow_;
};

} // namespace quex
