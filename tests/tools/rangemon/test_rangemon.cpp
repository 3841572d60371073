// rangemon in its own process, watching objects that other processes publish: its output byte
// for byte, its marks, its exit on failure, on a signal and at the end of its duration.

#include "support/isolation.h"
#include "tests/basicimpl/expectedoutput.h"
#include "tests/basicimpl/livefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

namespace {

using namespace basicimpltest;

// rangemon on the range, with standard output and standard error in files of their own.
struct Monitor {
    // The Monitor holds only a reference to the range's peer, so it must not outlive the range
    // that started it.
    const Peer& peer;
    // An alias of the peer's process, so tests write monitor.process as they would with a Peer.
    const std::unique_ptr<vkrsim::test::ChildProcess>& process = peer.process;

    // OwnFile keeps standard error apart from standard output, so text() holds only the event
    // output compared byte for byte and errorText() the status messages.
    Monitor(LocalRange& range, const std::vector<std::string>& arguments)
        : peer(range.startPeer("rangemon", arguments, ErrorOutput::OwnFile))
    {
    }
    std::string text() const { return peer.text(); }
    std::string errorText() const { return peer.errorText(); }
    bool waitFor(const std::string& word, std::chrono::milliseconds timeout = 15s) const
    {
        // Each try rereads the whole output and looks for the word anywhere in it.
        return vkrsim::test::eventually([&] { return text().find(word) != std::string::npos; }, timeout);
    }
    bool waitForCount(const std::string& word, std::size_t count, std::chrono::milliseconds timeout = 15s) const
    {
        return vkrsim::test::eventually(
            [&] {
                const std::string all = text();
                std::size_t found = 0;
                // Matches are counted without overlap, since the search resumes after the end of
                // each one: "cc" in "ccc" counts once.
                for (auto at = all.find(word); at != std::string::npos; at = all.find(word, at + word.size()))
                    ++found;
                return found >= count;
            },
            timeout);
    }
    bool joined() const
    {
        // rangemon reports joining with "monitoring" on standard error; tests wait for it before
        // anything is published.
        return vkrsim::test::eventually([&] { return errorText().find("monitoring") != std::string::npos; }, 15s);
    }
};

// One object of the case's class created, updated per --set group and withdrawn while rangemon
// watches at `verbosity`; returns the publisher's identity text of it.
std::string publishUnderMonitor(LocalRange& range, const LiveCase& c, const Monitor& monitor, std::uint32_t verbosity)
{
    const Peer& publisher = range.startPeer("basicimpl-objectpublisher", publisherArguments(c, range.execution()));
    EXPECT_TRUE(publisher.waitFor("published")) << publisher.text();
    const auto ids = publishedIds(publisher);
    // Without exactly one identity the object cannot be followed, and the empty identity returned
    // makes the caller's comparison fail.
    if (ids.size() != 1)
        return {};
    // Each step waits until rangemon has shown the last one, so no update merges with the next.
    const std::string discovery = verbosity == 1 ? "d" : c.ns + "::BasicImpl DiscoveryCallbackImpl";
    const std::string change = verbosity == 1 ? "c" : c.ns + "::BasicImpl StateChangeCallbackImpl";
    EXPECT_TRUE(monitor.waitFor(discovery)) << monitor.text();
    // Step k waits for at least k state-change headers: with two --set groups the loop signals and
    // waits for one, then signals and waits for two.
    for (std::size_t step = 1; step <= c.sets.size(); ++step) {
        // Each SIGUSR1 makes the publisher commit its next update.
        publisher.process->signal(SIGUSR1);
        EXPECT_TRUE(monitor.waitForCount(change, step)) << monitor.text();
    }
    // SIGTERM withdraws the object, which rangemon then reports as a destruction; the publisher
    // must exit with 0.
    publisher.process->signal(SIGTERM);
    EXPECT_EQ(publisher.process->wait(10s), 0);
    EXPECT_TRUE(monitor.waitFor(verbosity == 1 ? "x" : c.ns + "::BasicImpl DestructionCallbackImpl"))
        << monitor.text();
    return ids[0];
}

TEST(Rangemon, LogsEveryClassPublishedByAnotherProcessByteForByte)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    for (const LiveCase& c : liveCases()) {
        SCOPED_TRACE(c.className);
        LocalRange range("basicimpl");
        range.startManager();
        Monitor monitor(range, {"--execution", range.execution()});  // verbosity 3 by default
        ASSERT_TRUE(monitor.joined()) << monitor.errorText();

        const std::string id = publishUnderMonitor(range, c, monitor, 3);
        // Lines end with a flush: everything is in the file before rangemon stops.
        EXPECT_EQ(monitor.text(), expectedOutput(c, id, 3));
        // stop() ends rangemon and gives its exit status; the output is compared again to show
        // that stopping added nothing.
        EXPECT_EQ(monitor.process->stop(), 0);
        EXPECT_EQ(monitor.text(), expectedOutput(c, id, 3));
    }
}

TEST(Rangemon, VKRsimStateChangeAtVerbosityThreeIsTwentyLines)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    const LiveCase& c = liveCase("VKRsim");
    LocalRange range("basicimpl");
    const std::string& execution = range.execution();
    range.startManager();
    Monitor monitor(range, {"--execution", execution, "--verbosity", "3"});
    ASSERT_TRUE(monitor.joined()) << monitor.errorText();
    publishUnderMonitor(range, c, monitor, 3);

    const std::string text = monitor.text();
    const auto from = text.find("HALC::VKRsim::BasicImpl StateChangeCallbackImpl");
    const auto to = text.find("HALC::VKRsim::BasicImpl DestructionCallbackImpl");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The slice runs from the first state-change header up to the destruction header, and its
    // newlines are counted with the header's own line among them.
    const std::string stateChange = text.substr(from, to - from);
    EXPECT_EQ(std::count(stateChange.begin(), stateChange.end(), '\n'), 20);
}

TEST(Rangemon, VerbosityOneWritesTheMarksWithoutLineBreaks)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    const LiveCase& c = liveCase("ForceFeedback");
    LocalRange range("basicimpl");
    const std::string& execution = range.execution();
    range.startManager();
    Monitor monitor(range, {"--execution", execution, "--verbosity", "1"});
    ASSERT_TRUE(monitor.joined()) << monitor.errorText();
    publishUnderMonitor(range, c, monitor, 1);
    // The marks carry no newline: one d, a c for each update, one x.
    EXPECT_EQ(monitor.text(), "dccx");
}

TEST(Rangemon, VerbosityZeroWritesNothing)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("basicimpl");
    const std::string& execution = range.execution();
    range.startManager();
    Monitor monitor(range, {"--execution", execution, "--verbosity", "0"});
    ASSERT_TRUE(monitor.joined()) << monitor.errorText();
    const Peer& publisher =
        range.startPeer("basicimpl-objectpublisher", {"--execution", execution, "--class", "Platform", "--objects", "3"});
    ASSERT_TRUE(publisher.waitFor("published"));
    publisher.process->signal(SIGUSR1);
    // The publisher's own "committed 2" shows the update went out before the silence is judged.
    ASSERT_TRUE(publisher.waitFor("committed 2"));
    std::this_thread::sleep_for(1s);  // nothing to wait for: the output stays empty
    publisher.process->signal(SIGTERM);
    EXPECT_EQ(publisher.process->wait(10s), 0);
    EXPECT_EQ(monitor.process->stop(), 0);
    EXPECT_EQ(monitor.text(), "");
}

TEST(Rangemon, FollowsThePlatformsOfUutsim)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    // The built program is only opened as a file; when it cannot be read the test is skipped.
    if (!std::ifstream(vkrsim::test::builtProgram("uutsim")))
        GTEST_SKIP() << "uutsim is not built";
    LocalRange range("basicimpl");
    const std::string& execution = range.execution();
    range.startManager();
    Monitor monitor(range, {"--execution", execution});
    ASSERT_TRUE(monitor.joined()) << monitor.errorText();
    const Peer& uutsim = range.startPeer("uutsim", {"--execution", execution, "--count", "2", "--rate", "10"});
    // Two units at rate 10 yield four state changes quickly; the count is a lower bound, not the
    // total.
    ASSERT_TRUE(monitor.waitForCount("ORVA::Platform::BasicImpl StateChangeCallbackImpl", 4)) << monitor.text();
    uutsim.process->signal(SIGTERM);
    // SIGTERM to uutsim withdraws both units, so two destructions are awaited.
    ASSERT_TRUE(monitor.waitForCount("ORVA::Platform::BasicImpl DestructionCallbackImpl", 2)) << monitor.text();
    EXPECT_EQ(monitor.process->stop(), 0);

    // Every state change: three event lines and the fifteen dump lines in model order, with
    // the version of the "Version " line repeated on the first dump line.
    const std::regex stateChange(
        "ORVA::Platform::BasicImpl StateChangeCallbackImpl execute\\(\\)\n"
        "SDO ID (\\S+)\n"
        "Version (\\d+)\n"
        " this\\.ORVA_Platform_VersionCounter (\\d+)\n"
        " this\\.platformID \n"
        "    platformID\\.siteID \\d+\n"
        "    platformID\\.applicationID \\d+\n"
        "    platformID\\.objectID \\d+\n"
        " this\\.timeStamp \n"
        " this\\.callSign [^\n]*\n"
        " this\\.designator [^\n]*\n"
        " this\\.platformType \n"
        "    platformType\\.typeIndex \\d+\n"
        "    platformType\\.databaseVersion \\d+\n"
        " this\\.affiliation -?\\d+\n"
        " this\\.damageState -?\\d+\n"
        " this\\.damagePercent [-+.e0-9]+\n"
        " this\\.tspi \n"
        "(?=ORVA::Platform::BasicImpl|$)");
    const std::string text = monitor.text();
    std::size_t changes = 0;
    std::set<std::string> ids;
    // Each match is one complete state change; group 1 is the SDO identity, and groups 2 and 3 are
    // the two versions that must agree.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), stateChange); it != std::sregex_iterator(); ++it) {
        ++changes;
        ids.insert((*it)[1]);
        EXPECT_EQ((*it)[2], (*it)[3]);
    }
    const auto headers = [&](const std::string& kind) {
        std::size_t n = 0;
        for (auto at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1))
            ++n;
        return n;
    };
    // Every header must begin a full match, so no state change was printed short or in another
    // layout.
    EXPECT_EQ(changes, headers("StateChangeCallbackImpl execute()"));
    EXPECT_GE(changes, 4u);
    // Exactly two distinct identities: the two units uutsim was asked for.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(headers("DiscoveryCallbackImpl execute()"), 2u);
    EXPECT_EQ(headers("DestructionCallbackImpl execute()"), 2u);
}

TEST(Rangemon, SaysWhyAndFailsWhenItCannotJoin)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    struct Row {
        std::vector<std::string> arguments;
        int status;
        std::string says;
    };
    LocalRange range("basicimpl");
    const std::string& lonely = range.execution();
    // No manager is started in this range, so joining its execution fails.
    const Row rows[] = {
        {{"--execution", lonely}, 1, "rangemon - cannot join execution \"" + lonely + "\": "},
        {{"--execution", "pattern*"}, 1, "rangemon - cannot join execution \"pattern*\": "},
        {{"--execution", "E", "--init-ref", "no such reference"}, 1, "rangemon - cannot join execution \"E\": "},
        {{"--execution", "E", "--verbosity", "loud"}, 2, "usage: rangemon --execution NAME"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.says);
        Monitor monitor(range, row.arguments);
        // Status 1 means joining failed and 2 a bad command line; in every row nothing reaches
        // standard output.
        EXPECT_EQ(monitor.process->wait(30s), row.status);
        EXPECT_NE(monitor.errorText().find(row.says), std::string::npos) << monitor.errorText();
        EXPECT_EQ(monitor.text(), "");
    }
}

TEST(Rangemon, EndsAfterItsDurationAndOnInterrupt)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("basicimpl");
    const std::string& execution = range.execution();
    range.startManager();

    const auto start = std::chrono::steady_clock::now();
    Monitor timed(range, {"--execution", execution, "--duration", "1.5"});
    EXPECT_EQ(timed.process->wait(20s), 0) << timed.errorText();
    // The start is taken before launch, so the bound includes startup time and fails only if
    // rangemon ended early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1500ms);

    Monitor interrupted(range, {"--execution", execution});
    ASSERT_TRUE(interrupted.joined()) << interrupted.errorText();
    // SIGINT after joining must end rangemon with status 0, as the end of its duration does.
    interrupted.process->signal(SIGINT);
    EXPECT_EQ(interrupted.process->wait(10s), 0);
}

}  // namespace
