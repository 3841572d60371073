/*
 * Turns a raw stick axis into a signed share of the rate through clamping, a dead zone and a cubic
 * curve; RateAxis integrates that rate into whole-degree values and keeps the fraction between
 * calls.
 */
#include "console/stickresponse.h"

#include <algorithm>
#include <cmath>

namespace console {

double axisDeflection(int raw)
{
    return std::clamp(raw / 32767.0, -1.0, 1.0);
}

double stickResponse(double deflection, double deadZone)
{
    const double zone = std::clamp(deadZone, 0.0, 0.9);
    const double magnitude = std::min(std::fabs(deflection), 1.0);
    if (magnitude <= zone)
        return 0.0;
    const double beyond = (magnitude - zone) / (1.0 - zone);
    // Deflection 0.55 with zone 0.1 gives beyond 0.5 and a share of 0.125.
    return std::copysign(beyond * beyond * beyond, deflection);
}

int RateAxis::advance(int shown, double degreesPerSecond, double seconds)
{
    // The fraction is dropped on the first call or when the control was moved by other means.
    if (!started_ || shown != last_)
        position_ = shown;
    started_ = true;
    position_ += degreesPerSecond * seconds;
    if (ends_ == Ends::Wrap) {
        const double span = high_ + 1.0 - low_;
        // With 0..359 the span is 360: -2.5 becomes 357.5.
        position_ = std::fmod(position_ - low_, span);
        if (position_ < 0.0)
            position_ += span;
        position_ += low_;
        // 359.6 shows as 0, as the knob's next degree clockwise.
        last_ = low_ + static_cast<int>(std::lround(position_ - low_) % static_cast<long>(span));
    } else {
        // Clamping discards any overshoot, so reversing moves at once.
        position_ = std::clamp(position_, static_cast<double>(low_), static_cast<double>(high_));
        last_ = static_cast<int>(std::lround(position_));
    }
    return last_;
}

}  // namespace console
