// Range peers killed under VKRsim's session thread (the real thread, in this process, its console
// stream read as it is written):
//   1. 50 publishers (uutsim, one Platform each) killed with SIGKILL one after the other beside one
//      that stays: each must be seen destroyed within 1.5 s and the pass must come back to the
//      Platforms alive; memory, threads and descriptors compared before and after;
//   2. the execution manager killed while the session runs, Join tried while it is gone, the
//      manager restarted and Join tried again: what the operator is shown, and that nothing hangs.
// Message boxes are answered at once and written to standard output.
// Run by hand inside the private network:
//   scripts/isolated build/bin/soak_kills [PUBLISHERS]

#include "bench/support/benchtools.h"
#include "desktop/messagebox.h"
#include "rangelink/sessionthread.h"
#include "soak/support/consolefigures.h"
#include "soak/support/procstat.h"
#include "stateblock/stateblock.h"
#include "support/localrange.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using vkrsim::test::ErrorOutput;
using vkrsim::test::Peer;
using namespace std::chrono_literals;

namespace {

// Box counters by text: a greeting is "From Orva Subscriber", a join failure is "Unable to join
// ORVA Execution", and any other text counts as an error. The handler writes them and main reads
// them, so they are atomic.
std::atomic<int> greetings{0}, joinFailures{0}, errors{0};
std::atomic<std::int64_t> lastBoxNs{0};
// Origin for the times printed with each box. It is set just before the manager starts, so a box
// at 3.25 s prints "[   3.25 s]".
std::int64_t startNs = 0;

// Sorts each box into one counter and prints it with its caption. The flush puts the line out at
// once, so the boxes shown before a hang or a kill still appear.
void answerAtOnce(const desktop::MessageBoxRequest& request)
{
    lastBoxNs = bench::monotonicNs();
    if (request.text == "From Orva Subscriber")
        ++greetings;
    else if (request.text == "Unable to join ORVA Execution")
        ++joinFailures;
    else
        ++errors;
    std::printf("  [%7.2f s] box \"%s\" (\"%s\")\n", static_cast<double>(lastBoxNs - startNs) / 1e9,
                request.text.c_str(), request.caption.c_str());
    std::fflush(stdout);
}

template <typename Predicate>
bool within(std::chrono::milliseconds timeout, Predicate p)
{
    return vkrsim::test::eventually(p, timeout);
}

// Join ORVA: the session thread, with a flag telling when it has returned.
class Session {
public:
    // stopSession is cleared before the thread starts. A flag left true by an earlier resign would
    // otherwise end the new session at once.
    Session()
    {
        stateBlock.stopSession = false;
        // done_ turns true only after sessionThread has returned, so done() tells a session that
        // ended apart from one that still runs.
        thread_ = std::thread([this] {
            sessionThread(nullptr);
            done_ = true;
        });
    }
    // After an explicit resign the thread is no longer joinable, so the destructor returns at
    // once. Otherwise it waits up to 60 s.
    ~Session() { resign(60s); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool done() const { return done_; }
    // Resign ORVA; false when the thread had not returned within `timeout` (it is joined anyway).
    bool resign(std::chrono::milliseconds timeout)
    {
        if (!thread_.joinable())
            return true;
        stateBlock.stopSession = true;
        const bool inTime = within(timeout, [this] { return done_.load(); });
        // join blocks until the thread returns, even past the timeout. A session that never ends
        // hangs here; inTime only reports whether it ended in time.
        thread_.join();
        return inTime;
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void printFigures(const char* when, const soak::ProcessFigures& f)
{
    std::printf("  %s: resident %.1f MB, threads %d, descriptors %d\n", when, f.rssKb / 1024.0, f.threads, f.fds);
}

}  // namespace

int main(int argc, char** argv)
{
    // A non-numeric argument gives 0 from atoi, and then no publisher is killed.
    const int publishers = argc > 1 ? std::atoi(argv[1]) : 50;
    vkrsim::test::LocalRange range("SoakKills");
    range.writeConfig("VKRsim");
    desktop::setMessageBoxHandler(&answerAtOnce);
    soak::ConsoleFigures tap;
    // The capture lives to the end of main, so tap sees every console line of all three sessions.
    const vkrsim::test::ConsoleCapture capture([&tap](const std::string& line) { tap.take(line); });
    startNs = bench::monotonicNs();
    // A pointer, so that it can be pointed at the restarted manager later.
    const Peer* manager = &range.startManager();
    auto uut = [&](int count, const std::string& log) -> const Peer& {
        return range.startPeer("uutsim", {"--execution", range.execution(), "--count", std::to_string(count), "--rate",
                                          "10"},
                               ErrorOutput::WithOutput, log);
    };
    // The keeper's 2 Platforms stay for the whole run. Each publisher count below is this 2 plus
    // the victim's one.
    uut(2, "keeper");
    bool ok = true;

    // 1. Publishers killed.
    std::printf("1. %d publishers killed with SIGKILL, 2 Platforms of another staying\n", publishers);
    {
        Session session;
        // Returning here leaves the resign to the Session destructor.
        if (!within(20s, [&] { return tap.platforms == 2; })) {
            std::printf("  the session does not see the 2 Platforms (it sees %ld)\n", tap.platforms.load());
            return 1;
        }
        std::this_thread::sleep_for(3s);
        const auto before = soak::processFigures();
        std::vector<double> seenMs, backMs;
        int late = 0, lost = 0, notBack = 0;
        for (int i = 0; i < publishers; ++i) {
            // Each victim publishes one Platform, so its discovery shows as 3 in the pass.
            vkrsim::test::ChildProcess& victim = *uut(1, "/dev/null").process;
            if (!within(15s, [&] { return tap.platforms == 3; })) {
                std::printf("  publisher %d not discovered\n", i);
                ++lost;
                victim.stop();
                continue;
            }
            // Varies the moment of the kill between 200 and 599 ms after discovery. For i = 3 it
            // is 200 + 111 = 311 ms; for i = 11 it is 200 + 407 % 400 = 207 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(200 + (i * 37) % 400));
            // Taken before the signal, so any later rise in destructions is this victim's.
            const auto destroyed = tap.destructions.load();
            victim.signal(SIGKILL);
            const std::int64_t killed = bench::monotonicNs();
            if (!within(5s, [&] { return tap.destructions > destroyed; })) {
                std::printf("  publisher %d: its Platform not seen destroyed within 5 s\n", i);
                ++lost;
                continue;
            }
            // Measured to the latest destruction seen. The kill time is taken just after the
            // signal.
            const double ms = static_cast<double>(tap.lastDestructionNs - killed) / 1e6;
            seenMs.push_back(ms);
            late += ms > 1500;
            if (!within(2s, [&] { return tap.platforms == 2; }))
                ++notBack;
            // Recorded even when the pass did not come back, so such an entry reads just over 2000
            // ms.
            backMs.push_back(static_cast<double>(bench::monotonicNs() - killed) / 1e6);
            // Reaps the killed child so it leaves no zombie.
            victim.wait(2s);
        }
        std::this_thread::sleep_for(3s);
        const auto after = soak::processFigures();
        std::printf("  kill -> destruction callback: median %.0f ms, p99 %.0f ms, max %.0f ms (%zu seen, %d over 1.5 s, "
                    "%d never)\n",
                    bench::percentile(seenMs, 0.5), bench::percentile(seenMs, 0.99), bench::percentile(seenMs, 1.0),
                    seenMs.size(), late, lost);
        std::printf("  kill -> pass back to the 2 Platforms alive: median %.0f ms, max %.0f ms (%d not back within 2 s); "
                    "last pass: %ld Platforms\n",
                    bench::percentile(backMs, 0.5), bench::percentile(backMs, 1.0), notBack, tap.platforms.load());
        printFigures("before", before);
        printFigures("after ", after);
        ok = ok && late == 0 && lost == 0 && notBack == 0;
        if (!session.resign(10s)) {
            std::printf("  Resign did not end the session within 10 s\n");
            ok = false;
        }
    }

    // 2. The execution manager killed while the session runs.
    std::printf("2. execution manager killed with SIGKILL while the session runs\n");
    {
        // A stale count of 2 from part 1 would pass the wait at once. With -1, only a new pass can
        // set it, and joined + 5 asks for at least six new passes.
        tap.platforms = -1;
        const auto joined = tap.passes.load();
        Session session;
        if (!within(20s, [&] { return tap.passes > joined + 5 && tap.platforms == 2; })) {
            std::printf("  the session does not follow the 2 Platforms\n");
            return 1;
        }
        // The snapshot makes the report count only the error boxes that come after the kill.
        const int errorsBefore = errors;
        manager->process->signal(SIGKILL);
        manager->process->wait(2s);
        // Passes are counted over the 5 s with no manager, to show whether the session keeps
        // running them.
        const auto passes = tap.passes.load();
        std::this_thread::sleep_for(5s);
        std::printf("  5 s later: %llu passes ran, last with %ld Platforms, %d error box(es), session %s\n",
                    static_cast<unsigned long long>(tap.passes - passes), tap.platforms.load(), errors - errorsBefore,
                    session.done() ? "ended" : "running");
        const auto resignAt = bench::monotonicNs();
        const bool inTime = session.resign(10s);
        std::printf("  Resign: session ended in %.0f ms%s\n", static_cast<double>(bench::monotonicNs() - resignAt) / 1e6,
                    inTime ? "" : " (over 10 s: a hang)");
        ok = ok && inTime;
    }
    {
        // With no manager, Join is expected to show exactly one "Unable to join" box and let the
        // session thread return within 20 s.
        const int failures = joinFailures;
        const auto joinAt = bench::monotonicNs();
        Session session;
        // If the thread never returns, the destructor still signals the stop, waits up to 60 s,
        // and then joins.
        const bool ended = within(20s, [&] { return session.done(); });
        std::printf("  Join while no manager runs: %s after %.1f s, %d \"Unable to join\" box(es)\n",
                    ended ? "session thread returned" : "session thread STILL RUNNING",
                    static_cast<double>(bench::monotonicNs() - joinAt) / 1e9, joinFailures - failures);
        ok = ok && ended && joinFailures - failures == 1;
    }
    manager = &range.startManager();
    {
        const int failures = joinFailures;
        const auto passes = tap.passes.load();
        const auto joinAt = bench::monotonicNs();
        Session session;
        // Set after the new Session starts; together with passes > passes, only a pass of this
        // session can satisfy the wait.
        tap.platforms = -1;
        const bool following = within(20s, [&] { return tap.passes > passes && tap.platforms == 2; });
        std::printf("  Join after the manager was restarted: %s after %.0f ms (%d \"Unable to join\" box(es))\n",
                    following ? "following the 2 Platforms" : "NOT FOLLOWING",
                    static_cast<double>(bench::monotonicNs() - joinAt) / 1e6, joinFailures - failures);
        // The && stops early, so a session that is not following is left to the destructor's
        // resign.
        ok = ok && following && session.resign(10s);
    }
    // The console size counts every byte the capture took over the whole run.
    std::printf("boxes: %d greeting(s), %d \"Unable to join\", %d other; console %.1f MB\n", greetings.load(),
                joinFailures.load(), errors.load(), static_cast<double>(capture.bytes()) / 1e6);
    std::printf("soak_kills: %s\n", ok ? "passed" : "FAILED");
    std::fflush(stdout);
    return ok ? 0 : 1;
}
