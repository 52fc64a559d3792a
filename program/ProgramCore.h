#pragma once
// The motion program on the drive link, without windows: the shared session, the transfer
// (write and read the drive's program) and the trace (run, stop, trace mode), registered on the
// link's dispatcher and events. The main window's program feature builds its views around one;
// a tool without windows hands in its own document and quiet screen.

#include "program/ProgramSession.h"
#include "program/ProgramTrace.h"
#include "program/ProgramTransfer.h"

#include <QObject>

namespace quex {

class DriveLink;

class ProgramCore : public QObject
{
    Q_OBJECT
public:
    ProgramCore(DriveLink& link, ProgramDocument& document, ProgramScreen& screen,
                TraceControls& traceControls, ProgramDialog& dialog, QObject* parent = nullptr);

    ProgramSession& session() { return session_; }
    const ProgramSession& session() const { return session_; }
    ProgramTransfer& transfer() { return transfer_; }
    ProgramTrace& trace() { return trace_; }

private:
    void connectLink(DriveLink& link);

    ProgramSession session_;
    ProgramTransfer transfer_;
    ProgramTrace trace_;
};

} // namespace quex
