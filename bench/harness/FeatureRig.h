#pragma once
// The program's logic without its windows: the drive link on a given port, with the
// parameter, motion-program and status-poll features registered on its dispatcher as the
// program registers them. Needs a QApplication (the features own widgets; none is shown).

#include "bench/harness/QuietViews.h"
#include "base/Textliste.h"
#include "link/DriveLink.h"
#include "manual/StatusPoll.h"
#include "params/ParCatalogue.h"
#include "params/ParameterTable.h"
#include "params/ParamsFeature.h"
#include "program/ProgramFeature.h"
#include "program/TOKBottomDlg.h"

#include <QLabel>
#include <QWidget>

#include <memory>

namespace quexharness {

/// The parts of the main window that the motion-program feature fills.
struct ProgramRegionWidgets
{
    ProgramRegionWidgets();
    quex::ProgramRegions regions();

    QWidget client;
    QWidget* workArea;
    QLabel* cursorDisplay;
    QLabel* fileLamp;
    QLabel* driveLamp;
    QWidget* buttons;
    QLabel* writing;
    QLabel* loading;
    QLabel* paramWriting;
};

class FeatureRig
{
public:
    /// resourceDir: where Par-dt.ini and Par-engl.ini are (the parameter read reloads them).
    FeatureRig(quex::Clock& clock, quex::LinkPort& port, const QString& resourceDir);
    ~FeatureRig();

    quex::LinkContext& ctx() { return link.context(); }
    /// Connects as at start-up to drive 1 on COM1, with the settings file naming that drive and
    /// the rate (the port's rate and the timers' intervals for one drive).
    void connectToDrive1(int baud);
    /// The user clicks OK on the notice of a drive message, if one is shown.
    void confirmNotice();

    quex::Textliste texts;
    QuietLinkView view;
    quex::DriveLink link;
    quex::ParCatalogue catalogue;
    quex::ParameterTable table;
    QuietParamsView paramsView;
    QWidget editorArea;
    quex::ParamsFeature params;
    ProgramRegionWidgets programWidgets;
    quex::TOKBottomDlg dialog;
    quex::ProgramFeature program;
    QuietStatusView statusView;
    quex::StatusPoll poll;

private:
    int settingsBaud_ = 19200; // the rate the settings file names
};

} // namespace quexharness
