/*
 * Turns the chain's recorded times into per-move delays and eye figures. For each move, matchMoves
 * takes the last commit seen before the input as the old heading and derives the expected new one.
 * It then finds, in order, the first commit, the first picture rendered after the input and the
 * first frame after the input that lie nearer the new heading, with each search bounded by the
 * next move's input. pictureOf ties a frame to a picture through its marker bits and send times.
 * Every binary search assumes its vector is ordered by the time it searches on.
 */
#include "bench/delay/chainmatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace delaybench {

namespace {

constexpr double kPi = 3.14159265358979323846;

double wrapped(double radians)
{
    // std::remainder maps the angle into [-π, π], so a difference of 6.2 rad counts as about
    // -0.083 rad.
    return std::remainder(radians, 2 * kPi);
}

double ms(std::int64_t ns)
{
    return static_cast<double>(ns) / 1e6;
}

// The picture a frame showed: the latest sent by then whose serial ends in the marker's bits.
const Picture* pictureOf(const Frame& frame, const std::vector<Picture>& pictures, int markerBits)
{
    if (frame.marker < 0)
        return nullptr;
    // With 2 marker bits the mask is 3, and the frame's marker must equal the serial's low two
    // bits.
    const std::uint64_t mask = (std::uint64_t{1} << markerBits) - 1;
    // Finds the first picture sent after the swap; every picture before it had been sent by then.
    auto after = std::upper_bound(pictures.begin(), pictures.end(), frame.shown,
                                  [](std::int64_t t, const Picture& p) { return t < p.sent; });
    // Walks back at most mask + 1 pictures, one full cycle of the low bits. In the test, a frame
    // at 1035 ms with marker 0 skips picture 1 (bits 1) and takes picture 0.
    for (int back = 0; after != pictures.begin() && back <= static_cast<int>(mask); ++back) {
        --after;
        if ((after->serial & mask) == static_cast<std::uint64_t>(frame.marker))
            return &*after;
    }
    return nullptr;
}

}  // namespace

MatchResult matchMoves(const std::vector<Move>& moves, const std::vector<Commit>& commits,
                       const std::vector<Picture>& pictures, const std::vector<Frame>& frames, int markerBits)
{
    MatchResult result;
    constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
    for (std::size_t m = 0; m < moves.size(); ++m) {
        const Move& move = moves[m];
        // A move that has not reached its frame by the next move's input is counted as unmatched,
        // not measured.
        const std::int64_t next = m + 1 < moves.size() ? moves[m + 1].input : kLast;

        // The view before the move and the one it makes: the heading turns back by the pan.
        auto before = std::upper_bound(commits.begin(), commits.end(), move.input,
                                       [](std::int64_t t, const Commit& c) { return t < c.seen; });
        // With no commit before the input there is no old heading to compare against.
        if (before == commits.begin()) {
            ++result.noCommit;
            continue;
        }
        const double reference = std::prev(before)->psi;
        // Raising the pan turns the heading back: reference 1.0 with pan 10 to 20 gives 1.0 - 10 *
        // kDegToRad, about 0.8255.
        const double expected = reference - (move.newPan - move.oldPan) * kDegToRad;
        // A drift such as 1.0 to 1.001 stays nearer the reference, so it does not count as the new
        // view.
        auto isNew = [&](double psi) {
            return std::abs(wrapped(psi - expected)) < std::abs(wrapped(psi - reference));
        };

        const auto commit = std::find_if(before, commits.end(),
                                         [&](const Commit& c) { return c.seen >= next || isNew(c.psi); });
        // The find_if also stops at the first commit past next; this check tells that case apart
        // from a real match.
        if (commit == commits.end() || commit->seen >= next) {
            ++result.noCommit;
            continue;
        }
        const auto first = std::find_if(pictures.begin(), pictures.end(), [&](const Picture& p) {
            return p.renderStart > move.input && (p.renderStart >= next || isNew(p.heading));
        });
        if (first == pictures.end() || first->renderStart >= next) {
            ++result.noPicture;
            continue;
        }
        const Picture* shown = nullptr;
        const Frame* frame = nullptr;
        // Takes the first frame showing the first new picture or a later one, so a frame showing
        // an older picture is skipped.
        for (const Frame& f : frames) {
            if (f.shown <= move.input)
                continue;
            const Picture* p = pictureOf(f, pictures, markerBits);
            if (p && p->serial >= first->serial) {
                shown = p;
                frame = &f;
                break;
            }
        }
        if (!frame || frame->shown >= next) {
            ++result.notShown;
            continue;
        }
        // The stages chain input, commit, render start, send, arrival and swap, so they add up to
        // total.
        MoveDelay d;
        d.total = ms(frame->shown - move.input);
        d.toCommit = ms(commit->seen - move.input);
        d.toRenderStart = ms(shown->renderStart - commit->seen);
        d.renderEncode = ms(shown->sent - shown->renderStart);
        // A datagram not seen on the group falls back to its send time: toReceipt becomes 0 and
        // its share moves into toFrame.
        const std::int64_t arrived = shown->arrived ? shown->arrived : shown->sent;
        d.toReceipt = ms(arrived - shown->sent);
        d.toFrame = ms(frame->shown - arrived);
        d.firstLost = shown->serial != first->serial;
        result.delays.push_back(d);
    }
    return result;
}

std::optional<double> stepRatio(const std::vector<Picture>& pictures)
{
    // Three pictures are needed for two steps.
    if (pictures.size() < 3)
        return std::nullopt;
    double largest = 0, sum = 0;
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        const double* a = pictures[i - 1].eye;
        const double* b = pictures[i].eye;
        const double step = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        largest = std::max(largest, step);
        sum += step;
    }
    if (sum <= 0)
        return std::nullopt;
    // Steps of 1, 1 and 2 have a mean of 4/3, which gives a ratio of 1.5.
    return largest / (sum / static_cast<double>(pictures.size() - 1));
}

std::vector<double> eyeErrors(const std::vector<Picture>& pictures, const std::vector<TrackSample>& track)
{
    std::vector<double> errors;
    for (const Picture& p : pictures) {
        auto after = std::upper_bound(track.begin(), track.end(), p.renderStart,
                                      [](std::int64_t t, const TrackSample& s) { return t < s.stamp; });
        if (after == track.begin())
            continue;
        const TrackSample& s = *std::prev(after);
        const double dt = static_cast<double>(p.renderStart - s.stamp) / 1e9;
        const double r = std::hypot(s.position[0], s.position[1]);
        const double speed = std::hypot(s.velocity[0], s.velocity[1]);
        double x = s.position[0], y = s.position[1];
        if (r > 0) {
            // The sign of position × velocity (z) gives the sense of the turn: positive is
            // counter-clockwise.
            const double turn = s.position[0] * s.velocity[1] - s.position[1] * s.velocity[0] >= 0 ? 1.0 : -1.0;
            // The angle is the speed over the radius times dt: 25 m/s on 400 m over 1 s gives
            // 0.0625 rad.
            const double a = turn * speed / r * dt;
            x = s.position[0] * std::cos(a) - s.position[1] * std::sin(a);
            y = s.position[0] * std::sin(a) + s.position[1] * std::cos(a);
        }
        // Height is carried linearly, since only the horizontal motion is on the circle.
        const double z = s.position[2] + s.velocity[2] * dt;
        errors.push_back(std::hypot(p.eye[0] - x, p.eye[1] - y, p.eye[2] - z));
    }
    return errors;
}

}  // namespace delaybench
