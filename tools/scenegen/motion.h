#pragma once
// Where a Platform is between its updates. Each update gives a position and a velocity valid at
// its time stamp; in between, the Platform is carried along that velocity, so a picture shows it
// (and the eye that rides on it) where it is at the picture's moment, not where the last update
// left it. When the next update disagrees with where the last one carried it, the difference is
// eased out over kBlendSeconds instead of showing as a jump. Pure: no scene graph, no middleware.
// Times in seconds of the local steady clock, except the update's own time stamp.

#include "tools/scenegen/view.h"

#include <array>
#include <cstddef>

namespace scenegen {

class MotionTrack {
public:
    static constexpr double kBlendSeconds = 0.1;    // a disagreement eases out over this
    static constexpr double kHorizonSeconds = 0.5;  // carried no further past an update
    static constexpr double kJumpMetres = 50.0;     // a larger disagreement is a move, not eased

    // An update: `position` (metres) and `velocity` (m/s) valid at `stamp` (seconds on the
    // publisher's clock), taken in at `arrival`. The publisher's clock is related to ours through
    // the smallest lag of recent updates, so the update's own moment counts, not the moment it
    // happened to be taken in; a stamp that does not advance is no clock, and the arrival counts.
    void update(const Vec3& position, const Vec3& velocity, double stamp, double arrival);

    bool known() const { return known_; }
    // Where the Platform is at `t` (seconds, steady clock).
    Vec3 at(double t) const;
    // The last update as it was given.
    const Vec3& lastPosition() const { return position_; }
    const Vec3& lastVelocity() const { return velocity_; }

private:
    Vec3 carried(double t) const;  // the last update carried to t, without the easing

    bool known_ = false;
    Vec3 position_{}, velocity_{};
    double valid_ = 0;       // steady-clock moment the last update holds for
    double lastStamp_ = 0;
    Vec3 easing_{};          // what the track disagreed by when the last update came in
    double easingFrom_ = 0;
    std::array<double, 32> lags_{};  // arrival minus stamp of the recent updates
    std::size_t lagCount_ = 0;
};

}  // namespace scenegen
