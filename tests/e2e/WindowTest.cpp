// The program in a real X window: start-up, the menus, the terminal, the manual window and the
// line's faults. The fixture (WindowFixture.h) starts Xvfb, quex-sim and the program.

#include "e2e/WindowFixture.h"

namespace {

TEST_F(InWindow, StartsWithTheRememberedDriveAndReadsItsParametersAgainFromTheMenu)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    EXPECT_TRUE(fromProgram.startsWith("#7quit\r#7P265?\r")) << fromProgram.toStdString();
    screenshot(main, QStringLiteral("connected"));

    // Parameter > QUEX Parameter > "neu aus QUEX Lesen".
    fromProgram.clear();
    menuKeys(main, kParameterMenuX, {"e", "Down", "Down", "Return"});
    EXPECT_TRUE(sent("#7listp", 8000)) << fromProgram.toStdString();
    idle(3000);
    screenshot(main, QStringLiteral("parameters-read-again"));
}

TEST_F(InWindow, TerminalSendsEachTypedCharacter)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    keys(main, {"alt+t"});
    // A click into the input field ("ASCII input", right of the table) gives it the focus.
    click(main, {500, 305});
    idle(500);
    fromProgram.clear();
    keys(main, {"Q"});
    pump(1000, [&] { return fromProgram.contains("Q"); });
    EXPECT_TRUE(fromProgram.contains("Q")) << fromProgram.toStdString();
    screenshot(main, QStringLiteral("terminal"));
}

TEST_F(InWindow, JogsTheDriveFromTheManualWindow)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    keys(main, {"alt+m"});
    const QString manual = window(QStringLiteral("Manuell"));
    ASSERT_FALSE(manual.isEmpty()) << "no manual-operation window";
    const QByteArray before = control("status");

    // "ON" (the power stage), then "Links-langsam", clicked at their places in the window.
    click(manual, {50, 20});
    idle(500);
    click(manual, {50, 46});
    const bool moved = pump(8000, [&] { return control("status") != before; });
    screenshot(manual, QStringLiteral("manual-jog"));
    EXPECT_TRUE(moved) << "the drive did not move; the program sent: "
                       << fromProgram.right(400).toStdString();
}

TEST_F(InWindow, TrafficMonitorAndLivePlotInBothLanguages)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    constexpr int kSpracheX = 34;
    for (const bool english : {false, true}) {
        const QString lang = english ? QStringLiteral("en") : QStringLiteral("de");
        if (english) {
            menuKeys(main, kSpracheX, {"Down", "Down", "Return"});
            idle(500);
        }
        // Info > "Datenverkehr…" / "Traffic…".
        menuKeys(main, english ? 538 : 575,
                 {"Down", "Down", "Down", "Return"}); // the titles are shorter in English
        const QString traffic =
            window(english ? QStringLiteral("^Traffic$") : QStringLiteral("^Datenverkehr$"));
        ASSERT_FALSE(traffic.isEmpty()) << lang.toStdString();
        idle(1500);
        screenshot(traffic, QStringLiteral("traffic-") + lang);
        keys(traffic, {"Escape"});
        idle(300);

        keys(main, {"alt+m"});
        const QString manual = window(QStringLiteral("Manu"));
        ASSERT_FALSE(manual.isEmpty()) << lang.toStdString();
        click(manual, {612, 206}); // the plot button beside the position
        const QString plot = window(english ? QStringLiteral("^Plot$") : QStringLiteral("^Verlauf$"));
        ASSERT_FALSE(plot.isEmpty()) << lang.toStdString();
        idle(2000);
        screenshot(plot, QStringLiteral("live-plot-") + lang);
        keys(plot, {"Escape"});
        // The manual window lies over the main window's menu bar: moved aside for the next round.
        xdo({"windowmove", manual, "0", "500"});
        idle(300);
    }
}

TEST_F(InWindow, IdleLinkKeepsPollingWithoutTheWatchdogCalling)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    // Replies come in pieces through the real terminal; every piece must reach the program, or
    // the poll stalls until the watchdog calls the drive again.
    fromProgram.clear();
    const bool called = pump(14000, [&] { return fromProgram.contains("#7\r"); });
    EXPECT_FALSE(called) << fromProgram.right(600).toStdString();
    EXPECT_GE(fromProgram.count("#7P51?"), 14) << fromProgram.right(600).toStdString();
    screenshot(main, QStringLiteral("idle-polling"));
}

TEST_F(InWindow, LostLinkIsCalledAgainAndRegained)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    ASSERT_EQ(control("linkloss on"), "ok\n");
    fromProgram.clear();
    // The watchdog notices the silence within ten seconds; then the last drive is called.
    EXPECT_TRUE(pump(16000, [&] { return fromProgram.contains("#7\r"); })) << fromProgram.toStdString();
    screenshot(main, QStringLiteral("link-lost"));

    ASSERT_EQ(control("linkloss off"), "ok\n");
    fromProgram.clear();
    EXPECT_TRUE(sent("#7p1035=0\r", 8000)) << fromProgram.toStdString();
    EXPECT_TRUE(sent("#7P51?", 8000)) << fromProgram.toStdString();
    screenshot(main, QStringLiteral("link-regained"));
}

TEST_F(InWindow, AdapterRemovedAndReturned)
{
    const QString main = connected();
    ASSERT_FALSE(main.isEmpty()) << "the program sent: " << fromProgram.toStdString();
    dropRelay();
    idle(3000);
    ASSERT_EQ(quex.state(), QProcess::Running) << "exit code " << quex.exitCode();
    screenshot(main, QStringLiteral("adapter-removed"));

    // The adapter returns on the same number; the program calls its drive there again.
    ASSERT_TRUE(connectRelay());
    fromProgram.clear();
    EXPECT_TRUE(sent("#7", 15000)) << "nothing sent after the adapter returned";
    EXPECT_EQ(quex.state(), QProcess::Running);
    screenshot(main, QStringLiteral("adapter-returned"));
}

} // namespace
