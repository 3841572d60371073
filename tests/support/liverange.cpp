/*
 * Helpers for tests run against a live range. They build names unique to the test, process and
 * call; make temporary folders; start built programs as child processes with output in a log file;
 * send a stream into a file; and split or search text. Peer::waitFor polls the log through
 * eventually, rereading the whole file each time. startManager composes startPeer and waitFor.
 * ConsoleCapture swaps the stream's buffer for its own file buffer and restores the old one when
 * it goes.
 */
#include "support/liverange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace vkrsim::test {

std::string uniqueName(const std::string& prefix)
{
    // One counter is shared by every call in the process, so two names asked for in the same test
    // still differ, as in ".1" then ".2".
    static std::atomic<int> counter{0};
    std::string name = prefix;
    // current_test_info is null outside a running test, so only the prefix, pid and counter are
    // used.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string(".") + test->test_suite_name() + "." + test->name();
    return name + "." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("TempDir: cannot make " + pattern);
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string tempPath(const std::string& stem) { return ::testing::TempDir() + uniqueName(stem); }

bool Peer::waitFor(const std::string& word, std::chrono::milliseconds timeout) const
{
    // The whole log is read again on every 20 ms poll.
    return eventually([&] { return text().find(word) != std::string::npos; }, timeout);
}

Peer startPeer(const std::string& program, std::vector<std::string> arguments, std::string log, bool mergeStderr)
{
    Peer peer;
    peer.log = log.empty() ? tempPath(program) : std::move(log);
    // The program is looked up in the build's bin folder and becomes argv[0], ahead of the
    // caller's arguments.
    arguments.insert(arguments.begin(), builtProgram(program));
    peer.process = std::make_unique<ChildProcess>(arguments, peer.log, std::string(), mergeStderr);
    return peer;
}

Peer startManager(const std::string& execution, const std::string& initRef)
{
    std::vector<std::string> arguments{"--execution", execution};
    if (!initRef.empty())
        arguments.insert(arguments.end(), {"--init-ref", initRef});
    Peer manager = startPeer("orva-executionmanager", arguments);
    // Returns once "announcing" shows up or the default 15 s pass, whichever comes first.
    manager.waitFor("announcing");
    return manager;
}

ConsoleCapture::ConsoleCapture(std::string path, std::ostream& stream) : path_(std::move(path)), stream_(stream)
{
    file_.open(path_, std::ios::out | std::ios::trunc);
    // The file buffer becomes the stream's; the old buffer is kept for the destructor.
    saved_ = stream_.rdbuf(&file_);
}

// The buffer is restored in the body, before file_ is destroyed, so the stream never points at a
// closed member.
ConsoleCapture::~ConsoleCapture() { stream_.rdbuf(saved_); }

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline drops each '\n'; a last line without a break is kept, and "a\n" gives one line.
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

int count(const std::string& text, const std::string& word)
{
    int n = 0;
    // Searching again from at + 1 counts overlaps: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

}  // namespace vkrsim::test
