/*
 * Implements the launcher. spawn claims the running_ flag, joins the thread before, stores the
 * entry and its argument, and starts the static trampoline run on the ACE thread manager. run
 * calls the entry and clears running_ when it returns. spawn and reclaim share joinLast, which
 * joins the recorded thread only while unjoined_ is set.
 */
#include "console/workerlauncher.h"

namespace console {

WorkerLauncher::Result WorkerLauncher::spawn(ACE_THR_FUNC entry, void* arg)
{
    // The exchange tests and claims in one step: a second spawn while the flag is set returns
    // without touching thread_, entry_ or arg_.
    if (running_.exchange(true, std::memory_order_acq_rel))
        return Result::AlreadyRunning;
    // running_ was false: the previous thread's entry has returned, so its join is immediate.
    joinLast();
    // Read only by the thread spawned next, and only one runs at a time.
    entry_.store(entry, std::memory_order_relaxed);
    arg_.store(arg, std::memory_order_relaxed);
    ACE_thread_t id{};
    const int result = ACE_Thread_Manager::instance()->spawn(&WorkerLauncher::run, this, 0, &id, nullptr, 0, -1,
                                                             nullptr, 0);
    if (result == -1) {
        // Gives the claim back so a later spawn can try again. unjoined_ is already false here.
        running_.store(false, std::memory_order_release);
        return Result::Failed;
    }
    thread_ = id;
    unjoined_ = true;
    return Result::Started;
}

bool WorkerLauncher::reclaim()
{
    if (running())
        return false;
    joinLast();
    return true;
}

void WorkerLauncher::joinLast()
{
    if (unjoined_)
        ACE_Thread_Manager::instance()->join(thread_);
    unjoined_ = false;
}

ACE_THR_FUNC_RETURN WorkerLauncher::run(void* self)
{
    auto* launcher = static_cast<WorkerLauncher*>(self);
    const ACE_THR_FUNC entry = launcher->entry_.load(std::memory_order_relaxed);
    entry(launcher->arg_.load(std::memory_order_relaxed));
    // Cleared only after the entry returns, with release order, so a spawn that reads false sees
    // everything the entry wrote.
    launcher->running_.store(false, std::memory_order_release);
    return 0;
}

WorkerLauncher& renderLauncher()
{
    static WorkerLauncher launcher;
    return launcher;
}

WorkerLauncher& sessionLauncher()
{
    static WorkerLauncher launcher;
    return launcher;
}

}  // namespace console
