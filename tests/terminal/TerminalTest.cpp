// The terminal against the drive link on a scripted port: the bytes typed characters put on
// the line, the poll hold around the input focus and "RS232 Stop", and the output field.

#include "app/Terminal.h"
#include "app/TerminalPanel.h"
#include "link/LinkFixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs a Terminal and its panel against the drive link on a scripted port. Keys and focus events
// go straight to the input field, and their effect is read from the port's writes, the command
// queue and the poll flag. In the other direction reply() plays the drive, whose text reaches the
// output field as long as the terminal is open. A test starts with the terminal already open and
// starts the poll itself where it needs it.
struct TerminalRig : linktest::LinkRig
{
    TerminalRig()
    {
        port.active = true;
        terminal.open();
    }
    // Hands the field a focus event directly, so no real window has to be active. The mouse reason
    // counts as a focus change, unlike the window reason used in
    // SwitchingWindowsIsNoFocusChangeOfTheField.
    void focus(QEvent::Type type)
    {
        QFocusEvent event(type, Qt::MouseFocusReason);
        QApplication::sendEvent(panel.input(), &event);
    }
    // Gives the writes since the last call and forgets them. They stay unjoined so that a test can
    // see where one command ends and the next begins.
    QByteArrayList writes()
    {
        QByteArrayList out;
        for (const auto& w : port.writes)
            out << w.bytes;
        port.writes.clear();
        return out;
    }

    QWidget area;
    // The order of these members matters: the panel is built in area and the terminal on the
    // panel, so each is destroyed before what it was built on.
    quex::TerminalPanel panel{&area};
    quex::Terminal terminal{ctx(), link.dispatcher(), panel};
};

TEST(Terminal, TypedCharactersGoOutOneCommandEach)
{
    TerminalRig rig;
    QTest::keyClicks(rig.panel.input(), QStringLiteral("P51?"));
    QTest::keyClick(rig.panel.input(), Qt::Key_Return);
    EXPECT_EQ(rig.writes(), (QByteArrayList{"P", "5", "1", "?", "\r"}));
    // No reply was played, yet nothing is left in the queue: typed characters do not wait for an
    // answer.
    EXPECT_TRUE(rig.ctx().queue.isEmpty());
    EXPECT_TRUE(rig.panel.input()->toPlainText().contains(QStringLiteral("P51?\n")));
}

TEST(Terminal, TypingBehindACommandInFlightRetiresItWithoutItsReply)
{
    TerminalRig rig;
    rig.ctx().queue.send("#1P1?\r", quex::CommandKind::ConnectionQuery);
    rig.ctx().queue.send("#1P2?\r", quex::CommandKind::ConnectionQuery);
    QTest::keyClick(rig.panel.input(), Qt::Key_A);
    // The head went without its answer, the next waiting command went out, "a" waits behind it.
    EXPECT_EQ(rig.writes(), (QByteArrayList{"#1P1?\r", "#1P2?\r"}));
    // waitingCount leaves out #1P2?, which is in flight, so the 1 is the typed a.
    ASSERT_EQ(rig.ctx().queue.waitingCount(), 1);
}

TEST(Terminal, ControlKeysAndBackspace)
{
    struct Row
    {
        int key;
        Qt::KeyboardModifiers mods;
        QByteArray sent;
    };
    const Row rows[] = {
        {Qt::Key_Backspace, Qt::NoModifier, "\b"}, {Qt::Key_Enter, Qt::KeypadModifier, "\r"},
        {Qt::Key_C, Qt::ControlModifier, ""}, // Ctrl+C is an editing key, not a character
        {Qt::Key_Escape, Qt::NoModifier, ""},      {Qt::Key_Q, Qt::ControlModifier, ""}, // would be XON
    };
    for (const Row& row : rows) {
        // A new rig for each key, so nothing left in the queue by one row holds back the next.
        TerminalRig rig;
        QTest::keyClick(rig.panel.input(), Qt::Key(row.key), row.mods);
        const QByteArrayList w = rig.writes();
        EXPECT_EQ(w.join(), row.sent) << "key " << row.key;
    }
}

// What the drive sends reaches the output field while the terminal is open; the field is
// emptied once it holds more than 500 characters, or 200 while a command waits for its answer.
TEST(Terminal, DriveTextShowsWhileOpenAndTheFieldEmptiesBeyondItsLimit)
{
    TerminalRig rig;
    rig.panel.clearOutput();
    rig.reply("P51=3\n\r");
    // Line feed and carriage return together give one line break in the field.
    EXPECT_EQ(rig.panel.output()->toPlainText(), QStringLiteral("P51=3\n"));

    const QByteArray line(100, 'x');
    for (int i = 0; i < 5; ++i)
        rig.reply(line);
    // 6 characters from the first reply and 5 times 100 make 506. The limit is tested before new
    // text is added: the fifth line found 406 and was appended, while y finds 506 and the field is
    // emptied first.
    EXPECT_GT(rig.panel.outputLength(), 500); // nothing waits: up to 500 are kept
    rig.reply("y");
    EXPECT_EQ(rig.panel.output()->toPlainText(), QStringLiteral("y"));

    // 1 and 3 times 100 make 301, still below 500 and so kept; once the command below waits for
    // its answer the limit is 200, and z empties the field.
    for (int i = 0; i < 3; ++i)
        rig.reply(line);
    rig.ctx().queue.send("#1P1?\r", quex::CommandKind::ConnectionQuery);
    rig.reply("z");
    EXPECT_EQ(rig.panel.output()->toPlainText(), QStringLiteral("z"));

    rig.terminal.close();
    rig.reply("after");
    EXPECT_EQ(rig.panel.output()->toPlainText(), QStringLiteral("z"));
}

TEST(Terminal, FocusHoldsThePollAndRs232StopKeepsItHeld)
{
    TerminalRig rig;
    auto& ctx = rig.ctx();
    ctx.startStatusPolling();
    rig.panel.appendOutput("old text");

    rig.focus(QEvent::FocusIn);
    EXPECT_FALSE(ctx.Statusabfrage_aktiv);
    EXPECT_TRUE(rig.terminal.Terminaleingabe());
    EXPECT_EQ(rig.panel.outputLength(), 0);
    rig.focus(QEvent::FocusOut);
    EXPECT_TRUE(ctx.Statusabfrage_aktiv);
    EXPECT_FALSE(rig.terminal.Terminaleingabe());

    rig.panel.pollButton()->click(); // "RS232 Stop"
    EXPECT_EQ(rig.panel.pollButton()->text(), QStringLiteral("RS232 Start"));
    EXPECT_FALSE(ctx.Statusabfrage_aktiv);
    // Focus comes and goes while the button holds the poll; FocusOut may end only the hold that
    // FocusIn began.
    rig.focus(QEvent::FocusIn);
    rig.focus(QEvent::FocusOut);
    EXPECT_FALSE(ctx.Statusabfrage_aktiv) << "leaving the field must not restart a held poll";
    rig.panel.pollButton()->click(); // "RS232 Start"
    EXPECT_TRUE(ctx.Statusabfrage_aktiv);
    EXPECT_EQ(rig.panel.pollButton()->text(), QStringLiteral("RS232 Stop"));
}

TEST(Terminal, SwitchingWindowsIsNoFocusChangeOfTheField)
{
    TerminalRig rig;
    rig.ctx().startStatusPolling();
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(rig.panel.input(), &in);
    EXPECT_TRUE(rig.ctx().Statusabfrage_aktiv);
    EXPECT_FALSE(rig.terminal.Terminaleingabe());
}

TEST(Terminal, LeavingTheFieldInMasterModeKeepsThePollOff)
{
    TerminalRig rig;
    rig.focus(QEvent::FocusIn);
    // Master mode begins while the field has the focus, so FocusOut has to look at the mode as it
    // is then, not as it was at FocusIn.
    rig.ctx().mode.enterMasterRelay();
    rig.focus(QEvent::FocusOut);
    EXPECT_FALSE(rig.ctx().Statusabfrage_aktiv);
}

TEST(Terminal, OpenAndCloseShowAndHideEverything)
{
    TerminalRig rig;
    EXPECT_TRUE(rig.ctx().mode.terminalOpen());
    EXPECT_TRUE(rig.panel.isShown());
    rig.panel.closeButton()->click();
    EXPECT_FALSE(rig.ctx().mode.terminalOpen());
    // The casts give the list a single element type, which the range loop needs.
    for (QWidget* w :
         {static_cast<QWidget*>(rig.panel.input()), static_cast<QWidget*>(rig.panel.output()),
          static_cast<QWidget*>(rig.panel.closeButton()), static_cast<QWidget*>(rig.panel.pollButton())})
        EXPECT_TRUE(w->isHidden());
}

TEST(Terminal, OutputShowsDriveTextAsPlainText)
{
    TerminalRig rig;
    rig.panel.clearOutput();
    // A lone carriage return becomes a line break, while the tags and the control character pass
    // unchanged.
    rig.panel.appendOutput("<b>P51=3</b>\r\x01");
    EXPECT_EQ(rig.panel.output()->toPlainText(), QStringLiteral("<b>P51=3</b>\n\x01"));
}

TEST(Terminal, DriveUmlautsShowAsCodePage850AndTypedOnesGoOutAsBefore)
{
    TerminalRig rig;
    rig.panel.clearOutput();
    // Byte 0x81 from the drive is shown as ü, but a typed ü goes out as 0xFC: the two directions
    // use different code pages.
    rig.panel.appendOutput("Endlage erreicht: \x81\x84\x94\x9a\x8e\x99\xe1 \x80");
    EXPECT_EQ(rig.panel.output()->toPlainText(), QStringLiteral("Endlage erreicht: üäöÜÄÖß Ç"));

    // Typed umlauts keep their Windows-1252 bytes on the wire.
    for (const QString& typed : {QStringLiteral("ü"), QStringLiteral("ß")}) {
        // The event is built by hand because the character is carried in its text; the key code
        // says nothing about it.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(rig.panel.input(), &key);
    }
    EXPECT_EQ(rig.writes(), (QByteArrayList{"\xfc", "\xdf"}));
}

} // namespace
