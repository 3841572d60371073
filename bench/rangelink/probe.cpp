/*
 * Runs the subscriber child process of the range link benchmark. It joins the execution with a
 * session of its own, reads the local frame from config.txt, and subscribes to Platform and VKRsim
 * state changes. Each Platform callback records its commit-to-callback latency and gives the
 * position to a LagMatcher as a commit, also keeping the position as printed text. Each VKRsim
 * callback gives its view position to the same matcher as a sighting. Callbacks are pumped until
 * SIGTERM or SIGINT sets a flag, and only then are the collected samples written out as P, V, C
 * and U lines.
 */
#include "bench/rangelink/probe.h"

#include "bench/rangelink/cyclelog.h"
#include "bench/rangelink/lagmatcher.h"
#include "bench/support/actionfactory.h"
#include "bench/support/benchtools.h"
#include "middleware/middleware.h"
#include "models/mission/vkrsim.h"
#include "models/platform/platform.h"
#include "rangeconfig/configurationfile.h"
#include "rangeconfig/ltpframe.h"
#include "rangelink/platformtracking.h"

#include <signal.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

using namespace rangelink;

namespace Middleware = ORVA::Middleware;
using Middleware::ManagedPtr;
using Middleware::SmartPtr;

namespace linkbench {

namespace {

// The handler sets this and the callback loop polls it; volatile sig_atomic_t lets the loop see
// the handler's write without locks.
volatile std::sig_atomic_t stopRequested = 0;

void onStop(int)
{
    stopRequested = 1;
}

using bench::ActionFactory;
using bench::Null;

}  // namespace

int runProbe(const std::string& execution, const std::string& resultPath, const std::string& security)
{
    // The handler is installed with sigaction and all other fields are zeroed. The loop below
    // notices the flag at its next check, so a stop takes effect after at most one
    // evokeMultipleCallbacks wait.
    struct sigaction action {};
    action.sa_handler = onStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    std::vector<LagSample> platformLatencies;
    // Position as the session thread prints it (default stream format), with the commit time.
    std::vector<std::pair<std::string, std::int64_t>> printedCommits;
    LagMatcher matcher;
    try {
        // argc counts the four option strings; the trailing nullptr ends argv as a C argument
        // vector.
        int argc = 4;
        const char* argv[] = {"-joinTimeout", "10000", "-securityDirectory", security.c_str(), nullptr};
        auto runtime = Middleware::init(Middleware::Configuration(argc, argv, "linkprobe", ""));
        auto joined = runtime->enterExecution(execution);
        auto session = joined->openSession("linkprobe");

        // The same frame as the session thread's, from the same config.txt (working directory).
        ConfigurationFile config;
        config.setFileName("config.txt");
        config.read();
        const rangeconfig::LtpFrameHandle frame = rangeconfig::setUpFrame(config);

        using namespace Middleware::Callback;
        namespace Platform = ORVA::Platform;
        namespace VKRsim = HALC::VKRsim;
        // This runs on this thread inside evokeMultipleCallbacks, so the vectors and the matcher
        // are touched by one thread only. The lag is now minus the stamp in ns: a stamp of 5 s +
        // 200000 ns read at 5000300000 gives 100000.
        auto platformChanged = [&](const Platform::ProxyHandle& proxy) {
            const std::int64_t now = bench::systemNs();
            const auto state = proxy->getPublicationState();
            const auto stamp = state->get_timeStamp();
            const std::int64_t committed = stamp->get_seconds() * 1000000000 + stamp->get_nanoseconds();
            platformLatencies.push_back({now, now - committed});
            const auto position = state->get_tspi()->getPositionIn(frame);
            matcher.committed(poseKey(position->get_x(), position->get_y(), position->get_z()), committed);
            // x and y use the default stream format so the text matches what the session thread
            // prints, and the main process pairs the two by string.
            std::ostringstream x, y;
            x << position->get_x();
            y << position->get_y();
            printedCommits.emplace_back(printedPose(x.str(), y.str()), committed);
        };
        auto viewChanged = [&](const VKRsim::ProxyHandle& proxy) {
            const std::int64_t now = bench::systemNs();
            const auto state = proxy->getPublicationState();
            // The receipt time is taken here; the matcher pairs it with an earlier commit that has
            // exactly the same pose key.
            matcher.seen(poseKey(state->get_viewFromX(), state->get_viewFromY(), state->get_viewFromZ()), now);
        };
        session->subscribe(SmartPtr<Platform::SubscriptionInfo>(new Platform::SubscriptionInfo(
            SmartPtr<Platform::DiscoveryCallbackFactory>(new Null<Platform::ProxyHandle, DiscoveryTag>()),
            SmartPtr<Platform::StateChangeCallbackFactory>(
                new ActionFactory<Platform::ProxyHandle, StateChangeTag>(platformChanged)),
            SmartPtr<Platform::DestructionCallbackFactory>(new Null<Platform::ProxyHandle, DestructionTag>()))));
        session->subscribe(SmartPtr<VKRsim::SubscriptionInfo>(new VKRsim::SubscriptionInfo(
            SmartPtr<VKRsim::DiscoveryCallbackFactory>(new Null<VKRsim::ProxyHandle, DiscoveryTag>()),
            SmartPtr<VKRsim::StateChangeCallbackFactory>(
                new ActionFactory<VKRsim::ProxyHandle, StateChangeTag>(viewChanged)),
            SmartPtr<VKRsim::DestructionCallbackFactory>(new Null<VKRsim::ProxyHandle, DestructionTag>()))));

        // The session and runtime go out of scope when the try block ends, which happens before
        // the file is written.
        while (!stopRequested)
            session->evokeMultipleCallbacks(10000);
    } catch (const std::exception& e) {
        std::cerr << "linkprobe - " << e.what() << std::endl;
        return 1;
    }

    // The file is written only after the session has closed, so the vectors are final. The
    // unique_ptr deleter closes the file on every return.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(resultPath.c_str(), "w"), &std::fclose);
    if (!out) {
        std::cerr << "linkprobe - cannot write " << resultPath << std::endl;
        return 1;
    }
    for (const auto& s : platformLatencies)
        std::fprintf(out.get(), "P %lld %lld\n", static_cast<long long>(s.seenNs), static_cast<long long>(s.lagNs));
    for (const auto& s : matcher.samples())
        std::fprintf(out.get(), "V %lld %lld\n", static_cast<long long>(s.seenNs), static_cast<long long>(s.lagNs));
    for (const auto& c : printedCommits)
        std::fprintf(out.get(), "C %lld %s\n", static_cast<long long>(c.second), c.first.c_str());
    // U is written last; the reader in the main process accepts the line kinds in any order.
    std::fprintf(out.get(), "U %zu\n", matcher.unmatched());
    return 0;
}

}  // namespace linkbench
