#pragma once
// The transport delay benchmark's arithmetic: from what was recorded along the chain (the
// operator's moves, the VKRsim commits a subscriber saw, scenegen's trace of each picture, the
// arrival of each datagram on the group and the marker each frame of the sight window showed)
// to the delay of each move, stage by stage, and the eye's smoothness. Times in nanoseconds of
// CLOCK_MONOTONIC.

#include <cstdint>
#include <optional>
#include <vector>

namespace delaybench {

// One move of the knob: the pan before and after (whole degrees, as the knob painted them).
struct Move {
    std::int64_t input = 0;  // just before the mouse event was delivered
    int oldPan = 0;
    int newPan = 0;
};

// A VKRsim update as a subscriber in the operator's process saw it.
struct Commit {
    std::int64_t seen = 0;
    double psi = 0;  // viewPsi, radians
};

// One picture of scenegen's trace, with the datagram's arrival on the group.
struct Picture {
    std::uint64_t serial = 0;
    std::int64_t viewArrived = 0, renderStart = 0, renderEnd = 0, encodeEnd = 0, sent = 0;
    std::int64_t arrived = 0;  // on the group (kernel time stamp); 0: not seen there
    double eye[3] = {0, 0, 0};
    double heading = 0;  // radians: the viewPsi it was rendered from
    std::size_t bytes = 0;
};

// One frame of the sight window: when its swap returned and the marker its panel showed.
struct Frame {
    std::int64_t shown = 0;
    int marker = -1;  // the serial's low bits, -1: none readable
};

// The delay of one move, from the input to the first frame whose panel shows a picture of the
// new view; stages follow the picture that frame shows.
struct MoveDelay {
    double total = 0;          // ms, input to frame
    double toCommit = 0;       // input to the commit (one middleware hop included)
    double toRenderStart = 0;  // commit to the render start of the picture shown
    double renderEncode = 0;   // render start to send
    double toReceipt = 0;      // send to arrival on the group
    double toFrame = 0;        // arrival to the frame's swap
    bool firstLost = false;    // the first picture of the new view was not the one shown
};

struct MatchResult {
    std::vector<MoveDelay> delays;
    int noCommit = 0;   // moves whose commit was never seen
    int noPicture = 0;  // moves without a picture of the new view
    int notShown = 0;   // moves whose new view no frame showed before the next move's
};

// Whole-degree pan to the view's psi, as the range link converts it.
inline constexpr double kDegToRad = 0.0174532925;

// `commits`, `pictures` (by serial) and `frames` in order of time; moves apart by far more than
// a turn of the unit under test moves the heading.
MatchResult matchMoves(const std::vector<Move>& moves, const std::vector<Commit>& commits,
                       const std::vector<Picture>& pictures, const std::vector<Frame>& frames,
                       int markerBits);

// The eye's steps between consecutive pictures: the largest over the mean (1 for perfectly even
// steps); nothing for fewer than two steps or an eye that never moved.
std::optional<double> stepRatio(const std::vector<Picture>& pictures);

// The unit under test as its Platform updates gave it (position and velocity in the frame).
struct TrackSample {
    std::int64_t stamp = 0;  // its time stamp
    double position[3] = {0, 0, 0};
    double velocity[3] = {0, 0, 0};
};

// Distance of each picture's eye from where the unit under test truly was at its render start:
// the last update before then, carried along its circle about the frame's origin (uutsim's
// track). Pictures before the first update are left out.
std::vector<double> eyeErrors(const std::vector<Picture>& pictures, const std::vector<TrackSample>& track);

}  // namespace delaybench
