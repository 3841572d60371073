// Security off and on, alternating in one run, each beside ddsperf's own round trip off and on.
// Run by hand inside the private network:
//   scripts/isolated <build>/bin/bench_security [SECONDS [ROUNDS]]      (default 10 s, 3 rounds)
//
// A fresh authority (rangepki) issues every process its directory. Each round measures both
// modes, off first in odd rounds and on first in even ones:
// 1. ddsperf ping/pong at 100 Hz (waitset), round trip; on: every ddsperf with the security
//    plugins and the range's governance (everything encrypted), through CYCLONEDDS_URI
// 2. one hop: one Platform committed at 100 Hz by bench_middleware in a child process, commit to
//    the state-change callback here (CLOCK_MONOTONIC), first second dropped
// 3. the range link end to end: the real session thread here (config.txt, console to a file),
//    uutsim at 100 Hz and bench_rangelink's probe as processes; Platform commit to the first
//    VKRsim update that carries its position, seen by the probe, first second dropped
// 4. time to the first object: with uutsim running, a fresh process (this program, role "first")
//    from its start to the discovery of the first Platform, five times
// Goals: hop on/off no worse than ddsperf's round trip on/off; end to end on/off at most 1.5.

#include "bench/support/actionfactory.h"
#include "bench/support/benchtools.h"
#include "bench/support/ddsperf.h"
#include "support/folders.h"
#include "support/localrange.h"
#include "desktop/messagebox.h"
#include "middleware/middleware.h"
#include "models/platform/platform.h"
#include "rangelink/sessionthread.h"
#include "stateblock/stateblock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace ORVA;
using bench::ddsperfRoundTrip;
using bench::monotonicNs;
using bench::percentile;
using vkrsim::test::ErrorOutput;
using vkrsim::test::LocalRange;
using vkrsim::test::Peer;
using vkrsim::test::TempDir;

namespace {

// Counts the message boxes captioned "Error!" over the whole run; main prints the count and exits
// with 1 when it is above zero. It is atomic so that a box raised on a thread other than main's,
// such as the session thread of linkRound, can count it too.
std::atomic<int> errorBoxes{0};

// Answers every message box without waiting for anyone: only those captioned "Error!" are counted
// and their text copied to standard error, and all others are ignored.
void answerAtOnce(const desktop::MessageBoxRequest& request)
{
    if (request.caption == "Error!") {
        ++errorBoxes;
        std::fprintf(stderr, "bench_security - error box: %s\n", request.text.c_str());
    }
}

// Runs the command through the shell with standard output discarded and standard error still
// shown; true only when std::system returns 0.
bool shell(const std::string& command) { return std::system((command + " >/dev/null").c_str()) == 0; }

// The authority and the directory of each process of the benchmark.
class Authority {
public:
    // Builds the authority with rangepki init, then issues one directory per name with its role or
    // topics. The && stops issuing after the first failure, and the constructor then throws. The
    // names here must match those later passed to Mode::security and Authority::issued.
    Authority() : dir_("vkrsim-bench-security")
    {
        const std::string pki = vkrsim::test::builtProgram("rangepki"), range = dir_.file("range");
        bool made = shell(pki + " init " + range);
        // Each entry is appended unquoted, so the shell splits it into the name and its options;
        // the single quotes keep the shell from expanding * as a file pattern.
        for (const char* issue : {"manager --role manager", "hoppub --role uutsim", "hopsub --role rangemon",
                                  "uut --role uutsim", "op --role vkrsim", "probe --role rangemon",
                                  "first --role rangemon", "ping --publish '*' --subscribe '*'",
                                  "pong --publish '*' --subscribe '*'"})
            made = made && shell(pki + " issue " + range + " " + issue);
        if (!made)
            throw std::runtime_error("rangepki failed");
        for (const char* who : {"ping", "pong"})
            writeDdsperfConfig(who);
    }
    // Only builds the path; it does not check that the directory was issued.
    std::string issued(const std::string& name) const { return dir_.file("range/" + name); }
    // The CYCLONEDDS_URI of a secure ddsperf.
    std::string ddsperfUri(const std::string& who) const { return "file://" + dir_.file(who + ".xml"); }

private:
    // Writes a Cyclone DDS configuration that loads the authentication, cryptographic and
    // access-control plugins with this process's identity, permissions and governance files, for
    // any domain id.
    void writeDdsperfConfig(const std::string& who) const
    {
        const std::string d = issued(who) + "/";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any ddsperf can read the file.
        std::ofstream(dir_.file(who + ".xml"))
            << "<CycloneDDS><Domain id=\"any\"><Security><Authentication>"
               "<Library path=\"dds_security_auth\" initFunction=\"init_authentication\" "
               "finalizeFunction=\"finalize_authentication\"/>"
            << "<IdentityCA>file:" << d << "identity_ca.pem</IdentityCA><IdentityCertificate>file:" << d
            << "identity.pem</IdentityCertificate><PrivateKey>file:" << d << "identity.key</PrivateKey>"
            << "</Authentication><Cryptographic><Library path=\"dds_security_crypto\" initFunction=\"init_crypto\" "
               "finalizeFunction=\"finalize_crypto\"/></Cryptographic><AccessControl>"
               "<Library path=\"dds_security_ac\" initFunction=\"init_access_control\" "
               "finalizeFunction=\"finalize_access_control\"/>"
            << "<PermissionsCA>file:" << d << "permissions_ca.pem</PermissionsCA><Governance>file:" << d
            << "governance.p7s</Governance><Permissions>file:" << d << "permissions.p7s</Permissions>"
            << "</AccessControl></Security></Domain></CycloneDDS>\n";
    }

    // Every issued directory and each ddsperf configuration lies under this folder.
    TempDir dir_;
};

// One side of the comparison. The authority is borrowed and read only when secure is true, so it
// must outlive every Mode that points to it.
struct Mode {
    bool secure;
    const Authority* authority;
    // The security arguments of a range tool or benchmark role.
    std::vector<std::string> security(const std::string& who) const
    {
        // For example, security("probe") gives {"--security", <folder>/range/probe} when on and
        // nothing when off, so the argument lists of the off mode stay unchanged.
        return secure ? std::vector<std::string>{"--security", authority->issued(who)} : std::vector<std::string>{};
    }
    // Goes to Member as the value of -securityDirectory.
    std::string directory(const std::string& who) const { return secure ? authority->issued(who) : std::string(); }
};

// The results of one mode in one round; main keeps one list for off and one for on, with one entry
// per round.
struct Figures {
    double rtt50 = 0, rtt99 = 0;  // ddsperf round trip, us
    double hop50 = 0, hop99 = 0;  // one hop, us
    double e2e50 = 0, e2e99 = 0;  // end to end, ms
    // One value per start of the "first" role: the number that process printed, or -1 when it
    // discovered nothing within 20 s.
    std::vector<double> firstSeen;  // ms
};

// Starts the execution manager of the range's execution and waits for "announcing" in its output.
// If that does not come, it throws with the output. The returned reference belongs to the range.
Peer& startManager(LocalRange& range, const Mode& mode)
{
    std::vector<std::string> arguments{"--execution", range.execution()};
    for (const auto& a : mode.security("manager"))
        arguments.push_back(a);
    Peer& manager = range.startPeer("orva-executionmanager", arguments, ErrorOutput::WithOutput, "manager");
    if (!manager.waitFor("announcing"))
        throw std::runtime_error("no execution manager: " + manager.text());
    return manager;
}

void ddsperfRound(const Mode& mode, double seconds, Figures& f)
{
    LocalRange range("secperf");
    // The second insert goes in front of the first, so the secure command reads /usr/bin/env
    // CYCLONEDDS_URI=... /usr/bin/ddsperf .... The variable is set for that child only.
    const auto ddsperf = [&](const std::string& who, std::vector<std::string> arguments) -> const Peer& {
        arguments.insert(arguments.begin(), "/usr/bin/ddsperf");
        if (mode.secure)
            arguments.insert(arguments.begin(), "CYCLONEDDS_URI=" + mode.authority->ddsperfUri(who));
        return range.startPeer("/usr/bin/env", arguments, ErrorOutput::WithOutput, "ddsperf-" + who);
    };
    const std::string secs = std::to_string(static_cast<int>(seconds));
    // Pong is started first and given 3 s more than ping (10 gives 13), so it is still answering
    // when ping ends.
    const Peer& pong = ddsperf("pong", {"-D", std::to_string(static_cast<int>(seconds) + 3), "pong", "waitset"});
    const Peer& ping = ddsperf("ping", {"-D", secs, "ping", "100Hz", "waitset"});
    // Waits for ping to end on its own; 24 h acts as no limit.
    ping.process->wait(std::chrono::hours(24));
    // Pong is stopped rather than waited for.
    pong.process->stop();
    // Each figure is the median of ping's per-second lines for that statistic, in microseconds.
    f.rtt50 = ddsperfRoundTrip(ping.text(), "50%");
    f.rtt99 = ddsperfRoundTrip(ping.text(), "99%");
}

// Calls `action` with the proxy of every state change (or discovery, with `Tag`).
template <class Tag, class Action>
using Calls = bench::ActionFactory<Platform::ProxyHandle, Tag, Action>;

// An in-process participant. The fields are declared runtime, execution, session, so they are
// destroyed in the reverse order: the session first, the runtime last.
struct Member {
    Middleware::SmartPtr<Middleware::Runtime> runtime;
    Middleware::ManagedPtr<Middleware::Execution> execution;
    Middleware::ManagedPtr<Middleware::Session> session;
    Member(const std::string& name, const std::string& security)
    {
        // argc counts the four option strings only; the trailing nullptr just ends the array.
        int argc = 4;
        const char* argv[] = {"-joinTimeout", "10000", "-securityDirectory", security.c_str(), nullptr};
        runtime = Middleware::init(Middleware::Configuration(argc, argv, "bench_security", ""));
        execution = runtime->enterExecution(name);
        session = execution->openSession("bench");
    }
    // Makes one Platform subscription in which only the callback of Tag runs `action`; the other
    // callbacks are null factories. The lambda's own type is kept as Action, so no std::function
    // is involved.
    template <class Tag, class Action>
    void subscribe(Action action)
    {
        using namespace Middleware::Callback;
        using Handle = Platform::ProxyHandle;
        using Discovery = Middleware::SmartPtr<Platform::DiscoveryCallbackFactory>;
        using Change = Middleware::SmartPtr<Platform::StateChangeCallbackFactory>;
        Discovery discovery(new NullCallbackFactory<Handle, DiscoveryTag>());
        Change change(new NullCallbackFactory<Handle, StateChangeTag>());
        // Chosen at compile time: DiscoveryTag replaces the discovery factory, and any other tag
        // replaces the state-change factory.
        if constexpr (std::is_same_v<Tag, DiscoveryTag>)
            discovery = Discovery(new Calls<Tag, Action>(action));
        else
            change = Change(new Calls<Tag, Action>(action));
        // Destruction events always go to a null factory.
        session->subscribe(Middleware::SmartPtr<Platform::SubscriptionInfo>(new Platform::SubscriptionInfo(
            discovery, change,
            Middleware::SmartPtr<Platform::DestructionCallbackFactory>(new NullCallbackFactory<Handle, DestructionTag>()))));
    }
};

// One publisher process (identity "hoppub") commits one Platform at 100 Hz. The subscriber here
// (identity "hopsub") measures from each publication time stamp to its state-change callback.
void hopRound(const Mode& mode, double seconds, Figures& f)
{
    LocalRange range("sechop");
    startManager(range, mode);
    Member m(range.execution(), mode.directory("hopsub"));
    std::vector<double> latencies;
    m.subscribe<Middleware::Callback::StateChangeTag>([&latencies](const Platform::ProxyHandle& proxy) {
        // Read before the stamp is decoded, so the decoding is not counted.
        const std::int64_t now = monotonicNs();
        const auto stamp = proxy->getPublicationState()->get_timeStamp();
        // For example, 12 s and 500 ns give 12000000500 ns; with now = 12000300500 the latency is
        // 300 us. A stamp that is zero or negative is not counted.
        const std::int64_t sent = stamp->get_seconds() * 1000000000 + stamp->get_nanoseconds();
        if (sent > 0)
            latencies.push_back(static_cast<double>(now - sent) / 1000.0);
    });
    std::vector<std::string> arguments{"--role", "publisher", "--execution", range.execution(), "--objects", "1",
                                       "--rate", "100", "--seconds", std::to_string(seconds)};
    for (const auto& a : mode.security("hoppub"))
        arguments.push_back(a);
    const Peer& publisher = range.startPeer("bench_middleware", arguments, ErrorOutput::WithOutput, "publisher");
    // Callbacks are evoked here only while the publisher runs and during the drain below.
    while (publisher.process->running())
        m.session->evokeMultipleCallbacks(10000);
    // Goes on evoking for 0.5 s after the publisher has exited, so that updates still in flight
    // are counted.
    const std::int64_t end = monotonicNs() + 500000000;
    while (monotonicNs() < end)
        m.session->evokeMultipleCallbacks(10000);
    // At 100 Hz the first 100 samples are about the first second. With 100 or fewer samples, all
    // are kept: 1000 samples leave 900, and 80 leave 80.
    if (latencies.size() > 100)
        latencies.erase(latencies.begin(), latencies.begin() + 100);
    // percentile gives 0 when no sample arrived.
    f.hop50 = percentile(latencies, 0.5);
    f.hop99 = percentile(latencies, 0.99);
}

// End to end: the probe process, the real session thread running in this process, and uutsim, all
// on one execution. The probe writes a "V" line per position it sees.
void linkRound(const Mode& mode, double seconds, Figures& f)
{
    LocalRange range("seclink");
    // Only the secure mode gives the session thread a security directory, the one issued to "op".
    range.writeConfig("LinkBench", mode.secure ? "ORVA.securityDirectory=" + mode.authority->issued("op") + "\n" : "");
    startManager(range, mode);
    const std::string result = range.file("probe.out");
    std::vector<std::string> probeArguments{"--role", "probe", "--execution", range.execution(), "--out", result};
    for (const auto& a : mode.security("probe"))
        probeArguments.push_back(a);
    const Peer& probe = range.startPeer("bench_rangelink", probeArguments, ErrorOutput::WithOutput, "probe");
    // Gives the probe 1.5 s before the session thread starts, and the session 1.5 s more (below)
    // before uutsim begins publishing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    // The session thread's console goes to a file until it has been joined and the console
    // released.
    range.captureConsole("session");
    // A previous round leaves this true, so it is reset before the next session thread starts.
    stateBlock.stopSession = false;
    std::thread session([] { sessionThread(nullptr); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::vector<std::string> uutArguments{"--execution", range.execution(), "--rate", "100", "--duration",
                                          std::to_string(seconds)};
    for (const auto& a : mode.security("uut"))
        uutArguments.push_back(a);
    const Peer& uut = range.startPeer("uutsim", uutArguments, ErrorOutput::WithOutput, "uutsim");
    // uutsim ends by itself after --duration; 24 h acts as no limit.
    uut.process->wait(std::chrono::hours(24));
    // Leaves 0.5 s for the last updates to reach the probe before the session is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stateBlock.stopSession = true;
    // Joined before the console is released and before the probe is stopped.
    session.join();
    range.releaseConsole();
    probe.process->stop();

    // "V <seen ns> <lag ns>": a Platform position first seen in a VKRsim update.
    std::ifstream in(result);
    // Each pair is (seen, lag) in nanoseconds; lines of any other form are skipped.
    std::vector<std::pair<long long, long long>> views;
    for (std::string line; std::getline(in, line);) {
        long long seen = 0, lag = 0;
        if (std::sscanf(line.c_str(), "V %lld %lld", &seen, &lag) == 2)
            views.emplace_back(seen, lag);
    }
    std::vector<double> lags;
    // Keeps only the views seen at least 1 s after the first one. If the first is at 5.0e9, views
    // at 5.8e9 are dropped and those at 6.0e9 are kept. front() is read only inside the loop, so
    // no views means no access.
    for (const auto& [seen, lag] : views)
        if (seen >= views.front().first + 1000000000)
            lags.push_back(static_cast<double>(lag) / 1e6);
    f.e2e50 = percentile(lags, 0.5);
    f.e2e99 = percentile(lags, 0.99);
}

// Each start is a fresh process of this program in role "first", with its own identity. It is
// waited for up to 30 s, and the number it printed is read with atof.
void firstSightRound(const Mode& mode, int times, Figures& f)
{
    LocalRange range("secfirst");
    startManager(range, mode);
    std::vector<std::string> uutArguments{"--execution", range.execution(), "--rate", "10"};
    for (const auto& a : mode.security("uut"))
        uutArguments.push_back(a);
    const Peer& uut = range.startPeer("uutsim", uutArguments, ErrorOutput::WithOutput, "uutsim");
    // Waits for "publishing", so each start measures the discovery of a Platform already being
    // published rather than uutsim's own start.
    if (!uut.waitFor("publishing"))
        throw std::runtime_error("uutsim: " + uut.text());
    for (int i = 0; i < times; ++i) {
        std::vector<std::string> arguments{"--role", "first", "--execution", range.execution()};
        for (const auto& a : mode.security("first"))
            arguments.push_back(a);
        const Peer& first = range.startPeer("bench_security", arguments, ErrorOutput::WithOutput, "first");
        first.process->wait(std::chrono::seconds(30));
        f.firstSeen.push_back(std::atof(first.text().c_str()));
    }
}

// Role "first": milliseconds from this process's start to the first Platform discovered.
int firstSight(const std::string& execution, const std::string& security)
{
    // Taken before the Member is built, so middleware init, join and session opening are all
    // counted.
    const std::int64_t start = monotonicNs();
    Member m(execution, security);
    std::int64_t seen = 0;
    // Only the first discovery sets the time; later ones leave it unchanged.
    m.subscribe<Middleware::Callback::DiscoveryTag>([&seen](const Platform::ProxyHandle&) {
        if (!seen)
            seen = monotonicNs();
    });
    // Gives up after 20 s (20000000000 ns).
    while (!seen && monotonicNs() - start < 20000000000)
        m.session->evokeMultipleCallbacks(100000);
    // This line is what firstSightRound reads: milliseconds with one decimal, or -1.0 with exit
    // status 1 when nothing was discovered.
    std::printf("%.1f\n", seen ? static_cast<double>(seen - start) / 1e6 : -1.0);
    return seen ? 0 : 1;
}

// Median of one field over rounds, chosen by a pointer to member: median(off, &Figures::rtt50) is
// the median ping round trip without security.
double median(const std::vector<Figures>& all, double Figures::*field)
{
    std::vector<double> values;
    for (const auto& f : all)
        values.push_back(f.*field);
    return percentile(values, 0.5);
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string role, execution, security;
    // Reads options in pairs and ignores unknown ones. In the benchmark role, "10 3" forms one
    // pair that matches nothing, so role stays empty. An unpaired last argument is not read here.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string o = argv[i], v = argv[i + 1];
        if (o == "--role") role = v;
        else if (o == "--execution") execution = v;
        else if (o == "--security") security = v;
    }
    if (role == "first")
        return firstSight(execution, security);
    // A value that atof cannot read gives 0, which fails the check below and prints the usage.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (seconds < 3 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_security [SECONDS (>= 3) [ROUNDS (>= 1)]]\n");
        return 2;
    }
    // Installed before the authority and any range exist, so no box can wait for an answer.
    desktop::setMessageBoxHandler(&answerAtOnce);
    // One authority for every round; a rangepki failure throws out of main.
    const Authority authority;
    std::vector<Figures> off, on;
    for (int round = 1; round <= rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            // Round 1: k = 0 gives (true == false), off; k = 1 gives on. Round 2: k = 0 gives
            // (false == false), on first. So odd rounds start off and even rounds start on.
            const bool secure = (round % 2 == 1) == (k == 1);
            const Mode mode{secure, &authority};
            Figures f;
            std::fprintf(stderr, "bench_security: round %d, security %s\n", round, secure ? "on" : "off");
            ddsperfRound(mode, seconds, f);
            hopRound(mode, seconds, f);
            linkRound(mode, seconds, f);
            firstSightRound(mode, 5, f);
            // The lambda joins the start times rounded to whole milliseconds with spaces, so
            // {412.4, 398.6} prints "412 399".
            std::printf("round %d security %-3s  ddsperf rtt %7.1f us (p99 %7.1f)  hop %7.1f us (p99 %7.1f)  "
                        "end to end %6.3f ms (p99 %6.3f)  first object %s ms\n",
                        round, secure ? "on" : "off", f.rtt50, f.rtt99, f.hop50, f.hop99, f.e2e50, f.e2e99,
                        [&] {
                            std::string s;
                            for (double v : f.firstSeen)
                                s += (s.empty() ? "" : " ") + std::to_string(static_cast<int>(v + 0.5));
                            return s;
                        }()
                            .c_str());
            // Each round's line appears as soon as that round ends, even when standard output is a
            // pipe.
            std::fflush(stdout);
            (secure ? on : off).push_back(f);
        }
    }
    // The ratio of each round (off and on measured back to back), then their median: the load of
    // a shared machine drifts more between rounds than within one.
    const auto ratio = [&](double Figures::*field) {
        // on[r] and off[r] come from the same round, because each round pushes exactly one Figures
        // to each list.
        std::vector<double> ratios;
        for (std::size_t r = 0; r < on.size(); ++r)
            ratios.push_back(on[r].*field / off[r].*field);
        return percentile(ratios, 0.5);
    };
    // First-object times are pooled over all rounds, rounds × 5 per mode, and compared as medians
    // rather than as ratios per round.
    std::vector<double> firstOff, firstOn;
    for (const auto& f : off)
        firstOff.insert(firstOff.end(), f.firstSeen.begin(), f.firstSeen.end());
    for (const auto& f : on)
        firstOn.insert(firstOn.end(), f.firstSeen.begin(), f.firstSeen.end());
    std::printf("\nmedians over %d rounds          off          on     on/off (median of the rounds' ratios)\n", rounds);
    std::printf("ddsperf round trip       %8.1f us  %8.1f us  %6.2f   (p99 %6.2f)\n", median(off, &Figures::rtt50),
                median(on, &Figures::rtt50), ratio(&Figures::rtt50), ratio(&Figures::rtt99));
    std::printf("one hop                  %8.1f us  %8.1f us  %6.2f   (p99 %6.2f)\n", median(off, &Figures::hop50),
                median(on, &Figures::hop50), ratio(&Figures::hop50), ratio(&Figures::hop99));
    std::printf("range link end to end    %8.3f ms  %8.3f ms  %6.2f   (p99 %6.2f)\n", median(off, &Figures::e2e50),
                median(on, &Figures::e2e50), ratio(&Figures::e2e50), ratio(&Figures::e2e99));
    std::printf("first object seen        %8.1f ms  %8.1f ms  %6.2f   (medians of all %zu starts of each)\n",
                percentile(firstOff, 0.5), percentile(firstOn, 0.5),
                percentile(firstOn, 0.5) / percentile(firstOff, 0.5), firstOn.size());
    // Both goals compare medians of the per-round ratios, the 50 % figures only.
    std::printf("goal hop on/off <= ddsperf on/off: %s; end to end on/off <= 1.5: %s\n",
                ratio(&Figures::hop50) <= ratio(&Figures::rtt50) ? "met" : "NOT met",
                ratio(&Figures::e2e50) <= 1.5 ? "met" : "NOT met");
    if (errorBoxes > 0)
        std::printf("%d error box(es) shown: see standard error\n", errorBoxes.load());
    // Any error box makes the run fail, whatever the goals.
    return errorBoxes > 0 ? 1 : 0;
}
