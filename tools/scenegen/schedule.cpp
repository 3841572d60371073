#include "tools/scenegen/schedule.h"

#include <cmath>

namespace scenegen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTurnStep = 0.5 * kPi / 180;  // radians
}  // namespace

SightTurn sightTurn(const View& view, const std::optional<Vec3>& attitude)
{
    SightTurn t;
    t.heading = view.heading;
    t.elevation = view.elevation;
    t.bank = view.bank;
    t.horizontalFovDegrees = view.horizontalFovDegrees;
    if (attitude) {
        // The view's heading is the unit's psi turned back by the pan, its elevation the unit's
        // phi and the tilt turned up, its bank the unit's theta.
        t.heading = std::remainder(view.heading - (*attitude)[0], 2 * kPi);
        t.elevation = view.elevation + (*attitude)[2];
        t.bank = view.bank - (*attitude)[1];
    }
    return t;
}

bool turnedApart(const SightTurn& a, const SightTurn& b)
{
    return std::abs(std::remainder(a.heading - b.heading, 2 * kPi)) > kTurnStep ||
           std::abs(a.elevation - b.elevation) > kTurnStep || std::abs(a.bank - b.bank) > kTurnStep ||
           a.horizontalFovDegrees != b.horizontalFovDegrees;
}

PictureSchedule::Clock::time_point PictureSchedule::due(bool turned) const
{
    if (!started_)
        return Clock::time_point::min();
    if (turned || followUp_) {
        const Clock::time_point soonest = last_ + period_ / 2;
        return soonest < next_ ? soonest : next_;
    }
    return next_;
}

PictureSchedule::Clock::time_point PictureSchedule::begin(Clock::time_point now, bool turned)
{
    // A picture on the grid that starts a little late still stands for its slot, so the eye moves
    // by even steps however the machine delays the picture; one out of turn stands for `now`.
    const bool onGrid = started_ && !turned && !followUp_ && now >= next_ && now - next_ < period_;
    const Clock::time_point moment = onGrid ? next_ : now;
    // Out of turn, or the first: the grid starts again here. On the grid: the next slot, unless
    // this picture is more than a period late, when the grid moves instead of catching up in a
    // burst of pictures.
    const bool early = started_ && moment < next_;
    if (!started_ || early) {
        next_ = moment + period_;
    } else {
        next_ += period_;
        if (next_ < moment)
            next_ = moment + period_;
    }
    followUp_ = early && turned;
    last_ = moment;
    started_ = true;
    return moment;
}

}  // namespace scenegen
