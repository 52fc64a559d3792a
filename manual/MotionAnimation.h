#pragma once
// The turning-motor animation of the main window's state picture while the drive is not in
// position: every 100 ms the next step of a five-step cycle of the state pictures.

#include "base/Clock.h"

namespace quex {

class StatePictureSet;

class MotionAnimation
{
public:
    static constexpr int kIntervalMs = 100;

    MotionAnimation(Clock& clock, StatePictureSet& pictures);

    /// Switches the animation on; a running animation keeps its cadence.
    void start() { timer_.setEnabled(true); }
    void stop() { timer_.stop(); }
    bool running() const { return timer_.isActive(); }
    quint32 step() const { return step_; }

    /// One step: advance the counter, then show that step's picture.
    void tick();

private:
    StatePictureSet& pictures_;
    Timer timer_;
    quint32 step_ = 0;
};

} // namespace quex
