#pragma once
// The drive's axis: position in position units (360 per motor revolution), speeds in
// revolutions per minute and accelerations in revolutions per second squared, as the drive's
// parameters give them. The axis moves in steps of 10 ms of clock time with a trapezoidal
// profile; the override scales every speed while the move runs.

#include "base/Clock.h"

#include <functional>

namespace quexsim {

class SimAxis
{
public:
    explicit SimAxis(quex::Clock& clock);

    void setPower(bool on);
    bool power() const { return power_; }

    /// Positioning to an absolute target.
    void moveTo(double target, double speedRpm, double accel);
    /// Endless move in a direction (+1 or -1) until stop().
    void jog(int direction, double speedRpm, double accel);
    /// Ramps down to standstill with the acceleration of the current move.
    void stop();
    /// Standstill at once (power stage off).
    void halt();
    void setOverride(int percent) { override_ = percent; }

    double position() const { return pos_; }
    void setPosition(double p) { pos_ = p; }
    double target() const { return target_; }
    double moveStart() const { return start_; }
    bool moving() const { return mode_ != Mode::Idle; }

    /// Called once each time the axis comes to a standstill after a move.
    std::function<void()> onStandstill;

    static constexpr int kStepMs = 10;
    static constexpr double kUnitsPerRev = 360.0;

private:
    enum class Mode {
        Idle,
        Target,
        Jog,
        Stopping
    };
    void step();
    void finish();

    quex::Timer timer_;
    bool power_ = false;
    Mode mode_ = Mode::Idle;
    double pos_ = 0, target_ = 0, start_ = 0;
    double speed_ = 0; // units/s, magnitude
    double maxSpeed_ = 0; // units/s at 100 %
    double accel_ = 1; // units/s^2
    int dir_ = 1;
    int override_ = 100;
};

} // namespace quexsim
