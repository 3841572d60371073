/*
 * Runs a range inside a private folder. The members are built in order: the folder, then the
 * working-directory switch into it, then a unique execution name. They are destroyed in reverse,
 * so the directory is restored before the folder is removed. startPeer spawns programs whose logs
 * get distinct names from freePath, which records every path it hands out. startManagerFor starts
 * the execution manager with standard error merged into its log and waits for "announcing".
 * Captures created by captureConsole are also owned here. The destructor releases the captures
 * first and then stops the peers newest first, before the members themselves are destroyed.
 */
#include "support/localrange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <sstream>
#include <stdexcept>

namespace vkrsim::test {

namespace {

// A file name's part from the name of a program or a run (no folder separators).
std::string stemOf(std::string name)
{
    // For example, "/usr/bin/foo" gives "foo", and "dir/" gives "", which becomes "peer".
    if (const auto slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    return name.empty() ? std::string("peer") : name;
}

}  // namespace

std::string uniqueName(const std::string& prefix)
{
    // Shared by all calls in the process, so repeated names within one test still differ.
    static std::atomic<int> counter{0};
    std::string name = prefix;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string(".") + test->test_suite_name() + "." + test->name();
    return name + "." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

bool Peer::waitFor(const std::string& word, std::chrono::milliseconds timeout) const
{
    return eventually([&] { return text().find(word) != std::string::npos; }, timeout);
}

LocalRange::LocalRange(const std::string& name)
    : folder_("vkrsim-" + stemOf(name)), inside_(folder_.path()), execution_(uniqueName(name))
{
}

LocalRange::~LocalRange()
{
    // Captures go first so that no stream still writes through them while peers stop.
    releaseConsole();
    // The manager, started first, goes last: every other peer leaves a live execution.
    while (!peers_.empty())
        peers_.pop_back();
}

void LocalRange::writeConfig(const std::string& session, const std::string& more) const
{
    writeConfigFile(folder(), execution_, session, more);
}

void LocalRange::writeSceneSettings(const std::string& group, const std::vector<std::string>& modelPaths) const
{
    writeSceneFile(folder(), group, modelPaths);
}

void LocalRange::writeFile(const std::string& name, const std::string& text) const { writeTextFile(file(name), text); }

std::string LocalRange::freePath(const std::string& stem, const std::string& suffix)
{
    std::string path = file(stem + suffix);
    // If "uutsim.log" is taken, the next is "uutsim.2.log", then "uutsim.3.log". Only paths handed
    // out by this range are known.
    for (int n = 2; paths_.count(path); ++n)
        path = file(stem + "." + std::to_string(n) + suffix);
    paths_.insert(path);
    return path;
}

Peer& LocalRange::startManager(const std::string& initRef) { return startManagerFor(execution_, initRef); }

Peer& LocalRange::startManagerFor(const std::string& execution, const std::string& initRef)
{
    std::vector<std::string> arguments{"--execution", execution};
    if (!initRef.empty())
        arguments.insert(arguments.end(), {"--init-ref", initRef});
    // Standard error is merged into the log so the exception below carries the manager's error
    // messages.
    Peer& manager = startPeer("orva-executionmanager", arguments, ErrorOutput::WithOutput);
    const bool announced = eventually(
        [&] { return manager.text().find("announcing") != std::string::npos || !manager.process->running(); },
        std::chrono::seconds(15));
    // The predicate may have held only because the process exited, so the word is checked again.
    if (!announced || manager.text().find("announcing") == std::string::npos)
        throw std::runtime_error("LocalRange - no execution manager announces \"" + execution + "\": " +
                                 manager.text());
    return manager;
}

Peer& LocalRange::startPeer(const std::string& program, std::vector<std::string> arguments, ErrorOutput errors,
                            const std::string& logName)
{
    auto peer = std::make_unique<Peer>();
    const std::string stem = stemOf(logName.empty() ? program : logName);
    // A logName holding '/' is used as given and is not recorded in paths_.
    peer->log = logName.find('/') != std::string::npos ? logName : freePath(stem, ".log");
    if (errors == ErrorOutput::OwnFile)
        peer->errorLog = freePath(stem, ".err");
    arguments.insert(arguments.begin(), program.find('/') != std::string::npos ? program : builtProgram(program));
    // No working directory is passed, so the child inherits the folder that inside_ made current.
    peer->process = std::make_unique<ChildProcess>(arguments, peer->log, std::string(),
                                                   errors == ErrorOutput::WithOutput, peer->errorLog);
    peers_.push_back(std::move(peer));
    // The Peer lives on the heap, so the returned reference stays valid when peers_ grows.
    return *peers_.back();
}

ConsoleCapture& LocalRange::captureConsole(const std::string& logName)
{
    // The file lands in the folder; its buffer is restored when the capture is released.
    captures_.push_back(std::make_unique<ConsoleCapture>(freePath(stemOf(logName), ".log")));
    return *captures_.back();
}

ConsoleCapture& LocalRange::captureConsole(ConsoleCapture::LineHandler onLine, std::ostream& stream)
{
    captures_.push_back(std::make_unique<ConsoleCapture>(std::move(onLine), stream));
    return *captures_.back();
}

void LocalRange::releaseConsole()
{
    // Captures of one stream nest, each restoring the buffer it found, so releasing the latest
    // first puts the original back.
    while (!captures_.empty())
        captures_.pop_back();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

int count(const std::string& text, const std::string& word)
{
    int n = 0;
    // Overlapping occurrences are counted, because the search resumes at at + 1.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

}  // namespace vkrsim::test
