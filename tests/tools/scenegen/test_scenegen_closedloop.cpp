// The closed loop in one test: VKRsim's real session thread and sight view in this process,
// scenegen, uutsim and the execution manager as processes. A pan set through the state block
// (as the knob sets it) turns what the sight window's panel shows.

#include "sightfixtures.h"

#include "stateblock/stateblock.h"
#include "rangelink/sessionthread.h"
#include "sightview/snapimage.h"
#include "support/isolation.h"
#include "support/localrange.h"
#include "support/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace sightview;

using namespace sighttest;
using namespace std::chrono_literals;
using vkrsim::test::ErrorOutput;
using vkrsim::test::eventually;
using vkrsim::test::LocalRange;
using vkrsim::test::Peer;

TEST(ScenegenClosedLoop, PanFromTheStateBlockTurnsThePictureOnTheSightPanel)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    vkrsim::test::MessageBoxRecorder boxes;
    LocalRange range("ClosedLoop");
    const std::string models = range.file("models");
    std::filesystem::create_directory(models);
    // Clear overlays: only the panel and the clock draw.
    for (const char* overlay : {"qorn_static2.png", "reticule2.png", "dummy.png"})
        writeClearPng(models + "/" + overlay);
    writeBytes(models + "/mg.jpg", solidJpeg(Rgb{128, 128, 128}));
    const std::string group = "239.255.42.41";
    range.writeSceneSettings(group, {models});
    range.writeConfig("VKRsim");

    stateBlock.panDegrees = 0;
    stateBlock.tiltDegrees = 0;
    stateBlock.stopSession = false;
    stateBlock.stopRender = false;
    range.startManager();
    // One update only (the next is due after 100 s): the UUT, and so the view, stands still.
    range.startPeer("uutsim", {"--execution", range.execution(), "--rate", "0.01"});
    const Peer& scenegen = range.startPeer("scenegen", {"--execution", range.execution(), "--config", range.folder()},
                                           ErrorOutput::WithOutput);

    RenderThread sight;
    std::atomic<bool> sessionEnded{false};
    std::thread session([&] {
        sessionThread(nullptr);
        sessionEnded = true;
    });

    auto shown = [] { return feedStatistics().picturesShown.load(); };
    const bool following = scenegen.waitFor("following VKRsim", 30s);
    EXPECT_TRUE(following) << scenegen.text();
    // Pictures of the followed view on the panel, twice, to see how much a still view changes.
    auto settled = [&] {
        const auto before = shown();
        eventually([&] { return shown() >= before + 15; }, 10s);
        std::this_thread::sleep_for(300ms);
        return captureSightWindow();
    };
    const Frame ahead = settled();
    const Frame aheadAgain = settled();
    stateBlock.panDegrees = 180;
    const Frame behind = settled();
    if (::testing::Test::HasFailure() || std::getenv("SIGHTTEST_SAVE")) {
        ahead.save(::testing::TempDir() + "closedloop-ahead.png");
        behind.save(::testing::TempDir() + "closedloop-behind.png");
    }
    ASSERT_FALSE(ahead.empty());
    // Below the clock: the panel and the bare background only.
    const int still = ahead.differences(aheadAgain, 0, 150, 1000, 1000);
    const int turned = ahead.differences(behind, 0, 150, 1000, 1000);
    EXPECT_GT(turned, 2000) << "still " << still;
    EXPECT_GT(turned, 10 * still + 500) << "still " << still;

    stateBlock.stopSession = true;
    EXPECT_TRUE(eventually([&] { return sessionEnded.load(); }, 20s));
    session.join();
    // The feed waits for a datagram in each frame: scenegen keeps sending until the sight ends.
    stateBlock.stopRender = true;
    EXPECT_TRUE(eventually([&] { return sight.finished(); }, 10s));
    EXPECT_EQ(0, scenegen.process->stop(5s)) << scenegen.text();
}
