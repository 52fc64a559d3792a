#pragma once
// The program's logic on the drive link without any window, for the fuzz targets: the link on a
// given port, and the features as the program registers them on its dispatcher (the parameter
// read, the motion program's transfer and trace, the status poll), each behind views that show
// nothing. Everything here is QtCore; building it costs microseconds, not a window's worth.

#include "bench/harness/QuietViews.h"
#include "base/Clock.h"
#include "base/Textliste.h"
#include "link/DriveLink.h"
#include "manual/StatusPoll.h"
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParameterRead.h"
#include "params/TableViews.h"
#include "program/ProgramCore.h"
#include "program/ProgramDialog.h"
#include "program/LinesDocument.h"
#include "program/ProgramScreen.h"
#include "program/TraceControls.h"

#include <algorithm>

namespace quexfuzz {

/// The link alone: clock, texts, a view that shows nothing, and the port handed in.
struct LinkRig
{
    explicit LinkRig(quex::LinkPort& port) : link(clock, texts, port, view) {}
    quex::LinkContext& ctx() { return link.context(); }

    quex::VirtualClock clock;
    quex::Textliste texts;
    quexharness::QuietLinkView view;
    quex::DriveLink link;
};

/// The parameter table's logic on the link: catalogue, table cells and the views as text.
struct ParamsRig : LinkRig
{
    ParamsRig(quex::LinkPort& port, const QString& resourceDir) : LinkRig(port)
    {
        catalogue.setArbeitsverzeichnis(resourceDir);
    }

    quex::ParCatalogue catalogue;
    quex::ParameterGrid grid;
    quexharness::QuietParamsView paramsView;
    quex::TableViews views{ctx(), catalogue, grid, paramsView};
};

using LinesDocument = quex::LinesDocument;

/// The program's screen, trace controls and dialog, showing nothing; the lamps and notices are
/// kept because the transfer asks for them.
class QuietProgramScreen final
    : public quex::ProgramScreen
    , public quex::TraceControls
    , public quex::ProgramDialog
{
public:
    void showEditorView() override { editorShown_ = true; }
    bool editorShown() const override { return editorShown_; }
    void setEditorEnabled(bool) override {}
    void setEditorReadOnly(bool) override {}
    void focusEditor() override {}
    void updateLineAndColumn() override {}
    void setSourceCaption(const QString&) override {}
    void setSourceCaptionVisible(bool) override {}
    void setLamp(Lamp lamp, bool green) override { lamps_[lamp == Lamp::Drive] = green; }
    bool lampGreen(Lamp lamp) const override { return lamps_[lamp == Lamp::Drive]; }
    void showComparison(const QString&, const QList<quex::DiffRow>&) override {}
    void showWaitNotice(WaitNotice notice, const QString&) override { notices_[int(notice)] = true; }
    void hideWaitNotice(WaitNotice notice) override { notices_[int(notice)] = false; }
    bool waitNoticeShown(WaitNotice notice) const override { return notices_[int(notice)]; }

    void setTraceModeButtonVisible(bool) override {}
    void setTraceModeButtonEnabled(bool) override {}
    void setTraceModeCaption(bool) override {}
    void setTraceControlsVisible(bool) override {}
    void setStepButtonEnabled(bool) override {}
    void setCurrentCommand(const QString&) override {}

    void askOverwrite(const QString&, const QString&) override {}
    void showDriveMessage(const QString&, const QString&, bool) override {}
    bool driveMessageOpen() const override { return false; }

    void reset()
    {
        editorShown_ = false;
        std::fill(std::begin(lamps_), std::end(lamps_), false);
        std::fill(std::begin(notices_), std::end(notices_), false);
    }

private:
    bool editorShown_ = false;
    bool lamps_[2] = {};
    bool notices_[3] = {};
};

/// The link with the features' kind handlers registered as the program registers them.
struct FeatureRig : ParamsRig
{
    FeatureRig(quex::LinkPort& port, const QString& resourceDir) : ParamsRig(port, resourceDir)
    {
        read.registerKinds(link.dispatcher());
        quex::StatusPollHooks& h = poll.hooks();
        h.windowEnabled = [this] { return view.windowEnabled; };
        h.programReading = [this] { return program.session().Programm_lesen; };
        h.inPosition = [this] { program.trace().onInPosition(); };
        program.session().hooks.stopNoticeBlink = [this] { read.stopBlinkTimer(); };
    }

    quex::ParameterRead read{ctx(), catalogue, grid, paramsView, views};
    LinesDocument document;
    QuietProgramScreen screen;
    quex::ProgramCore program{link, document, screen, screen, screen};
    quexharness::QuietStatusView statusView;
    quex::StatusPoll poll{ctx(), link.dispatcher(), catalogue, statusView};
};

} // namespace quexfuzz
