// The automatic search in a real X window: three drives share one RS485 line, and the user starts
// the search from the menu. The program remembers only the first of them.

#include "e2e/WindowFixture.h"

namespace {

// The address list's first row in window coordinates (below the menu bar) and its row height.
constexpr int kAddressListTop = 63;
constexpr int kAddressRow = 15;

class SearchInWindow : public InWindow
{
protected:
    QStringList simDrives() const override
    {
        return {"--rs485", "--drive", "9:38400", "--drive", "3:38400", "--drive", "5:38400"};
    }
    QByteArray settings() const override
    {
        return "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=38400\r\n"
               "Hardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=3\r\nRS485=1\r\nQUEX_HILFE=\r\nQUEX_HELP=\r\n";
    }
};

TEST_F(SearchInWindow, FindsThreeDrivesOnOneRs485LineFromTheMenu)
{
    const QString main = window(QStringLiteral("QUEX"));
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(sent("#3listp", 15000)) << fromProgram.toStdString();
    ASSERT_TRUE(sent("#3P51?", 10000)) << fromProgram.toStdString();

    // Parameter > Schnittstelle > "QUEX Automatisch suchen".
    fromProgram.clear();
    menuKeys(main, kParameterMenuX, {"s", "a"});
    // The scan starts at 19200 baud and meets the drives at 38400, where one broadcast asks
    // every drive for its address.
    ASSERT_TRUE(sent("#*P1050?\r", 15000)) << fromProgram.toStdString();
    const QByteArray scan = fromProgram.mid(fromProgram.indexOf("#200\r#*quit\r"));
    EXPECT_TRUE(scan.startsWith("#200\r#*quit\r#*quit\r#*quit\r#200quit\r#200\r")) << scan.toStdString();
    // Each drive found is asked for its firmware, in address order, then the first one is
    // connected, every drive gets the access value, and the first one's parameters are read in
    // twelve blocks (with several drives the whole list is not asked for at once).
    ASSERT_TRUE(sent("#3listp221.20\r", 20000)) << fromProgram.toStdString();
    const QByteArray afterQuery = fromProgram.mid(fromProgram.indexOf("#*P1050?\r"));
    EXPECT_TRUE(afterQuery.startsWith("#*P1050?\r#3ver\r#5ver\r#9ver\r#3ver\r#3P265?\r#3P1017?\r#*P1028="))
        << afterQuery.toStdString();
    EXPECT_TRUE(afterQuery.contains("#*p1035=0\r#*p1716=")) << afterQuery.toStdString();
    EXPECT_TRUE(afterQuery.contains("\r#3listp1.20\r#3listp21.20\r")) << afterQuery.toStdString();

    // Polling goes on with the first drive; the address list offers all three.
    EXPECT_TRUE(pump(15000, [&] {
        return fromProgram.indexOf("#3P51?", fromProgram.indexOf("#3listp221")) > 0;
    })) << fromProgram.right(300).toStdString();
    screenshot(main, QStringLiteral("search-three-drives"));

    // The search from the menu ends in its table: the three drives, found at 38400 on COM1.
    const QString result = window(QStringLiteral("Suchergebnis"));
    ASSERT_FALSE(result.isEmpty());
    screenshot(result, QStringLiteral("search-result"));
    keys(result, {"Escape"});
    idle(300);

    // "Antriebsadr." shows the address list with the three drives in address order; a click on
    // the second one makes drive 5 current.
    keys(main, {"alt+a"});
    idle(500);
    screenshot(main, QStringLiteral("search-address-list"));
    fromProgram.clear();
    click(main, {465, kAddressListTop + kAddressRow * 3 / 2});
    EXPECT_TRUE(sent("#5\r#5ver\r", 5000)) << fromProgram.toStdString();
    EXPECT_TRUE(sent("#5P51?", 10000)) << fromProgram.toStdString();
    screenshot(main, QStringLiteral("search-drive-5"));
}

} // namespace
