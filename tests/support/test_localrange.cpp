// The harness that every range test, benchmark and soak run stands on: what a test that ends
// half-way leaves behind, logs that never overwrite each other, a manager that cannot announce,
// and the console read line by line.

#include "support/isolation.h"
#include "support/localrange.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <stdexcept>

namespace {

using namespace vkrsim::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A test body that returns half-way through its range, as a failed ASSERT_* does.
void leaveHalfWay(std::string& folder, int& peer, std::string& captured)
{
    LocalRange range("Harness");
    folder = range.folder();
    const ConsoleCapture& console = range.captureConsole();
    // A peer that would outlive the test by a minute, so the caller can tell whether the range
    // ended it.
    peer = range.startPeer("/bin/sleep", {"60"}).process->pid();
    std::cout << "into the file" << std::endl;
    // The capture belongs to the range, so its text is taken here while the range still exists.
    captured = console.text();
}

TEST(LocalRange, AnEarlyReturnGivesEverythingBackAndLeavesNothing)
{
    const fs::path before = fs::current_path();
    std::streambuf* const console = std::cout.rdbuf();
    std::string folder, captured;
    int peer = 0;
    leaveHalfWay(folder, peer, captured);
    EXPECT_EQ(captured, "into the file\n");
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(std::cout.rdbuf(), console);
    EXPECT_FALSE(fs::exists(folder)) << folder;
    // Signal 0 only checks whether the process exists; a non-zero result means the pid is gone.
    EXPECT_NE(::kill(peer, 0), 0) << "peer " << peer << " still there";
}

TEST(LocalRange, RangesAndLogsOfOneTestAreTheirOwn)
{
    LocalRange outer("Harness");
    {
        LocalRange inner("Harness");
        EXPECT_NE(inner.execution(), outer.execution());
        // Making a range changes into its folder; after the block the outer range's folder must be
        // current again.
        EXPECT_EQ(fs::current_path(), fs::path(inner.folder()));
        const Peer& one = inner.startPeer("/bin/echo", {"one"});
        const Peer& two = inner.startPeer("/bin/echo", {"two"});
        // Both echo peers run at once; each writes only its own log, so neither text holds the
        // other's line.
        ASSERT_EQ(one.process->wait(10s), 0);
        ASSERT_EQ(two.process->wait(10s), 0);
        EXPECT_EQ(one.text(), "one\n");
        EXPECT_EQ(two.text(), "two\n");
    }
    EXPECT_EQ(fs::current_path(), fs::path(outer.folder()));
}

TEST(LocalRange, AManagerThatCannotAnnounceStopsTheStartWithItsWords)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("Harness");
    try {
        range.startManager("no such reference");
        FAIL() << "started a manager that announces nothing";
    } catch (const std::runtime_error& e) {
        // The error must carry the manager's own words, found by its program name as prefix.
        EXPECT_NE(std::string(e.what()).find("orva-executionmanager: "), std::string::npos) << e.what();
    }
}

TEST(ConsoleCapture, HandsOverEachLineWhenItEnds)
{
    std::vector<std::string> seen;
    std::streambuf* const errors = std::cerr.rdbuf();
    {
        const ConsoleCapture capture([&](const std::string& line) { seen.push_back(line); }, std::cerr);
        std::cerr << "first\n" << "sec" << "ond" << std::endl << std::string(5000, 'x') << "\nunfinished";
        // Bytes count everything written, newlines and the unfinished tail included: "first\n" 6,
        // "second\n" 7, 5000 x with newline 5001, "unfinished" 10.
        EXPECT_EQ(capture.bytes(), 6u + 7u + 5001u + 10u);
    }
    EXPECT_EQ(std::cerr.rdbuf(), errors);
    // The 5000-x line is handed over as kLineLimit characters, and the tail without a newline is
    // never handed over.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", std::string(ConsoleCapture::kLineLimit, 'x')}));
}

}  // namespace
