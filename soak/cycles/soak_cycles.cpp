// Join/Resign and Start/stop-render cycles in one process, through the state block and the real
// session and render threads, started as the dialog starts them (the render thread's window on a
// private X display, pictures sent to it meanwhile). Threads, descriptors, address space and
// resident memory are compared before the first cycle and after the last. Built in a sanitizer build folder it is the leak and race check of the cycles:
//   cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
//   cmake --build build-asan --target soak_cycles
//   scripts/isolated scripts/with-display build-asan/bin/soak_cycles [CYCLES]
// (-fsanitize=thread in a folder of its own for races.)

#include "console/workerlauncher.h"
#include "desktop/messagebox.h"
#include "rangelink/sessionthread.h"
#include "sightview/sightviewthread.h"
#include "sightview/snapimage.h"
#include "soak/support/consolefigures.h"
#include "soak/support/procstat.h"
#include "stateblock/stateblock.h"
#include "support/localrange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using vkrsim::test::ErrorOutput;
using namespace std::chrono_literals;

namespace {

const char* const kGroup = "239.255.42.81";
std::atomic<int> errorBoxes{0};

void answerAtOnce(const desktop::MessageBoxRequest& request)
{
    if (request.text != "From Orva Subscriber") {
        ++errorBoxes;
        std::fprintf(stderr, "soak_cycles: box \"%s\"\n", request.text.c_str());
    }
}

std::vector<unsigned char> testPicture()
{
    std::vector<unsigned char> rgb(320 * 240 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>((i / 3 % 320) * (i % 3 + 1) / 3);
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(h, rgb.data(), 320, 0, 240, TJPF_RGB, &out, &size, TJSAMP_420, 70, 0);
    std::vector<unsigned char> jpeg(out, out + size);
    tjFree(out);
    tjDestroy(h);
    return jpeg;
}

// Pictures on the group at 30/s while it lives.
class Feed {
public:
    Feed()
        : thread_([this] {
              const auto jpeg = testPicture();
              const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
              sockaddr_in to{};
              to.sin_family = AF_INET;
              to.sin_port = htons(sightview::kFeedPort);
              ::inet_pton(AF_INET, kGroup, &to.sin_addr);
              while (!stop_) {
                  ::sendto(s, jpeg.data(), jpeg.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
                  std::this_thread::sleep_for(33ms);
              }
              ::close(s);
          })
    {
    }
    ~Feed()
    {
        stop_ = true;
        thread_.join();
    }
    Feed(const Feed&) = delete;
    Feed& operator=(const Feed&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

template <typename Predicate>
bool within(std::chrono::milliseconds timeout, Predicate p)
{
    return vkrsim::test::eventually(p, timeout);
}

// Before the first cycle, after it (libraries loaded, caches made once) and after the last.
void print(const char* what, const soak::ProcessFigures& before, const soak::ProcessFigures& first,
           const soak::ProcessFigures& after)
{
    std::printf("  %s: threads %d, %d, %d; descriptors %d, %d, %d; address space %.1f, %.1f, %.1f MB; "
                "resident %.1f, %.1f, %.1f MB (before the first cycle, after it, after the last)\n",
                what, before.threads, first.threads, after.threads, before.fds, first.fds, after.fds,
                before.vmKb / 1024.0, first.vmKb / 1024.0, after.vmKb / 1024.0, before.rssKb / 1024.0,
                first.rssKb / 1024.0, after.rssKb / 1024.0);
}

// A thread left unjoined keeps 8 MiB of address space. Render cycles are not held to it: each
// window's GL context makes Mesa's llvmpipe map about 10 MB more of code space for its shaders.
bool flat(const soak::ProcessFigures& first, const soak::ProcessFigures& after, bool addressSpace)
{
    return after.threads <= first.threads && after.fds <= first.fds &&
           (!addressSpace || after.vmKb - first.vmKb < 4 * 1024);
}

// Runs `entry` as the dialog does: on the launcher, reclaimed before the next spawn.
bool start(console::WorkerLauncher& launcher, ACE_THR_FUNC entry)
{
    return launcher.spawn(entry, nullptr) == console::WorkerLauncher::Result::Started;
}

}  // namespace

int main(int argc, char** argv)
{
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 100;
    vkrsim::test::LocalRange range("SoakCycles");
    ::setenv("XDG_RUNTIME_DIR", range.folder().c_str(), 1);
    range.writeConfig("VKRsim");
    range.writeSceneSettings(kGroup, {VKRSIM_DATA_DIR});
    desktop::setMessageBoxHandler(&answerAtOnce);
    bool ok = true;

    // Start / stop render: the window opens, draws pictures, and closes on stopRender.
    if (std::getenv("DISPLAY")) {
        Feed feed;
        const auto before = soak::processFigures();
        soak::ProcessFigures first;
        int notDrawing = 0;
        for (int i = 0; i < cycles; ++i) {
            stateBlock.stopRender = false;
            const auto shown = sightview::feedStatistics().picturesShown.load();
            if (!start(console::renderLauncher(), &sightViewThread)) {
                std::printf("  render cycle %d: the thread did not start\n", i);
                ok = false;
                break;
            }
            if (!within(20s, [&] { return sightview::feedStatistics().picturesShown > shown + 2; }))
                ++notDrawing;
            stateBlock.stopRender = true;
            if (!within(20s, [&] { return !console::renderLauncher().running(); })) {
                std::printf("  render cycle %d: the thread did not end within 20 s of the stop\n", i);
                ok = false;
            }
            if (i == 0)
                first = soak::processFigures();
        }
        stateBlock.stopRender = false;
        std::this_thread::sleep_for(1s);
        console::renderLauncher().reclaim();
        const auto after = soak::processFigures();
        std::printf("%d Start/stop-render cycles (%d without 3 pictures shown within 20 s)\n", cycles, notDrawing);
        print("render", before, first, after);
        ok = ok && notDrawing == 0 && flat(first, after, false);
    } else {
        std::printf("no display: render cycles left out\n");
    }

    // Join / Resign.
    {
        range.startManager();
        range.startPeer("uutsim", {"--execution", range.execution(), "--count", "2", "--rate", "10"},
                        ErrorOutput::WithOutput);
        soak::ConsoleFigures tap;
        const vkrsim::test::ConsoleCapture capture([&tap](const std::string& line) { tap.take(line); });
        const auto before = soak::processFigures();
        soak::ProcessFigures first;
        int notFollowing = 0;
        for (int i = 0; i < cycles; ++i) {
            const auto passes = tap.passes.load();
            tap.platforms = -1;
            stateBlock.stopSession = false;
            if (!start(console::sessionLauncher(), &sessionThread)) {
                std::printf("  session cycle %d: the thread did not start\n", i);
                ok = false;
                break;
            }
            if (!within(20s, [&] { return tap.passes > passes + 2 && tap.platforms == 2; }))
                ++notFollowing;
            stateBlock.stopSession = true;
            if (!within(20s, [&] { return !console::sessionLauncher().running(); })) {
                std::printf("  session cycle %d: the thread did not end within 20 s of Resign\n", i);
                ok = false;
            }
            if (i == 0)
                first = soak::processFigures();
        }
        std::this_thread::sleep_for(1s);
        console::sessionLauncher().reclaim();
        const auto after = soak::processFigures();
        std::printf("%d Join/Resign cycles (%d without following the 2 Platforms within 20 s), %d error box(es)\n",
                    cycles, notFollowing, errorBoxes.load());
        print("session", before, first, after);
        ok = ok && notFollowing == 0 && errorBoxes == 0 && flat(first, after, true);
    }
    std::printf("soak_cycles: %s\n", ok ? "passed" : "FAILED");
    std::fflush(stdout);
    return ok ? 0 : 1;
}
