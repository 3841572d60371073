#pragma once
// Ending the process while other threads may still run. `exit` would run static destructors
// under those threads (the renderer's scene, the session's middleware, the toolkit); leaving
// instead flushes the output streams, runs the cleanups registered here (newest first) and ends
// with `_Exit`. Callable from any thread.

namespace desktop {

// A cleanup that must run on every way out, such as removing a private directory. It runs on
// the leaving thread, possibly while other threads still work, and must not throw.
using LeaveCleanup = void (*)();

// Registers `cleanup` once (a second registration of the same function is ignored). At most
// eight; false when full.
bool addLeaveCleanup(LeaveCleanup cleanup);

// Runs the registered cleanups now, each at most once in the life of the process.
void runLeaveCleanups();

// One exit wins. The first exit decided (by decideExit or by a leave call) is the status the
// process ends with, whichever thread gets to end it; the first thread to leave runs every
// cleanup to its end before the process ends, and a thread that leaves after it waits for that.

// Decides the process's exit now for a thread that leaves later (after an error box, say): a
// leave call of any thread then ends the process with this status. An earlier decision stands.
void decideExit(int status);

// Flushes standard output and error, runs the cleanups and ends the process with `status`
// (or with the status decided first).
[[noreturn]] void leaveProcess(int status);

// The same for a termination signal: after the cleanups the process ends by `signo` itself
// (default action), so that its parent sees how it ended; unless another exit was decided first.
[[noreturn]] void leaveProcessBySignal(int signo);

}  // namespace desktop
