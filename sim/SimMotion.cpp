/*
 * Moves a simulated axis along a trapezoidal speed profile, one timer tick at a time. moveTo() and
 * jog() convert their arguments to units per second, choose the mode and start the timer; step()
 * then changes speed and position until finish() stops the timer and reports standstill. stop()
 * only changes the mode and leaves the ramp to later ticks, while halt() finishes at once.
 */
#include "sim/SimMotion.h"

#include <algorithm>
#include <cmath>

namespace quexsim {

SimAxis::SimAxis(quex::Clock& clock) : timer_(clock, [this] { step(); })
{
    timer_.setInterval(kStepMs);
}

void SimAxis::setPower(bool on)
{
    power_ = on;
    if (!on)
        halt();
}

void SimAxis::moveTo(double target, double speedRpm, double accel)
{
    start_ = pos_;
    target_ = target;
    // 60 rev/min become 360 units/s; the floor of 0.001 keeps a zero speed from giving a move that
    // never advances.
    maxSpeed_ = std::max(speedRpm, 0.001) * kUnitsPerRev / 60.0;
    accel_ = std::max(accel, 0.001) * kUnitsPerRev;
    dir_ = target >= pos_ ? 1 : -1;
    if (mode_ != Mode::Target && mode_ != Mode::Jog)
        speed_ = 0;
    mode_ = Mode::Target;
    if (!timer_.isActive())
        timer_.start();
}

void SimAxis::jog(int direction, double speedRpm, double accel)
{
    start_ = pos_;
    maxSpeed_ = std::max(speedRpm, 0.001) * kUnitsPerRev / 60.0;
    accel_ = std::max(accel, 0.001) * kUnitsPerRev;
    if (direction != dir_)
        speed_ = 0;
    dir_ = direction >= 0 ? 1 : -1;
    mode_ = Mode::Jog;
    if (!timer_.isActive())
        timer_.start();
}

void SimAxis::stop()
{
    if (mode_ != Mode::Idle)
        mode_ = Mode::Stopping;
}

void SimAxis::halt()
{
    if (mode_ != Mode::Idle)
        finish();
}

void SimAxis::step()
{
    const double dt = kStepMs / 1000.0;
    const double vmax = maxSpeed_ * override_ / 100.0;
    const double dv = accel_ * dt;
    if (mode_ == Mode::Stopping) {
        speed_ -= dv;
        if (speed_ <= 0)
            return finish();
        pos_ += dir_ * speed_ * dt;
        return;
    }
    if (mode_ == Mode::Jog) {
        speed_ = speed_ < vmax ? std::min(vmax, speed_ + dv) : std::max(vmax, speed_ - dv);
        pos_ += dir_ * speed_ * dt;
        return;
    }
    const double remaining = std::fabs(target_ - pos_);
    // The distance needed to stop is v²/2a: 360 units/s at 3600 units/s² takes 18 units.
    const double brakeDistance = speed_ * speed_ / (2 * accel_);
    if (brakeDistance >= remaining)
        speed_ = std::max(speed_ - dv, dv); // keep creeping so the target is always reached
    else
        speed_ = speed_ < vmax ? std::min(vmax, speed_ + dv) : std::max(vmax, speed_ - dv);
    const double d = speed_ * dt;
    if (d >= remaining) {
        pos_ = target_;
        return finish();
    }
    pos_ += dir_ * d;
}

void SimAxis::finish()
{
    timer_.stop();
    // Idle is set before the callback, so a new move started from onStandstill is not wiped out
    // here.
    mode_ = Mode::Idle;
    speed_ = 0;
    if (onStandstill)
        onStandstill();
}

} // namespace quexsim
