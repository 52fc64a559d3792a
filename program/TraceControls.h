#pragma once
// The controls of trace mode: the button that switches it, the single-step button and the
// command the drive executes next. The trace keeps its state itself; these only show it.

#include <QString>

namespace quex {

class TraceControls
{
public:
    virtual ~TraceControls() = default;

    virtual void setTraceModeButtonVisible(bool visible) = 0;
    virtual void setTraceModeButtonEnabled(bool enabled) = 0;
    /// on: trace mode is on, and the button offers to switch it off.
    virtual void setTraceModeCaption(bool on) = 0;
    /// The single-step button, the current command and its caption together.
    virtual void setTraceControlsVisible(bool visible) = 0;
    virtual void setStepButtonEnabled(bool enabled) = 0;
    virtual void setCurrentCommand(const QString& text) = 0;
};

} // namespace quex
