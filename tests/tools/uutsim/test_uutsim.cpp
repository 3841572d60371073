// uutsim: its options, its tracks, and the program itself seen from another process.

#include "models/localclasses/localtangentplane.h"
#include "models/platform/platform.h"
#include "support/isolation.h"
#include "tests/middleware/rangefixture.h"
#include "tools/uutsim/options.h"
#include "tools/uutsim/track.h"

#include <cmath>
#include <csignal>
#include <set>

using namespace rangetest;
using namespace std::chrono_literals;

TEST(UutsimOptions, ReadsEveryOption)
{
    // The list starts at the first flag, so parse is given no program name; each flag is followed
    // by exactly one value.
    const auto r = uutsim::parse({"--execution", "E", "--init-ref", "dds:4", "--count", "5", "--rate", "2.5",
                                  "--duration", "0.5", "--lat", "-33.9", "--lon", "18.4", "--alt", "120"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ("E", r.options->execution);
    EXPECT_EQ("dds:4", r.options->initRef);
    EXPECT_EQ(5, r.options->count);
    EXPECT_EQ(2.5, r.options->rateHz);
    // durationSeconds is optional; value_or(-1) turns a missing duration into a failed comparison
    // instead of an exception.
    EXPECT_EQ(0.5, r.options->durationSeconds.value_or(-1));
    EXPECT_EQ(-33.9, r.options->latitude);
    EXPECT_EQ(18.4, r.options->longitude);
    EXPECT_EQ(120, r.options->altitude);
    // With only --execution given, parse succeeds and the optional duration stays empty; the test
    // dereferences options without a check, so this line also relies on --execution being enough.
    EXPECT_FALSE(uutsim::parse({"--execution", "E"}).options->durationSeconds);
}

TEST(UutsimOptions, RefusesBadCommandLines)
{
    // Each row is one command line that must be refused: nothing at all, no --execution, a flag
    // without its value, a count of zero or with a fraction, a rate of zero or not a number, a
    // latitude past 90, a negative duration, an unknown flag, and a NaN altitude.
    const std::vector<std::vector<std::string>> rows = {
        {}, {"--count", "2"}, {"--execution"}, {"--execution", "E", "--count", "0"},
        {"--execution", "E", "--count", "1.5"}, {"--execution", "E", "--rate", "0"},
        {"--execution", "E", "--rate", "fast"}, {"--execution", "E", "--lat", "91"},
        {"--execution", "E", "--duration", "-1"}, {"--execution", "E", "--speed", "3"},
        {"--execution", "E", "--alt", "nan"}};
    for (const auto& row : rows) {
        // The rows have no names, so the joined arguments go into the trace to tell a failing row
        // apart.
        std::string line;
        for (const auto& a : row)
            line += a + " ";
        SCOPED_TRACE(line);
        const auto r = uutsim::parse(row);
        // Refusal means both no options and a non-empty error text.
        EXPECT_FALSE(r.options);
        EXPECT_FALSE(r.error.empty());
    }
    // --help on its own is reported through the help flag, even though --execution is absent.
    EXPECT_TRUE(uutsim::parse({"--help"}).help);
}

TEST(UutsimTrack, MovesOnItsCircleWithNoseAlongTheTrack)
{
    // Three track indices at four times, up to ten minutes in, so the check covers several laps
    // and not only the start.
    for (int index : {0, 1, 4}) {
        for (double t : {0.0, 1.0, 37.5, 600.0}) {
            SCOPED_TRACE(std::to_string(index) + " at " + std::to_string(t));
            const auto p = uutsim::poseAt(index, t);
            // The horizontal distance from the origin stays at the radius of this index at every
            // time.
            EXPECT_NEAR(uutsim::radiusOf(index), std::hypot(p.position[0], p.position[1]), 1e-6);
            EXPECT_NEAR(uutsim::kSpeed, std::hypot(p.velocity[0], p.velocity[1]), 1e-9);
            // Velocity tangent to the circle, heading equal to the velocity's direction.
            EXPECT_NEAR(0, p.position[0] * p.velocity[0] + p.position[1] * p.velocity[1], 1e-6);
            // std::remainder folds the difference into the range minus pi to pi, so a heading that
            // is off by whole turns still counts as equal.
            EXPECT_NEAR(0, std::remainder(std::atan2(p.velocity[1], p.velocity[0]) - p.orientation[0], 2 * M_PI), 1e-9);
            // A small step later the platform is where the velocity said.
            const auto q = uutsim::poseAt(index, t + 1e-3);
            // Over one millisecond the step differs from velocity times time only by the curvature
            // term, far below the 1e-4 tolerance.
            EXPECT_NEAR(p.position[0] + p.velocity[0] * 1e-3, q.position[0], 1e-4);
            EXPECT_NEAR(p.position[1] + p.velocity[1] * 1e-3, q.position[1], 1e-4);
        }
    }
    // Two indices must not start at the same point at time zero.
    EXPECT_NE(uutsim::poseAt(0, 0).position, uutsim::poseAt(1, 0).position);
}

TEST(Uutsim, PublishesMovingPlatformsAndWithdrawsThemOnSigterm)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("uutsim");
    const std::string& name = range.execution();
    range.startManager();
    Member member = Member::join(name);
    // The recorder stores each platform event with a kind letter; below, 'd' events carry the
    // state that is checked, 'c' events are counted, and 'x' events follow the SIGTERM.
    auto recorder = std::make_shared<Recorder<ORVA::Platform::Proxy>>();
    member.session->subscribe(recordingSubscription<ORVA::Platform::SubscriptionInfo>(recorder));

    // Three platforms updated at 20 Hz around the given latitude, longitude and altitude.
    const Peer& uutsim = range.startPeer("uutsim", {"--execution", name, "--count", "3", "--rate", "20", "--lat",
                                                    "47.5", "--lon", "8.25", "--alt", "400"});
    // Waits for one 'd' event per platform and at least 30 'c' events, which is about half a
    // second of updates if each platform is updated on each 20 Hz tick.
    ASSERT_TRUE(member.pumpUntil([&] { return recorder->count('d') == 3 && recorder->count('c') >= 30; }, 10s))
        << recorder->kinds();

    // The frame sits on the same point as the command line, so positions come out relative to the
    // circles' centre and z stays near zero.
    auto frame = ORVA::LocalTangentPlaneENUspatialReferenceFrame::Interface::create();
    frame->set_latitude(47.5);
    frame->set_longitude(8.25);
    frame->set_heightOffset(400);
    std::set<std::string> callSigns;
    for (const auto& e : recorder->events) {
        if (e.kind != 'd')
            continue;
        const auto state = e.proxy->getPublicationState();
        callSigns.insert(state->get_callSign());
        const auto p = state->get_tspi()->getPositionIn(frame);
        const auto v = state->get_tspi()->getVelocityIn(frame);
        const double r = std::hypot(p->get_x(), p->get_y());
        // Each platform must lie on one of three circles, of radius 400, 550 or 700.
        EXPECT_TRUE(std::abs(r - 400) < 0.01 || std::abs(r - 550) < 0.01 || std::abs(r - 700) < 0.01) << r;
        EXPECT_NEAR(0, p->get_z(), 0.01);
        EXPECT_NEAR(uutsim::kSpeed, std::hypot(v->get_x(), v->get_y()), 1e-3);
        // Time stamps must be absolute seconds, later than 1600000000, not seconds counted from
        // the start of the program.
        EXPECT_GT(state->get_timeStamp()->get_seconds(), 1600000000);
    }
    // Call signs are numbered from 1, one for each of the three platforms.
    EXPECT_EQ((std::set<std::string>{"UUT1", "UUT2", "UUT3"}), callSigns);

    uutsim.process->signal(SIGTERM);
    // After SIGTERM each of the three platforms must be withdrawn, seen as three 'x' events.
    ASSERT_TRUE(member.pumpUntil([&] { return recorder->count('x') == 3; }, 5s)) << recorder->kinds();
    // value_or(-1) makes a wait that times out fail the exit-code check.
    EXPECT_EQ(0, uutsim.process->wait(5s).value_or(-1));
    // The program's own output must report the withdrawal of the last platform.
    EXPECT_NE(std::string::npos, uutsim.text().find("withdrew UUT3"));
}

TEST(Uutsim, EndsByItselfAfterItsDuration)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("uutsim");
    range.startManager();
    const auto started = std::chrono::steady_clock::now();
    // A one-second run at 5 Hz, with no SIGTERM sent; the process must stop on its own.
    const Peer& uutsim = range.startPeer("uutsim", {"--execution", range.execution(), "--duration", "1", "--rate", "5"});
    EXPECT_EQ(0, uutsim.process->wait(8s).value_or(-1));
    // Only a lower bound is checked; the upper bound is the eight-second wait above.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);
}

TEST(Uutsim, FailsWithoutAnExecutionManager)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("uutsim");
    // No manager is started, so uutsim must give up and exit with status 1 within ten seconds
    // rather than wait forever.
    const Peer& uutsim = range.startPeer("uutsim", {"--execution", range.execution()});
    EXPECT_EQ(1, uutsim.process->wait(10s).value_or(-1));
}
