// The drive link as the main window shows it: the settings file reaching the link, the address
// choice, and the search's controls above the background picture.

#include "ProgramFixture.h"

#include "app/AddressSelector.h"
#include "app/LinkControls.h"
#include "app/LinkStatusPanel.h"
#include "app/MainMenu.h"
#include "app/SplashScreen.h"
#include "base/TextId.h"
#include "link/SendQueue.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

/// The queued commands with their kinds, head first; empties the queue (the port is closed,
/// so retiring sends nothing).
QByteArrayList takeQueued(quex::SendQueue& q)
{
    QByteArrayList out;
    while (const quex::Senden_Zeichenliste* e = q.head()) {
        // The text is copied out before the entry is retired. The number after the slash is the
        // command's kind, so "#3\r/8" is the command "#3\r" of kind 8.
        out << e->text + "/" + QByteArray::number(quex::kindIndex(e->Kommandoart));
        q.Liste_aktualisieren();
    }
    return out;
}

TEST(LinkWindow, SettingsFileSetsTheLinksDrivesAndTimers)
{
    ProgramFixture f;
    // The file is written before the signal is sent, because the reload reads it and the checks
    // follow directly.
    f.writeFile(QStringLiteral("QUEX.ini"),
                "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=2\r\nBaudrate=38400\r\n"
                "Hardwarehandshake=0\r\nAnzahl QUEX=2\r\nQUEXNr=4,200,\r\nRS485=1\r\n"
                "QUEX_HILFE=h.hlp\r\nQUEX_HELP=e.hlp\r\n");
    f.program->view().clearAddressList(); // as the connection does before it reads the file
    emit f.ctx().events.settingsReloadRequested();

    quex::LinkContext& c = f.ctx();
    EXPECT_EQ(c.Anzahl_QUEX, 2);
    // Addresses are stored from index 1 on: of "4,200," the 4 goes to slot 1 and the 200 to slot
    // 2.
    EXPECT_EQ(c.QUEX_Adressen[1], 4);
    EXPECT_EQ(c.QUEX_Adressen[2], 200);
    EXPECT_TRUE(c.Masteradresse_vorhanden);
    EXPECT_TRUE(c.RS485_Betrieb);
    EXPECT_EQ(c.Autoscan, 0);
    EXPECT_TRUE(c.Verbindungstext.endsWith(QLatin1String(":38400 Baud - address ")));
    EXPECT_EQ(c.timings.statusPollMs, 200);
    EXPECT_EQ(c.timings.parameterLoadTimeoutMs, 4000);
    EXPECT_EQ(c.linkWatchdog.interval(), 4000);
    EXPECT_EQ(c.addressAckTimer.interval(), 1000);
    // The same reload fills the window's list, not only the link's data.
    EXPECT_EQ(f.form().addresses().list()->count(), 2);
}

TEST(LinkWindow, MissingLinesLeaveWhatTheLinkHeld)
{
    ProgramFixture f;
    // Values the short file does not mention. They are unlikely to be defaults, so a reload that
    // reset them would show.
    f.ctx().Anzahl_QUEX = 3;
    f.ctx().QUEX_Adressen[1] = 9;
    f.ctx().timings.statusPollMs = 777;
    f.writeFile(QStringLiteral("QUEX.ini"), "QUEX Schnittstellendaten:\r\nAutoscan=0\r\n");
    emit f.ctx().events.settingsReloadRequested();
    EXPECT_EQ(f.ctx().Anzahl_QUEX, 3);
    EXPECT_EQ(f.ctx().QUEX_Adressen[1], 9);
    EXPECT_EQ(f.ctx().timings.statusPollMs, 777);
}

TEST(LinkWindow, ChoosingAnAddressInListOrBoxAsksThatDrive)
{
    // Both controls must lead to the same result, so one body runs for each, with a new fixture.
    for (const bool fromBox : {false, true}) {
        ProgramFixture f;
        f.ctx().Antriebsadresse = "1";
        f.program->view().clearAddressList();
        f.program->view().setAddresses({"1", "3", "5"});
        f.form().menu().Achse1->trigger();
        quex::AddressSelector& a = f.form().addresses();
        EXPECT_TRUE(a.list()->isVisibleTo(&f.form()));

        if (fromBox) {
            // Setting the index from code does not make Qt emit activated(), which stands for a
            // user's choice, so the test emits it. The list branch does the same with
            // itemClicked().
            a.box()->setCurrentIndex(1);
            emit a.box()->activated(1);
        } else {
            a.list()->setCurrentRow(1);
            emit a.list()->itemClicked(a.list()->item(1));
        }
        // Row 1 is the second entry, address 3. Two commands must be queued in this order: the one
        // that addresses the drive, then its version query.
        EXPECT_EQ(takeQueued(f.ctx().queue), (QByteArrayList{"#3\r/8", "#3ver\r/15"})) << fromBox;
        // The address in use before the choice is kept as the last one.
        EXPECT_EQ(f.ctx().Letzte_Antriebsadresse, "1");
        EXPECT_FALSE(a.list()->isVisibleTo(&f.form()));
        EXPECT_TRUE(f.ctx().addressAckTimer.isActive());
    }
}

TEST(LinkWindow, CancelAboveThePictureEndsTheSearchWithTheFailureMessage)
{
    ProgramFixture f;
    f.writeFile(QStringLiteral("QUEX.ini"), "QUEX Schnittstellendaten:\r\nAutoscan=1\r\n");
    f.program->start();
    quex::LinkControls& controls = f.form().linkControls();
    ASSERT_TRUE(f.form().splash().isShowing());
    EXPECT_TRUE(controls.searchStatus()->isVisibleTo(&f.form()));
    QPushButton* cancel = controls.cancel();
    ASSERT_TRUE(cancel->isVisibleTo(&f.form()));
    // Nothing covers the button: it is stacked above the picture.
    const QObjectList& order = cancel->parentWidget()->children();
    // Qt draws siblings in the order of the children list, so a higher index lies on top.
    EXPECT_GT(order.indexOf(cancel), order.indexOf(f.form().splash().picture()));

    // Half a second of virtual time lets the search get under way before it is cancelled.
    f.clock.advance(500);
    cancel->click();
    EXPECT_FALSE(cancel->isVisibleTo(&f.form()));
    // The message is checked only after another second of virtual time, while the button must
    // vanish with the click itself.
    f.clock.advance(1000);
    // Comparing the whole list also proves that the message came only once.
    EXPECT_EQ(f.messages, QStringList{f.program->texts().text(quex::Text::NoDriveFound)});
    QLabel* baud = f.form().linkStatus().baudLabel();
    EXPECT_EQ(baud->text(), f.program->texts().text(quex::Text::LinkLost));
    EXPECT_EQ(baud->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_FALSE(controls.searchStatus()->isVisibleTo(&f.form()));
    // The window must be usable again after a failed search.
    EXPECT_TRUE(f.form().interactionEnabled());
}

} // namespace
