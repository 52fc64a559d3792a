/*
 * Builds the drive link and its features on a caller's clock and port, with views that show
 * nothing, and joins them by hooks. Starting is a second step: connectToDrive1() fills the port
 * and address tables and starts the link's initialisation, and the rate reaches the port when the
 * link asks for its settings again.
 */
#include "bench/harness/FeatureRig.h"

#include "app/QuexIni.h"
#include "link/LinkPort.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace quexharness {

// The children belong to client, which is declared first and so exists before them and deletes
// them.
ProgramRegionWidgets::ProgramRegionWidgets()
    : workArea(new QWidget(&client)),
      cursorDisplay(new QLabel(&client)),
      fileLamp(new QLabel(&client)),
      driveLamp(new QLabel(&client)),
      buttons(new QWidget(&client)),
      writing(new QLabel(&client)),
      loading(new QLabel(&client)),
      paramWriting(new QLabel(&client))
{
    client.resize(650, 480);
    workArea->setGeometry(8, 48, 350, 345);
    new QVBoxLayout(workArea);
    buttons->setGeometry(366, 88, 276, 305);
}

quex::ProgramRegions ProgramRegionWidgets::regions()
{
    quex::ProgramRegions r;
    r.workArea = workArea;
    r.cursorDisplay = cursorDisplay;
    r.fileLamp = fileLamp;
    r.driveLamp = driveLamp;
    r.editorButtons = buttons;
    r.programWritingNotice = writing;
    r.parameterLoadingNotice = loading;
    r.parameterWritingNotice = paramWriting;
    return r;
}

// Members are built in the order of the header: link takes texts and view, and the features take
// the link's context and dispatcher, so the declarations must keep that order.
FeatureRig::FeatureRig(quex::Clock& clock, quex::LinkPort& port, const QString& resourceDir)
    : link(clock, texts, port, view),
      params(link.context(), link.dispatcher(), catalogue, table, paramsView, &editorArea),
      program(link, programWidgets.regions(), dialog, {}),
      poll(link.context(), link.dispatcher(), catalogue, statusView)
{
    catalogue.setArbeitsverzeichnis(resourceDir);
    quex::StatusPollHooks& h = poll.hooks();
    h.windowEnabled = [this] { return view.windowEnabled; };
    h.programReading = [this] { return program.programReading(); };
    h.inPosition = [this] { program.onInPosition(); };
    // The waiting notices of a program write blink on the parameter read's timer.
    program.hooks().stopNoticeBlink = [this] { params.read().stopBlinkTimer(); };
    // The settings file as connectToDrive1 describes it.
    QObject::connect(&ctx().events, &quex::LinkEvents::settingsReloadRequested, &editorArea, [this] {
        quex::LinkContext& c = ctx();
        c.Serial1.setBaudrate(settingsBaud_);
        // A rate without a poll interval of its own falls back to 50 ms.
        c.timings.statusPollMs = quex::QuexIni::pollIntervalForRate(settingsBaud_).value_or(50);
        c.linkWatchdog.setInterval(2000);
        c.timings.parameterLoadTimeoutMs = 2000;
    });
}

void FeatureRig::confirmNotice()
{
    if (dialog.isVisible())
        dialog.okButton()->click();
}

FeatureRig::~FeatureRig()
{
    dialog.hide();
}

void FeatureRig::connectToDrive1(int baud)
{
    quex::LinkContext& c = ctx();
    // Stored before the initialisation, because the reload handler reads it.
    settingsBaud_ = baud;
    c.Portplatz[1] = {QStringLiteral("COM1"), 1};
    c.QUEX_Adressen[1] = 1;
    c.Anzahl_QUEX = 1;
    link.connection().QUEX_Daten_Initialisieren();
}

} // namespace quexharness
