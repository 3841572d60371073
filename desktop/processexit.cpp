#include "desktop/processexit.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace desktop {
namespace {

constexpr int kMaxCleanups = 8;
// Slots filled once each, by compare-and-swap; a taken slot never changes again.
std::atomic<LeaveCleanup> cleanups[kMaxCleanups];
// Set by the one caller that runs each slot, so two leaving threads never run a cleanup twice.
std::atomic<bool> ran[kMaxCleanups];

void flushOutput()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

// The exit decided first: a status from 0 to 255, or minus a signal number.
constexpr int kUndecided = INT_MIN;
std::atomic<int> decided{kUndecided};
// Taken by the one thread that runs the cleanups and ends the process.
std::atomic<bool> leaving{false};

void decide(int exit)
{
    int expected = kUndecided;
    decided.compare_exchange_strong(expected, exit, std::memory_order_acq_rel);
}

[[noreturn]] void leave()
{
    if (leaving.exchange(true, std::memory_order_acq_rel)) {
        // Another thread leaves: it ends the process once its cleanups are done. Ending it here
        // too would cut them short (a directory half removed) and race its status.
        for (;;)
            ::pause();
    }
    flushOutput();
    runLeaveCleanups();
    flushOutput();
    const int exit = decided.load(std::memory_order_acquire);
    if (exit >= 0)
        std::_Exit(exit);
    const int signo = -exit;
    std::signal(signo, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    // The signal may be blocked in this thread (it was taken by a signal descriptor).
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signo);
    std::_Exit(128 + signo);
}

}  // namespace

bool addLeaveCleanup(LeaveCleanup cleanup)
{
    for (auto& slot : cleanups) {
        LeaveCleanup expected = nullptr;
        if (slot.compare_exchange_strong(expected, cleanup, std::memory_order_acq_rel))
            return true;
        if (expected == cleanup)
            return true;
    }
    return false;
}

void runLeaveCleanups()
{
    for (int i = kMaxCleanups - 1; i >= 0; --i) {
        const LeaveCleanup cleanup = cleanups[i].load(std::memory_order_acquire);
        if (cleanup && !ran[i].exchange(true, std::memory_order_acq_rel))
            cleanup();
    }
}

void decideExit(int status)
{
    decide(status & 0xFF);
}

void leaveProcess(int status)
{
    decide(status & 0xFF);
    leave();
}

void leaveProcessBySignal(int signo)
{
    decide(-signo);
    leave();
}

}  // namespace desktop
