// The transport delay benchmark's own arithmetic: which commit, picture and frame belong to a
// move, and the eye's figures. A fault here would print plausible but wrong delays.

#include "bench/delay/chainmatch.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace delaybench;

namespace {

constexpr std::int64_t kMs = 1000000;

Picture picture(std::uint64_t serial, double renderStartMs, double heading, double sentMs, double arrivedMs)
{
    Picture p;
    p.serial = serial;
    p.renderStart = static_cast<std::int64_t>(renderStartMs * kMs);
    p.sent = static_cast<std::int64_t>(sentMs * kMs);
    p.arrived = static_cast<std::int64_t>(arrivedMs * kMs);
    p.heading = heading;
    return p;
}

TEST(DelayMatch, FollowsTheShownPictureOfTheNewViewStageByStage)
{
    const double turned = 1.0 - 10 * kDegToRad;
    const std::vector<Move> moves = {{1000 * kMs, 10, 20}, {1500 * kMs, 20, 5}};
    // Before the first move the unit under test turns a little; the second move is never committed.
    const std::vector<Commit> commits = {{900 * kMs, 1.0}, {1005 * kMs, 1.001}, {1012 * kMs, turned},
                                         {1400 * kMs, turned}, {1600 * kMs, turned + 0.001}};
    const std::vector<Picture> pictures = {
        picture(0, 990, 1.0, 998, 998), picture(1, 1015, turned, 1023, 1023.05), picture(2, 1048, turned, 1056, 1056.1),
        picture(3, 1081, turned, 1089, 1089), picture(4, 1114, turned, 1122, 1122)};
    // Two bits of marker: the frame at 1035 ms shows 0b00, picture 0 (picture 4 is not sent yet),
    // so the sight missed picture 1 and first showed the new view with picture 2.
    const std::vector<Frame> frames = {{1000 * kMs, 0}, {1035 * kMs, 0}, {1070 * kMs, 2}};

    const MatchResult r = matchMoves(moves, commits, pictures, frames, 2);
    ASSERT_EQ(r.delays.size(), 1u);
    EXPECT_EQ(r.noCommit, 1);
    const MoveDelay& d = r.delays[0];
    EXPECT_NEAR(d.total, 70.0, 1e-6);
    EXPECT_NEAR(d.toCommit, 12.0, 1e-6);
    EXPECT_NEAR(d.toRenderStart, 36.0, 1e-6);
    EXPECT_NEAR(d.renderEncode, 8.0, 1e-6);
    EXPECT_NEAR(d.toReceipt, 0.1, 1e-5);
    EXPECT_NEAR(d.toFrame, 13.9, 1e-5);
    EXPECT_TRUE(d.firstLost);
    EXPECT_NEAR(d.toCommit + d.toRenderStart + d.renderEncode + d.toReceipt + d.toFrame, d.total, 1e-6);
}

TEST(DelayMatch, EyeFiguresAgainstTheCircleAndBetweenPictures)
{
    // Counter-clockwise on the 400 m circle at 25 m/s, from (400, 0) at 0 s.
    TrackSample s;
    s.position[0] = 400;
    s.velocity[1] = 25;
    auto at = [](double x, double y) {
        Picture p;
        p.renderStart = 1000 * kMs;
        p.eye[0] = x;
        p.eye[1] = y;
        return p;
    };
    const double a = 25.0 / 400.0;
    const std::vector<double> e =
        eyeErrors({at(400 * std::cos(a), 400 * std::sin(a)), at(400, 25), at(400, 0)}, {s});
    ASSERT_EQ(e.size(), 3u);
    EXPECT_NEAR(e[0], 0.0, 1e-9);
    EXPECT_NEAR(e[1], std::hypot(400 - 400 * std::cos(a), 25 - 400 * std::sin(a)), 1e-9);
    EXPECT_NEAR(e[2], 2 * 400 * std::sin(a / 2), 1e-9);

    std::vector<Picture> line;
    for (double x : {0.0, 1.0, 2.0, 4.0})
        line.push_back(at(x, 0));
    EXPECT_NEAR(stepRatio(line).value(), 2.0 / (4.0 / 3.0), 1e-12);
    EXPECT_FALSE(stepRatio({at(1, 1), at(1, 1), at(1, 1)}));
}

}  // namespace
