// Where one feature meets another in the assembled program: the status poll and the terminal,
// master mode and the buttons of the program and parameter views, the about picture and the
// manual configuration over the open view, the language switch, the help context, the waiting
// notice's blink and a refused parameter value put back after its notice. The whole program runs
// against the simulated drive in virtual time; what is checked is the line and the widgets.

#include "AssembledProgram.h"

#include "app/LanguageSwitch.h"
#include "app/ManualConfiguration.h"
#include "app/MainMenu.h"
#include "app/MasterMode.h"
#include "app/SplashScreen.h"
#include "app/StopKeys.h"
#include "app/TerminalPanel.h"
#include "app/ViewButtons.h"
#include "app/WaitNotices.h"
#include "base/TextId.h"
#include "base/Textliste.h"
#include "manual/ManualFeature.h"
#include "manual/TForm2.h"
#include "params/ParCatalogue.h"
#include "app/TrafficMonitor.h"
#include "manual/LivePlot.h"
#include "manual/StatusSamples.h"
#include <QLineSeries>
#include <QFileInfo>
#include <QToolButton>
#include "link/DriveLink.h"
#include "params/EditorPanel.h"
#include "params/ParamsFeature.h"
#include "params/ParamsWindow.h"
#include "link/LinkPort.h"
#include "params/ParameterTable.h"
#include "program/ProgramEditor.h"
#include "program/ProgramFeature.h"
#include "program/TOKBottomDlg.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quex;

namespace {

const QByteArray kDrive7 = "QUEX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=9600\r\n"
                           "Hardwarehandshake=0\r\nAnzahl QUEX=1\r\nQUEXNr=7\r\nRS485=0\r\n"
                           "QUEX_HILFE=\r\nQUEX_HELP=\r\n";

/// The program connected to drive 7 with its parameters read and the poll running.
class Seams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.program->start();
        ASSERT_TRUE(
            p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, 40000));
        p.clock.advance(500);
    }

    ProgramFeature& program() { return *p.form().findChild<ProgramFeature*>(); }
    ParamsFeature& params() { return *p.program->assembly().params; }
    ParamsWindow& paramsWindow() { return *p.program->assembly().paramsWindow; }
    ParameterTable& table() { return *p.form().findChild<ParameterTable*>(); }
    TOKBottomDlg& dialog() { return *p.program->assembly().noticeDialog; }
    const MainMenu& menu() { return p.form().menu(); }
    QByteArray firstPollQuery() { return p.program->assembly().manual->poll().batch().constFirst(); }

    int rowOf(const QString& name)
    {
        for (int r = 1; r < table().rowCount(); ++r)
            if (table().cell(r, ParameterGridCells::NameColumn) == name)
                return r;
        return 0;
    }
    void openEditorOn(const QString& name)
    {
        table().selectRow(rowOf(name));
        params().editor().chooseRow();
    }
    /// A program that runs until it is stopped, in the drive and started from the editor.
    bool startProgramFromEditor()
    {
        p.line().drive(0).program().setLines({"V=100 W=360", "L1 E D=2", "IF P0=1 GT 1"});
        if (!showProgramEditor())
            return false;
        program().view().startButton()->click();
        p.clock.advance(200);
        return p.line().drive(0).program().running();
    }
    /// The manual window shown and active, the power stage on and a jog started from it.
    TForm2& startJog(ManualCommand jog)
    {
        TForm2& form2 = p.program->form2();
        menu().Manuell->trigger();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form2, &activate);
        form2.commandButton(CmdOn)->click();
        form2.commandButton(jog)->click();
        return form2;
    }
    bool showProgramEditor()
    {
        p.form().viewButtons().programEditor()->click();
        return p.runUntil([&] { return program().editorShown() && p.form().interactionEnabled(); }, 10000);
    }

    e2e::ProgramOnSimLine p{{e2e::drive(7, 9600)}, kDrive7};
};

TEST_F(Seams, TerminalStopHoldsThePollAndClearsItsOutputUntilStartedAgain)
{
    auto* panel = p.form().findChild<TerminalPanel*>();
    ASSERT_NE(panel, nullptr);
    menu().Terminal->trigger();
    panel->appendOutput("old text");
    panel->pollButton()->click(); // "RS232 Stop"

    // The batch in flight completes, but the poll does not start again; the output is cleared.
    p.clock.advance(1500);
    EXPECT_EQ(panel->outputLength(), 0);
    p.wire.clear();
    p.clock.advance(3000);
    EXPECT_FALSE(p.wire.contains(firstPollQuery())) << p.wire.toStdString();

    panel->pollButton()->click(); // "RS232 Start"
    p.clock.advance(1500);
    EXPECT_TRUE(p.wire.contains(firstPollQuery())) << p.wire.toStdString();
}

TEST_F(Seams, MasterModeDisablesTheProgramAndParameterButtonsAndOffEnablesThem)
{
    ASSERT_TRUE(showProgramEditor());
    const ProgramEditorView& v = program().view();
    const QList<QWidget*> controls{v.writeButton(),
                                   v.startButton(),
                                   v.runLineButton(),
                                   v.stopButton(),
                                   paramsWindow().storeButton(),
                                   paramsWindow().transferButton(),
                                   params().panel().okButton()};
    auto* master = p.form().findChild<MasterMode*>();
    ASSERT_NE(master, nullptr);

    master->on();
    for (QWidget* w : controls)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(v.teachButton()->isEnabled()); // not one of the locked controls

    master->off();
    for (QWidget* w : controls)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(Seams, MasterModeStartedWhileAPollReplyIsOnItsWayNeverSendsThatReplyBack)
{
    auto* master = p.form().findChild<MasterMode*>();
    ASSERT_NE(master, nullptr);
    // The moment a poll query has left: its answer is still to come.
    p.wire.clear();
    for (int t = 0; t < 2000 && !p.wire.endsWith('\r'); ++t)
        p.clock.advance(1);
    ASSERT_TRUE(p.wire.startsWith("#7")) << p.wire.toStdString();

    master->on();
    const qsizetype on = p.wire.size();
    p.clock.advance(3000);
    EXPECT_EQ(p.wire.mid(on), "#0RUN\r"); // nothing relayed: the answer was the program's own

    const qsizetype off = p.wire.size();
    master->off();
    ASSERT_TRUE(p.runUntil([&] { return p.wire.indexOf("#7", off) > 0; }, 3000));
    EXPECT_TRUE(p.wire.mid(off).startsWith("#200S\r#200\r#*s\r#200\r#7"))
        << p.wire.mid(off).toPercentEncoding().toStdString();
    EXPECT_TRUE(p.runUntil([&] { return p.ctx().queue.isEmpty() || p.wire.count("#7P51?") > 1; }, 3000));
}

TEST_F(Seams, ALanguageSwitchWhileTheProgramEditorIsShownKeepsEachTextBesideItsParameter)
{
    menu().GrundparameterAnzeigen->trigger();
    p.clock.advance(200);
    ASSERT_TRUE(showProgramEditor());
    menu().english1->trigger();
    p.form().viewButtons().parameterEditor()->click();
    p.clock.advance(200);
    ASSERT_TRUE(table().isVisibleTo(&p.form()));

    // Every row that names a parameter of the catalogue carries that parameter's English text.
    const ParCatalogue& catalogue = p.program->catalogue();
    int checked = 0;
    for (int r = 1; r < table().rowCount(); ++r) {
        const QString name = table().cell(r, ParameterGridCells::NameColumn);
        for (int k = 1; k <= ParCatalogue::kLoadedEntries && !name.isEmpty(); ++k) {
            if (catalogue.Par_Text(1, k, ParCatalogue::Name) != name)
                continue;
            EXPECT_EQ(table().cell(r, ParameterGridCells::TextColumn),
                      catalogue.Par_Text(2, k, ParCatalogue::Text))
                << name.toStdString();
            ++checked;
            break;
        }
    }
    EXPECT_GT(checked, 10);
}

TEST_F(Seams, TheTrafficMonitorShowsTheBytesOnTheLineAndCostsNothingClosed)
{
    EXPECT_FALSE(p.program->link().traffic().watched());
    ASSERT_TRUE(menu().Traffic->isEnabled());
    menu().Traffic->trigger();
    auto* monitor = p.form().findChild<TrafficMonitor*>();
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(monitor->isVisible());
    p.clock.advance(1500);

    TrafficModel& model = monitor->model();
    auto rowsOf = [&model](const QString& kind, const QString& dir) {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.index(r, TrafficModel::Kind).data().toString() == kind
                && model.index(r, TrafficModel::Direction).data().toString() == dir)
                texts << model.index(r, TrafficModel::Text).data().toString();
        return texts;
    };
    EXPECT_TRUE(
        rowsOf(QStringLiteral("StatusQuery"), QStringLiteral("TX")).contains(QStringLiteral("#7P51?\\r")));
    const QStringList answers = rowsOf(QStringLiteral("StatusQuery"), QStringLiteral("RX"));
    EXPECT_TRUE(std::any_of(answers.begin(), answers.end(), [](const QString& t) {
        return t.contains(QStringLiteral("P51="));
    })) << answers.join(u'|').toStdString();

    // "hide poll" leaves the rest; a parameter read shows with its kind.
    monitor->hidePollBox()->setChecked(true);
    EXPECT_TRUE(rowsOf(QStringLiteral("StatusQuery"), QStringLiteral("TX")).isEmpty());
    menu().NeuAusQuexLesen->trigger();
    p.clock.advance(3000);
    EXPECT_FALSE(rowsOf(QStringLiteral("ParameterListing"), QStringLiteral("TX")).isEmpty()
                 && rowsOf(QStringLiteral("ListingFirstPart"), QStringLiteral("TX")).isEmpty());

    // A broadcast written past the queue (master mode's "OFF") is its own line for every drive.
    auto* master = p.form().findChild<MasterMode*>();
    ASSERT_NE(master, nullptr);
    master->on();
    master->off();
    p.clock.advance(500);
    bool broadcast = false;
    for (int r = 0; r < model.rowCount(); ++r)
        broadcast = broadcast
                    || (model.index(r, TrafficModel::Text).data().toString() == QStringLiteral("#*s\\r")
                        && model.index(r, TrafficModel::Address).data().toString() == QStringLiteral("*")
                        && model.index(r, TrafficModel::Direction).data().toString() == QStringLiteral("TX"));
    EXPECT_TRUE(broadcast);

    // Exported lines follow the log format.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traffic.txt"));
    ASSERT_TRUE(monitor->exportTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 2);
    const QRegularExpression format(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \d+ (TX|RX) \S+ (\d+|\*|-) .+$)"));
    for (const QByteArray& line : lines) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(format.match(QString::fromLatin1(line)).hasMatch()) << line.constData();
        }
    }

    monitor->close();
    EXPECT_FALSE(p.program->link().traffic().watched());
}

// Minutes of polling with the monitor open (QUEX_TRAFFIC_MINUTES=60 for the hour the README
// states; the suite runs five): the lines kept stay within the ring, and the memory is printed.
TEST_F(Seams, PollingWithTheTrafficMonitorOpenKeepsItsLinesBounded)
{
    menu().Traffic->trigger();
    auto* monitor = p.form().findChild<TrafficMonitor*>();
    ASSERT_NE(monitor, nullptr);
    const int minutes = qEnvironmentVariableIsSet("QUEX_TRAFFIC_MINUTES")
                            ? qEnvironmentVariableIntValue("QUEX_TRAFFIC_MINUTES")
                            : 5;
    for (int minute = 0; minute < minutes; ++minute)
        p.clock.advance(60 * 1000);
    const TrafficRing& ring = monitor->model().ring();
    EXPECT_EQ(ring.size(), std::min<size_t>(ring.appended(), TrafficMonitor::kLines));
    EXPECT_LE(static_cast<size_t>(monitor->model().rowCount()), ring.size());
    EXPECT_GT(monitor->model().rowCount(), 0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM"))
                std::printf("%d min of polling with the monitor open: %s, %llu lines made, %zu kept\n",
                            minutes, line.simplified().constData(),
                            static_cast<unsigned long long>(ring.appended()), ring.size());
}

TEST_F(Seams, AboutPictureHidesTheOpenViewAndShowsItAgain)
{
    // The parameter table is what the connection showed.
    QWidget* title = paramsWindow().titleLabel();
    ASSERT_TRUE(table().isVisibleTo(&p.form()));
    menu().Fragezeichen->trigger();
    EXPECT_FALSE(table().isVisibleTo(&p.form()));
    EXPECT_FALSE(title->isVisibleTo(&p.form()));
    ASSERT_TRUE(p.runUntil([&] { return !p.form().splash().isShowing(); }, 6000));
    EXPECT_TRUE(table().isVisibleTo(&p.form()));
    EXPECT_TRUE(title->isVisibleTo(&p.form()));
    EXPECT_FALSE(program().editorShown());

    // "?" again while the picture still covers: the view comes back once, after the last splash.
    menu().Fragezeichen->trigger();
    p.clock.advance(2000);
    menu().Fragezeichen->trigger();
    EXPECT_FALSE(table().isVisibleTo(&p.form()));
    ASSERT_TRUE(p.runUntil([&] { return !p.form().splash().isShowing(); }, 6000));
    EXPECT_TRUE(table().isVisibleTo(&p.form()));
    EXPECT_TRUE(title->isVisibleTo(&p.form()));
    EXPECT_TRUE(paramsWindow().closeButton()->isVisibleTo(&p.form()));

    // The program editor in its place, covered twice as well.
    ASSERT_TRUE(showProgramEditor());
    menu().Fragezeichen->trigger();
    menu().Fragezeichen->trigger();
    EXPECT_FALSE(program().editorShown());
    EXPECT_FALSE(program().view().writeButton()->isVisibleTo(&p.form()));
    ASSERT_TRUE(p.runUntil([&] { return !p.form().splash().isShowing(); }, 6000));
    EXPECT_TRUE(program().editorShown());
    EXPECT_TRUE(program().view().writeButton()->isVisibleTo(&p.form()));
    EXPECT_FALSE(table().isVisibleTo(&p.form()));
}

// The program editor opened reads the drive's program; "?" before the listing ends. The end of
// the read shows and focuses the editor, which must wait for the picture to go: until then the
// keys would edit a program nobody sees.
TEST_F(Seams, TheEditorStaysUnderTheAboutPictureUntilItGoes)
{
    ASSERT_TRUE(showProgramEditor());
    menu().Fragezeichen->trigger();
    const ProgramEditor* editor = program().view().editor();
    int steps = 0;
    for (; p.form().splash().isShowing(); ++steps) {
        ASSERT_LT(steps, 100);
        ASSERT_FALSE(program().editorShown()) << "after " << steps * 50 << " ms";
        ASSERT_NE(QApplication::focusWidget(), editor) << "after " << steps * 50 << " ms";
        p.clock.advance(50);
    }
    EXPECT_TRUE(program().editorShown());
    EXPECT_TRUE(program().view().writeButton()->isVisibleTo(&p.form()));
    EXPECT_EQ(QApplication::focusWidget(), editor); // the read asked for it
}

TEST_F(Seams, CloseButtonOfTheParameterViewAndManualConfigurationCloseTheOpenView)
{
    ASSERT_TRUE(table().isVisibleTo(&p.form()));
    ASSERT_TRUE(paramsWindow().closeButton()->isVisibleTo(&p.form()));
    paramsWindow().closeButton()->click();
    EXPECT_FALSE(table().isVisibleTo(&p.form()));
    EXPECT_FALSE(paramsWindow().closeButton()->isVisibleTo(&p.form()));

    ASSERT_TRUE(showProgramEditor());
    menu().ManuellKonfigurieren->trigger();
    EXPECT_FALSE(program().editorShown());
    EXPECT_FALSE(program().view().closeButton()->isVisibleTo(&p.form()));
}

TEST_F(Seams, ManualConfigurationTwiceListsEveryPortOnce)
{
    auto* choice = p.form().findChild<PortChoice*>();
    ASSERT_NE(choice, nullptr);
    const auto listed = [&] {
        QStringList names;
        for (int i = 0; i < choice->box()->count(); ++i)
            names << choice->box()->itemText(i);
        return names;
    };
    menu().ManuellKonfigurieren->trigger();
    const QStringList first = listed();
    ASSERT_TRUE(first.contains(QStringLiteral("COM1")));
    menu().ManuellKonfigurieren->trigger();
    EXPECT_EQ(listed(), first);
    EXPECT_EQ(choice->box()->currentText(), QStringLiteral("COM1"));
}

TEST_F(Seams, LanguageSwitchRelabelsTheProgramAndParameterButtons)
{
    ASSERT_TRUE(showProgramEditor());
    const Textliste& texts = p.program->texts();
    const QString germanWrite = program().view().writeButton()->text();
    const QString germanStore = paramsWindow().storeButton()->text();

    menu().english1->trigger();
    ASSERT_EQ(texts.Sprachindex(), 2);
    EXPECT_EQ(program().view().writeButton()->text(), texts.text(Text::WriteProgramToDrive));
    EXPECT_NE(program().view().writeButton()->text(), germanWrite);
    EXPECT_EQ(program().view().startButton()->text(), texts.text(Text::StartProgram));
    EXPECT_EQ(paramsWindow().storeButton()->text(), texts.text(Text::StoreParametersInDrive));
    EXPECT_NE(paramsWindow().storeButton()->text(), germanStore);
    EXPECT_EQ(paramsWindow().transferButton()->text(), texts.text(Text::TransferParametersToDrive));
}

TEST_F(Seams, FeaturesSetTheMainWindowsHelpContext)
{
    openEditorOn(QStringLiteral("P1019"));
    EXPECT_EQ(p.form().helpContext(), 1019);
    params().editor().cancel();
    EXPECT_EQ(p.form().helpContext(), 1);

    openEditorOn(QStringLiteral("P1019"));
    params().editor().cancel();
    ASSERT_TRUE(showProgramEditor());
    p.form().setHelpContext(0);
    program().closeButton()->click();
    EXPECT_EQ(p.form().helpContext(), 1);
}

TEST_F(Seams, ProgramWriteBlinksTheWaitingNotice)
{
    ASSERT_TRUE(showProgramEditor());
    // Nothing is written while the drive's program is still being read into the editor.
    ASSERT_TRUE(p.runUntil([&] { return !program().programReading(); }, 10000));
    menu().ProgrammNeu->trigger(); // a new program is written only after the confirmation
    program().editor().setPlainText(QStringLiteral("P47=100\nP47=200\n"));
    program().view().writeButton()->click();
    ASSERT_TRUE(dialog().isVisible());
    dialog().okClick();

    // The notice shows while the lines go out, on the parameter read's blink timer (the write
    // ends the notice 100 ms after the last line is queued, before a blink comes due).
    EXPECT_TRUE(p.form().notices().programWriting->isVisible());
    EXPECT_TRUE(params().read().blinkTimer().isActive());
    ASSERT_TRUE(p.runUntil([&] { return !p.form().notices().programWriting->isVisible(); }, 5000));
    EXPECT_FALSE(params().read().blinkTimer().isActive());
}

TEST_F(Seams, AnUnpluggedAdapterComesBackByItselfAndOneOnANewPortIsFoundByTheSearch)
{
    p.unplug();
    p.clock.advance(100);
    EXPECT_EQ(p.baudLabel()->text(), QStringLiteral("COM1: Adapter entfernt"));
    EXPECT_FALSE(p.ctx().Serial1.Active());
    p.clock.advance(5000);
    EXPECT_TRUE(p.ctx().queue.isEmpty()); // nothing waits for a port that is not there

    p.wire.clear();
    p.plugIn(1);
    ASSERT_TRUE(p.runUntil([&] { return p.ctx().Verbunden && p.wire.contains("#7P51?"); }, 5000))
        << p.wire.toStdString();
    EXPECT_TRUE(p.wire.startsWith("#7\r")) << p.wire.toStdString();

    // Back under another number: the search from the menu tries the ports there are now.
    p.unplug();
    p.plugIn(2);
    p.clock.advance(100);
    EXPECT_FALSE(p.ctx().Verbunden);
    menu().AutomatischSuchen->trigger();
    ASSERT_TRUE(p.runUntil([&] { return p.ctx().Verbunden && p.ctx().Serial1.Active(); }, 60000))
        << p.baudLabel()->text().toStdString();
    EXPECT_EQ(p.ctx().Serial1.COMPort(), 2);
}

TEST_F(Seams, TheValueColumnIsInViewAndALongTextIsElidedWithItsWholeWording)
{
    menu().AlleParameterAnzeigen->trigger();
    p.clock.advance(200);
    p.form().show();
    QApplication::processEvents();
    ParameterTable& t = table();
    ASSERT_TRUE(t.isVisible());
    using C = ParameterGridCells;
    const int valueRight = t.columnViewportPosition(C::ValueColumn) + t.columnWidth(C::ValueColumn);
    EXPECT_LE(valueRight, t.viewport()->width());
    EXPECT_EQ(t.horizontalScrollBar()->maximum(), 0);
    // Every value fits its column.
    const QFontMetrics fm(t.font());
    for (int r = 1; r < t.rowCount(); ++r)
        EXPECT_LE(fm.horizontalAdvance(t.cell(r, C::ValueColumn)), t.columnWidth(C::ValueColumn)) << r;
    const int row = rowOf(QStringLiteral("P1019"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(t.item(row - 1, C::TextColumn)->toolTip(), t.cell(row, C::TextColumn));
}

TEST_F(Seams, RefusedValueIsPutBackWhenItsNoticeIsConfirmed)
{
    const int row = rowOf(QStringLiteral("P1019"));
    ASSERT_GT(row, 0);
    const QString before = table().cell(row, ParameterGridCells::ValueColumn);
    openEditorOn(QStringLiteral("P1019"));
    params().panel().valueEdit()->setText(QStringLiteral("9999"));
    params().panel().okButton()->click();

    ASSERT_TRUE(p.runUntil([&] { return dialog().isVisible() && dialog().Meldungsmodus(); }, 3000));
    EXPECT_EQ(table().cell(row, ParameterGridCells::ValueColumn), QStringLiteral("9999"));
    dialog().okClick();
    EXPECT_EQ(table().cell(row, ParameterGridCells::ValueColumn), before);
    EXPECT_TRUE(p.form().interactionEnabled());
}

/// The program left by the window's frame (false) or by the menu's "B&eenden" (true).
class LeavingTheProgram
    : public Seams
    , public ::testing::WithParamInterface<bool>
{};

// Either way out stops the jogging axis before the port closes, with one stop: the manual
// window closing and the program ending both stop the same drive.
TEST_P(LeavingTheProgram, StopsTheJoggingAxisOnceBeforeThePortCloses)
{
    startJog(CmdRightSlow);
    p.clock.advance(1000);
    ASSERT_TRUE(p.line().drive(0).axis().moving());
    p.wire.clear();
    if (GetParam())
        menu().Beenden2->trigger();
    else
        p.form().close();
    EXPECT_FALSE(p.ctx().Serial1.Active());
    EXPECT_TRUE(p.wire.startsWith("#7s\r")) << p.wire.toStdString();
    EXPECT_EQ(p.wire.count("#7s\r"), 1) << p.wire.toStdString();
    p.clock.advance(5000);
    EXPECT_FALSE(p.line().drive(0).axis().moving());
}

INSTANTIATE_TEST_SUITE_P(Seams, LeavingTheProgram, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ByTheMenu" : "ByTheWindowFrame");
                         });

TEST_F(Seams, TheLivePlotOpensBesideTheManualWindowNotOverItsStopButton)
{
    TForm2& form2 = startJog(CmdRightSlow);
    form2.plotButton()->click();
    auto* plot = form2.findChild<LivePlot*>();
    ASSERT_NE(plot, nullptr);
    auto clear = [&] {
        const QPushButton* stop = form2.commandButton(CmdStop);
        const QRect stopOnScreen(stop->mapToGlobal(QPoint(0, 0)), stop->size());
        return !plot->frameGeometry().intersects(form2.frameGeometry())
               && !plot->frameGeometry().intersects(stopOnScreen);
    };
    EXPECT_TRUE(clear()) << "plot " << plot->frameGeometry().top() << " manual window bottom "
                         << form2.frameGeometry().bottom();

    // A plot the user moved, clear of the manual window, opens again where it was put.
    plot->close();
    const QPoint put(plot->x() + 30, form2.frameGeometry().bottom() + 11);
    plot->move(put);
    form2.plotButton()->click();
    EXPECT_EQ(plot->pos(), put);

    // The manual window moved over it: the plot opens beside it again.
    plot->close();
    form2.move(put);
    form2.plotButton()->click();
    EXPECT_TRUE(clear());
}

TEST_F(Seams, TheLivePlotHoldsThePositionsTheDriveReportedAtTheirTimesAndLeavesThePollAlone)
{
    // The poll's pace with the plot closed, then open: the same number of queries.
    auto queriesIn = [&](int ms) {
        p.wire.clear();
        p.clock.advance(ms);
        return p.wire.count("#7P51?");
    };
    TForm2& form2 = startJog(CmdRightSlow);
    p.clock.advance(500);
    const qsizetype closed = queriesIn(2000);
    form2.plotButton()->click();
    auto* plot = form2.findChild<LivePlot*>();
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(plot->isVisible());
    const int framesBefore = plot->frames();
    const qsizetype open = queriesIn(2000);
    EXPECT_NEAR(double(open), double(closed), 1.0);
    EXPECT_LE(plot->frames() - framesBefore, 2 * LivePlot::kMaxFramesPerSecond);
    EXPECT_GT(plot->frames() - framesBefore, 0);

    // Every plotted position is one the drive reported, at the time its answer came, rising
    // while the axis jogs right.
    const StatusSamples& samples = p.program->assembly().manual->samples();
    const auto& reported = samples.series(StatusSamples::Position);
    const QList<QPointF> points = plot->positionSeries()->points();
    ASSERT_GT(points.size(), 5);
    for (const QPointF& pt : points) {
        const bool found = std::any_of(reported.begin(), reported.end(), [&](const StatusSample& s) {
            return std::abs(s.atMs / 1000.0 - pt.x()) < 1e-9 && s.value == pt.y();
        });
        EXPECT_TRUE(found) << pt.x() << " " << pt.y();
    }
    EXPECT_GT(points.back().y(), points.front().y());
    EXPECT_NEAR(points.back().x(), reported.back().atMs / 1000.0, 1.0); // drawn up to the newest answer

    // CSV and picture.
    QTemporaryDir dir;
    ASSERT_TRUE(plot->exportCsv(dir.filePath(QStringLiteral("plot.csv"))));
    ASSERT_TRUE(plot->exportPng(dir.filePath(QStringLiteral("plot.png"))));
    QFile csv(dir.filePath(QStringLiteral("plot.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readLine().startsWith("time_ms;position;analogue;inputs;outputs"));
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("plot.png"))).size(), 1000);
    form2.commandButton(CmdStop)->click();
    p.clock.advance(500);
}

TEST_F(Seams, StopStaysReachableWhileANoticeHoldsTheWindows)
{
    TForm2& form2 = startJog(CmdRightSlow);
    p.clock.advance(1000);
    ASSERT_TRUE(p.line().drive(0).axis().moving());

    program().transfer().showNotice("**Fehler"); // a drive message holds both windows
    EXPECT_FALSE(p.form().interactionEnabled());
    EXPECT_FALSE(form2.commandButton(CmdRightSlow)->isEnabled());
    EXPECT_TRUE(form2.commandButton(CmdStop)->isEnabled());
    // In the main window only the program editor's STOP is left.
    EXPECT_FALSE(program().view().startButton()->isEnabled());
    EXPECT_FALSE(p.form().menuBar()->isEnabled());
    EXPECT_TRUE(program().view().stopButton()->isEnabled());

    p.wire.clear();
    form2.commandButton(CmdStop)->click();
    p.clock.advance(SendQueue::kStopWaitMs);
    EXPECT_TRUE(p.wire.contains("#7s\r")) << p.wire.toStdString();
    p.clock.advance(5000);
    EXPECT_FALSE(p.line().drive(0).axis().moving());

    // The editor's STOP goes out too, while the notice still holds the window.
    p.wire.clear();
    program().view().stopButton()->click();
    p.clock.advance(SendQueue::kStopWaitMs);
    EXPECT_TRUE(p.wire.contains("#7s\r")) << p.wire.toStdString();

    // F12 stops from any window, the disabled main window included.
    p.wire.clear();
    QKeyEvent f12(QEvent::KeyPress, StopKeys::kStopKey, Qt::NoModifier);
    QApplication::sendEvent(&p.form(), &f12);
    p.clock.advance(SendQueue::kStopWaitMs);
    EXPECT_TRUE(p.wire.contains("#7s\r")) << p.wire.toStdString();
}

TEST_F(Seams, ClosingTheProgramEditorStopsTheProgramItStarted)
{
    ASSERT_TRUE(startProgramFromEditor());

    p.wire.clear();
    program().view().closeButton()->click();
    p.clock.advance(SendQueue::kStopWaitMs);
    EXPECT_TRUE(p.wire.contains("#7s\r")) << p.wire.toStdString();
    p.clock.advance(500);
    EXPECT_FALSE(p.line().drive(0).program().running());
}

TEST_F(Seams, EscInTheProgramEditorStopsTheProgram)
{
    ASSERT_TRUE(startProgramFromEditor());

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(program().view().editor(), &esc);
    p.clock.advance(500);
    EXPECT_FALSE(p.line().drive(0).program().running());
}

TEST_F(Seams, StopReachesTheLineWithinItsLimitWhileThePollIsInFlight)
{
    TForm2& form2 = startJog(CmdRightFast);
    // Press "Stop" while a status query is on the wire with more of its batch waiting.
    ASSERT_TRUE(p.runUntil(
        [&] {
            const Senden_Zeichenliste* head = p.ctx().queue.head();
            return head && head->Kommandoart == CommandKind::StatusQuery && p.ctx().queue.waitingCount() > 3;
        },
        5000));
    p.wire.clear();
    const qint64 pressed = p.clock.nowMs();
    form2.commandButton(CmdStop)->click();
    ASSERT_TRUE(p.runUntil([&] { return p.wire.contains("#7s\r"); }, 1000));
    const qint64 pressToLine = p.clock.nowMs() - pressed;
    RecordProperty("pressToLineMs", static_cast<int>(pressToLine));
    EXPECT_LE(pressToLine, SendQueue::kStopWaitMs);
    EXPECT_TRUE(p.runUntil([&] { return !p.line().drive(0).axis().moving(); }, 5000));
}

TEST_F(Seams, LostLinkWritesAStopToTheJoggingDrive)
{
    startJog(CmdRightSlow);
    p.clock.advance(1000);
    p.line().faults().linkLoss = true; // the drive falls silent
    p.wire.clear();
    ASSERT_TRUE(p.runUntil([&] { return p.ctx().Antriebsadresse.isEmpty(); }, 20000)); // link lost
    EXPECT_TRUE(p.wire.contains("#7s\r")) << p.wire.toStdString();
}

// The language given on the command line holds over the one the drive remembers (German here)
// through the connection and the first parameter read, until the user picks one in the menu.
TEST(CommandLineLanguage, HoldsOverTheDrivesLanguageUntilTheMenuChangesIt)
{
    e2e::ProgramOnSimLine p{{e2e::drive(7, 9600)}, kDrive7, false, 2};
    p.program->start();
    ASSERT_TRUE(
        p.runUntil([&] { return p.form().interactionEnabled() && p.ctx().Statusabfrage_aktiv; }, 40000));
    Textliste& texts = p.program->texts();
    EXPECT_EQ(texts.Sprachindex(), 2);
    EXPECT_EQ(p.form().menu().Sprache->title(), texts.text(2, 1));
    EXPECT_EQ(p.form().windowTitle(), texts.Fenstertitel());
    EXPECT_TRUE(p.wire.contains("P265?")) << "the drive was asked for its language";
    EXPECT_FALSE(p.wire.contains("P265=")) << "the drive's own setting is left alone";

    p.form().menu().Deutsch1->trigger();
    p.clock.advance(500);
    EXPECT_EQ(texts.Sprachindex(), 1);
    EXPECT_EQ(p.form().menu().Sprache->title(), texts.text(1, 1));
}

} // namespace
