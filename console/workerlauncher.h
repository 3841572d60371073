#pragma once
// Starts a worker thread entry on the process-wide ACE thread manager and knows, without a
// lock, whether the thread it started last is still inside its entry. One launcher per kind of
// worker; it lives as long as the process, because its threads may outlive any dialog. A
// finished worker is joined before the next spawn and at exit: unjoined, each would keep its
// stack (8 MiB of address space) and the manager's descriptor until the process ends.

#include <ace/Thread_Manager.h>

#include <atomic>

namespace console {

class WorkerLauncher {
public:
    WorkerLauncher() = default;
    WorkerLauncher(const WorkerLauncher&) = delete;
    WorkerLauncher& operator=(const WorkerLauncher&) = delete;

    enum class Result { Started, AlreadyRunning, Failed };

    // Spawns `entry(arg)` unless a thread of this launcher is still running: creation flags 0
    // (joinable), priority 0, group -1, no stack, stack size 0. The thread before is reclaimed
    // first. Dialog thread only.
    Result spawn(ACE_THR_FUNC entry, void* arg);

    // True from a successful spawn until the entry has returned.
    bool running() const { return running_.load(std::memory_order_acquire); }

    // Joins the last thread if its entry has returned; never waits for one still inside it (the
    // join waits only for the few instructions after the entry). False while it runs. Same
    // thread as spawn.
    bool reclaim();

private:
    static ACE_THR_FUNC_RETURN run(void* self);
    void joinLast();

    // The last thread spawned and not yet joined (spawning thread only).
    ACE_thread_t thread_{};
    bool unjoined_ = false;

    std::atomic<bool> running_{false};
    std::atomic<ACE_THR_FUNC> entry_{nullptr};
    std::atomic<void*> arg_{nullptr};
};

// The two workers of the dialog: render thread (Start VKR) and session thread (Join ORVA).
WorkerLauncher& renderLauncher();
WorkerLauncher& sessionLauncher();

}  // namespace console
