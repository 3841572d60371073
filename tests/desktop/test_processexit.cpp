// Leaving the process from several threads at once: one exit wins, the status decided first
// stands, and every cleanup finishes before the process ends.

#include "desktop/processexit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::atomic<bool> cleanupBegun{false};
std::atomic<bool> exitDecided{false};
std::string marker;

// Long enough for a second leaver to end the process on its own, were it allowed to.
void slowCleanup()
{
    cleanupBegun = true;
    std::this_thread::sleep_for(300ms);
    ::close(::open(marker.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
}

struct Ending {
    int status = -1;  // exit status, or 128 + signal
    bool cleanedUp = false;
};

// Runs `body` in a child process with slowCleanup registered; how the child ended.
Ending inChild(const std::function<void()>& body)
{
    marker = ::testing::TempDir() + "processexit-" + std::to_string(::getpid());
    ::unlink(marker.c_str());
    const pid_t child = ::fork();
    if (child == 0) {
        desktop::addLeaveCleanup(&slowCleanup);
        body();
        std::_Exit(99);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    Ending e;
    e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    e.cleanedUp = ::access(marker.c_str(), F_OK) == 0;
    ::unlink(marker.c_str());
    return e;
}

void waitFor(const std::atomic<bool>& flag)
{
    while (!flag)
        std::this_thread::sleep_for(1ms);
}

}  // namespace

// The render thread leaves with 255 (the XML error box was dismissed) while the dialog thread
// leaves with 0 during its cleanups: the first stands, and its cleanups finish.
TEST(ProcessExit, TheFirstLeaverRunsEveryCleanupToItsEndAndItsStatusStands)
{
    const Ending e = inChild([] {
        std::thread render([] { desktop::leaveProcess(255); });
        waitFor(cleanupBegun);
        desktop::leaveProcess(0);
    });
    EXPECT_EQ(e.status, 255);
    EXPECT_TRUE(e.cleanedUp);
}

// An exit decided before its box (the XML error) stands over the operator's later OK or Ctrl-C,
// whichever thread then ends the process.
TEST(ProcessExit, AnExitDecidedFirstStandsOverLaterOnes)
{
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "Ctrl-C" : "OK");
        const Ending e = inChild([bySignal] {
            std::thread render([] {
                desktop::decideExit(255);
                exitDecided = true;
                for (;;)
                    ::pause();  // the box stays open
            });
            waitFor(exitDecided);
            if (bySignal)
                desktop::leaveProcessBySignal(SIGINT);
            desktop::leaveProcess(0);
        });
        EXPECT_EQ(e.status, 255);
        EXPECT_TRUE(e.cleanedUp);
    }
    // With nothing decided before, a signal ends the process by that signal.
    const Ending e = inChild([] { desktop::leaveProcessBySignal(SIGTERM); });
    EXPECT_EQ(e.status, 128 + SIGTERM);
    EXPECT_TRUE(e.cleanedUp);
}
