#include "tools/scenegen/motion.h"

#include <algorithm>
#include <cmath>

namespace scenegen {

namespace {
// A stamp further than this from what the recent lag makes of it is not believed.
constexpr double kStampDoubt = 1.0;
}  // namespace

void MotionTrack::update(const Vec3& position, const Vec3& velocity, double stamp, double arrival)
{
    const Vec3 before = known_ ? at(arrival) : position;

    double valid = arrival;
    if (!known_ || stamp > lastStamp_) {
        lags_[lagCount_ % lags_.size()] = arrival - stamp;
        ++lagCount_;
        const double lag = *std::min_element(lags_.begin(), lags_.begin() + std::min(lagCount_, lags_.size()));
        // The smallest lag is the one with the least delay on the way: the stamp plus it is the
        // update's moment on our clock.
        if (std::abs(arrival - stamp - lag) <= kStampDoubt)
            valid = std::min(arrival, stamp + lag);
    }
    lastStamp_ = std::max(lastStamp_, stamp);

    const bool wasKnown = known_;
    position_ = position;
    velocity_ = velocity;
    valid_ = valid;
    known_ = true;

    easing_ = {0, 0, 0};
    easingFrom_ = arrival;
    if (wasKnown) {
        const Vec3 now = carried(arrival);
        const Vec3 off{before[0] - now[0], before[1] - now[1], before[2] - now[2]};
        if (std::hypot(off[0], off[1], off[2]) <= kJumpMetres)
            easing_ = off;
    }
}

Vec3 MotionTrack::carried(double t) const
{
    const double dt = std::clamp(t - valid_, 0.0, kHorizonSeconds);
    return {position_[0] + velocity_[0] * dt, position_[1] + velocity_[1] * dt, position_[2] + velocity_[2] * dt};
}

Vec3 MotionTrack::at(double t) const
{
    Vec3 p = carried(t);
    const double left = 1.0 - (t - easingFrom_) / kBlendSeconds;
    if (left > 0) {
        const double share = std::min(1.0, left);
        for (int i = 0; i < 3; ++i)
            p[i] += easing_[i] * share;
    }
    return p;
}

}  // namespace scenegen
