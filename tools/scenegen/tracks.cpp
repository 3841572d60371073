/*
 * Keeps a short, time-ordered position history for each Platform and tests whether a point lies
 * near the line through it. record appends and trims, forget drops a Platform's history, and
 * passesNear walks consecutive samples, measuring each segment with distanceToSegment.
 */
#include "tools/scenegen/tracks.h"

#include <algorithm>
#include <cmath>

namespace scenegen {

namespace {

double distanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b)
{
    const Vec3 ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Vec3 ap{p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double length2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    // t is p's projection onto ab, clamped to [0, 1], giving the nearest point on the segment; a
    // zero-length segment falls back to a. E.g. a=(0,0,0), b=(10,0,0), p=(4,3,0) gives t=0.4 and
    // distance 3.
    const double t = length2 > 0.0 ? std::clamp((ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / length2, 0.0, 1.0) : 0.0;
    const Vec3 d{ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

}  // namespace

void PlatformTracks::record(const std::string& id, const Vec3& position, Clock::time_point at)
{
    // A sample with any non-finite coordinate is dropped before an entry is made for the id.
    for (double v : position)
        if (!std::isfinite(v))
            return;
    std::deque<Sample>& track = tracks_[id];
    track.push_back({at, position});
    // The newest sample is never removed, because the kSpan test stops at one sample.
    while (track.size() > kMaxSamples || (track.size() > 1 && at - track.front().at > kSpan))
        track.pop_front();
}

void PlatformTracks::forget(const std::string& id)
{
    tracks_.erase(id);
}

bool PlatformTracks::passesNear(const std::string& id, const Vec3& point, double distance, Clock::time_point now) const
{
    const auto found = tracks_.find(id);
    if (found == tracks_.end())
        return false;
    const std::deque<Sample>& track = found->second;
    // From each sample to the next; the last one, where the Platform is now, counts however old.
    for (std::size_t i = 0; i < track.size(); ++i) {
        // The last sample pairs with itself, so it is tested as a single point.
        const std::size_t end = std::min(i + 1, track.size() - 1);
        // Segments that end at a sample older than kSpan before now are skipped, except the one
        // ending at the latest sample.
        if (end + 1 < track.size() && now - track[end].at > kSpan)
            continue;
        if (distanceToSegment(point, track[i].position, track[end].position) <= distance)
            return true;
    }
    return false;
}

}  // namespace scenegen
