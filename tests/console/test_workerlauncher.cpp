/*
 * Checks that WorkerLauncher runs at most one worker thread at a time, that running() turns false
 * once the entry function returns, and that finished workers are joined so repeated cycles do not
 * grow the process. The global atomics are the only link between the test and the entry function:
 * the test reads what the worker did through them and ends the worker through them. The second
 * test compares VmSize and Threads in /proc/self/status before and after many spawn and stop
 * cycles.
 */
#include "console/workerlauncher.h"
#include "support/childprocess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace console;

namespace {

using namespace std::chrono_literals;

// starts counts every run of entry across both spawns; release holds the first worker in its loop
// so the second spawn finds it still running; seenArg shows the argument reached the thread
// unchanged.
std::atomic<int> starts{0};
std::atomic<bool> release{false};
std::atomic<void*> seenArg{nullptr};

ACE_THR_FUNC_RETURN entry(void* arg)
{
    seenArg = arg;
    ++starts;
    while (!release)
        std::this_thread::sleep_for(2ms);
    return 0;
}

TEST(WorkerLauncher, RunsOneThreadAtATimeAndKnowsWhenItsEntryReturned)
{
    WorkerLauncher launcher;
    int record = 0;
    EXPECT_FALSE(launcher.running());
    ASSERT_EQ(launcher.spawn(&entry, &record), WorkerLauncher::Result::Started);
    EXPECT_TRUE(launcher.running());
    ASSERT_TRUE(vkrsim::test::eventually([] { return starts == 1; }, 2s));
    EXPECT_EQ(seenArg, &record);
    EXPECT_EQ(launcher.spawn(&entry, &record), WorkerLauncher::Result::AlreadyRunning);
    release = true;
    ASSERT_TRUE(vkrsim::test::eventually([&] { return !launcher.running(); }, 2s));
    EXPECT_EQ(starts, 1);
    // release is still true, so this worker returns at once and running() soon turns false again.
    ASSERT_EQ(launcher.spawn(&entry, nullptr), WorkerLauncher::Result::Started);
    ASSERT_TRUE(vkrsim::test::eventually([&] { return !launcher.running(); }, 2s));
    EXPECT_EQ(starts, 2);
}

// Finds the field in /proc/self/status and parses the number after it, since atol skips the
// spaces; "VmSize:   123456 kB" gives 123456 (kB). Returns -1 when the field is absent.
long statusValue(const char* field)
{
    const std::string status = vkrsim::test::readFile("/proc/self/status");
    const auto at = status.find(field);
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + std::string(field).size());
}

// A worker that runs until the operator stops it (Resign, or the sight window closed).
ACE_THR_FUNC_RETURN untilStopped(void* stop)
{
    while (!static_cast<std::atomic<bool>*>(stop)->load())
        std::this_thread::sleep_for(1ms);
    return 0;
}

void runOnce(WorkerLauncher& launcher)
{
    // stop lives on this stack, so the function waits for running() to turn false before
    // returning; the worker never reads a freed flag.
    std::atomic<bool> stop{false};
    ASSERT_EQ(launcher.spawn(&untilStopped, &stop), WorkerLauncher::Result::Started);
    EXPECT_FALSE(launcher.reclaim()) << "a running worker is never waited for";
    stop = true;
    ASSERT_TRUE(vkrsim::test::eventually([&] { return !launcher.running(); }, 5s));
}

// Each worker thread is joinable; one never joined keeps its 8 MiB stack mapping and the thread
// manager's descriptor. Fifty Join/Resign and fifty Start/close cycles leave the process as the
// first of each left it.
TEST(WorkerLauncher, FinishedWorkersAreReclaimedSoCyclesDoNotGrowTheProcess)
{
    // One cycle of each runs before the baseline, so the baseline already holds what a first cycle
    // leaves. The loops start at 1 to make fifty cycles in all, and they stop after a fatal
    // failure, because an ASSERT inside runOnce only returns from runOnce.
    WorkerLauncher session, render;
    runOnce(session);
    runOnce(render);
    const long firstVirtual = statusValue("VmSize:"), firstThreads = statusValue("Threads:");
    for (int i = 1; i < 50 && !HasFatalFailure(); ++i)
        runOnce(session);
    for (int i = 1; i < 50 && !HasFatalFailure(); ++i)
        runOnce(render);
    // Both last workers have finished, so reclaim succeeds and joins them before the measurements.
    EXPECT_TRUE(session.reclaim());
    EXPECT_TRUE(render.reclaim());
    // VmSize is in kB; growth under 4 MiB stays below even one unjoined 8 MiB stack.
    EXPECT_LT(statusValue("VmSize:") - firstVirtual, 4 * 1024) << "kB";
    EXPECT_LE(statusValue("Threads:"), firstThreads);
}

}  // namespace
