#pragma once
// Where each Platform has been lately, to recognise the one the sight rides on. The sight's view
// is taken from a Platform's position, but each Platform update reaches scenegen before the view
// made from it (uutsim moves 2.5 m per update): at one sample the eye lies behind the Platform,
// inside its fuselage. The eye lies on the Platform's recent track, though.

#include "tools/scenegen/view.h"

#include <chrono>
#include <deque>
#include <map>
#include <string>

namespace scenegen {

class PlatformTracks {
public:
    using Clock = std::chrono::steady_clock;
    // How far back a track goes, and at most how many samples of each Platform are kept (a
    // Platform updated faster keeps less than the span).
    static constexpr Clock::duration kSpan = std::chrono::seconds(2);
    static constexpr std::size_t kMaxSamples = 128;

    // A sample of Platform `id` (its identity text) at `position` (metres in the frame).
    void record(const std::string& id, const Vec3& position, Clock::time_point at);
    void forget(const std::string& id);

    // True when `id`'s track, the line through its samples of the last kSpan before `now` and its
    // latest one, passes within `distance` metres of `point`.
    bool passesNear(const std::string& id, const Vec3& point, double distance, Clock::time_point now) const;

private:
    struct Sample {
        Clock::time_point at;
        Vec3 position;
    };
    std::map<std::string, std::deque<Sample>> tracks_;
};

}  // namespace scenegen
