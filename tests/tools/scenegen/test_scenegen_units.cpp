// scenegen's pure parts: command line, view convention and hostile values, JPEG fitting, the
// Platform attitude convention and the tracks that tell the Platform the sight rides on.

#include "rangelink/vkrsimpublication.h"
#include "tools/scenegen/jpegfit.h"
#include "tools/scenegen/motion.h"
#include "tools/scenegen/options.h"
#include "tools/scenegen/scene.h"
#include "tools/scenegen/schedule.h"
#include "tools/scenegen/trace.h"
#include "tools/scenegen/tracks.h"
#include "tools/scenegen/view.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <limits>
#include <random>

using namespace scenegen;

TEST(ScenegenOptions, ReadsOptionsAndRefusesBadCommandLines)
{
    const auto r = parse({"--execution", "E", "--init-ref", "dds:4", "--config", "/tmp/x", "--group", "239.1.2.3",
                          "--port", "2100", "--rate", "25", "--size", "320x240", "--terrain", "7", "--vkrsim",
                          "SDO:9f0c2a1b44d3e870:3", "--duration", "1.5", "--trace", "/tmp/t"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ("/tmp/x", r.options->configDir);
    EXPECT_EQ("239.1.2.3", r.options->group.value_or(""));
    EXPECT_EQ(2100, r.options->port);
    EXPECT_EQ(320, r.options->width);
    EXPECT_EQ(240, r.options->height);
    EXPECT_EQ(7u, r.options->terrainSeed);
    EXPECT_EQ("SDO:9f0c2a1b44d3e870:3", r.options->vkrsim.value_or(""));
    EXPECT_EQ(1.5, r.options->durationSeconds.value_or(-1));
    EXPECT_EQ("/tmp/t", r.options->tracePath.value_or(""));
    EXPECT_FALSE(parse({"--execution", "E"}).options->group);

    const std::vector<std::vector<std::string>> bad = {
        {}, {"--rate", "30"}, {"--execution"}, {"--execution", "E", "--port", "0"},
        {"--execution", "E", "--port", "70000"}, {"--execution", "E", "--rate", "0"},
        {"--execution", "E", "--rate", "nan"}, {"--execution", "E", "--size", "640"},
        {"--execution", "E", "--size", "8x8"}, {"--execution", "E", "--terrain", "-1"},
        {"--execution", "E", "--vkrsim", "UUT1"}, {"--execution", "E", "--duration", "-2"},
        {"--execution", "E", "--zoom", "2"}};
    for (const auto& row : bad) {
        std::string line;
        for (const auto& a : row)
            line += a + " ";
        SCOPED_TRACE(line);
        const auto b = parse(row);
        EXPECT_FALSE(b.options);
        EXPECT_FALSE(b.error.empty());
    }
}

namespace {
Vec3 forward(const View& v)
{
    const Camera c = cameraFor(v, 4.0 / 3.0);
    return {c.centre[0] - c.eye[0], c.centre[1] - c.eye[1], c.centre[2] - c.eye[2]};
}
VKRsimView sightView(double psi, double phi, double theta = 0.0)
{
    return {10.0, 20.0, 30.0, psi, theta, phi, 90.0, 1.0};
}
}  // namespace

// Signs as the operator expects: the sight subtracts the pan from psi and adds the tilt (top of
// the slider: negative) to phi.
TEST(ScenegenView, PanRightTurnsRightAndTiltThumbUpRaisesTheView)
{
    const double deg = 3.14159265358979323846 / 180.0;
    const View north = *viewFrom(sightView(90 * deg, 0)).view;
    const View panned = *viewFrom(sightView(90 * deg - 30 * deg, 0)).view;  // knob turned right by 30
    const Vec3 f0 = forward(north), f1 = forward(panned);
    EXPECT_NEAR(1.0, f0[1], 1e-9);
    EXPECT_GT(f1[0], 0.4) << "a pan to the right must turn from north towards east";
    const View raised = *viewFrom(sightView(90 * deg, -20 * deg)).view;  // thumb moved up by 20
    EXPECT_NEAR(std::sin(20 * deg), forward(raised)[2], 1e-9);
    EXPECT_EQ(10.0, raised.eye[0]);

    // Bank: the picture's up leans to the right of the line of sight (east, looking north).
    const Camera banked = cameraFor(*viewFrom(sightView(90 * deg, 0, 30 * deg)).view, 4.0 / 3.0);
    EXPECT_GT(banked.up[0], 0.4);
    EXPECT_NEAR(std::cos(30 * deg), banked.up[2], 1e-9);

    const View first = initialView();
    EXPECT_NEAR(1.0, forward(first)[1], 1e-9);
    EXPECT_EQ((Vec3{0, 0, 0}), first.eye);
    EXPECT_NEAR(90.0, cameraFor(first, 1.0).verticalFovDegrees, 1e-9);
}

TEST(ScenegenView, HostileValuesGiveNoView)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* what;
        VKRsimView v;
    };
    const Row rows[] = {
        {"NaN eye", {nan, 0, 0, 0, 0, 0, 90, 1}},         {"infinite psi", {0, 0, 0, inf, 0, 0, 90, 1}},
        {"NaN phi", {0, 0, 0, 0, 0, nan, 90, 1}},          {"-inf theta", {0, 0, 0, 0, -inf, 0, 90, 1}},
        {"zero zoom", {0, 0, 0, 0, 0, 0, 90, 0}},          {"field of view 0", {0, 0, 0, 0, 0, 0, 0, 1}},
        {"field of view 720", {0, 0, 0, 0, 0, 0, 720, 1}}, {"field of view 180", {0, 0, 0, 0, 0, 0, 180, 1}},
        {"negative zoom", {0, 0, 0, 0, 0, 0, 90, -1}},     {"NaN field", {0, 0, 0, 0, 0, 0, nan, 1}},
        {"eye past the earth", {1e30, 0, 0, 0, 0, 0, 90, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ViewResult r = viewFrom(row.v);
        EXPECT_FALSE(r.view);
        EXPECT_FALSE(r.fault.empty());
    }
    EXPECT_NEAR(45.0, viewFrom({0, 0, 0, 0, 0, 0, 90, 2}).view->horizontalFovDegrees, 1e-12);
    EXPECT_TRUE(viewFrom({0, 0, 0, 0, 0, 0, 179.9, 1}).view);
}

// The sight rides on a UUT and looks along its nose: the view VKRsim publishes for a UUT (pan and
// tilt 0) looks where the Platform drawn with that attitude points its nose, with its up. A
// banking UUT banks the picture, a pitching one pitches it.
TEST(ScenegenAttitude, TheViewFromAUutLooksAlongTheNoseOfItsDrawnPlatform)
{
    const double deg = 3.14159265358979323846 / 180.0;
    struct Row {
        const char* what;
        double psi, theta, phi;
    } rows[] = {{"level, north", 90 * deg, 0, 0},         {"banked 30 right", 90 * deg, 30 * deg, 0},
                {"nose up 20", 90 * deg, 0, -20 * deg},   {"nose down 40, east", 0, 0, 40 * deg},
                {"banked and climbing", 200 * deg, -50 * deg, -25 * deg}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const rangelink::ViewAngles a = rangelink::viewAngles(row.psi, row.theta, row.phi, 0, 0);
        const View view = *viewFrom({0, 0, 0, a.psi, a.theta, a.phi, 90, 1}).view;
        const Camera camera = cameraFor(view, 4.0 / 3.0);
        const osg::Matrixd body = platformMatrix({{0, 0, 0}, {row.psi, row.theta, row.phi}});
        const osg::Vec3d nose = osg::Vec3d(1, 0, 0) * body, up = osg::Vec3d(0, 0, 1) * body;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(nose[i], camera.centre[i] - camera.eye[i], 1e-9) << i;
            EXPECT_NEAR(up[i], camera.up[i], 1e-9) << i;
        }
    }
    // Banked right: the picture's up leans to the right of a level heading north (towards east);
    // nose up: the line of sight rises.
    const osg::Matrixd banked = platformMatrix({{0, 0, 0}, {90 * deg, 30 * deg, 0}});
    EXPECT_NEAR(0.5, (osg::Vec3d(0, 0, 1) * banked).x(), 1e-9);
    const osg::Matrixd climbing = platformMatrix({{0, 0, 0}, {90 * deg, 0, -20 * deg}});
    EXPECT_NEAR(std::sin(20 * deg), (osg::Vec3d(1, 0, 0) * climbing).z(), 1e-9);
}

// Each Platform update reaches scenegen before the view VKRsim makes from it: the eye lies on the
// ridden Platform's track, one update (2.5 m) or more behind where the Platform is now.
TEST(ScenegenTracks, TheRiddenPlatformIsTheOneWhoseRecentTrackPassesTheEye)
{
    using namespace std::chrono_literals;
    PlatformTracks tracks;
    const auto t0 = PlatformTracks::Clock::time_point{} + 1h;
    tracks.record("UUT1", {0, 0, 100}, t0);
    tracks.record("UUT1", {2.5, 0, 100}, t0 + 100ms);
    tracks.record("UUT2", {0, 60, 100}, t0 + 50ms);
    const auto now = t0 + 120ms;
    EXPECT_TRUE(tracks.passesNear("UUT1", {0, 0, 100}, 1.0, now));       // the view of the update before
    EXPECT_TRUE(tracks.passesNear("UUT1", {1.3, 0.4, 100}, 1.0, now));   // between two updates
    EXPECT_FALSE(tracks.passesNear("UUT1", {1.3, 3.0, 100}, 1.0, now));  // beside the track
    EXPECT_FALSE(tracks.passesNear("UUT2", {0, 0, 100}, 1.0, now));
    EXPECT_FALSE(tracks.passesNear("UUT3", {0, 0, 100}, 1.0, now));

    // Two seconds on, only what it did since counts; where it is now always does, however long
    // it has stood there.
    tracks.record("UUT1", {60, 0, 100}, t0 + 3s);
    EXPECT_FALSE(tracks.passesNear("UUT1", {0, 0, 100}, 1.0, t0 + 3s));
    EXPECT_TRUE(tracks.passesNear("UUT1", {60, 0.5, 100}, 1.0, t0 + 60s));
    tracks.forget("UUT1");
    EXPECT_FALSE(tracks.passesNear("UUT1", {60, 0, 100}, 1.0, t0 + 3s));
}

namespace {
int decodedWidth(const std::vector<std::uint8_t>& jpeg)
{
    tjhandle h = tjInitDecompress();
    int w = 0, hh = 0, sub = 0, colour = 0;
    const int rc = tjDecompressHeader3(h, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &w, &hh, &sub, &colour);
    tjDestroy(h);
    return rc == 0 ? w : -1;
}
}  // namespace

TEST(ScenegenJpeg, EveryPictureFitsOneDatagramAndQualityRecovers)
{
    const int w = 640, h = 480;
    std::vector<std::uint8_t> noise(static_cast<std::size_t>(w * h * 3));
    std::mt19937 random(5);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> calm(noise.size());
    for (std::size_t i = 0; i < calm.size(); ++i)
        calm[i] = static_cast<std::uint8_t>((i / 3 / w) * 255 / h);

    JpegFitter fitter;
    // Plain pictures go at the highest quality and full size.
    auto r = fitter.encode(calm.data(), w, h, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(90, r.quality);
    EXPECT_EQ(w, decodedWidth(fitter.jpeg()));

    // Pure noise is the worst case: lower quality is not enough, so the picture is halved.
    r = fitter.encode(noise.data(), w, h, true);
    ASSERT_TRUE(r.ok) << fitter.error();
    EXPECT_LE(fitter.jpeg().size(), kMaxDatagram);
    EXPECT_LT(r.width, w);
    EXPECT_EQ(r.width, decodedWidth(fitter.jpeg()));

    // Calm again: the quality climbs back, a step per picture, every one fitting.
    for (int i = 0; i < 10; ++i) {
        r = fitter.encode(calm.data(), w, h, true);
        ASSERT_TRUE(r.ok);
        EXPECT_LE(fitter.jpeg().size(), kMaxDatagram);
        EXPECT_EQ(w, r.width);
    }
    EXPECT_EQ(90, r.quality);

    // A limit no picture can meet is refused, never sent oversize.
    JpegFitter tiny(100);
    EXPECT_FALSE(tiny.encode(noise.data(), w, h, true).ok);
    EXPECT_TRUE(tiny.jpeg().empty());
}

// The latency marker survives the picture's JPEG encoding and reads back as its serial, in the
// panel's inverted colours too; a picture without one, or with a block misread, reads as none.
TEST(ScenegenTrace, MarkerReadsBackThroughJpegAndRefusesWhatIsNoMarker)
{
    const int w = 640, h = 480;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(w * h * 3));
    std::mt19937 random(9);
    for (auto& b : picture)
        b = static_cast<std::uint8_t>(96 + random() % 64);
    const std::vector<std::uint8_t> plain(picture.size(), 128);
    auto levelsOf = [&](const std::vector<std::uint8_t>& rgb, double (&levels)[kMarkerBlocks]) {
        JpegFitter fitter;
        ASSERT_TRUE(fitter.encode(rgb.data(), w, h, true).ok);
        tjhandle d = tjInitDecompress();
        std::vector<std::uint8_t> out(rgb.size());
        ASSERT_EQ(0, tjDecompress2(d, fitter.jpeg().data(), fitter.jpeg().size(), out.data(), w, 0, h, TJPF_RGB, 0));
        tjDestroy(d);
        // Decoded top row first: the marker's row of block centres is 8 pixels above the bottom.
        for (int b = 0; b < kMarkerBlocks; ++b)
            levels[b] = out[static_cast<std::size_t>(((h - 1 - kMarkerBlock / 2) * w + kMarkerBlock * b + kMarkerBlock / 2) * 3)];
    };

    for (std::uint64_t serial : {0ull, 1ull, 683ull, 1023ull, 1024ull + 5}) {
        SCOPED_TRACE(serial);
        drawMarker(picture.data(), w, h, serial);
        double levels[kMarkerBlocks];
        levelsOf(picture, levels);
        EXPECT_EQ(static_cast<int>(serial % 1024), readMarker(levels));
        double inverted[kMarkerBlocks];
        for (int b = 0; b < kMarkerBlocks; ++b)
            inverted[b] = 255 - levels[b] * 0.5;
        EXPECT_EQ(static_cast<int>(serial % 1024), readMarker(inverted));
        levels[4] = levels[4] > 128 ? 0 : 255;
        EXPECT_EQ(-1, readMarker(levels));
    }
    double levels[kMarkerBlocks];
    levelsOf(plain, levels);
    EXPECT_EQ(-1, readMarker(levels));
}

namespace {
// uutsim's circle: 400 m about the origin at 25 m/s, counter-clockwise.
Vec3 onCircle(double t)
{
    const double a = t * 25.0 / 400.0;
    return {400 * std::cos(a), 400 * std::sin(a), 0};
}
Vec3 alongCircle(double t)
{
    const double a = t * 25.0 / 400.0;
    return {-25 * std::sin(a), 25 * std::cos(a), 0};
}
double distance(const Vec3& a, const Vec3& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
}  // namespace

// Between 10 Hz updates that arrive late by varying amounts, on a publisher's clock 1000 s off,
// pictures at 30/s see the unit where it truly is, by even steps.
TEST(ScenegenMotion, CarriesTheUnitBetweenUpdatesOntoItsTrack)
{
    MotionTrack track;
    std::mt19937 random(4);
    double largest = 0, sum = 0, worst = 0;
    int steps = 0;
    Vec3 previous{};
    double nextUpdate = 0;
    double lateBy = 0.0002;
    for (double t = 0; t < 10; t += 1.0 / 30) {
        while (nextUpdate + lateBy <= t) {
            track.update(onCircle(nextUpdate), alongCircle(nextUpdate), nextUpdate + 1000, nextUpdate + lateBy);
            nextUpdate += 0.1;
            lateBy = 0.0002 + (random() % 8000) * 1e-6;
        }
        if (!track.known())
            continue;
        const Vec3 eye = track.at(t);
        worst = std::max(worst, distance(eye, onCircle(t)));
        if (t > 1) {
            const double step = distance(eye, previous);
            largest = std::max(largest, step);
            sum += step;
            ++steps;
        }
        previous = eye;
    }
    EXPECT_LT(worst, 0.05);
    EXPECT_LT(largest / (sum / steps), 1.05);
}

// A disagreeing update is eased in: no jump when it comes, on its own track a blend later; a
// stamp that never advances counts by arrival; an update far away is a move, not eased; with no
// update for long, the unit is not carried on for ever.
TEST(ScenegenMotion, EasesDisagreementsAndKeepsToWhatTheUpdatesSay)
{
    MotionTrack track;
    track.update({0, 0, 0}, {10, 0, 0}, 5.0, 100.0);
    EXPECT_NEAR(track.at(100.1)[0], 1.0, 1e-9);
    // At 100.2 the first update puts it at 2 m; the second says 2 m further on.
    track.update({4, 0, 0}, {10, 0, 0}, 5.2, 100.2);
    EXPECT_NEAR(track.at(100.2)[0], 2.0, 1e-9);
    EXPECT_NEAR(track.at(100.2 + MotionTrack::kBlendSeconds / 2)[0], 4.5 - 1.0, 1e-9);
    EXPECT_NEAR(track.at(100.2 + MotionTrack::kBlendSeconds)[0], 5.0, 1e-9);
    EXPECT_NEAR(track.at(100.2 + 10)[0], 4.0 + 10 * MotionTrack::kHorizonSeconds, 1e-9);

    track.update({1000, 0, 0}, {0, 0, 0}, 5.4, 100.4);
    EXPECT_NEAR(track.at(100.4)[0], 1000.0, 1e-9);

    MotionTrack unstamped;
    unstamped.update({0, 0, 0}, {10, 0, 0}, 0.0, 50.0);
    unstamped.update({1, 0, 0}, {10, 0, 0}, 0.0, 50.1);
    EXPECT_NEAR(unstamped.at(50.1 + MotionTrack::kBlendSeconds)[0], 2.0, 1e-9);
}

// The sight's own turn leaves out the unit's; pictures come on the grid, or out of turn half a
// period after the last when the sight turned, the grid starting again from there and the next
// picture coming half a period on as well.
TEST(ScenegenSchedule, TurnsOfTheSightBringThePictureForward)
{
    View v;
    v.heading = 1.0;
    const Vec3 unit{1.3, 0.0, 0.0};
    View unitTurned = v;
    unitTurned.heading = 1.006;
    EXPECT_FALSE(turnedApart(sightTurn(v, unit), sightTurn(unitTurned, Vec3{1.306, 0.0, 0.0})));
    View panned = v;
    panned.heading = 1.0 - 0.0174532925;
    EXPECT_TRUE(turnedApart(sightTurn(v, unit), sightTurn(panned, unit)));
    View tilted = v;
    tilted.elevation = -0.0174532925;
    EXPECT_TRUE(turnedApart(sightTurn(v, std::nullopt), sightTurn(tilted, std::nullopt)));

    using namespace std::chrono;
    const PictureSchedule::Clock::time_point t0{seconds(100)};
    PictureSchedule s(milliseconds(30));
    s.begin(t0, true);
    EXPECT_EQ(t0 + milliseconds(30), s.due(false));
    EXPECT_EQ(t0 + milliseconds(15), s.due(true));
    // A little late on the grid: the picture stands for its slot.
    EXPECT_EQ(t0 + milliseconds(30), s.begin(t0 + milliseconds(31), false));
    EXPECT_EQ(t0 + milliseconds(60), s.due(false));
    // Out of turn: the grid starts again, and the picture after comes half a period on as well.
    EXPECT_EQ(t0 + milliseconds(50), s.begin(t0 + milliseconds(50), true));
    EXPECT_EQ(t0 + milliseconds(65), s.due(false));
    s.begin(t0 + milliseconds(65), false);
    EXPECT_EQ(t0 + milliseconds(95), s.due(false));
    EXPECT_EQ(t0 + milliseconds(80), s.due(true));
    // More than a period late: the grid moves rather than catching up.
    s.begin(t0 + milliseconds(200), false);
    EXPECT_EQ(t0 + milliseconds(230), s.due(false));
}
