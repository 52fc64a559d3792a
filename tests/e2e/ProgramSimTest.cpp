// The whole program against the simulated drives, in one process and in virtual time: the main
// window, the drive link and Serial1 on an in-memory port whose far end is the simulated line.
// What is checked is what a user and the drive see: the bytes on the line and the window.

#include "AssembledProgram.h"

#include "app/AddressSelector.h"
#include "app/LinkControls.h"
#include "app/LinkStatusPanel.h"
#include "app/MainWindowLinkView.h"
#include "app/Program.h"
#include "app/SearchResultDialog.h"
#include "app/SplashScreen.h"
#include "app/MainMenu.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "link/DriveLink.h"
#include "serial/MemorySerialPort.h"
#include "serial/TCOMManager.h"
#include "serial/TSerial.h"
#include "sim/SimDrive.h"
#include "sim/SimLine.h"
#include "sim/SimParams.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace e2e;

const QByteArray kRememberedDrive7 =
    "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=9600\r\n"
    "Hardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=7\r\nRS485=0\r\n"
    "QUEX_HILFE=\r\nQUEX_HELP=\r\n";

TEST(ProgramOnSimLine, ConnectsToTheRememberedDriveAndRegainsALostLink)
{
    ProgramOnSimLine p({drive(7, 9600)}, kRememberedDrive7);
    p.program->start();
    ASSERT_TRUE(p.program->Serial1().Active());
    EXPECT_EQ(p.program->Serial1().COMPort(), kCom);
    EXPECT_EQ(p.program->Serial1().Baudrate(), 9600);

    p.clock.advance(1000);
    const QByteArray sequence = "#7quit\r#7P265?\r#7P1017?\r#7ver\r#7P1028=40\r#7p1035=0\r#7p1716=";
    EXPECT_TRUE(p.wire.startsWith(sequence)) << p.wire.toStdString();
    EXPECT_EQ(p.line().driveAt(7)->params().value("P1716"), p.ctx().accessValue.toDouble());

    // After the delayed read the picture has gone; once the parameters are in, the window
    // takes input and names the drive.
    p.clock.advance(2500);
    EXPECT_FALSE(p.form().splash().isShowing());
    ASSERT_TRUE(
        p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, 30000));
    EXPECT_EQ(p.addressLabel()->text(), QStringLiteral("7"));
    EXPECT_EQ(p.baudLabel()->text(), QStringLiteral("COM1:9600 Baud - address "));
    EXPECT_TRUE(p.ctx().Verbunden);
    EXPECT_FALSE(p.form().linkControls().cancel()->isVisibleTo(&p.form()));

    // The drive falls silent: the watchdog notices, the last drive is called every second.
    p.line().faults().linkLoss = true;
    ASSERT_TRUE(p.runUntil([&] { return p.baudLabelRed(); }, 15000));
    EXPECT_EQ(p.baudLabel()->text(), p.program->texts().text(quex::Text::LinkLost));
    EXPECT_TRUE(p.addressLabel()->text().isEmpty());
    p.wire.clear();
    p.clock.advance(3000);
    EXPECT_GE(p.wire.count("#7\r"), 2) << p.wire.toStdString();

    p.wire.clear();
    p.line().faults().linkLoss = false;
    ASSERT_TRUE(p.runUntil([&] { return !p.baudLabelRed(); }, 3000));
    EXPECT_EQ(p.addressLabel()->text(), QStringLiteral("7"));
    EXPECT_EQ(p.baudLabel()->text(), QStringLiteral("COM1:9600 Baud - address "));
    EXPECT_TRUE(p.wire.contains("#7p1035=0\r")) << p.wire.toStdString();
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();
}

struct SearchCase
{
    QList<int> addresses;
    int baud;
    QStringList listed; // the address list after the search, in table order
};

class SearchOnSimLine : public ::testing::TestWithParam<SearchCase>
{};

TEST_P(SearchOnSimLine, FindsTheDrivesAndStartsReadingTheFirst)
{
    const SearchCase& c = GetParam();
    std::vector<quexsim::DriveConfig> drives;
    for (int a : c.addresses)
        drives.push_back(drive(a, c.baud));
    ProgramOnSimLine p(drives, "QUEX Schnittstellendaten:\r\nAutoscan=1\r\n");
    p.program->start();
    EXPECT_TRUE(p.form().linkControls().cancel()->isVisibleTo(&p.form()));

    ASSERT_TRUE(p.runUntil([&] { return p.listedAddresses() == c.listed; }, 40000))
        << p.listedAddresses().join(',').toStdString();
    const QByteArray first = c.listed.first().toLatin1();
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#*p1716="); }, 5000));
    EXPECT_EQ(p.ctx().Anzahl_QUEX, c.listed.size());
    EXPECT_EQ(p.ctx().Antriebsadresse, first);
    EXPECT_EQ(p.program->Serial1().Baudrate(), c.baud);
    EXPECT_TRUE(p.wire.contains("#" + first + "ver\r#" + first + "P265?\r")) << p.wire.toStdString();
    EXPECT_TRUE(p.baudLabel()->text().startsWith(QStringLiteral("COM1:%1 Baud").arg(c.baud)));
    EXPECT_FALSE(p.form().linkControls().cancel()->isVisibleTo(&p.form()));
    // The search ends in the parameter read of the first drive.
    if (c.listed.size() > 1)
        EXPECT_TRUE(p.runUntil([&] { return p.wire.contains("#" + first + "listp1.20\r"); }, 3000));
    else
        EXPECT_TRUE(p.runUntil([&] { return p.wire.contains("#" + first + "listp"); }, 3000));
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();
}

TEST(ProgramOnSimLine, AStartUpSearchOnAnRs485BusConnectsAndPolls)
{
    // Drives on RS485 do not echo; the settings file does not say so before a search.
    ProgramOnSimLine p({drive(3, 38400), drive(5, 38400)}, "QUEX Schnittstellendaten:\r\nAutoscan=1\r\n",
                       true);
    p.program->start();
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#3P51?"); }, 60000)) << p.wire.toStdString();
    EXPECT_TRUE(p.wire.contains("#3ver\r#3P265?\r")) << p.wire.toStdString();
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join('|').toStdString();
    EXPECT_EQ(p.listedAddresses(), (QStringList{"3", "5"}));
}

INSTANTIATE_TEST_SUITE_P(Rates, SearchOnSimLine,
                         ::testing::Values(SearchCase{{9, 3, 5}, 9600, {"3", "5", "9"}},
                                           SearchCase{{4}, 115200, {"4"}}, SearchCase{{2}, 1200, {"2"}}),
                         [](const auto& info) { return "At" + std::to_string(info.param.baud); });

TEST(ProgramOnSimLine, ASearchFromTheMenuEndsInItsTableAndConnectsToTheDriveChosenThere)
{
    ProgramOnSimLine p(
        {drive(3, 19200), drive(9, 19200)},
        "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\n"
        "Hardwarehandshake=0\r\nAnzahl QUEX=2\r\nQUEXNr=3\r\nRS485=0\r\nQUEX_HILFE=\r\nQUEX_HELP=\r\n");
    p.program->start();
    ASSERT_TRUE(p.runUntil([&] { return p.ctx().Statusabfrage_aktiv; }, 40000));
    auto result = [&p] { return p.form().findChild<quex::SearchResultDialog*>(); };
    EXPECT_TRUE(!result() || !result()->isVisible()); // the start-up connect shows no table

    p.form().menu().AutomatischSuchen->trigger();
    ASSERT_TRUE(p.runUntil([&] { return result() && result()->isVisible(); }, 40000));
    quex::SearchResultDialog* dialog = result();
    const QTableWidget* t = dialog->table();
    ASSERT_EQ(t->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(t->item(r, 0)->text(), QStringLiteral("COM1"));
        EXPECT_EQ(t->item(r, 2)->text(), QStringLiteral("19200"));
        EXPECT_EQ(t->item(r, 3)->text(), r == 0 ? QStringLiteral("3") : QStringLiteral("9"));
        EXPECT_EQ(t->item(r, 4)->text(), QStringLiteral("050612"));
        EXPECT_EQ(t->item(r, 5)->text(), QStringLiteral("QUEX gefunden"));
    }
    EXPECT_EQ(dialog->summary()->text(), QStringLiteral("2 QUEX gefunden."));
    ASSERT_TRUE(
        p.runUntil([&] { return p.ctx().Statusabfrage_aktiv && p.form().interactionEnabled(); }, 40000));

    // The second drive is chosen in the table: it is called, answers, and is polled.
    p.wire.clear();
    dialog->table()->selectRow(1);
    ASSERT_TRUE(dialog->connectButton()->isEnabled());
    dialog->connectButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#9P51?"); }, 5000)) << p.wire.toStdString();
    EXPECT_TRUE(p.wire.startsWith("#9\r")) << p.wire.toStdString();
    EXPECT_EQ(p.addressLabel()->text(), QStringLiteral("9"));
    EXPECT_EQ(p.ctx().Antriebsadresse, "9");
}

} // namespace
