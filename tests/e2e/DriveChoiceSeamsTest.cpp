// The drive chosen in the main window and the parameter table that goes with it, in the
// assembled program against simulated drives in virtual time: an address typed into the
// address box, the table's title after another drive was chosen, and a whole-table write that
// has nothing to write. What is checked is the line, the widgets and the saved file.

#include "AssembledProgram.h"

#include "app/AddressSelector.h"
#include "app/AppAssembly.h"
#include "app/MainMenu.h"
#include "app/TForm1.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/DriveLink.h"
#include "params/ParameterGrid.h"
#include "params/ParamsOperations.h"
#include "params/ParamsWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quex;

namespace {

QByteArray settings(int baud, const char* drives, int count)
{
    return "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=" + QByteArray::number(baud)
           + "\r\nHardwarehandshake=0\r\nAnzahl QUEX=" + QByteArray::number(count) + "\r\nQUEXNr=" + drives
           + "\r\nRS485=0\r\nQUEX_HILFE=\r\nQUEX_HELP=\r\n";
}

/// The program connected to the first drive of the line, its parameters read, the poll running.
class DriveChoice : public ::testing::Test
{
protected:
    explicit DriveChoice(std::vector<quexsim::DriveConfig> drives = {e2e::drive(7, 38400)},
                         const QByteArray& ini = settings(38400, "7", 1))
        : p(std::move(drives), ini)
    {}
    void SetUp() override
    {
        p.program->start();
        ASSERT_TRUE(ready(40000));
    }
    bool ready(int ms)
    {
        return p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, ms);
    }

    QComboBox* box() { return p.form().addresses().box(); }
    QStringList boxEntries()
    {
        QStringList out;
        for (int i = 0; i < box()->count(); ++i)
            out << box()->itemText(i);
        return out;
    }
    /// "&Antriebsadr.", the text typed into the address box, Enter. The box holds the focus
    /// (its text field is only its focus proxy), so the key reaches the box.
    void typeAddress(const QString& text)
    {
        p.form().menu().Achse1->trigger();
        box()->lineEdit()->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box(), &release);
    }
    ParamsWindow& paramsWindow() { return *p.program->assembly().paramsWindow; }
    QString title() { return paramsWindow().titleLabel()->text(); }
    /// The value column of the table row named name, or a null string.
    QString tableValue(const QString& name)
    {
        const ParameterGridCells& grid = *p.program->assembly().grid;
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cell(r, ParameterGridCells::NameColumn) == name)
                return grid.cell(r, ParameterGridCells::ValueColumn);
        return {};
    }

    e2e::ProgramOnSimLine p;
};

TEST_F(DriveChoice, ATypedAddressIsConfirmedOnceAndWithoutAnAnswerThePreviousDriveIsCalledBack)
{
    p.wire.clear();
    typeAddress(QStringLiteral("9"));
    EXPECT_EQ(boxEntries(), (QStringList{"7", "9"}));
    EXPECT_EQ(p.listedAddresses(), (QStringList{"7", "9"}));

    // Nobody answers at 9: after the acknowledgement time-out drive 7 is called and is the
    // drive again, polled as before.
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#9\r"); }, 500)) << p.wire.toStdString();
    ASSERT_TRUE(p.runUntil([&] { return p.wire.indexOf("#7P51?", p.wire.indexOf("#9\r")) > 0; }, 3000))
        << p.wire.toStdString();
    const QByteArray afterChoice = p.wire.mid(p.wire.indexOf("#9\r"));
    EXPECT_EQ(p.wire.count("#9\r"), 1) << p.wire.toStdString();
    EXPECT_TRUE(afterChoice.contains("#7\r")) << afterChoice.toStdString();
    EXPECT_EQ(p.ctx().Antriebsadresse, "7");
    EXPECT_EQ(p.addressLabel()->text(), QStringLiteral("7"));
    EXPECT_TRUE(p.ctx().Statusabfrage_aktiv);
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();
}

TEST_F(DriveChoice, AnAddressTypedTwiceOrInAnotherWritingIsListedOnce)
{
    for (const char* typed : {"9", "09", " 9"}) {
        SCOPED_TRACE(typed);
        typeAddress(QString::fromLatin1(typed));
        ASSERT_TRUE(ready(3000));
    }
    EXPECT_EQ(boxEntries(), (QStringList{"7", "9"}));
    EXPECT_EQ(p.listedAddresses(), (QStringList{"7", "9"}));
}

TEST_F(DriveChoice, ATypedTextThatIsNoDriveAddressIsRefusedWithAMessage)
{
    for (const char* typed : {"x1", "0", "256", "1.5"}) {
        SCOPED_TRACE(typed);
        p.messages.clear();
        p.wire.clear();
        typeAddress(QString::fromLatin1(typed));
        EXPECT_EQ(p.messages.size(), 1);
        EXPECT_EQ(boxEntries(), QStringList{"7"});
        EXPECT_EQ(p.listedAddresses(), QStringList{"7"});
        p.clock.advance(1500);
        EXPECT_FALSE(p.wire.contains("#" + QByteArray(typed).trimmed() + "\r")) << p.wire.toStdString();
        EXPECT_EQ(p.ctx().Antriebsadresse, "7");
    }
}

TEST_F(DriveChoice, AWholeTableWriteWithNothingToWriteEndsAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("link-only.par"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the drive's address and interface: the write leaves both out.
    file.write("QUEX-Parameter\r\nAntriebsadresse:P1050=7\r\nSchnittstelle:P1017=0\r\n");
    file.close();

    for (const bool trace : {false, true}) {
        SCOPED_TRACE(trace ? "trace mode on" : "trace mode off");
        ASSERT_TRUE(p.program->assembly().paramsOps->file().openFrom(path));
        ASSERT_TRUE(paramsWindow().transferButton()->isVisible()
                    || !paramsWindow().transferButton()->isHidden());
        if (trace)
            p.ctx().mode.enterTrace();
        p.wire.clear();
        p.messages.clear();
        paramsWindow().transferButton()->click();
        // The full read that follows shows what the drive holds, long before a silent line
        // would count as lost.
        ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#7listp\r") && p.form().interactionEnabled(); },
                               ParameterBatch::kStallMs - 1000))
            << p.wire.toStdString();
        EXPECT_TRUE(p.wire.startsWith(trace ? "#7TROFF\r#7s\r" : "#7TROFF\r")) << p.wire.toStdString();
        EXPECT_FALSE(p.wire.contains("P1050=")) << p.wire.toStdString();
        ASSERT_TRUE(ready(3000));
        EXPECT_FALSE(p.baudLabelRed());
        EXPECT_FALSE(p.messages.contains(p.program->texts().text(Text::LinkLost)))
            << p.messages.join('|').toStdString();
    }
}

/// Drives 1 and 3 on one line; the program starts with drive 1.
class TwoDrives : public DriveChoice
{
protected:
    TwoDrives() : DriveChoice({e2e::drive(1, 38400), e2e::drive(3, 38400)}, settings(38400, "1,3,", 2)) {}
};

TEST_F(TwoDrives, AfterAnotherDriveIsChosenTheTitleSaysWhoseValuesTheTableHolds)
{
    p.line().driveAt(3)->params().set("P1019", 77);
    ASSERT_EQ(title(), QStringLiteral("QUEX-EEProm Parameter - address 1"));
    const QString drive1 = tableValue(QStringLiteral("P1019"));
    ASSERT_FALSE(drive1.isEmpty());
    ASSERT_NE(drive1, QStringLiteral("77"));

    typeAddress(QStringLiteral("3"));
    ASSERT_TRUE(
        p.runUntil([&] { return p.ctx().Antriebsadresse == "3" && p.ctx().Statusabfrage_aktiv; }, 3000));
    EXPECT_TRUE(title().startsWith(QStringLiteral("QUEX-EEProm Parameter - address 1 ")))
        << title().toStdString();
    EXPECT_TRUE(title().endsWith(QStringLiteral(" 3"))) << title().toStdString();
    EXPECT_TRUE(paramsWindow().titleLabel()->toolTip().contains(p.program->texts().text(Text::MenuReadAgain)))
        << paramsWindow().titleLabel()->toolTip().toStdString();

    // A file saved now holds drive 1's values, and says so.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.par"));
    ASSERT_TRUE(p.program->assembly().paramsOps->file().saveTo(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readLine().startsWith("QUEX-Parameter; drive=1;"));
    EXPECT_EQ(tableValue(QStringLiteral("P1019")), drive1);

    // Read again: the table is drive 3's, and the title plain again.
    p.form().menu().NeuAusQuexLesen->trigger();
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#3listp"); }, 3000));
    ASSERT_TRUE(ready(40000));
    EXPECT_EQ(title(), QStringLiteral("QUEX-EEProm Parameter - address 3"));
    EXPECT_EQ(tableValue(QStringLiteral("P1019")), QStringLiteral("77"));
    EXPECT_TRUE(paramsWindow().titleLabel()->toolTip().isEmpty());
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();
}

} // namespace
