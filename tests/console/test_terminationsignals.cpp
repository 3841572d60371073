#include "console/terminationsignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <signal.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace console;

namespace {

bool failSignalDescriptors = false;

}  // namespace

// The watcher's signalfd, made to fail on request. Running the process out of descriptors would
// fail it too, but also the sanitizers' own checks, which open a pipe to probe memory (UBSan's
// virtual-call check reported a live std::cerr as having no valid vtable).
extern "C" int signalfd(int fd, const sigset_t* mask, int flags) noexcept
{
    if (failSignalDescriptors) {
        errno = EMFILE;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_signalfd4, fd, mask, _NSIG / 8, flags));
}

namespace {

// Whether the termination signals are blocked in this thread while a watcher exists, made with
// signalfd working or failing.
bool blockedWithWatcher(bool signalfdFails)
{
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    blockTerminationSignals();
    sigset_t now;
    failSignalDescriptors = signalfdFails;
    {
        TerminationSignalWatcher watcher([] {});
        failSignalDescriptors = false;
        pthread_sigmask(SIG_BLOCK, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return sigismember(&now, SIGINT) && sigismember(&now, SIGTERM) && sigismember(&now, SIGHUP);
}

}  // namespace

// Blocked, the signals wait for the descriptor. Without one (signalfd failed, at the descriptor
// limit for one) they must not stay blocked, or Ctrl-C and SIGTERM would do nothing while the
// log says they end the program.
TEST(TerminationSignals, StayBlockedOnlyWhileADescriptorTakesThem)
{
    EXPECT_TRUE(blockedWithWatcher(false));
    EXPECT_FALSE(blockedWithWatcher(true));
}
