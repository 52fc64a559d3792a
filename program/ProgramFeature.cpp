/*
 * Wires the program editor's menu items, buttons and dialog answers to the transfer, the trace and
 * the editor operations. The constructor builds the view, the core on top of it and the operations
 * on both, then connects them. Text edits and lamp changes meet in one check that tells the window
 * when the unsaved state flips.
 */
#include "program/ProgramFeature.h"

#include "link/DriveLink.h"
#include "program/ProgramEditor.h"
#include "program/TOKBottomDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>

namespace quex {

// Members are built in their declared order, view_, core_, ops_, and each takes something from
// those before it: core_ the editor in view_, ops_ the session in core_. Reordering the fields in
// the class would hand over objects not yet built.
ProgramFeature::ProgramFeature(DriveLink& link, const ProgramRegions& regions, TOKBottomDlg& dialog,
                               const Triggers& triggers, QObject* parent)
    : QObject(parent),
      view_(regions, link.context().texts),
      core_(link, *view_.editor(), view_, view_, dialog),
      ops_(core_.session(), view_)
{
    setObjectName(QStringLiteral("ProgramFeature"));
    // ops_ receives the session and the view but no transfer, so the drive read reaches it as this
    // callback.
    ops_.setReadProgram([this] { core_.transfer().QUEX_oeffnen(); });
    connectDialog(dialog);
    connectControls(triggers);
}

ProgramFeature::~ProgramFeature() = default;

void ProgramFeature::connectDialog(TOKBottomDlg& dialog)
{
    ProgramTransfer& transfer = core_.transfer();
    dialog.onWriteConfirmed = [&transfer] { transfer.writeConfirmed(); };
    dialog.onWriteCancelled = [&transfer] { transfer.writeCancelled(); };
    dialog.onNoticeDone = [&transfer] { transfer.noticeConfirmed(); };
}

void ProgramFeature::connectControls(const Triggers& t)
{
    // The lambdas capture the objects behind these references, not the local names, so they stay
    // valid for as long as core_ lives.
    ProgramTransfer& transfer = core_.transfer();
    ProgramTrace& trace = core_.trace();
    const auto onAction = [this](QAction* a, auto fn) {
        // An action left null in the triggers is simply not connected.
        if (a)
            connect(a, &QAction::triggered, this, fn);
    };
    onAction(t.neu, [this] { ops_.NeuClick(); });
    onAction(t.fileOeffnen, [this] { ops_.FileOeffnenClick(); });
    onAction(t.fileSpeichern, [this] { ops_.FileSpeichernClick(); });
    onAction(t.quexOeffnen, [&transfer] { transfer.QUEX_oeffnen(); });
    if (t.programEditor)
        connect(t.programEditor, &QAbstractButton::clicked, this, [this] { ops_.ProgrammeditorClick(); });
    if (t.readAgain)
        connect(t.readAgain, &QAbstractButton::clicked, this, [&transfer] { transfer.readAgainClick(); });

    // Unlike the triggers, these buttons are not checked for null, so the view must have created
    // them all.
    const auto onClick = [this](QPushButton* b, auto fn) { connect(b, &QPushButton::clicked, this, fn); };
    onClick(view_.closeButton(), [this] { ops_.SchliessenClick(); });
    onClick(view_.writeButton(), [&transfer] { transfer.writeButtonClick(); });
    onClick(view_.startButton(), [&trace] { trace.startClick(); });
    onClick(view_.stopButton(), [&trace] { trace.stopClick(); });
    onClick(view_.runLineButton(), [&trace] { trace.runLineClick(); });
    onClick(view_.teachButton(), [&trace] { trace.teachInClick(); });
    onClick(view_.traceModeButton(), [&trace] { trace.traceModeClick(); });
    onClick(view_.stepButton(), [&trace] { trace.stepClick(); });
    onClick(view_.compareButton(), [&transfer] { transfer.compareWithDrive(); });
    connect(view_.verifyBox(), &QCheckBox::toggled, this,
            [&transfer](bool on) { transfer.setVerifyAfterWrite(on); });
    connect(view_.editor(), &ProgramEditor::editorEvent, this,
            [this](ProgramEditor::Event e) { ops_.onEditorEvent(e); });
    connect(view_.editor(), &ProgramEditor::inputRefused, this,
            [this](int line, const QString& character) { ops_.onInputRefused(line, character); });
    connect(view_.editor(), &QPlainTextEdit::textChanged, this, [this] { showUnsaved(); });
    // A lamp can change while the text stays the same, so textChanged alone would miss it.
    view_.setLampListener([this] { showUnsaved(); });
}

void ProgramFeature::showUnsaved()
{
    const bool unsaved = core_.session().unsavedText();
    if (unsaved == unsavedShown_)
        return;
    // Stored before the hook runs, so a nested call with the same answer returns early. It is
    // stored without a hook too: one installed later hears only the next change.
    unsavedShown_ = unsaved;
    if (hooks().showUnsaved)
        hooks().showUnsaved(unsaved);
}

void ProgramFeature::init_daten()
{
    core_.transfer().reset();
    core_.trace().reset();
    ops_.reset();
}

} // namespace quex
