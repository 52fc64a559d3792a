#pragma once
// Configures a TSerial by hand: fills the port configuration record from the component,
// shows the settings dialog for its port, and copies the confirmed settings back. It neither
// opens nor closes the port: the caller closes it before and opens it again afterwards.

#include "serial/TSerial.h"
#include "serial/ui/PortConfigRecord.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace quex {

class TSerStdDlg : public QObject
{
    Q_OBJECT
public:
    /// Shows a dialog for the port name and the record; true when the user confirmed it (the
    /// record then holds the choices).
    using DialogRunner = std::function<bool(const QString& portName, PortConfigRecord& record)>;

    /// The rates that are copied back into the component; any other rate leaves it alone.
    static bool acceptedRate(quint32 rate);

    explicit TSerStdDlg(QObject* parent = nullptr);

    TSerial* Serial() const { return serial_.data(); }
    /// Becomes null by itself when the component is destroyed.
    void setSerial(TSerial* serial) { serial_ = serial; }

    bool Execute();

    /// The record kept from one use to the next.
    const PortConfigRecord& record() const { return record_; }
    /// Replaces the dialog (tests); the default shows SerialSettingsDialog.
    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

private:
    void copyFromSerial(const TSerial& s);
    void copyToSerial(TSerial& s) const;

    QPointer<TSerial> serial_;
    PortConfigRecord record_;
    DialogRunner runner_;
};

} // namespace quex
