/*
 * Edits a port configuration record through five combo boxes whose item data, not their texts,
 * hold the values. The constructor fills the lists and show() selects the entries; record() goes
 * the other way, starting from the stored record_ and overwriting the fields the boxes stand for.
 * restoreDefaults() changes only the boxes, and run() writes to the caller's record only after OK,
 * so Cancel discards everything.
 */
#include "serial/ui/SerialSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quex {

namespace {

QComboBox* makeBox(QWidget* parent, const QString& accessibleName, const char* objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setAccessibleName(accessibleName);
    return box;
}

/// Selects the entry whose data is value; adds it first when the list lacks it, so that a
/// record's value survives the dialog unchanged.
void selectData(QComboBox* box, const QVariant& value, const QString& text)
{
    int index = box->findData(value);
    if (index < 0) {
        // The new entry goes to the end, so a rate of 250000 would follow 921600, and it stays in
        // the list even after the defaults are restored.
        box->addItem(text, value);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

const QList<quint32>& SerialSettingsDialog::offeredRates()
{
    // The same rates stand in kAcceptedRates of TSerStdDlg; a rate added only here could be chosen
    // but would not be copied back to the component.
    static const QList<quint32> rates{110,    300,    600,    1200,   2400,  4800,  9600,
                                      14400,  19200,  28800,  38400,  56000, 57600, 115200,
                                      128000, 230400, 256000, 460800, 921600};
    return rates;
}

SerialSettingsDialog::SerialSettingsDialog(const QString& portName, const PortConfigRecord& record,
                                           QWidget* parent)
    : QDialog(parent), record_(record)
{
    setObjectName(QStringLiteral("SerialSettingsDialog"));
    setWindowTitle(portName + QStringLiteral(" - Anschlusseinstellungen / Port Settings"));
    setAccessibleName(windowTitle());

    rate_ = makeBox(this, QStringLiteral("Bits pro Sekunde / Bits per second"), "Bitrate");
    for (quint32 r : offeredRates())
        rate_->addItem(QString::number(r), r);
    dataBits_ = makeBox(this, QStringLiteral("Datenbits / Data bits"), "Datenbits");
    for (int bits = 5; bits <= 8; ++bits)
        dataBits_->addItem(QString::number(bits), bits);
    parity_ = makeBox(this, QStringLiteral("Parität / Parity"), "Paritaet");
    // The data are the block's parity codes, which do not follow the list order: "Even" is entry 0
    // but code 2. Read and select by data, not by index.
    parity_->addItem(QStringLiteral("Gerade / Even"), 2);
    parity_->addItem(QStringLiteral("Ungerade / Odd"), 1);
    parity_->addItem(QStringLiteral("Keine / None"), 0);
    parity_->addItem(QStringLiteral("Markierung / Mark"), 3);
    parity_->addItem(QStringLiteral("Leerzeichen / Space"), 4);
    stopBits_ = makeBox(this, QStringLiteral("Stoppbits / Stop bits"), "Stoppbits");
    stopBits_->addItem(QStringLiteral("1"), 0);
    stopBits_->addItem(QStringLiteral("1,5"), 1);
    stopBits_->addItem(QStringLiteral("2"), 2);
    flow_ = makeBox(this, QStringLiteral("Flusssteuerung / Flow control"), "Flusssteuerung");
    flow_->addItem(QStringLiteral("Xon / Xoff"), int(Flow::XOnXOff));
    flow_->addItem(QStringLiteral("Hardware"), int(Flow::Hardware));
    flow_->addItem(QStringLiteral("Keine / None"), int(Flow::None));

    auto* form = new QFormLayout;
    form->addRow(rate_->accessibleName() + QLatin1Char(':'), rate_);
    form->addRow(dataBits_->accessibleName() + QLatin1Char(':'), dataBits_);
    form->addRow(parity_->accessibleName() + QLatin1Char(':'), parity_);
    form->addRow(stopBits_->accessibleName() + QLatin1Char(':'), stopBits_);
    form->addRow(flow_->accessibleName() + QLatin1Char(':'), flow_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The reset role triggers neither accepted nor rejected, so this button needs its own
    // connection and leaves the dialog open.
    QPushButton* defaults =
        buttons->addButton(QStringLiteral("Standard / Defaults"), QDialogButtonBox::ResetRole);
    defaults->setAccessibleName(defaults->text());
    connect(defaults, &QPushButton::clicked, this, &SerialSettingsDialog::restoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Must follow the filling of the lists: on empty boxes selectData() would add the record's
    // values itself, and the regular entries would then repeat them.
    show(record_.dcb);
}

void SerialSettingsDialog::show(const LineSettingsBlock& b)
{
    selectData(rate_, b.BaudRate, QString::number(b.BaudRate));
    selectData(dataBits_, int(b.ByteSize), QString::number(b.ByteSize));
    selectData(parity_, int(b.Parity), QString::number(b.Parity));
    selectData(stopBits_, int(b.StopBits), QString::number(b.StopBits));
    Flow flow = Flow::None;
    // Hardware needs both the CTS and the RTS field and wins over XOn/XOff. One XOn/XOff direction
    // is enough to show that choice; record() then sets both.
    if (b.fOutxCtsFlow && b.fRtsControl == RtsControl::Handshake)
        flow = Flow::Hardware;
    else if (b.fOutX || b.fInX)
        flow = Flow::XOnXOff;
    flow_->setCurrentIndex(flow_->findData(int(flow)));
}

void SerialSettingsDialog::restoreDefaults()
{
    LineSettingsBlock b = record().dcb;
    buildLineSettings("baud=9600 parity=N data=8 stop=1", b);
    // The text has no keys for flow control, so these fields are cleared by hand and show()
    // selects "None".
    b.fOutxCtsFlow = false;
    b.fOutX = b.fInX = false;
    b.fRtsControl = RtsControl::Disable;
    show(b);
}

PortConfigRecord SerialSettingsDialog::record() const
{
    // Starting from the stored record keeps its size, version and provider size.
    PortConfigRecord r = record_;
    LineSettingsBlock& b = r.dcb;
    b.BaudRate = rate_->currentData().toUInt();
    b.ByteSize = quint8(dataBits_->currentData().toInt());
    b.Parity = quint8(parity_->currentData().toInt());
    // Derived from the code so that the two cannot disagree: 2 (even) gives true, 0 gives false.
    b.fParity = b.Parity != 0;
    b.StopBits = quint8(stopBits_->currentData().toInt());
    // "None" leaves RTS control off, so that no flow control really means none.
    switch (Flow(flow_->currentData().toInt())) {
    // Each case writes all four flow fields, because the copy still carries the flow settings the
    // dialog was opened with.
    case Flow::Hardware:
        b.fOutxCtsFlow = true;
        b.fRtsControl = RtsControl::Handshake;
        b.fOutX = b.fInX = false;
        break;
    case Flow::XOnXOff:
        b.fOutxCtsFlow = false;
        b.fRtsControl = RtsControl::Disable;
        b.fOutX = b.fInX = true;
        break;
    case Flow::None:
        b.fOutxCtsFlow = false;
        b.fRtsControl = RtsControl::Disable;
        b.fOutX = b.fInX = false;
        break;
    }
    return r;
}

bool SerialSettingsDialog::run(const QString& portName, PortConfigRecord& record)
{
    // exec() runs its own event loop, so other events are handled meanwhile; the caller's record
    // must stay alive until it returns.
    SerialSettingsDialog dialog(portName, record); // no owner window
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record = dialog.record();
    return true;
}

} // namespace quex
