/*
 * Builds the session first, then the transfer and the trace on top of it, and routes what the
 * drive link reports to these two. Connection and queue events arrive as signals, while replies
 * arrive through handlers chosen by command kind: listings and single program lines go to the
 * transfer, trace lists to the trace. Each reply handler passes its method's result back to the
 * dispatcher.
 */
#include "program/ProgramCore.h"

#include "link/DriveLink.h"

namespace quex {

ProgramCore::ProgramCore(DriveLink& link, ProgramDocument& document, ProgramScreen& screen,
                         TraceControls& traceControls, ProgramDialog& dialog, QObject* parent)
    : QObject(parent),
      session_(link.context(), document, screen, traceControls, dialog),
      transfer_(session_, link.dispatcher()),
      trace_(session_)
{
    // transfer_ is constructed before trace_, so the callback is handed over here, once both
    // exist.
    transfer_.setStartStepTimer([this] { trace_.startStepTimer(); });
    connectLink(link);
}

void ProgramCore::connectLink(DriveLink& link)
{
    LinkEvents& events = link.context().events;
    connect(&events, &LinkEvents::rememberedDriveAddressed, this, [this] { transfer_.startDelayedRead(); });
    // Clears the write flag when a new connection attempt begins, so it does not carry over from
    // the one before.
    connect(&events, &LinkEvents::connecting, this, [this] { session_.Programm_schreiben = false; });
    connect(&events, &LinkEvents::programEntryStopped, this,
            [this](bool entered) { transfer_.onProgramEntryStopped(entered); });
    connect(&events, &LinkEvents::headAdvanced, this,
            [this](CommandKind kind) { transfer_.onHeadAdvanced(kind); });
    connect(&events, &LinkEvents::driveMessage, this,
            [this](const QByteArray& message, const Senden_Zeichenliste* head) {
                transfer_.onDriveMessage(message, head);
            });

    // These handlers hold a plain this, so the core must still exist whenever the dispatcher calls
    // them.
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
    // Also when the answer of a line cut off by a stop arrives with it.
    d.setAckCompletion(CommandKind::ProgramQuit, [this] { transfer_.onQuitAcknowledged(); });
}

} // namespace quex
