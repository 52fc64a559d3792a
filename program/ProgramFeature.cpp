#include "program/ProgramFeature.h"

#include "link/DriveLink.h"
#include "program/ProgramEditor.h"
#include "program/TOKBottomDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>

namespace quex {

ProgramFeature::ProgramFeature(DriveLink& link, const ProgramRegions& regions, TOKBottomDlg& dialog,
                               const Triggers& triggers, QObject* parent)
    : QObject(parent), view_(regions, link.context().texts), session_(link.context(), view_, dialog),
      ops_(session_), transfer_(session_, link.dispatcher()), trace_(session_)
{
    setObjectName(QStringLiteral("ProgramFeature"));
    ops_.setReadProgram([this] { transfer_.QUEX_oeffnen(); });
    transfer_.setStartStepTimer([this] { trace_.startStepTimer(); });
    connectLink(link);
    connectControls(triggers);
}

ProgramFeature::~ProgramFeature() = default;

void ProgramFeature::connectLink(DriveLink& link)
{
    LinkEvents& events = link.context().events;
    connect(&events, &LinkEvents::rememberedDriveAddressed, this, [this] { transfer_.startDelayedRead(); });
    connect(&events, &LinkEvents::connecting, this, [this] { session_.Programm_schreiben = false; });
    connect(&events, &LinkEvents::headAdvanced, this, [this](CommandKind kind) { transfer_.onHeadAdvanced(kind); });
    connect(&events, &LinkEvents::driveMessage, this,
            [this](const QByteArray& message, const Senden_Zeichenliste* head) {
                transfer_.onDriveMessage(message, head);
            });

    ReceiveDispatcher& d = link.dispatcher();
    d.setKindHandler(CommandKind::ProgramListing,
                     [this](const QByteArray& puffer, const Senden_Zeichenliste& head, const QByteArray&) {
                         return transfer_.onListing(puffer, head);
                     });
    d.setKindHandler(CommandKind::ProgramLine,
                     [this](const QByteArray& puffer, const Senden_Zeichenliste&, const QByteArray&) {
                         return transfer_.onProgramLineReply(puffer);
                     });
    d.setKindHandler(CommandKind::TraceList,
                     [this](const QByteArray& puffer, const Senden_Zeichenliste& head, const QByteArray&) {
                         return trace_.onListDot(puffer, head);
                     });
    d.setExactAckCompletion(CommandKind::ProgramQuit, [this] { transfer_.onQuitAcknowledged(); });
}

void ProgramFeature::connectControls(const Triggers& t)
{
    const auto onAction = [this](QAction* a, auto fn) {
        if (a)
            connect(a, &QAction::triggered, this, fn);
    };
    onAction(t.neu, [this] { ops_.NeuClick(); });
    onAction(t.fileOeffnen, [this] { ops_.FileOeffnenClick(); });
    onAction(t.fileSpeichern, [this] { ops_.FileSpeichernClick(); });
    onAction(t.quexOeffnen, [this] { transfer_.QUEX_oeffnen(); });
    if (t.programEditor)
        connect(t.programEditor, &QAbstractButton::clicked, this, [this] { ops_.ProgrammeditorClick(); });
    if (t.readAgain)
        connect(t.readAgain, &QAbstractButton::clicked, this, [this] { transfer_.readAgainClick(); });

    const auto onClick = [this](QPushButton* b, auto fn) { connect(b, &QPushButton::clicked, this, fn); };
    onClick(view_.closeButton(), [this] { ops_.SchliessenClick(); });
    onClick(view_.writeButton(), [this] { transfer_.writeButtonClick(); });
    onClick(view_.startButton(), [this] { trace_.startClick(); });
    onClick(view_.stopButton(), [this] { trace_.stopClick(); });
    onClick(view_.runLineButton(), [this] { trace_.runLineClick(); });
    onClick(view_.teachButton(), [this] { trace_.teachInClick(); });
    onClick(view_.traceModeButton(), [this] { trace_.traceModeClick(); });
    onClick(view_.stepButton(), [this] { trace_.stepClick(); });
    connect(view_.editor(), &ProgramEditor::editorEvent, this,
            [this](ProgramEditor::Event e) { ops_.onEditorEvent(e); });
}

void ProgramFeature::init_daten()
{
    transfer_.reset();
    trace_.reset();
    ops_.reset();
}

} // namespace quex
