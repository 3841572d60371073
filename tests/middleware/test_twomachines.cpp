// A range over two machines: two network namespaces of our own joined by a veth pair, made
// inside the suite's private network. Machine A runs the execution manager, uutsim and a
// monitor; machine B a second uutsim and a monitor. Each monitor must see every object of both
// machines, with multicast discovery and with unicast peers that list only the other machine.

#include "support/isolation.h"
#include "support/localrange.h"
#include "support/twomachines.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vkrsim::test::LocalRange;
using vkrsim::test::Peer;
using vkrsim::test::TwoMachines;

// The identities of the Platform objects that a monitor at verbosity 2 has discovered.
std::set<std::string> discoveredPlatforms(const Peer& monitor)
{
    static const std::regex discovery("ORVA::Platform::BasicImpl DiscoveryCallbackImpl execute\\(\\)\nSDO ID (\\S+)\n");
    const std::string text = monitor.text();
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), discovery); it != std::sregex_iterator(); ++it)
        ids.insert((*it)[1]);
    return ids;
}

// One execution across the two machines, `initRef[m]` being machine m's init reference ("" for
// multicast discovery): both monitors must see the same three objects, and every process must
// end cleanly (a process that could not join exits 1).
void expectBothMachinesSeeAllObjects(const TwoMachines& machines, const std::string initRef[2])
{
    LocalRange range("TwoMachines");
    const std::string& execution = range.execution();
    const auto arguments = [&](int m, std::vector<std::string> more) {
        std::vector<std::string> all{"--execution", execution};
        if (!initRef[m].empty())
            all.insert(all.end(), {"--init-ref", initRef[m]});
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Started first, ended last: the others leave the execution before it goes.
    // Through `ip netns exec`, so not LocalRange::startManager; waited for as that waits.
    const Peer& manager = machines.start(range, 0, "orva-executionmanager", arguments(0, {}));
    manager.waitFor("announcing");
    const Peer& monitorA = machines.start(range, 0, "rangemon", arguments(0, {"--verbosity", "2"}));
    const Peer& monitorB = machines.start(range, 1, "rangemon", arguments(1, {"--verbosity", "2"}));
    const Peer& uutsimA = machines.start(range, 0, "uutsim", arguments(0, {"--count", "2"}));
    const Peer& uutsimB = machines.start(range, 1, "uutsim", arguments(1, {"--count", "1"}));

    const bool allSeen = vkrsim::test::eventually(
        [&] { return discoveredPlatforms(monitorA).size() >= 3 && discoveredPlatforms(monitorB).size() >= 3; }, 10s);
    const auto seenA = discoveredPlatforms(monitorA);
    const auto seenB = discoveredPlatforms(monitorB);
    EXPECT_TRUE(allSeen) << "monitor on A:\n"
                         << monitorA.text() << "\nmonitor on B:\n"
                         << monitorB.text() << "\nuutsim on A:\n"
                         << uutsimA.text() << "\nuutsim on B:\n"
                         << uutsimB.text();
    EXPECT_EQ(seenA.size(), 3u);
    EXPECT_EQ(seenA, seenB);

    for (const Peer* peer : {&uutsimB, &uutsimA, &monitorB, &monitorA, &manager})
        EXPECT_EQ(peer->process->stop(), 0);
}

TEST(TwoMachines, EveryProcessSeesTheObjectsOfBothMachines)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    const TwoMachines machines;
    if (!machines.whyNot().empty())
        GTEST_SKIP() << machines.whyNot();
    {
        SCOPED_TRACE("multicast discovery");
        const std::string initRef[2] = {"", ""};
        expectBothMachinesSeeAllObjects(machines, initRef);
    }
    {
        // A range engineer lists the other machines only; the processes of one machine must
        // still find each other.
        SCOPED_TRACE("unicast peers: each machine lists the other");
        const std::string initRef[2] = {"dds:0@" + TwoMachines::address(1), "dds:0@" + TwoMachines::address(0)};
        expectBothMachinesSeeAllObjects(machines, initRef);
    }
}

}  // namespace
