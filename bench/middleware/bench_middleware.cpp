// Middleware latency and throughput across processes, beside ddsperf in the same run.
// Run by hand inside the private network:  scripts/isolated <build>/bin/bench_middleware [SECONDS]
//
// 1. ddsperf ping/pong at 100 Hz (round trip; reference for latency)
// 2. one Platform object committed at 100 Hz in a child process, one-way latency from just before
//    commitUpdater to the state-change callback here (CLOCK_MONOTONIC is shared by the processes)
// 2b. at the same time, 5 ms out of step with 2., the same hop through a plain Cyclone writer and
//    reader of the Platform wire type with the state topics' QoS (rawhop.h), in two more child
//    processes: the floor under our hop on this machine, under the same load
// 3. our round trip at 100 Hz, the same shape as ddsperf's ping/pong: this process commits a
//    Platform object, a child's state-change callback commits its own object with the same time
//    stamp, and the callback here takes the time. ddsperf's half round trip is one leg from a
//    subscriber idle for 10 ms plus one leg to a ping that went to sleep microseconds before, so
//    it is no one-way figure at 100 Hz; the round trips compare like with like.
// 4. ddsperf pub/sub, 200-byte samples as fast as possible (reference for throughput)
// 5. 100 Platform objects committed round-robin as fast as possible in a child; state changes per
//    second delivered to callbacks here

#include "bench/middleware/rawhop.h"
#include "bench/support/actionfactory.h"
#include "bench/support/benchtools.h"
#include "bench/support/ddsperf.h"
#include "support/localrange.h"
#include "middleware/middleware.h"
#include "models/platform/platform.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

using namespace ORVA;
using Middleware::ManagedPtr;
using Middleware::SmartPtr;
using bench::ddsperfRoundTrip;
using bench::monotonicNs;
using bench::percentile;
using vkrsim::test::LocalRange;
using vkrsim::test::Peer;

namespace {

double ddsperfRate(const std::string& text)
{
    std::vector<double> values;
    const std::regex line("rate ([0-9.]+) kS/s");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        values.push_back(std::stod((*it)[1]) * 1000.0);
    if (values.size() > 2)
        values.erase(values.begin());  // the first second includes start-up
    return percentile(values, 0.5);
}

struct Member {
    SmartPtr<Middleware::Runtime> runtime;
    ManagedPtr<Middleware::Execution> execution;
    ManagedPtr<Middleware::Session> session;
    // `security`: a security directory, empty for none.
    explicit Member(const std::string& name, const std::string& security = {})
    {
        int argc = 4;
        const char* argv[] = {"-joinTimeout", "10000", "-securityDirectory", security.c_str(), nullptr};
        runtime = Middleware::init(Middleware::Configuration(argc, argv, "bench", ""));
        execution = runtime->enterExecution(name);
        session = execution->openSession("bench");
    }
};

// Publisher role: `objects` Platform objects, one commit per object per period (rate 0: no pause);
// the commit time goes into timeStamp as CLOCK_MONOTONIC seconds and nanoseconds.
int publish(const std::string& execution, int objects, double rate, double seconds, const std::string& security)
{
    Member m(execution, security);
    auto info = SmartPtr<Platform::PublicationInfo>(new Platform::PublicationInfo(
        SmartPtr<Platform::RemoteMethodsFactoryInterface>(new Platform::RemoteMethodsFactoryInterface())));
    auto factory = m.session->makeServantFactory<Platform::ServantTraits>(info);
    std::vector<ManagedPtr<Platform::Servant>> servants;
    for (int i = 0; i < objects; ++i)
        servants.push_back(factory->createServant(Middleware::CommunicationProperties(1),
                                                  Middleware::ConcurrencyProperties(1)));
    usleep(500000);  // let the subscriber discover them
    const std::int64_t end = monotonicNs() + static_cast<std::int64_t>(seconds * 1e9);
    const std::int64_t period = rate > 0 ? static_cast<std::int64_t>(1e9 / rate) : 0;
    // On the 10 ms grid that the plain Cyclone sender keeps 5 ms away from.
    std::int64_t next = period ? bench::alignedStart(period, 0) - period : monotonicNs();
    const std::int64_t start = monotonicNs();
    std::uint64_t commits = 0;
    while (monotonicNs() < end) {
        if (period) {
            next += period;
            const timespec at{static_cast<time_t>(next / 1000000000), static_cast<long>(next % 1000000000)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        }
        for (auto& s : servants) {
            auto u = s->createUpdater();
            const std::int64_t now = monotonicNs();
            u->set_timeStamp(Time::Interface::create(now / 1000000000, static_cast<std::uint32_t>(now % 1000000000)));
            s->commitUpdater(std::move(u));
            ++commits;
        }
    }
    if (rate == 0)
        std::printf("  (publisher committed %.0f per second)\n",
                    static_cast<double>(commits) / (static_cast<double>(monotonicNs() - start) / 1e9));
    return 0;
}

// Calls `action` with the proxy of every state change.
template <class Action>
using StateChangeFactory = bench::ActionFactory<Platform::ProxyHandle, Middleware::Callback::StateChangeTag, Action>;

template <class Action>
void subscribeStateChanges(Member& m, Action action)
{
    using namespace Middleware::Callback;
    m.session->subscribe(SmartPtr<Platform::SubscriptionInfo>(new Platform::SubscriptionInfo(
        SmartPtr<Platform::DiscoveryCallbackFactory>(new NullCallbackFactory<Platform::ProxyHandle, DiscoveryTag>()),
        SmartPtr<Platform::StateChangeCallbackFactory>(new StateChangeFactory<Action>(action)),
        SmartPtr<Platform::DestructionCallbackFactory>(
            new NullCallbackFactory<Platform::ProxyHandle, DestructionTag>()))));
}

ManagedPtr<Platform::Servant> makeServant(Member& m)
{
    auto info = SmartPtr<Platform::PublicationInfo>(new Platform::PublicationInfo(
        SmartPtr<Platform::RemoteMethodsFactoryInterface>(new Platform::RemoteMethodsFactoryInterface())));
    return m.session->makeServantFactory<Platform::ServantTraits>(info)->createServant(
        Middleware::CommunicationProperties(1), Middleware::ConcurrencyProperties(1));
}

std::int64_t stampOf(const Platform::ProxyHandle& proxy)
{
    const auto stamp = proxy->getPublicationState()->get_timeStamp();
    return stamp->get_seconds() * 1000000000 + stamp->get_nanoseconds();
}

// Pong role: every state change of the other's object is answered by a commit of ours carrying its
// time stamp, from inside the callback as the session thread of the range link does. Prints the
// median and p99 of the first leg (us).
int pong(const std::string& execution, double seconds)
{
    Member m(execution);
    auto servant = makeServant(m);
    std::vector<double> leg;
    subscribeStateChanges(m, [&servant, &leg](const Platform::ProxyHandle& proxy) {
        const std::int64_t now = monotonicNs(), sent = stampOf(proxy);
        leg.push_back(static_cast<double>(now - sent) / 1000.0);
        auto u = servant->createUpdater();
        u->set_timeStamp(Time::Interface::create(sent / 1000000000, static_cast<std::uint32_t>(sent % 1000000000)));
        servant->commitUpdater(std::move(u));
    });
    const std::int64_t end = monotonicNs() + static_cast<std::int64_t>(seconds * 1e9);
    while (monotonicNs() < end)
        m.session->evokeMultipleCallbacks(10000);
    if (leg.size() > 100)
        leg.erase(leg.begin(), leg.begin() + 100);
    std::printf("%.1f %.1f\n", percentile(leg, 0.5), percentile(leg, 0.99));
    return 0;
}

// Ping side of our round trip at `rate` Hz; gives the round trips (us), the first second dropped,
// and in `leg` what the pong printed.
std::vector<double> roundTrips(LocalRange& range, double seconds, std::string& leg)
{
    const std::string& execution = range.execution();
    Member m(execution);
    auto servant = makeServant(m);
    std::vector<double> trips;
    subscribeStateChanges(m, [&trips](const Platform::ProxyHandle& proxy) {
        const std::int64_t sent = stampOf(proxy);
        if (sent > 0)
            trips.push_back(static_cast<double>(monotonicNs() - sent) / 1000.0);
    });
    const Peer& other = range.startPeer(
        "bench_middleware", {"--role", "pong", "--execution", execution, "--seconds", std::to_string(seconds + 2.5)});
    const std::int64_t start = monotonicNs();
    while (monotonicNs() < start + 1500000000)  // both objects discovered
        m.session->evokeMultipleCallbacks(10000);
    const std::int64_t period = 10000000, end = monotonicNs() + static_cast<std::int64_t>(seconds * 1e9);
    for (std::int64_t next = monotonicNs(); next < end; next += period) {
        auto u = servant->createUpdater();
        const std::int64_t now = monotonicNs();
        u->set_timeStamp(Time::Interface::create(now / 1000000000, static_cast<std::uint32_t>(now % 1000000000)));
        servant->commitUpdater(std::move(u));
        for (std::int64_t left = next + period - monotonicNs(); left > 0; left = next + period - monotonicNs())
            m.session->evokeMultipleCallbacks(static_cast<unsigned long>(left / 1000));
    }
    other.process->wait(std::chrono::hours(24));
    leg = other.text();
    if (trips.size() > 100)
        trips.erase(trips.begin(), trips.begin() + 100);
    return trips;
}

class Probe : public Middleware::Callback::Callback {
public:
    Probe(std::vector<double>* latencies, const Platform::ProxyHandle& proxy) : latencies_(latencies), proxy_(proxy) {}
    void execute() override
    {
        const std::int64_t now = monotonicNs();
        const auto stamp = proxy_->getPublicationState()->get_timeStamp();
        const std::int64_t sent = stamp->get_seconds() * 1000000000 + stamp->get_nanoseconds();
        if (sent > 0)
            latencies_->push_back(static_cast<double>(now - sent) / 1000.0);
    }

private:
    std::vector<double>* latencies_;
    Platform::ProxyHandle proxy_;
};

class ProbeFactory : public virtual Platform::StateChangeCallbackFactory {
public:
    explicit ProbeFactory(std::vector<double>* latencies) : latencies_(latencies) {}
    std::unique_ptr<Middleware::Callback::Callback> create(const Platform::ProxyHandle& proxy) override
    {
        return std::make_unique<Probe>(latencies_, proxy);
    }

private:
    std::vector<double>* latencies_;
};

// Subscribes, runs the publisher child, and gives the latencies of every state change (us) and
// the time over which they came; the child's own line goes to standard output.
std::vector<double> measure(LocalRange& range, int objects, double rate, double seconds, double& spanSeconds)
{
    const std::string& execution = range.execution();
    Member m(execution);
    std::vector<double> latencies;
    using namespace Middleware::Callback;
    m.session->subscribe(SmartPtr<Platform::SubscriptionInfo>(new Platform::SubscriptionInfo(
        SmartPtr<Platform::DiscoveryCallbackFactory>(new NullCallbackFactory<Platform::ProxyHandle, DiscoveryTag>()),
        SmartPtr<Platform::StateChangeCallbackFactory>(new ProbeFactory(&latencies)),
        SmartPtr<Platform::DestructionCallbackFactory>(
            new NullCallbackFactory<Platform::ProxyHandle, DestructionTag>()))));
    const Peer& publisher = range.startPeer("bench_middleware",
                                            {"--role", "publisher", "--execution", execution, "--objects",
                                             std::to_string(objects), "--rate", std::to_string(rate), "--seconds",
                                             std::to_string(seconds)});
    const std::int64_t end = monotonicNs() + static_cast<std::int64_t>((seconds + 3) * 1e9);
    std::int64_t first = 0, last = 0;
    while (monotonicNs() < end) {
        if (m.session->evokeMultipleCallbacks(10000) > 0) {
            last = monotonicNs();
            if (!first)
                first = last;
        }
    }
    publisher.process->wait(std::chrono::hours(24));
    std::fputs(publisher.text().c_str(), stdout);
    spanSeconds = static_cast<double>(last - first) / 1e9;
    return latencies;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string role, execution, topic, security;
    int objects = 1;
    double rate = 100, seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string o = argv[i], v = argv[i + 1];
        if (o == "--role") role = v;
        else if (o == "--execution") execution = v;
        else if (o == "--objects") objects = std::stoi(v);
        else if (o == "--rate") rate = std::stod(v);
        else if (o == "--seconds") seconds = std::stod(v);
        else if (o == "--topic") topic = v;
        else if (o == "--security") security = v;
    }
    if (role == "publisher")
        return publish(execution, objects, rate, seconds, security);
    if (role == "pong")
        return pong(execution, seconds);
    if (role == "rawpub")
        return bench::rawPublish(topic, 5000000, seconds);
    if (role == "rawsub")
        return bench::rawSubscribe(topic, seconds);
    if (argc == 2)
        seconds = std::stod(argv[1]);

    LocalRange range("bench");
    range.startManager();

    const std::string secs = std::to_string(static_cast<int>(seconds));
    std::string pingText;
    {
        const Peer& pong =
            range.startPeer("/usr/bin/ddsperf", {"-D", std::to_string(static_cast<int>(seconds) + 2), "pong", "waitset"},
                            vkrsim::test::ErrorOutput::Inherited, "ddsperf-pong");
        const Peer& ping = range.startPeer("/usr/bin/ddsperf", {"-D", secs, "ping", "100Hz", "waitset"},
                                           vkrsim::test::ErrorOutput::Inherited, "ddsperf-ping");
        ping.process->wait(std::chrono::hours(24));
        pong.process->stop();
        pingText = ping.text();
    }
    const double rtt50 = ddsperfRoundTrip(pingText, "50%"), rtt99 = ddsperfRoundTrip(pingText, "99%");

    double span = 0;
    std::vector<double> latencies;
    std::string rawText;
    {
        const std::string rawTopic = "bench_raw_" + std::to_string(getpid());
        const Peer& rawSub = range.startPeer(
            "bench_middleware", {"--role", "rawsub", "--topic", rawTopic, "--seconds", std::to_string(seconds)},
            vkrsim::test::ErrorOutput::Inherited, "rawsub");
        const Peer& rawPub = range.startPeer(
            "bench_middleware", {"--role", "rawpub", "--topic", rawTopic, "--seconds", std::to_string(seconds)},
            vkrsim::test::ErrorOutput::Inherited, "rawpub");
        latencies = measure(range, 1, 100, seconds, span);
        rawPub.process->wait(std::chrono::hours(24));
        std::fputs(rawPub.text().c_str(), stdout);
        rawSub.process->wait(std::chrono::hours(24));
        rawText = rawSub.text();
    }
    if (latencies.size() > 100)
        latencies.erase(latencies.begin(), latencies.begin() + 100);  // first second: warm-up
    const double one50 = percentile(latencies, 0.5), one99 = percentile(latencies, 0.99);
    double raw50 = 0, raw99 = 0;
    std::size_t rawCount = 0;
    std::sscanf(rawText.c_str(), "%lf %lf %zu", &raw50, &raw99, &rawCount);

    std::string legText;
    const auto trips = roundTrips(range, seconds, legText);
    const double our50 = percentile(trips, 0.5), our99 = percentile(trips, 0.99);
    double leg50 = 0, leg99 = 0;
    std::sscanf(legText.c_str(), "%lf %lf", &leg50, &leg99);

    std::string subText;
    {
        const Peer& sub =
            range.startPeer("/usr/bin/ddsperf", {"-D", std::to_string(static_cast<int>(seconds) + 2), "sub", "waitset"},
                            vkrsim::test::ErrorOutput::Inherited, "ddsperf-sub");
        usleep(300000);
        const Peer& pub = range.startPeer("/usr/bin/ddsperf", {"-D", secs, "pub", "size", "200"},
                                          vkrsim::test::ErrorOutput::Inherited, "ddsperf-pub");
        pub.process->wait(std::chrono::hours(24));
        sub.process->stop();
        subText = sub.text();
    }
    const double ddsRate = ddsperfRate(subText);
    const auto changes = measure(range, 100, 0, seconds, span);
    const double ourRate = span > 0 ? static_cast<double>(changes.size()) / span : 0;

    std::printf("ddsperf round trip at 100 Hz:       median %8.1f us   p99 %8.1f us\n", rtt50, rtt99);
    std::printf("commit -> state-change callback:    median %8.1f us   p99 %8.1f us   (%zu samples)\n", one50,
                one99, latencies.size());
    std::printf("  ratio to ddsperf half round trip: median %8.2f       p99 %8.2f\n", one50 / (rtt50 / 2),
                one99 / (rtt99 / 2));
    std::printf("  target: median <= 2 x half round trip + 100 us = %.1f us: %s\n", rtt50 + 100,
                one50 <= rtt50 + 100 ? "met" : "NOT met");
    std::printf("plain Cyclone, same type and QoS:   median %8.1f us   p99 %8.1f us   (%zu samples)\n", raw50,
                raw99, rawCount);
    std::printf("  ours / plain Cyclone:             median %8.2f       p99 %8.2f\n", one50 / raw50,
                one99 / raw99);
    std::printf("our round trip at 100 Hz:           median %8.1f us   p99 %8.1f us   (%zu samples)\n", our50,
                our99, trips.size());
    std::printf("  first leg (to the idle pong):     median %8.1f us   p99 %8.1f us\n", leg50, leg99);
    std::printf("  ratio to ddsperf round trip:      median %8.2f       p99 %8.2f\n", our50 / rtt50,
                our99 / rtt99);
    std::printf("ddsperf pub/sub 200 bytes:          %10.0f samples/s\n", ddsRate);
    std::printf("100 objects, state changes:         %10.0f per second delivered   ratio %.3f\n", ourRate,
                ddsRate > 0 ? ourRate / ddsRate : 0.0);
    return 0;
}
