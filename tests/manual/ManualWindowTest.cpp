// The manual window as the user works it: buttons clicked, values typed, the override dragged,
// the window activated; checked by the command lines that leave on the wire and by what the
// window, the catalogue and the parameter table hold afterwards.

#include "link/LinkFixture.h"
#include "manual/ManualOperation.h"
#include "manual/ManualTestSupport.h"
#include "manual/TForm2.h"
#include "manual/ValueField.h"
#include "params/ParCatalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <optional>

using namespace quex;

namespace {

struct WindowRig
{
    WindowRig()
    {
        ctx().Verbunden = true;
        ctx().Antriebsadresse = "1";
        ctx().Anzahl_QUEX = 1;
        ctx().QUEX_Adressen[1] = 1;
        ctx().Firmwarenummer = 50612;
        rig.port.active = true;
        // Every command is acknowledged, so everything queued reaches the wire in order.
        rig.answerWith([](const QByteArray&) { return QByteArray("ok"); });
        rig.clock.advance(ManualOperation::kOverrideIntervalMs); // the creation's override pause
    }
    LinkContext& ctx() { return rig.ctx(); }
    void activate()
    {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &e);
    }
    void deactivate()
    {
        QEvent e(QEvent::WindowDeactivate);
        QApplication::sendEvent(&form, &e);
    }
    void type(int field, const QString& text) { form.valueField(field)->setText(text); }
    void pressEnter(int field)
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form.valueField(field), &e);
    }
    void loseFocus(int field, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent e(QEvent::FocusOut, reason);
        QApplication::sendEvent(form.valueField(field), &e);
    }
    /// Command lines sent since the last call (every queued one has gone out by then).
    QByteArrayList sent()
    {
        rig.clock.advance(200);
        return rig.writtenLines();
    }

    linktest::LinkRig rig;
    ParCatalogue catalogue;
    manualtest::FakeHost host;
    TForm2 form;
    ManualOperation op{rig.ctx(), catalogue, form, host};
};

TEST(ManualWindow, CommandButtonsSendTheirCommands)
{
    const QByteArray expected[kManualCommands] = {"ON", "OFF", "ls", "rs", "lf",    "rf",
                                                  "h",  "run", "e",  "s",  "P11=0", "P12=0"};
    for (bool open : {true, false}) {
        for (int c = 0; c < kManualCommands; ++c) {
            WindowRig w;
            w.activate();
            w.sent();
            w.rig.port.active = open;
            w.form.commandButton(static_cast<ManualCommand>(c))->click();
            if (open) {
                EXPECT_EQ(w.sent(), QByteArrayList{"#1" + expected[c]}) << c;
            } else {
                // A closed port sends nothing and keeps nothing for later: a jog held back
                // would move the axis when the port opens again. Motion commands say so.
                EXPECT_TRUE(w.ctx().queue.isEmpty()) << c;
                const bool motion = c >= CmdLeftSlow && c <= CmdStartMove;
                EXPECT_EQ(w.form.errorLabel()->text().contains(QStringLiteral("Port")), motion) << c;
            }
        }
    }
}

TEST(ManualWindow, StopOvertakesWaitingCommandsAndTheJogBeforeIt)
{
    WindowRig w;
    w.activate();
    w.sent();
    w.rig.port.onWrite = nullptr; // the drive is busy: nothing is answered
    w.ctx().send("P1=1", CommandKind::Plain);
    w.ctx().send("P2=2", CommandKind::Plain);
    w.form.commandButton(CmdRightSlow)->click();
    emit w.form.stopKey(); // Esc, from anywhere in the window
    w.rig.clock.advance(SendQueue::kStopWaitMs);
    const QByteArrayList lines = w.rig.writtenLines();
    EXPECT_EQ(lines, (QByteArrayList{"#1P1=1", "#1s"}));
    EXPECT_NE(w.ctx().queue.head(), nullptr);
    EXPECT_EQ(w.ctx().queue.waitingCount(), 1) << "only P2=2 waits; the jog is gone";
}

TEST(ManualWindow, ClosingTheWindowStopsTheAxisItSetGoing)
{
    struct Case
    {
        const char* what;
        std::optional<ManualCommand> before;
        bool stops;
    };
    const Case cases[] = {
        {"after a jog", CmdLeftFast, true},
        {"after a stop", CmdStop, false},
        {"after switching on only", CmdOn, false},
        {"untouched", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRig w;
        w.activate();
        if (c.before)
            w.form.commandButton(*c.before)->click();
        w.sent();
        w.form.close();
        EXPECT_EQ(w.sent(), c.stops ? QByteArrayList{"#1s"} : QByteArrayList{});
    }
}

TEST(ManualWindow, HoldToJogRunsTheAxisOnlyWhileTheButtonIsHeld)
{
    struct Case
    {
        const char* what;
        bool hold;
        bool deactivate;
        QByteArrayList sent;
    };
    const Case cases[] = {
        {"click to start (default)", false, false, {"#1rf"}},
        {"held, then released", true, false, {"#1rf", "#1s"}},
        {"held while the window loses the focus", true, true, {"#1rf", "#1s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRig w;
        w.activate();
        w.form.holdToJogBox()->setChecked(c.hold);
        w.sent();
        QPushButton* jog = w.form.commandButton(CmdRightFast);
        emit jog->pressed();
        if (c.deactivate)
            w.deactivate();
        emit jog->released();
        emit jog->clicked();
        EXPECT_EQ(w.sent(), c.sent);
    }
}

TEST(ManualWindow, StarAddressesAllDrivesButValuesStayWithTheMainDrive)
{
    WindowRig w;
    w.ctx().Anzahl_QUEX = 2;
    w.ctx().QUEX_Adressen[2] = 2;
    w.activate();
    ASSERT_EQ(w.form.addressChoice()->count(), 3);
    emit w.form.addressChoice()->activated(2);
    EXPECT_EQ(w.op.Manuell_Adresse(), QByteArray("*"));
    EXPECT_TRUE(w.host.confirmed.isEmpty()); // "*" is no drive to connect to
    w.sent();

    w.form.commandButton(CmdOn)->click();
    w.form.outputButton(2)->click();
    EXPECT_EQ(w.sent(), (QByteArrayList{"#*ON", "#*O2?"}));
    w.form.overrideBar()->setValue(80);
    w.type(9, QStringLiteral("500"));
    w.pressEnter(9);
    EXPECT_EQ(w.sent(), (QByteArrayList{"#*P108=80", "#1w=500"}));
}

TEST(ManualWindow, ResetOfThePositionStopsFirstUnlessTheDriveIsTheExtendedVariant)
{
    struct Case
    {
        bool extended;
        bool open;
        QByteArrayList lines;
    };
    const Case cases[] = {
        {false, true, {"#1s", "#1P51=0", "#1P12=0"}},
        {true, true, {"#1P51=0", "#1P12=0"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        WindowRig w;
        w.activate();
        w.sent();
        w.ctx().Erweiterte_Variante = c.extended;
        w.rig.port.active = c.open;
        w.form.resetButton()->click();
        EXPECT_EQ(w.sent(), c.lines) << c.extended << c.open;
        EXPECT_TRUE(w.ctx().queue.isEmpty());
    }
}

TEST(ManualWindow, OutputButtonsAskForTheStateOnlyWhileConnected)
{
    struct Case
    {
        bool verbunden;
        bool open;
        bool sends;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        WindowRig w;
        w.activate();
        w.sent();
        w.ctx().Verbunden = c.verbunden;
        w.rig.port.active = c.open;
        w.rig.port.onWrite = nullptr; // the query waits for the output's value
        w.form.outputButton(4)->click();
        EXPECT_EQ(w.sent(), c.sends ? QByteArrayList{"#1O4?"} : QByteArrayList{});
        if (c.sends) {
            ASSERT_NE(w.ctx().queue.head(), nullptr);
            EXPECT_EQ(w.ctx().queue.head()->Kommandoart, quex::CommandKind::OutputQuery);
        } else
            EXPECT_TRUE(w.ctx().queue.isEmpty());
    }
}

TEST(ManualWindow, EnterCommitsTheValueToDriveCatalogueAndTable)
{
    WindowRig w;
    w.catalogue.parameterzeilen()[ManualW] = 12;
    w.host.grid.setCell(30, ParameterGridCells::NameColumn, QStringLiteral("P47 (W)"));
    w.host.grid.setCell(31, ParameterGridCells::NameColumn, QStringLiteral("P47 (W)"));
    w.activate();
    w.ctx().Antriebsadresse = "7"; // the main window's drive, not the window's choice
    w.sent();
    w.type(9, QStringLiteral("500"));
    w.pressEnter(9);
    EXPECT_EQ(w.sent(), QByteArrayList{"#7w=500"});
    EXPECT_EQ(w.catalogue.Par_Text(1, 12, ParCatalogue::Wert), QStringLiteral("500"));
    EXPECT_EQ(w.host.grid.cell(30, ParameterGridCells::ValueColumn), QStringLiteral("500"));
    EXPECT_EQ(w.host.grid.cell(31, ParameterGridCells::ValueColumn), QString()); // first row only
}

TEST(ManualWindow, EachFieldSendsItsParameter)
{
    const char* expected[] = {"P1019", "P1003", "v", "P1020", "P41", "a", "P1018", "P42", "w"};
    WindowRig w;
    w.activate();
    w.sent();
    for (int n = 1; n <= 9; ++n) {
        w.type(n, QString::number(n * 10));
        w.pressEnter(n);
        EXPECT_EQ(w.sent(),
                  QByteArrayList{QByteArray("#1") + expected[n - 1] + "=" + QByteArray::number(n * 10)})
            << n;
    }
}

TEST(ManualWindow, CommitRules)
{
    struct Case
    {
        const char* what;
        QString text;
        std::function<void(WindowRig&)> act;
        int lines;
        bool verbunden;
    };
    const Case cases[] = {
        {"Enter", "45", [](WindowRig& w) { w.pressEnter(1); }, 1, true},
        {"focus to another control", "45", [](WindowRig& w) { w.loseFocus(1); }, 1, true},
        {"window deactivated with the focus in the field", "45",
         [](WindowRig& w) {
             w.form.valueField(1)->setFocus();
             w.deactivate();
         },
         1, true},
        // The window losing the focus is no loss of the field's focus; the deactivation commits.
        {"focus out with the window", "45", [](WindowRig& w) { w.loseFocus(1, Qt::ActiveWindowFocusReason); },
         0, true},
        {"Enter then leaving the field sends twice", "45",
         [](WindowRig& w) {
             w.pressEnter(1);
             w.loseFocus(1);
         },
         2, true},
        {"empty field", "",
         [](WindowRig& w) {
             w.pressEnter(1);
             w.loseFocus(1);
         },
         0, true},
        {"not connected", "45",
         [](WindowRig& w) {
             w.pressEnter(1);
             w.loseFocus(1);
         },
         0, false},
        // Nothing that would end or start a command line, or leave ASCII, goes out.
        {"carriage return", "4\r5", [](WindowRig& w) { w.pressEnter(1); }, 0, true},
        {"hash", "4#5", [](WindowRig& w) { w.pressEnter(1); }, 0, true},
        {"non-ASCII", QStringLiteral("4ü5"), [](WindowRig& w) { w.pressEnter(1); }, 0, true},
        {"blanks and signs are sent as typed", " -4.5 ", [](WindowRig& w) { w.pressEnter(1); }, 1, true},
    };
    for (const Case& c : cases) {
        WindowRig w;
        w.form.show();
        w.activate();
        w.sent();
        w.ctx().Verbunden = c.verbunden;
        w.type(1, c.text);
        c.act(w);
        const QByteArrayList lines = w.sent();
        EXPECT_EQ(lines.size(), c.lines) << c.what;
        for (const QByteArray& l : lines)
            EXPECT_EQ(l, "#1P1019=" + c.text.toLatin1()) << c.what;
    }
}

TEST(ManualWindow, OverrideSendsAtMostOnceEvery150Ms)
{
    WindowRig w;
    w.catalogue.parameterzeilen()[ManualP108] = 20;
    w.activate();
    w.sent();
    QSlider* bar = w.form.overrideBar();
    QByteArrayList sent;
    // Dragged from 100 to 150 in 5 ms steps: the first change goes at once, then at most one
    // per 150 ms, and the position the drag ended at goes out at the end of its interval.
    for (int p = 101; p <= 150; ++p) {
        bar->setValue(p);
        EXPECT_EQ(w.form.overrideValue()->text(), QStringLiteral("%1%").arg(p));
        w.rig.clock.advance(5);
        sent += w.rig.writtenLines();
    }
    w.rig.clock.advance(1000);
    sent += w.rig.writtenLines();
    EXPECT_EQ(sent, (QByteArrayList{"#1P108=101", "#1P108=130", "#1P108=150"}));
    EXPECT_EQ(w.catalogue.Par_Text(1, 20, ParCatalogue::Wert), QStringLiteral("150"));
}

TEST(ManualWindow, AnOverrideTheDriveMayNotHaveGoesOutWhenItAnswersAgain)
{
    struct Case
    {
        const char* what;
        std::function<void(WindowRig&)> loseLink;
    };
    const Case cases[] = {
        // The adapter is pulled, then the bar moved: the port refuses the override.
        {"changed with the adapter out",
         [](WindowRig& w) {
             w.rig.port.unplug();
             w.form.overrideBar()->setValue(20);
             EXPECT_TRUE(w.form.errorLabel()->text().contains(QStringLiteral("Port")));
         }},
        // The override went out, but the drive had stopped answering and the link was given up.
        {"sent into a link that failed",
         [](WindowRig& w) {
             w.rig.port.onWrite = nullptr;
             w.form.overrideBar()->setValue(20);
             w.ctx().linkWatchdog.start();
             w.rig.clock.advance(w.ctx().linkWatchdog.interval());
             ASSERT_TRUE(w.ctx().linkLost());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRig w;
        w.activate();
        w.sent();
        c.loseLink(w);
        EXPECT_EQ(w.form.overrideValue()->text(), QStringLiteral("20%"));
        w.rig.answerWith([](const QByteArray&) { return QByteArray("ok"); });
        w.rig.writtenLines();

        w.rig.port.plugBack(); // the adapter's return; without a removal the reconnect call does it
        w.rig.clock.advance(1500);
        const QByteArrayList lines = w.rig.writtenLines();
        ASSERT_TRUE(w.ctx().Verbunden);
        EXPECT_EQ(lines.count("#1P108=20"), 1) << lines.join('|').toStdString();
        EXPECT_EQ(lines.indexOf("#1P108=20"), lines.size() - 1)
            << "after the call that brought the drive back";
    }
}

TEST(ManualWindow, ActivationFillsTheAddressChoiceOnce)
{
    struct Case
    {
        int drives;
        int mainSelection;
        QStringList items;
        bool shown;
        QByteArray address;
        bool handbetrieb;
    };
    const Case cases[] = {
        {1, -1, {"1", "*"}, false, "1", false},
        {2, -1, {"1", "2", "*"}, true, "1", false},
        {2, 1, {"1", "2", "*"}, true, "2", true},
        {2, 2, {"1", "2", "*"}, true, "*", false},
    };
    for (const Case& c : cases) {
        WindowRig w;
        w.ctx().Anzahl_QUEX = c.drives;
        w.ctx().QUEX_Adressen[1] = 1;
        w.ctx().QUEX_Adressen[2] = 2;
        w.host.selected = c.mainSelection;
        w.activate();
        QStringList items;
        for (int i = 0; i < w.form.addressChoice()->count(); ++i)
            items << w.form.addressChoice()->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(!w.form.addressChoice()->isHidden(), c.shown);
        EXPECT_EQ(w.op.Manuell_Adresse(), c.address);
        EXPECT_EQ(w.host.handbetrieb > 0, c.handbetrieb);
        EXPECT_EQ(w.host.addressBox, c.handbetrieb ? QString::fromLatin1(c.address) : QString());
        EXPECT_TRUE(w.host.confirmed.isEmpty()); // activation never confirms

        // Later drives do not refill it; a click on the background follows the main list.
        w.ctx().Anzahl_QUEX = 3;
        w.host.selected = 0;
        w.activate();
        EXPECT_EQ(w.form.addressChoice()->count(), c.items.size());
        EXPECT_EQ(w.op.Manuell_Adresse(), c.address);
        emit w.form.backgroundClicked();
        EXPECT_EQ(w.op.Manuell_Adresse(), QByteArray("1"));
    }
}

TEST(ManualWindow, ChoosingADriveConfirmsItInTheMainWindow)
{
    WindowRig w;
    w.ctx().Anzahl_QUEX = 2;
    w.ctx().QUEX_Adressen[2] = 5;
    w.form.show();
    w.activate();
    emit w.form.addressChoice()->activated(1);
    EXPECT_EQ(w.op.Manuell_Adresse(), QByteArray("5"));
    EXPECT_EQ(w.host.handbetrieb, 1);
    EXPECT_EQ(w.host.confirmed, QStringList{"5"});
    EXPECT_EQ(w.form.focusWidget(), w.form.commandButton(CmdOn));

    // The main window's confirmation hands its address back: the window now drives that one.
    w.op.showAddress(QStringLiteral("1"));
    EXPECT_EQ(w.form.addressChoice()->currentText(), QStringLiteral("1"));
    w.sent();
    w.form.commandButton(CmdStop)->click();
    EXPECT_EQ(w.sent(), QByteArrayList{"#1s"});
}

TEST(ManualWindow, ActivationShowsTheCatalogueValuesTextsAndStartsThePoll)
{
    WindowRig w;
    Parameterzeilen& z = w.catalogue.parameterzeilen();
    const int rows[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}; // W V A P1003 P41 P42 P1019 P1020 P1018 P108
    for (int i = 0; i < kManualParameters; ++i) {
        z[static_cast<size_t>(i)] = static_cast<quint8>(rows[i]);
        w.catalogue.setPar_Text(1, rows[i], ParCatalogue::Wert, QString::number(100 + i));
        w.catalogue.setPar_Text(1, rows[i], ParCatalogue::Einheit, QStringLiteral("u%1").arg(i));
    }
    w.catalogue.setPar_Text(1, 14, ParCatalogue::Wert, QStringLiteral("80"));
    w.ctx().Firmwarenummer = 300;
    w.ctx().texts.append(2, 29, QStringLiteral("Left slow"));
    w.ctx().texts.append(2, 63, QStringLiteral("QUEX manual operation"));
    w.ctx().texts.setSprachindex(2);
    w.rig.port.active = false;
    w.ctx().stopStatusPolling();

    w.activate();
    EXPECT_TRUE(w.rig.port.active);
    EXPECT_EQ(w.form.valueField(9)->text(), QStringLiteral("100")); // W
    EXPECT_EQ(w.form.valueField(1)->text(), QStringLiteral("106")); // P1019
    EXPECT_EQ(w.form.unitLabel(3)->text(), QStringLiteral("u1")); // V
    EXPECT_EQ(w.form.overrideBar()->value(), 80);
    EXPECT_EQ(w.form.overrideValue()->text(), QStringLiteral("80%"));
    // Setting the bar is a change like any other. On the first activation the window has no
    // address yet (the choice is filled after the values), so it goes to the drive addressed last.
    EXPECT_EQ(w.sent(), QByteArrayList{"#P108=80"});
    EXPECT_TRUE(w.form.adcCaption()->isHidden());
    EXPECT_EQ(w.form.commandButton(CmdLeftSlow)->text(), QStringLiteral("Left slow"));
    EXPECT_EQ(w.form.commandButton(CmdOn)->text(), QStringLiteral("ON"));
    EXPECT_EQ(w.form.windowTitle(), QStringLiteral("QUEX manual operation"));
    EXPECT_TRUE(w.ctx().Statusabfrage_aktiv);
}

TEST(ManualWindow, UnknownOverrideLeavesTheBarAlone)
{
    WindowRig w;
    w.catalogue.parameterzeilen()[ManualW] = 5; // a list was read, but P108 was not in it
    w.activate();
    EXPECT_EQ(w.form.overrideBar()->value(), 100);
    EXPECT_TRUE(w.sent().isEmpty());
}

} // namespace
