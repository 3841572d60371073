// A secure range over two machines (network namespaces joined by a veth pair), with the range's
// own programs: intruders on the other machine kept out and told, a certificate that ends during
// the run, and the cable pulled for 20 s.

#include "support/folders.h"
#include "support/isolation.h"
#include "support/localrange.h"
#include "support/twomachines.h"
#include "tests/middleware/security/unauthenticated.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace vkrsim::test;
using Clock = std::chrono::steady_clock;

bool shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The identities of the Platform objects a monitor (verbosity 2 or more) has seen `kind`
// ("Discovery" or "Destruction").
std::set<std::string> platforms(const Peer& monitor, const std::string& kind = "Discovery")
{
    const std::regex event("ORVA::Platform::BasicImpl " + kind + "CallbackImpl execute\\(\\)\nSDO ID (\\S+)\n");
    const std::string text = monitor.text();
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), event); it != std::sregex_iterator(); ++it)
        ids.insert((*it)[1]);
    return ids;
}

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

class SecureNetwork : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        authority = std::make_unique<TempDir>("vkrsim-securenet");
        const std::string pki = builtProgram("rangepki");
        bool made = shell(pki + " init " + authority->file("range")) && shell(pki + " init " + authority->file("rogue"));
        for (const char* issue : {"manager --role manager", "uut --role uutsim", "mon --role rangemon",
                                  "monB --role rangemon", "op --role vkrsim", "nopub --subscribe ORVA::Platform"})
            made = made && shell(pki + " issue " + authority->file("range") + " " + issue);
        for (const char* issue : {"intruder --role uutsim", "impostor --role manager"})
            made = made && shell(pki + " issue " + authority->file("rogue") + " " + issue);
        ASSERT_TRUE(made) << "rangepki failed";
    }
    static void TearDownTestSuite() { authority.reset(); }

    void SetUp() override
    {
        VKRSIM_REQUIRE_ISOLATED_NETWORK();
        if (!machines.whyNot().empty())
            GTEST_SKIP() << machines.whyNot();
    }

    static std::string issued(const std::string& name) { return authority->file("range/" + name); }

    // The arguments of a range tool in `range`: its security directory (none when empty), then `more`.
    static std::vector<std::string> arguments(const LocalRange& range, const std::string& security,
                                              std::vector<std::string> more = {})
    {
        std::vector<std::string> all{"--execution", range.execution()};
        if (!security.empty())
            all.insert(all.end(), {"--security", security});
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    static std::unique_ptr<TempDir> authority;
    TwoMachines machines;
};

std::unique_ptr<TempDir> SecureNetwork::authority;

TEST_F(SecureNetwork, OnlyTheRangesApplicationsJoinAndEveryIntruderIsTold)
{
    LocalRange range("SecureNet");
    // The range: manager, uutsim and a monitor on A, a monitor on B.
    const Peer& manager = machines.start(range, 0, "orva-executionmanager", arguments(range, issued("manager")));
    ASSERT_TRUE(manager.waitFor("announcing")) << manager.text();
    const Peer& uut = machines.start(range, 0, "uutsim", arguments(range, issued("uut"), {"--count", "2"}));
    const Peer& monitorA = machines.start(range, 0, "rangemon", arguments(range, issued("mon"), {"--verbosity", "3"}));
    const Peer& monitorB = machines.start(range, 1, "rangemon", arguments(range, issued("monB"), {"--verbosity", "3"}));
    // Intruders on B, each kind with a manager of its own for the same execution: without
    // security, with certificates of another authority, and a certificate of the range whose
    // permissions do not include publishing Platforms. Each flies three units.
    const Peer& plainManager = machines.start(range, 1, "orva-executionmanager", arguments(range, ""), "plainmanager");
    ASSERT_TRUE(plainManager.waitFor("announcing")) << plainManager.text();
    const Peer& plain = machines.start(range, 1, "uutsim", arguments(range, "", {"--count", "3"}), "plainuutsim");
    const Peer& plainMonitor =
        machines.start(range, 1, "rangemon", arguments(range, "", {"--verbosity", "3"}), "plainrangemon");
    machines.start(range, 1, "orva-executionmanager", arguments(range, authority->file("rogue/impostor")),
                   "roguemanager");
    const Peer& rogue = machines.start(range, 1, "uutsim",
                                       arguments(range, authority->file("rogue/intruder"), {"--count", "3"}), "rogueuutsim");
    const Peer& unentitled = machines.start(range, 1, "uutsim", arguments(range, issued("nopub")), "nopubuutsim");

    // The third intruder's own program says what it may not do and ends.
    const auto status = unentitled.process->wait(20s);
    ASSERT_TRUE(status.has_value()) << unentitled.text();
    EXPECT_EQ(1, *status);
    EXPECT_NE(std::string::npos, unentitled.text().find("uutsim: Security - this application may not publish "
                                                        "ORVA::Platform: its permissions in "))
        << unentitled.text();

    ASSERT_TRUE(plain.waitFor("publishing")) << plain.text();
    ASSERT_TRUE(rogue.waitFor("publishing")) << rogue.text();
    EXPECT_TRUE(eventually(
        [&] { return platforms(monitorA).size() >= 2 && platforms(monitorB).size() >= 2 && platforms(plainMonitor).size() >= 3; },
        15s));
    // Both participants of the other authority are told by every process of the range once their
    // handshakes have not succeeded in 10 s; by then the intruders have retried many times.
    const Peer* secure[] = {&manager, &uut, &monitorA, &monitorB};
    for (const Peer* p : secure)
        EXPECT_TRUE(eventually([&] { return unauthenticatedParticipants(p->text()).size() >= 2; }, 25s)) << p->text();

    // The range's monitors see the range's two units and nothing else; the monitor without
    // security sees the plain intruder's three and nothing of the range.
    EXPECT_EQ(2u, platforms(monitorA).size()) << monitorA.text();
    EXPECT_EQ(platforms(monitorA), platforms(monitorB));
    EXPECT_EQ(0, count(monitorA.text() + monitorB.text(), "callSign UUT3"));
    const auto seenWithout = platforms(plainMonitor);
    EXPECT_EQ(3u, seenWithout.size()) << plainMonitor.text();
    for (const auto& id : platforms(monitorA))
        EXPECT_EQ(0u, seenWithout.count(id)) << id;

    for (const Peer* p : secure) {
        SCOPED_TRACE(p->log);
        const std::string text = p->text();
        for (const Peer* intruder : {&plainManager, &plain, &plainMonitor})
            EXPECT_EQ(1, count(text, ", pid " + std::to_string(intruder->process->pid()) + ", host ")) << text;
        // The two of the other authority, and perhaps the unentitled uutsim: it may leave before
        // its handshakes end. Each once.
        const auto unauthenticated = unauthenticatedParticipants(text);
        EXPECT_LE(unauthenticated.size(), 3u) << text;
        for (const auto& [participant, times] : unauthenticated)
            EXPECT_EQ(1, times) << participant << "\n" << text;
        for (const char* subject : {"CN=intruder,O=VKRsim Range", "CN=impostor,O=VKRsim Range"})
            EXPECT_LE(count(text, std::string("refused participant ") + subject + ": not signed by the range authority"), 1);
    }
    int toldImpostor = 0;
    for (const Peer* p : secure)
        toldImpostor += count(p->text(), "refused participant CN=impostor,O=VKRsim Range: not signed by the range authority");
    // Which side answers the handshake follows from the two identities: for these names the range
    // answers the impostor's, so it learns why.
    EXPECT_GE(toldImpostor, 1);
}

TEST_F(SecureNetwork, ACertificateThatEndsTakesItsObjectsWithIt)
{
    LocalRange range("SecureNetExpiry");
    const Peer& manager = machines.start(range, 0, "orva-executionmanager", arguments(range, issued("manager")));
    ASSERT_TRUE(manager.waitFor("announcing")) << manager.text();
    const Peer& monitor = machines.start(range, 0, "rangemon", arguments(range, issued("mon"), {"--verbosity", "2"}));

    // Ends 12 s from now (rangepki gives whole seconds).
    const std::string issue = builtProgram("rangepki") + " issue " + authority->file("range") +
                              " shortlived --role uutsim --until '+12 seconds'";
    std::unique_ptr<FILE, int (*)(FILE*)> out(popen(issue.c_str(), "r"), pclose);
    ASSERT_TRUE(out);
    char line[512] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, out.get()));
    std::smatch until;
    const std::string said = line;
    ASSERT_TRUE(std::regex_search(said, until, std::regex("valid until (\\d+)-(\\d+)-(\\d+)T(\\d+):(\\d+):(\\d+)Z")))
        << said;
    std::tm tm{};
    tm.tm_year = std::stoi(until[1]) - 1900;
    tm.tm_mon = std::stoi(until[2]) - 1;
    tm.tm_mday = std::stoi(until[3]);
    tm.tm_hour = std::stoi(until[4]);
    tm.tm_min = std::stoi(until[5]);
    tm.tm_sec = std::stoi(until[6]);
    const auto end = std::chrono::system_clock::from_time_t(timegm(&tm));

    const Peer& uut = machines.start(range, 1, "uutsim", arguments(range, issued("shortlived")));
    ASSERT_TRUE(eventually([&] { return platforms(monitor).size() == 1; }, 15s)) << monitor.text();
    ASSERT_TRUE(eventually([&] { return platforms(monitor, "Destruction").size() == 1; }, 30s)) << monitor.text();
    const double late = std::chrono::duration<double>(std::chrono::system_clock::now() - end).count();
    RecordProperty("destroyed_seconds_after_the_end", std::to_string(late));
    std::printf("the unit was seen destroyed %.2f s after its certificate ended\n", late);
    EXPECT_GE(late, -1.0);  // the clock's second boundary

    const auto status = uut.process->wait(10s);
    ASSERT_TRUE(status.has_value()) << uut.text();
    EXPECT_EQ(1, *status);
    EXPECT_NE(std::string::npos,
              uut.text().find("uutsim: Security - the certificate of CN=shortlived,O=VKRsim Range expired at "))
        << uut.text();
}

TEST_F(SecureNetwork, TheSessionFollowsAgainAfterTheLinkWasDownFor20Seconds)
{
    LocalRange range("SecureNetLink");
    range.writeConfig("VKRsim", "ORVA.securityDirectory=" + issued("op") + "\n");
    const Peer& manager = machines.start(range, 0, "orva-executionmanager", arguments(range, issued("manager")));
    ASSERT_TRUE(manager.waitFor("announcing")) << manager.text();
    machines.start(range, 0, "uutsim", arguments(range, issued("uut")));
    const Peer& monitor = machines.start(range, 0, "rangemon", arguments(range, issued("mon"), {"--verbosity", "2"}));
    // VKRsim's link on B, following the unit on A.
    const Peer& vkrsim = machines.start(range, 1, "vkrsim-session-peer", {}, "vkrsim");
    const std::string pass = "Stuff for Platform # 1", view = "HALC::VKRsim::BasicImpl StateChangeCallbackImpl";
    ASSERT_TRUE(vkrsim.waitFor(pass)) << vkrsim.text();
    ASSERT_TRUE(monitor.waitFor(view)) << monitor.text();

    ASSERT_TRUE(machines.setLink(0, false));
    const auto down = Clock::now();
    EXPECT_TRUE(vkrsim.waitFor("ORVA::Platform::BasicImpl DestructionCallbackImpl", 15s)) << vkrsim.text();
    std::this_thread::sleep_until(down + 20s);
    const int passes = count(vkrsim.text(), pass), views = count(monitor.text(), view);
    ASSERT_TRUE(machines.setLink(0, true));
    const auto up = Clock::now();

    Clock::time_point follows, seen;
    EXPECT_TRUE(eventually([&] {
        const auto now = Clock::now();
        if (follows == Clock::time_point() && count(vkrsim.text(), pass) > passes)
            follows = now;
        if (seen == Clock::time_point() && count(monitor.text(), view) > views)
            seen = now;
        return follows != Clock::time_point() && seen != Clock::time_point();
    }, 60s)) << vkrsim.text();
    if (follows != Clock::time_point() && seen != Clock::time_point()) {
        RecordProperty("session_follows_seconds_after_link_up", std::to_string(secondsBetween(up, follows)));
        std::printf("after the link came up: VKRsim follows the unit again after %.2f s, its view is seen on A "
                    "after %.2f s\n", secondsBetween(up, follows), secondsBetween(up, seen));
    }
    EXPECT_EQ(0, count(vkrsim.text(), "box Error!")) << vkrsim.text();
}

}  // namespace
