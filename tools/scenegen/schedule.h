#pragma once
// When scenegen makes its pictures. At the given rate, on a grid of periods, so the eye moves by
// even steps; and when the operator turns the sight, as soon as half a period has passed since
// the last picture began (a sight window needs about that long to draw the last one; a picture
// sooner would be lost on it), the grid then starting again from that picture. Pure: the caller
// gives the time.
//
// A sight window joins the group for one picture per frame, so a picture that arrives while it
// draws the one before is lost, and the next one is what it shows. Pictures on the grid keep in
// step with its frames; one out of turn may not, hence the one that follows it half a period on.

#include "tools/scenegen/view.h"

#include <chrono>
#include <optional>

namespace scenegen {

// What the operator turns: the view's angles against the attitude of the Platform the sight
// rides on (its pan and tilt), or the view's own angles when it rides on none; and the field.
struct SightTurn {
    double heading = 0, elevation = 0, bank = 0;  // radians
    double horizontalFovDegrees = 0;
};

// `attitude`: psi, theta, phi of the ridden Platform (radians), if there is one.
SightTurn sightTurn(const View& view, const std::optional<Vec3>& attitude);

// More than a small step apart. The operator turns by whole degrees; between a Platform update
// and the view made from it the two also differ for a moment by the unit's own turn in one
// update, a fraction of a degree, which is no reason for a picture out of turn.
bool turnedApart(const SightTurn& a, const SightTurn& b);

class PictureSchedule {
public:
    using Clock = std::chrono::steady_clock;
    explicit PictureSchedule(Clock::duration period) : period_(period) {}

    // When the next picture is due: on the grid, or half a period after the last began when the
    // sight has turned since, and once more after a picture out of turn: that one may have come
    // while the sight was still drawing, and been lost on it.
    Clock::time_point due(bool turned) const;
    // A picture begins `now`, made because the sight `turned` or not. Returns the moment it shows:
    // its slot on the grid when it starts less than a period late, else `now`.
    Clock::time_point begin(Clock::time_point now, bool turned);

private:
    Clock::duration period_;
    bool started_ = false;
    bool followUp_ = false;     // the next picture follows one out of turn
    Clock::time_point last_{};  // the last picture began
    Clock::time_point next_{};  // the grid's next picture
};

}  // namespace scenegen
