#pragma once
// Running the drive's program from the editor: start, stop, run one line, "Teach IN", and
// trace mode, in which the drive executes one command per step and the editor highlights the
// command it will execute next.

#include "base/Clock.h"
#include "link/ReceiveDispatcher.h"
#include "program/TraceCommand.h"

#include <QByteArray>
#include <QString>

namespace quex {

struct ProgramSession;

class ProgramTrace
{
public:
    static constexpr int kStepMs = 250;

    explicit ProgramTrace(ProgramSession& session);

    void startClick(); // "Programm starten"
    void stopClick(); // "STOP"
    void runLineClick(); // "Zeile ausführen"
    void teachInClick(); // "Teach IN"
    void traceModeClick(); // switches trace mode on or off
    void traceOn();
    void traceOff();
    void stepClick(); // "Trace": one step
    /// Kind 12: the reply to "List." names the command the drive executes next.
    Reply onListDot(const QByteArray& puffer, const Senden_Zeichenliste& head);
    /// The status poll found the drive in position.
    void onInPosition();
    void startStepTimer() { stepTimer_.setEnabled(true); }

    bool Schritt_frei() const { return schrittFrei_; }
    bool stepTimerActive() const { return stepTimer_.isActive(); }
    int stepTimerInterval() const { return stepTimer_.interval(); }
    /// Clears the trace state (start-up initialisation).
    void reset();

private:
    void onStepTimer();
    void highlightNext(const QString& next);
    void highlightInLines(const QString& next);
    void setStepButtonsEnabled(bool traceMode, bool step);
    void showCurrentCommand(const QString& command);

    ProgramSession& s_;
    Timer stepTimer_;
    /// The command the drive executes next, as its last "List." named it; a step judges it.
    QString currentCommand_;
    int traceSpalte_ = 0;
    QString sprungziel_;
    bool sprungErwartet_ = false;
    bool ruecksprungErfolgt_ = false;
    bool schrittFrei_ = true;
    bool traceEnde_ = false;
    ReturnStack ruecksprungstapel_;
};

} // namespace quex
