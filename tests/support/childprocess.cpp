/*
 * Starts a program with posix_spawn, with standard output and error optionally sent to files and
 * an optional working directory for the child, then tracks it by its process id. wait polls
 * waitpid without blocking every 10 ms until a deadline and keeps the status, so later calls
 * return it without reaping again. running, stop and the destructor all go through wait, and
 * signal does nothing once a status is kept. stop sends SIGTERM, then SIGKILL if the grace period
 * passes.
 */
#include "support/childprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vkrsim::test {

std::string builtProgramDir() { return VKRSIM_BIN_DIR; }

std::string builtProgram(const std::string& name) { return builtProgramDir() + "/" + name; }

ChildProcess::ChildProcess(std::vector<std::string> argv, std::string outputFile,
                           std::string workingDirectory, bool mergeStderr, std::string errorFile)
{
    // posix_spawn takes args[0] as the program's path, so there must be at least one element.
    if (argv.empty())
        throw std::invalid_argument("ChildProcess: empty argument vector");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added, so the dup2 copies descriptor 1
    // only after it is opened on the file; merging applies only when there is an output file.
    if (!outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (mergeStderr)
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // This open is added after the dup2, so when both are given, standard error ends up in
    // errorFile.
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The chdir runs after the opens, so a relative outputFile or errorFile is resolved against
    // the caller's directory, not workingDirectory.
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    // posix_spawn does no PATH search, so args[0] must be a path; the child inherits this
    // process's environment.
    const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("ChildProcess: cannot start " + argv[0]);
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !status_)
        stop();
}

// A zero timeout makes exactly one waitpid poll, which reaps the child if it has ended; that is
// why running is not const.
bool ChildProcess::running() { return !wait(std::chrono::milliseconds(0)); }

void ChildProcess::signal(int signo)
{
    if (pid_ > 0 && !status_)
        ::kill(pid_, signo);
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout)
{
    // A child can be reaped only once, so the kept status stands in for any further waitpid.
    if (status_)
        return status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int st = 0;
        const pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            // For example, exit(2) gives 2 and death by SIGTERM (15) gives 143.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            return status_;
        }
        // The deadline is checked after the poll, so even a zero timeout looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int ChildProcess::stop(std::chrono::milliseconds grace)
{
    signal(SIGTERM);
    if (auto st = wait(grace))
        return *st;
    signal(SIGKILL);
    // Returns -1 when the child is still not reaped 10 s after SIGKILL.
    return wait(std::chrono::seconds(10)).value_or(-1);
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened yields no characters, so the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace vkrsim::test
