// TSerStdDlg's copy rules between the component and the port configuration record, and the
// settings dialog's offer.

#include "serial/TCOMManager.h"
#include "serial/TSerial.h"
#include "serial/ui/SerialSettingsDialog.h"
#include "serial/ui/TSerStdDlg.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

/// A dialog stand-in: records what it was shown and confirms with edit applied.
struct FakeDialog
{
    // Returns a function to use in place of the dialog. It copies the record to shown before
    // applying edit, so shown keeps what TSerStdDlg supplied; an empty edit is skipped. With ok
    // false the record is still edited, as when a user changes something and then cancels. The
    // function points at this FakeDialog, which must therefore live until Execute returns.
    quex::TSerStdDlg::DialogRunner runner(std::function<void(quex::LineSettingsBlock&)> edit, bool ok = true)
    {
        return [this, edit, ok](const QString& name, quex::PortConfigRecord& record) {
            portName = name;
            shown = record.dcb;
            if (edit)
                edit(record.dcb);
            return ok;
        };
    }
    QString portName;
    quex::LineSettingsBlock shown;
};

TEST(TSerStdDlg, OnlyListedRatesAreCopiedBack)
{
    // The component does not keep 56000 as given but stores another rate, so that value is asked
    // for here rather than written down.
    quex::TSerial probe;
    probe.setBaudrate(56000);
    const int stored56000 = probe.Baudrate();
    ASSERT_NE(stored56000, 56000);

    struct Row
    {
        quint32 chosen;
        int expected;
    };
    // The rate is judged as chosen, before the component adjusts it: 56000 is listed and ends as
    // stored56000, while stored56000 itself is not listed and ends as 9600, just like 12345.
    const Row rows[] = {{quint32(stored56000), 9600}, {56000, stored56000}, {38400, 38400}, {12345, 9600}};
    for (const Row& row : rows) {
        quex::TSerial serial;
        quex::TSerStdDlg dlg;
        FakeDialog fake;
        dlg.setSerial(&serial);
        dlg.setDialogRunner(fake.runner([&](quex::LineSettingsBlock& b) { b.BaudRate = row.chosen; }));
        EXPECT_TRUE(dlg.Execute());
        EXPECT_EQ(serial.Baudrate(), row.expected) << row.chosen;
    }
}

TEST(TSerStdDlg, FlowControlOfTheRecordBecomesTheHandshakes)
{
    struct Row
    {
        quex::RtsControl rts;
        bool outX;
        bool rtsCts;
        bool xon;
    };
    // The three settings other than Disable turn RTS/CTS on; in the two Disable rows fOutX decides
    // XON/XOFF.
    const Row rows[] = {
        {quex::RtsControl::Enable, false, true, false}, // enabled, not handshake, still counts
        {quex::RtsControl::Handshake, false, true, false}, {quex::RtsControl::Toggle, false, true, false},
        {quex::RtsControl::Disable, true, false, true},    {quex::RtsControl::Disable, false, false, false},
    };
    for (const Row& row : rows) {
        quex::TSerial serial;
        quex::TSerStdDlg dlg;
        FakeDialog fake;
        dlg.setSerial(&serial);
        dlg.setDialogRunner(fake.runner([&](quex::LineSettingsBlock& b) {
            b.fRtsControl = row.rts;
            b.fOutX = row.outX;
            b.ByteSize = 7;
            // Parity 2 comes back as even. The edit leaves fParity alone, yet ParityCheck is
            // expected on.
            b.Parity = 2;
            b.StopBits = 2;
        }));
        ASSERT_TRUE(dlg.Execute());
        EXPECT_EQ(serial.HandshakeRtsCts(), row.rtsCts) << int(row.rts);
        EXPECT_EQ(serial.HandshakeXOnXOff(), row.xon);
        EXPECT_EQ(serial.DataBits(), quex::TDataBits::db_7);
        EXPECT_EQ(serial.ParityBit(), quex::TParityBit::even);
        EXPECT_TRUE(serial.ParityCheck());
        EXPECT_EQ(serial.StopBits(), quex::TStopBits::sb_2);
    }
}

TEST(TSerStdDlg, RecordIsFilledFromTheComponentAndCancelChangesNothing)
{
    quex::TSerial serial;
    serial.setBaudrate(19200);
    serial.setHandshakeRtsCts(true);
    serial.setParityBit(quex::TParityBit::odd);
    quex::TSerStdDlg dlg;
    FakeDialog fake;
    dlg.setSerial(&serial);
    // The edit writes 115200 and the runner returns false; the 19200 checked at the end shows that
    // the edited record was not copied back.
    dlg.setDialogRunner(fake.runner([](quex::LineSettingsBlock& b) { b.BaudRate = 115200; }, false));
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(fake.portName, QStringLiteral("COM") + QString::number(serial.COMPort()));
    EXPECT_EQ(fake.shown.BaudRate, 19200u);
    EXPECT_EQ(fake.shown.ByteSize, 8);
    EXPECT_EQ(fake.shown.Parity, 1);
    EXPECT_TRUE(fake.shown.fParity);
    // One component setting fills two fields: the handshake goes into the CTS check for sending
    // and into the RTS control.
    EXPECT_TRUE(fake.shown.fOutxCtsFlow);
    EXPECT_EQ(fake.shown.fRtsControl, quex::RtsControl::Handshake);
    EXPECT_EQ(serial.Baudrate(), 19200);
}

TEST(TSerStdDlg, WithoutSerialTheDialogStillShowsForCom1)
{
    quex::TSerStdDlg dlg;
    FakeDialog fake;
    {
        // The component dies at the end of this block while the dialog still refers to it; a plain
        // pointer would be left dangling.
        auto serial = std::make_unique<quex::TSerial>();
        dlg.setSerial(serial.get());
    } // destroyed: the reference clears itself
    EXPECT_EQ(dlg.Serial(), nullptr);
    dlg.setDialogRunner(fake.runner({}));
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(fake.portName, QStringLiteral("COM1"));
    EXPECT_EQ(fake.shown.BaudRate, 9600u);
}

TEST(SerialSettingsDialog, OffersTheAcceptedRatesAndKeepsAnOddOne)
{
    quex::PortConfigRecord record;
    // A rate the port may already have; an untouched dialog must return it instead of moving to a
    // listed one.
    record.dcb.BaudRate = 56195;
    record.dcb.ByteSize = 8;
    quex::SerialSettingsDialog dialog(QStringLiteral("COM3"), record);
    QList<quint32> offered;
    for (int i = 0; i < dialog.rateBox()->count(); ++i)
        offered << dialog.rateBox()->itemData(i).toUInt();
    // Each offered rate must pass acceptedRate too, or it could be selected here and then not be
    // copied back by TSerStdDlg.
    for (quint32 rate : quex::SerialSettingsDialog::offeredRates())
        EXPECT_TRUE(offered.contains(rate) && quex::TSerStdDlg::acceptedRate(rate)) << rate;
    EXPECT_EQ(dialog.record().dcb.BaudRate, 56195u) << "an untouched dialog gives the record back";

    dialog.rateBox()->setCurrentIndex(dialog.rateBox()->findData(38400u));
    dialog.flowBox()->setCurrentIndex(
        dialog.flowBox()->findData(int(quex::SerialSettingsDialog::Flow::None)));
    const quex::LineSettingsBlock b = dialog.record().dcb;
    EXPECT_EQ(b.BaudRate, 38400u);
    // Enable would not do for "none", because TSerStdDlg takes it as RTS/CTS on.
    EXPECT_EQ(b.fRtsControl, quex::RtsControl::Disable) << "no flow control must not turn RTS/CTS on";
    EXPECT_FALSE(b.fOutX);

    dialog.flowBox()->setCurrentIndex(
        dialog.flowBox()->findData(int(quex::SerialSettingsDialog::Flow::Hardware)));
    // Hardware sets the same pair of fields that TSerStdDlg fills for a component with RTS/CTS.
    EXPECT_EQ(dialog.record().dcb.fRtsControl, quex::RtsControl::Handshake);
    EXPECT_TRUE(dialog.record().dcb.fOutxCtsFlow);
}

} // namespace
