// Reading all parameters: the requests on the wire, the answers in one listing or in blocks,
// the finish into the catalogue and the views, and the time-out of a stuck read.

#include "FakeParamsView.h"
#include "link/LinkFixture.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParameterRead.h"
#include "params/TableViews.h"

#include <gtest/gtest.h>

using namespace quex;
using namespace linktest;
using paramstest::FakeParamsView;
using C = ParameterGridCells;

namespace {

// A connected drive at address 1 with everything a read touches. The catalogue knows P1010 in both
// languages, so a test can see a value read from the wire land in an entry that was there before.
struct ReadRig
{
    ReadRig()
    {
        rig.port.active = true;
        ctx().Antriebsadresse = "1";
        ctx().Verbunden = true;
        for (int lang = 1; lang <= 2; ++lang) {
            catalogue.setPar_Text(lang, 1, ParCatalogue::Name, QStringLiteral("P1010"));
            catalogue.setPar_Text(lang, 1, ParCatalogue::Text, QStringLiteral("Strom"));
        }
        read.registerKinds(rig.link.dispatcher());
    }
    LinkContext& ctx() { return rig.ctx(); }

    // Members are built in this order and views and read take references to the ones above them,
    // so rig, catalogue, grid and view must stay first.
    LinkRig rig;
    ParCatalogue catalogue;
    ParameterGrid grid;
    FakeParamsView view;
    TableViews views{rig.ctx(), catalogue, grid, view};
    ParameterRead read{rig.ctx(), catalogue, grid, view, views};
};

// Answers one block request of 20 rows from a drive with 45: first = 21 gives P1021 to P1040, 41
// gives the last five, and from 61 on there is just the closing "ok".
QByteArray block(int first)
{
    QByteArray lines;
    for (int i = first; i < first + 20 && i <= 45; ++i)
        lines += "P" + QByteArray::number(1000 + i) + "=" + QByteArray::number(i) + " mm\n\r";
    return "\n\r" + lines + "ok";
}

TEST(ParameterRead, OneListingFillsTheTableAndEndsInTheBasicView)
{
    ReadRig r;
    r.ctx().Gesamtliste = true;
    r.rig.answerWith([](const QByteArray& line) -> QByteArray {
        if (line == "#1listp")
            return "\n\rP1010=2000 mA\n\rP51=5 \n\rV=300\n\rOFF\n\rok";
        return line.endsWith("ver") ? "Version 050612" : "ok";
    });
    r.read.QUEX_Parameter_Neu_Lesen();
    // The call itself sends one line; the other requests follow as answers come in while the clock
    // advances. writtenLines() also empties its record, so the later check starts at p1028.
    EXPECT_EQ(r.rig.writtenLines(), QByteArrayList{"#1TROFF"});
    r.rig.clock.advance(200);

    EXPECT_EQ(r.view.titleText, QStringLiteral("QUEX-EEProm Parameter - address 1"));
    // Zeilenanzahl is one more than the rows stored: P1010, P51, V and OFF make four, so 5. The
    // state word OFF has no number of its own and is stored as P134.
    EXPECT_EQ(r.catalogue.Zeilenanzahl, 5);
    EXPECT_EQ(r.catalogue.Par_Text(1, 3, ParCatalogue::Name), QStringLiteral("P91 (V)"));
    // One read fills the value for both languages.
    EXPECT_EQ(r.catalogue.Par_Text(2, 1, ParCatalogue::Wert), QStringLiteral("2000"));
    EXPECT_EQ(r.catalogue.Par_Text(1, 4, ParCatalogue::Name), QStringLiteral("P134"));
    // The basic view: the first group title, then P1010 from the catalogue.
    EXPECT_EQ(r.grid.cell(2, C::ValueColumn), QStringLiteral("2000"));
    EXPECT_TRUE(r.rig.view.windowEnabled);
    EXPECT_TRUE(r.read.blinkTimer().isActive());
    EXPECT_EQ(r.view.progress, 100);
    EXPECT_FALSE(r.read.loadTimeout().isActive());
    const QByteArrayList sent = r.rig.writtenLines();
    EXPECT_EQ(sent.mid(0, 3), (QByteArrayList{"#1p1028=40", "#1listp", "#1ver"}));

    // The blink timer hides the progress and shows the parameter view without switching.
    r.view.progressShown = true;
    r.rig.clock.advance(300);
    EXPECT_FALSE(r.view.progressShown);
    EXPECT_TRUE(r.catalogue.Grundansicht);
}

TEST(ParameterRead, SeveralDrivesReadTwelveBlocksWithProgressAfterEach)
{
    ReadRig r;
    r.ctx().Gesamtliste = false;
    r.ctx().Anzahl_QUEX = 2;
    r.ctx().mode.enterTrace();
    r.rig.answerWith([](const QByteArray& line) -> QByteArray {
        if (line.startsWith("#1listp")) {
            // The first row number stands between the 7 characters of "#1listp" and the point:
            // "#1listp21.20" gives 21.
            const int first = line.mid(7, line.indexOf('.') - 7).toInt();
            return block(first);
        }
        return line.endsWith("ver") ? "Version 050612" : "ok";
    });
    r.read.QUEX_Parameter_Neu_Lesen();
    r.rig.clock.advance(1000);
    const QByteArrayList sent = r.rig.writtenLines();
    // Three lines before the blocks plus twelve blocks; the assertion also guards the at(14)
    // below.
    ASSERT_GE(sent.size(), 15);
    EXPECT_EQ(sent.mid(0, 5),
              (QByteArrayList{"#1TROFF", "#1s", "#1p1028=40", "#1listp1.20", "#1listp21.20"}));
    // Index 3 is the first block, so index 14 is the twelfth: 1 + 11 * 20 = 221. All twelve are
    // requested although the rows end in the third.
    EXPECT_EQ(sent.at(14), "#1listp221.20");
    EXPECT_FALSE(r.ctx().mode.tracing());
    EXPECT_GE(r.view.progressSteps, 12);
    EXPECT_EQ(r.catalogue.Zeilenanzahl, 46);
    EXPECT_EQ(r.catalogue.Par_Text(1, 45, ParCatalogue::Name), QStringLiteral("P1045"));
}

TEST(ParameterRead, ARowWhoseValueIsOkIsTrimmedAtTheEnd)
{
    ReadRig r;
    r.ctx().Gesamtliste = true;
    r.rig.answerWith([](const QByteArray& line) -> QByteArray {
        // A state word right before the closing "ok": the parse reads "ok" as a row.
        return line == "#1listp" ? "\n\rP51=5\n\rON\n\rok" : QByteArray("ok");
    });
    r.read.QUEX_Parameter_Neu_Lesen();
    r.rig.clock.advance(200);
    // Two rows, P51 and the state word, plus one; with "ok" left in as a row it would be 4.
    EXPECT_EQ(r.catalogue.Zeilenanzahl, 3);
    EXPECT_EQ(r.catalogue.Par_Text(1, 2, ParCatalogue::Name), QStringLiteral("P134"));
}

TEST(ParameterRead, AListingWithoutOkIsEndedByTheLoadTimeout)
{
    ReadRig r;
    r.ctx().Gesamtliste = true;
    r.rig.texts.append(1, 146, QStringLiteral("Parameter nicht geladen"));
    r.rig.answerWith([](const QByteArray& line) -> QByteArray {
        // The listing breaks off in the middle of P52 and no "ok" ever follows, so the load
        // time-out has to end the read and give the window back.
        return line == "#1listp" ? "\n\rP51=5\n\rP52=" : QByteArray("ok");
    });
    r.read.QUEX_Parameter_Neu_Lesen();
    r.rig.clock.advance(25000);
    EXPECT_TRUE(r.rig.view.windowEnabled);
    // The count stays at its starting value: P51 arrived whole, but rows reach the catalogue when
    // a listing is complete, not one by one.
    EXPECT_EQ(r.catalogue.Zeilenanzahl, 201); // nothing was stored
    EXPECT_EQ(r.grid.cell(1, C::NameColumn), QString());
}

TEST(ParameterRead, NotConnectedSendsNothing)
{
    ReadRig r;
    r.ctx().Verbunden = false;
    r.read.QUEX_Parameter_Neu_Lesen();
    EXPECT_TRUE(r.rig.writtenLines().isEmpty());
    EXPECT_TRUE(r.views.Bitmaskenzeilen_erfasst);
}

TEST(ParameterRead, SingleListingTimerQueuesP1028AndTheListing)
{
    ReadRig r;
    r.ctx().P1028_Wert = "8";
    r.read.startSingleListingRead();
    // One millisecond short of the 50 ms delay nothing may have gone out yet.
    r.rig.clock.advance(49);
    EXPECT_TRUE(r.rig.writtenLines().isEmpty());
    r.rig.clock.advance(1);
    EXPECT_EQ(r.rig.writtenLines(), QByteArrayList{"#1P1028=8"});
    // No answers are set up in this test, so the second request stays queued behind the unanswered
    // first.
    EXPECT_EQ(r.rig.link.queue().waitingCount(), 1);
}

} // namespace

namespace {

TEST(ParameterRead, TakesOverAfterTheSearchInBlocksWithTheLineTimeOut)
{
    ReadRig r;
    r.ctx().Antriebsadresse = "3";
    // Set after the reader was built, so the check of 6000 at the end shows that the value is
    // fetched when the read starts.
    r.ctx().timings.parameterLoadTimeoutMs = 6000;
    // The signal alone has to start the read; no method of the reader is called here.
    emit r.ctx().events.searchFinished(false);
    EXPECT_EQ(r.rig.writtenLines(), QByteArrayList{"#3listp1.20"});
    QByteArrayList queued;
    // The text is copied before Liste_aktualisieren() takes the head off the queue. The line
    // already sent is still the head, as it has no answer, which makes twelve entries with 21.20
    // at index 1.
    for (const quex::Senden_Zeichenliste* head = r.ctx().queue.head(); head; head = r.ctx().queue.head()) {
        queued << head->text;
        r.ctx().queue.Liste_aktualisieren();
    }
    ASSERT_EQ(queued.size(), 12);
    EXPECT_EQ(queued.at(1), "#3listp21.20\r");
    EXPECT_EQ(queued.at(11), "#3listp221.20\r");
    EXPECT_TRUE(r.read.loadTimeout().isActive());
    EXPECT_EQ(r.read.loadTimeout().interval(), 6000);
}

TEST(ParameterRead, LoadTimeOutRepeatsStartUpOnceThenOffersSearch)
{
    ReadRig r;
    int formCreates = 0;
    r.read.setFirstTimeout([&] { ++formCreates; });
    // The timer is started by hand, so the test needs no real read to get stuck.
    r.read.loadTimeout().start(2000);
    r.rig.clock.advance(2000);
    EXPECT_EQ(formCreates, 1);
    EXPECT_TRUE(r.rig.view.messages.isEmpty());
    EXPECT_FALSE(r.rig.view.searchAgainVisible);
    // This flag tells the two time-outs apart: once it is false, the next one reports the failure
    // instead of calling the start-up again.
    EXPECT_FALSE(r.read.Erster_Zeitablauf());

    r.read.loadTimeout().start(2000);
    r.rig.clock.advance(2000);
    EXPECT_EQ(formCreates, 1);
    EXPECT_EQ(r.rig.view.messages, QStringList{QStringLiteral("Parameter nicht geladen")});
    EXPECT_TRUE(r.rig.view.searchAgainVisible);
    EXPECT_EQ(r.rig.view.baudLabel, "keine Verbindung");
    // Stopped after the second time-out, so the message does not come again by itself.
    EXPECT_FALSE(r.read.loadTimeout().isActive());
}

TEST(ParameterRead, ProgressNeverPassesAHundredPercent)
{
    ReadRig r;
    r.ctx().Gesamtliste = true;
    QByteArray listing = "\n\r";
    for (int i = 0; i < 300; ++i) // far longer than a typical listing
        listing += "P" + QByteArray::number(1000 + i) + "=" + QByteArray::number(i) + " mm\n\r";
    r.rig.answerWith([listing](const QByteArray& line) -> QByteArray {
        if (line == "#1listp")
            return listing + "ok";
        return line.endsWith("ver") ? "Version 050612" : "ok";
    });
    r.read.QUEX_Parameter_Neu_Lesen();
    r.rig.clock.advance(200);
    // The highest value seen is checked, because a final 100 would hide an overshoot on the way.
    EXPECT_EQ(r.view.maxProgress, 100);
}

} // namespace
