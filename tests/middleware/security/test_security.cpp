// A secure range: an authority made by rangepki, applications with their issued directories, and
// intruders that must be kept out and reported once.

#include "middleware/middleware.h"
#include "models/platform/platform.h"
#include "support/folders.h"
#include "support/isolation.h"
#include "support/localrange.h"
#include "tests/middleware/security/unauthenticated.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace vkrsim::test;
namespace fs = std::filesystem;

bool shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Two authorities, each an organisation of the same name (an intruder can copy the name, not the
// key), and the directories the tests hand out. Made once: keys take a moment.
class SecureRange : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<TempDir>("vkrsim-secure");
        const std::string pki = builtProgram("rangepki");
        const std::string range = folder->file("range"), rogue = folder->file("rogue");
        const bool made = shell(pki + " init " + range) && shell(pki + " init " + rogue) &&
                          shell(pki + " issue " + range + " manager --role manager") &&
                          shell(pki + " issue " + range + " uut --role uutsim") &&
                          shell(pki + " issue " + range + " monitor --role rangemon") &&
                          shell(pki + " issue " + range + " watcher --subscribe ORVA::Platform") &&
                          shell(pki + " issue " + rogue + " intruder --role uutsim") &&
                          shell(pki + " issue " + rogue + " impostor --role manager");
        ASSERT_TRUE(made) << "rangepki failed";
    }
    static void TearDownTestSuite() { folder.reset(); }

    static std::string issued(const std::string& name) { return folder->file("range/" + name); }

    // A peer of `range`, its standard output and error in one log.
    static const Peer& peer(LocalRange& range, const std::string& mode, const std::string& security,
                            std::vector<std::string> more = {})
    {
        std::vector<std::string> arguments{"--mode", mode, "--execution", range.execution()};
        if (!security.empty())
            arguments.insert(arguments.end(), {"--security", security});
        arguments.insert(arguments.end(), more.begin(), more.end());
        return range.startPeer("orva-secure-peer", arguments, ErrorOutput::WithOutput, mode);
    }

    static std::unique_ptr<TempDir> folder;
};

std::unique_ptr<TempDir> SecureRange::folder;

TEST_F(SecureRange, ObjectsFlowBetweenSecureApplicationsOnly)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("Secure");
    const Peer& manager = peer(range, "manager", issued("manager"));
    ASSERT_TRUE(manager.waitFor("ready")) << manager.text();
    const Peer& monitor = peer(range, "monitor", issued("monitor"));
    const Peer& uut = peer(range, "platforms", issued("uut"), {"--count", "2"});
    // Intruders with their own managers, without security and from another authority: their
    // objects must never reach the monitor.
    const Peer& plainManager = peer(range, "manager", "");
    const Peer& plain = peer(range, "platforms", "", {"--callsign", "PLAIN"});
    peer(range, "manager", folder->file("rogue/impostor"));
    const Peer& rogue = peer(range, "platforms", folder->file("rogue/intruder"), {"--callsign", "ROGUE"});

    EXPECT_TRUE(monitor.waitFor("discovered P2")) << monitor.text();
    EXPECT_TRUE(monitor.waitFor("discovered P1")) << monitor.text();
    ASSERT_TRUE(plain.waitFor("ready")) << plain.text();
    ASSERT_TRUE(rogue.waitFor("ready")) << rogue.text();
    // The intruders retry every second; a few retries must not repeat a report.
    std::this_thread::sleep_for(4s);
    EXPECT_EQ(0, count(monitor.text(), "PLAIN"));
    EXPECT_EQ(0, count(monitor.text(), "ROGUE"));

    // Every secure process reports each participant without security once, naming its process.
    const Peer* secure[] = {&manager, &monitor, &uut};
    for (const Peer* p : secure) {
        SCOPED_TRACE(p->text());
        for (const Peer* intruder : {&plainManager, &plain})
            EXPECT_EQ(1, count(p->text(), "orva-secure-peer, pid " + std::to_string(intruder->process->pid()) +
                                              ", host "));
    }
    // Each reports each participant of the other authority once when its handshake has not
    // succeeded in time, whichever side asked.
    for (const Peer* p : secure)
        EXPECT_TRUE(eventually([&] { return unauthenticatedParticipants(p->text()).size() >= 2; }, 20s))
            << p->text();
    std::this_thread::sleep_for(2s);
    for (const Peer* p : secure)
        for (const auto& [participant, times] : unauthenticatedParticipants(p->text()))
            EXPECT_EQ(1, times) << participant << "\n" << p->text();
    // Only the side that answers the handshake learns why it failed, and which side answers follows
    // from the two identities: with these names the range answers the impostor (and the intruder
    // answers every member of the range, so they learn nothing more of it). None tells it twice.
    for (const char* subject : {"CN=intruder,O=VKRsim Range", "CN=impostor,O=VKRsim Range"}) {
        int told = 0;
        for (const Peer* p : secure) {
            const int n = count(p->text(), std::string("Security - refused participant ") + subject +
                                               ": not signed by the range authority");
            EXPECT_LE(n, 1) << p->text();
            told += n;
        }
        if (std::string(subject).find("impostor") != std::string::npos) {
            EXPECT_GE(told, 1) << manager.text() << monitor.text() << uut.text();
        }
    }
}

// Reasons of directories that cannot work: the run time never starts a participant with them.
TEST_F(SecureRange, BrokenDirectoriesFailWithTheirReason)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    const TempDir work("vkrsim-secure-broken");
    const auto copyOf = [&](const std::string& name) {
        const std::string to = work.file(name);
        fs::copy(issued("uut"), to, fs::copy_options::recursive);
        return to;
    };
    const std::string incomplete = copyOf("incomplete");
    fs::remove(incomplete + "/identity.key");
    fs::remove(incomplete + "/governance.p7s");
    const std::string mismatched = copyOf("mismatched");
    fs::copy_file(issued("monitor") + "/identity.key", mismatched + "/identity.key",
                  fs::copy_options::overwrite_existing);
    const std::string foreign = copyOf("foreign");
    fs::copy_file(folder->file("rogue/intruder/identity.pem"), foreign + "/identity.pem",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(folder->file("rogue/intruder/identity.key"), foreign + "/identity.key",
                  fs::copy_options::overwrite_existing);
    const std::string otherPermissions = copyOf("otherPermissions");
    fs::copy_file(folder->file("rogue/intruder/permissions.p7s"), otherPermissions + "/permissions.p7s",
                  fs::copy_options::overwrite_existing);
    const std::string expired = work.file("expired");
    ASSERT_TRUE(shell(builtProgram("rangepki") + " issue " + folder->file("range") + " shortlived --role uutsim --until '+1 second'"));
    fs::rename(issued("shortlived"), expired);

    const struct {
        std::string directory;
        std::string reason;
    } rows[] = {
        {work.file("nowhere"), "security directory " + work.file("nowhere") + ": No such file or directory"},
        {incomplete, "is incomplete: no governance.p7s, identity.key"},
        {mismatched, "the key " + fs::canonical(mismatched).string() + "/identity.key does not belong to the certificate"},
        {foreign, "is not signed by the identity CA"},
        {otherPermissions, "cannot start with " + fs::canonical(otherPermissions).string() +
                               ": Error occurred while validating local permissions"},
        {expired, "(CN=shortlived,O=VKRsim Range) expired at "},
    };
    std::this_thread::sleep_for(1100ms);  // past the short-lived certificate's end
    for (const auto& row : rows) {
        SCOPED_TRACE(row.directory);
        int argc = 2;
        const char* argv[] = {"-securityDirectory", row.directory.c_str(), nullptr};
        try {
            ORVA::Middleware::init(ORVA::Middleware::Configuration(argc, argv, "test", ""));
            ADD_FAILURE() << "init succeeded";
        } catch (const ORVA::Middleware::Exception& e) {
            const std::string what = e.what();
            EXPECT_EQ(0u, what.find("Security - ")) << what;
            EXPECT_NE(std::string::npos, what.find(row.reason)) << what;
            EXPECT_EQ(std::string::npos, what.find('\n')) << what;
        }
    }
}

TEST_F(SecureRange, PublishingAClassThePermissionsDenyFailsAtOnceNamingIt)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("Secure");
    const Peer& manager = peer(range, "manager", issued("manager"));
    ASSERT_TRUE(manager.waitFor("ready")) << manager.text();
    const Peer& watcher = peer(range, "platforms", issued("watcher"));
    ASSERT_TRUE(watcher.process->wait(15s).has_value()) << watcher.text();
    EXPECT_EQ(1, *watcher.process->wait(0ms));
    EXPECT_NE(std::string::npos,
              watcher.text().find("failed: Security - this application may not publish ORVA::Platform: its permissions in " +
                                  fs::canonical(issued("watcher")).string() + " do not allow it"))
        << watcher.text();
}

}  // namespace
