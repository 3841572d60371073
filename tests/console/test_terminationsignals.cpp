#include "console/terminationsignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace console;

namespace {

// Whether the termination signals are blocked in this thread while a watcher exists, made with
// descriptors to spare or with none left.
bool blockedWithWatcher(bool atDescriptorLimit)
{
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    blockTerminationSignals();
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    if (atDescriptorLimit) {
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit full = old;
        full.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &full);
    }
    sigset_t now;
    {
        TerminationSignalWatcher watcher([] {});
        setrlimit(RLIMIT_NOFILE, &old);
        pthread_sigmask(SIG_BLOCK, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return sigismember(&now, SIGINT) && sigismember(&now, SIGTERM) && sigismember(&now, SIGHUP);
}

}  // namespace

// Blocked, the signals wait for the descriptor. Without one (signalfd failed, here at the
// descriptor limit) they must not stay blocked, or Ctrl-C and SIGTERM would do nothing while the
// log says they end the program.
TEST(TerminationSignals, StayBlockedOnlyWhileADescriptorTakesThem)
{
    EXPECT_TRUE(blockedWithWatcher(false));
    EXPECT_FALSE(blockedWithWatcher(true));
}
