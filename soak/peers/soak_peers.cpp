// Careless and hostile peers. First, objects: a careless peer (this program with --writer, plain DDS
// writers) puts every attribute of every object class at its extremes, round after round, while
// the real session thread (Join ORVA) and the real sight view (Start VKR) run here, started as the
// dialog starts them, and two scenegen processes render: one following the careless peer's VKRsim
// object through every VKRsim case, one following the session's own. rangemon dumps every object.
// Checked: no session ends, every pass still takes the 2 Platforms of uutsim, the session keeps
// publishing its VKRsim object, scenegen keeps sending and the sight keeps showing pictures.
// Then datagrams at the sight, each kind in its own series: the render thread's time and the
// process's peak memory per datagram, an ordinary 640 x 480 picture beside the hostile and the
// costliest accepted ones.
// Run by hand inside the private network, with a display:
//   scripts/isolated scripts/with-display build/bin/soak_peers [ROUNDS] [DATAGRAMS]
// The ordinary picture is one of scenegen's own, caught on the group while the objects run.
// (SOAK_KEEP=1 keeps the peers' logs.)

#include "../../tests/codec/testjpegs.h"

#include "bench/support/benchtools.h"
#include "codec/jpegcodec.h"
#include "console/workerlauncher.h"
#include "desktop/messagebox.h"
#include "middleware/middleware.h"
#include "models/mission/vkrsim.h"
#include "rangelink/sessionthread.h"
#include "sightview/sightviewthread.h"
#include "sightview/snapimage.h"
#include "soak/peers/writer.h"
#include "soak/support/consolefigures.h"
#include "soak/support/procstat.h"
#include "stateblock/stateblock.h"
#include "support/groupsocket.h"
#include "support/localrange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using vkrsim::test::ConsoleCapture;
using vkrsim::test::ErrorOutput;
using vkrsim::test::Peer;
using namespace std::chrono_literals;
namespace Mw = ORVA::Middleware;

namespace {

const char* const kGroup = "239.255.42.82";
std::atomic<int> errorBoxes{0};

void answerAtOnce(const desktop::MessageBoxRequest& request)
{
    if (request.text != "From Orva Subscriber") {
        ++errorBoxes;
        std::printf("  box \"%s\"\n", request.text.c_str());
    }
}

// Counts the state changes of VKRsim objects that are not the careless peer's: the session's.
class SessionViewCounter {
public:
    explicit SessionViewCounter(const std::string& execution)
    {
        int argc = 2;
        const char* argv[] = {"-joinTimeout", "10000", nullptr};
        runtime_ = Mw::init(Mw::Configuration(argc, argv, "soak_peers", ""));
        execution_ = runtime_->enterExecution(execution);
        session_ = execution_->openSession("counter");
        using Proxy = HALC::VKRsim::Proxy;
        using D = Mw::Callback::NullCallbackFactory<Mw::ManagedPtr<Proxy>, Mw::Callback::DiscoveryTag>;
        using X = Mw::Callback::NullCallbackFactory<Mw::ManagedPtr<Proxy>, Mw::Callback::DestructionTag>;
        session_->subscribe(Mw::SmartPtr<HALC::VKRsim::SubscriptionInfo>(new HALC::VKRsim::SubscriptionInfo(
            Mw::SmartPtr<D>(new D), Mw::SmartPtr<Factory>(new Factory(count_)), Mw::SmartPtr<X>(new X))));
        pump_ = std::thread([this] {
            while (!stop_)
                session_->evokeMultipleCallbacks(20000);
        });
    }
    ~SessionViewCounter()
    {
        stop_ = true;
        pump_.join();
    }
    std::uint64_t updates() const { return count_.load(); }

private:
    struct Counting : Mw::Callback::Callback {
        Counting(std::atomic<std::uint64_t>& count, bool session) : count_(count), session_(session) {}
        void execute() override { count_ += session_; }
        std::atomic<std::uint64_t>& count_;
        bool session_;
    };
    struct Factory
        : Mw::Callback::CallbackFactory<Mw::ManagedPtr<HALC::VKRsim::Proxy>, Mw::Callback::StateChangeTag> {
        explicit Factory(std::atomic<std::uint64_t>& count) : count_(count) {}
        std::unique_ptr<Mw::Callback::Callback> create(const Mw::ManagedPtr<HALC::VKRsim::Proxy>& proxy) override
        {
            return std::make_unique<Counting>(count_, proxy->getSDOid().origin() != soakpeers::kCarelessOrigin);
        }
        std::atomic<std::uint64_t>& count_;
    };

    std::atomic<std::uint64_t> count_{0};
    std::atomic<bool> stop_{false};
    Mw::SmartPtr<Mw::Runtime> runtime_;
    Mw::ManagedPtr<Mw::Execution> execution_;
    Mw::ManagedPtr<Mw::Session> session_;
    std::thread pump_;
};

class Sender {
public:
    Sender() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        to_.sin_family = AF_INET;
        to_.sin_port = htons(sightview::kFeedPort);
        ::inet_pton(AF_INET, kGroup, &to_.sin_addr);
    }
    ~Sender() { ::close(socket_); }
    void send(const std::vector<std::uint8_t>& b)
    {
        ::sendto(socket_, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    }

private:
    int socket_;
    sockaddr_in to_{};
};

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// Waits for the drawing thread to begin a receive cycle after `cycles`; its time, or 0 on timeout.
std::int64_t cycleAfter(std::uint64_t cycles, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (sightview::feedStatistics().cycles.load() <= cycles) {
        if (std::chrono::steady_clock::now() > end)
            return 0;
        std::this_thread::sleep_for(100us);
    }
    return bench::monotonicNs();
}

struct DatagramKind {
    DatagramKind(std::string n, std::vector<std::uint8_t> b) : name(std::move(n)), bytes(std::move(b)) {}
    std::string name;
    std::vector<std::uint8_t> bytes;
    long sent = 0, shown = 0, refused = 0, lost = 0;
    std::vector<double> renderMs;  // from sending to the next receive cycle
    double feedMs = 0;             // mean time of the feed's cycle, the wait left out
    long peakKb = 0;               // peak resident memory over the series, above the ordinary state
};

// The datagrams: one series per kind, one datagram per receive cycle.
bool datagramSeries(std::vector<DatagramKind>& kinds, int count, const std::vector<std::uint8_t>& filler)
{
    Sender sender;
    auto& st = sightview::feedStatistics();
    for (int i = 0; i < 30; ++i) {  // warm up: buffers, texture, the image plugin
        const auto c = st.cycles.load();
        sender.send(filler);
        cycleAfter(c, 2s);
    }
    // The process as it draws ordinary pictures; a kind's series may leave a larger pixel buffer
    // kept for the next (up to 2048 x 2048 RGB), so the larger accepted kinds come last.
    const long ordinaryState = statusKb("VmRSS:");
    for (DatagramKind& kind : kinds) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const auto busyNs0 = st.busyNanoseconds.load(), busyCycles0 = st.busyCycles.load();
        for (int i = 0; i < count; ++i) {
            const auto c = st.cycles.load();
            std::this_thread::sleep_for(3ms);  // the cycle joins and reaches its receive
            const auto shown0 = st.picturesShown.load(), refused0 = st.refused.load();
            const auto sentAt = bench::monotonicNs();
            sender.send(kind.bytes);
            ++kind.sent;
            const std::int64_t next = cycleAfter(c, 5s);
            if (next == 0) {
                ++kind.lost;  // taken by no cycle: a filler starts the next one
                const auto c2 = st.cycles.load();
                sender.send(filler);
                if (cycleAfter(c2, 5s) == 0)
                    return false;
                continue;
            }
            kind.renderMs.push_back(static_cast<double>(next - sentAt) / 1e6);
            kind.shown += static_cast<long>(st.picturesShown.load() - shown0);
            kind.refused += static_cast<long>(st.refused.load() - refused0);
        }
        const auto busyCycles = st.busyCycles.load() - busyCycles0;
        kind.feedMs = busyCycles ? static_cast<double>(st.busyNanoseconds.load() - busyNs0) / 1e6 / busyCycles : 0;
        kind.peakKb = statusKb("VmHWM:") - ordinaryState;
    }
    return true;
}

// One picture that scenegen sends of the session's view at 640 x 480: the ordinary datagram.
std::vector<std::uint8_t> catchOrdinaryPicture(std::chrono::seconds timeout)
{
    vkrsim::test::GroupSocket socket(kGroup, sightview::kFeedPort);
    std::vector<std::uint8_t> buffer(70000);
    codec::Image image;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (socket.joined() && std::chrono::steady_clock::now() < end) {
        pollfd p{socket.fd(), POLLIN, 0};
        if (::poll(&p, 1, 100) != 1)
            continue;
        const ssize_t n = ::recv(socket.fd(), buffer.data(), buffer.size(), 0);
        if (n > 0 && codec::decodeJpeg(buffer.data(), static_cast<std::size_t>(n), image) && image.width() == 640)
            return std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + n);
    }
    return {};
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--writer")
        return soakpeers::runCarelessWriter(argv[2], std::atoi(argv[3]));
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int datagrams = argc > 2 ? std::atoi(argv[2]) : 30;
    if (!std::getenv("DISPLAY")) {
        std::printf("soak_peers: needs a display (scripts/with-display)\n");
        return 1;
    }
    vkrsim::test::LocalRange range("SoakPeers");
    const std::string& execution = range.execution();
    ::setenv("XDG_RUNTIME_DIR", range.folder().c_str(), 1);
    range.writeConfig("VKRsim");
    range.writeSceneSettings(kGroup, {VKRSIM_DATA_DIR});
    desktop::setMessageBoxHandler(&answerAtOnce);
    std::printf("soak_peers: %d rounds, %d datagrams a kind; load %s\n", rounds, datagrams, loadAverage().c_str());

    range.startManager();
    range.startPeer("uutsim", {"--execution", execution, "--count", "2", "--rate", "10"}, ErrorOutput::WithOutput);
    const Peer& rangemon = range.startPeer("rangemon", {"--execution", execution, "--verbosity", "3"}, ErrorOutput::WithOutput);

    soak::ConsoleFigures tap, errors;
    auto consoleLines = std::make_unique<ConsoleCapture>([&tap](const std::string& line) { tap.take(line); });
    auto errorStream =
        std::make_unique<ConsoleCapture>([&errors](const std::string& line) { errors.take(line); }, std::cerr);
    SessionViewCounter views(execution);
    auto& feed = sightview::feedStatistics();
    stateBlock.stopSession = false;
    stateBlock.stopRender = false;
    console::renderLauncher().spawn(&sightViewThread, nullptr);
    console::sessionLauncher().spawn(&sessionThread, nullptr);
    bool ok = vkrsim::test::eventually([&] { return tap.platforms == 2; }, 20s);
    if (!ok)
        std::printf("soak_peers: the session does not follow the 2 Platforms\n");

    const std::string followed = "SDO:" + [] {
        char text[32];
        std::snprintf(text, sizeof text, "%016llx:%llu", static_cast<unsigned long long>(soakpeers::kCarelessOrigin),
                      static_cast<unsigned long long>(soakpeers::kFollowedVKRsimSerial));
        return std::string(text);
    }();
    // The session's VKRsim object is the earliest one: scenegen B follows it.
    const Peer& scenegenB = range.startPeer(
        "scenegen", {"--execution", execution, "--config", range.folder(), "--size", "640x480", "--rate", "10"},
        ErrorOutput::WithOutput, "scenegen-session");
    const Peer& scenegenA = range.startPeer("scenegen",
                                            {"--execution", execution, "--config", range.folder(), "--size", "320x240",
                                             "--rate", "10", "--vkrsim", followed},
                                            ErrorOutput::WithOutput, "scenegen-careless");
    ok = ok && vkrsim::test::eventually([&] { return feed.picturesShown.load() > 20; }, 30s);
    const std::vector<std::uint8_t> ordinary = catchOrdinaryPicture(20s);
    ok = ok && !ordinary.empty();

    // The careless objects.
    const auto before = soak::processFigures();
    const auto passes0 = tap.passes.load(), views0 = views.updates(), shown0 = feed.picturesShown.load();
    const auto dropped0 = tap.dropped.load() + errors.dropped.load();
    long samples = 0, withoutTheTwo = 0, sessionGone = 0;
    const auto begin = bench::monotonicNs();
    const Peer& writer = range.startPeer("soak_peers", {"--writer", execution, std::to_string(rounds)},
                                         ErrorOutput::WithOutput, "writer");
    while (writer.process->running()) {
        std::this_thread::sleep_for(5ms);
        ++samples;
        sessionGone += !console::sessionLauncher().running();
        withoutTheTwo += tap.platforms < 2;
    }
    const int writerStatus = writer.process->wait(1s).value_or(-1);
    const double seconds = static_cast<double>(bench::monotonicNs() - begin) / 1e9;
    const auto passes1 = tap.passes.load(), views1 = views.updates(), shown1 = feed.picturesShown.load();
    std::this_thread::sleep_for(3s);
    const bool goingOn = tap.passes.load() > passes1 && views.updates() > views1 && feed.picturesShown.load() > shown1;
    const auto after = soak::processFigures();
    const auto dropped = tap.dropped.load() + errors.dropped.load() - dropped0;
    const bool peersAlive = scenegenA.process->running() && scenegenB.process->running() && rangemon.process->running();
    for (const Peer* scenegen : {&scenegenA, &scenegenB}) {
        scenegen->process->signal(SIGTERM);
        scenegen->process->wait(10s);
    }

    std::printf("Objects: careless peer (exit status %d), %.1f s\n%s", writerStatus, seconds, writer.text().c_str());
    std::printf("  sessions ended: %ld of %ld looks (the session thread not running); error boxes %d\n", sessionGone,
                samples, errorBoxes.load());
    std::printf("  passes %llu, with fewer than the 2 real Platforms %ld of %ld looks; session VKRsim updates %llu; "
                "sight pictures shown %llu\n",
                static_cast<unsigned long long>(passes1 - passes0), withoutTheTwo, samples,
                static_cast<unsigned long long>(views1 - views0), static_cast<unsigned long long>(shown1 - shown0));
    std::printf("  samples dropped with a line: %llu; all still going 3 s later: %s; scenegen x2 and rangemon alive: %s\n",
                static_cast<unsigned long long>(dropped), goingOn ? "yes" : "NO", peersAlive ? "yes" : "NO");
    for (const Peer* scenegen : {&scenegenA, &scenegenB}) {
        const std::string text = scenegen->text();
        const auto at = text.rfind("scenegen - sent");
        const std::string summary = at == std::string::npos ? "no summary" : text.substr(at, text.find('\n', at) - at);
        std::printf("  %s: %s\n    view refusals logged: %d\n", scenegen->log.c_str(), summary.c_str(),
                    vkrsim::test::count(text, "kept the last good view"));
    }
    std::printf("  rangemon log %.1f MB; process resident %.1f -> %.1f MB, threads %d -> %d, descriptors %d -> %d\n",
                static_cast<double>(rangemon.text().size()) / 1e6, before.rssKb / 1024.0, after.rssKb / 1024.0,
                before.threads, after.threads, before.fds, after.fds);
    ok = ok && writerStatus == 0 && sessionGone == 0 && errorBoxes == 0 && withoutTheTwo == 0 && goingOn && peersAlive;

    // The datagrams.
    std::vector<DatagramKind> kinds = {
        {"ordinary 640 x 480 picture (scenegen's)", ordinary},
        {"8192 x 8192, arithmetic coded", testjpegs::uniformGrey(8192, 8192, true)},
        {"1024 x 1024, arithmetic coded", testjpegs::uniformGrey(1024, 1024, true)},
        {"2048 x 2048 grey in 33 scans", testjpegs::uniformGrey(2048, 2048, false, 33)},
        {"2048 x 2048 grey in 32 scans (accepted)", testjpegs::uniformGrey(2048, 2048, false, 32)},
        {"2048 x 2048 grey (accepted)", testjpegs::uniformGrey(2048, 2048, false)},
        {"2048 x 2048 colour (accepted)", testjpegs::uniformColour(2048, 2048)},
        {"1920 x 1080 picture (accepted)", testjpegs::sceneLike(1920, 1080, 50)},
    };
    std::printf("Datagrams: load %s\n", loadAverage().c_str());
    const bool drawing = !ordinary.empty() && datagramSeries(kinds, datagrams, kinds[0].bytes);
    std::printf("  | Datagram | Bytes | Sent | Not taken | Shown | Refused | Render thread per datagram, median / max "
                "(ms) | Feed cycle (ms) | Peak memory above the ordinary state (MB) |\n");
    for (const DatagramKind& k : kinds)
        std::printf("  | %s | %zu | %ld | %ld | %ld | %ld | %.1f / %.1f | %.1f | %.1f |\n", k.name.c_str(),
                    k.bytes.size(), k.sent, k.lost, k.shown, k.refused, percentile(k.renderMs, 0.5),
                    percentile(k.renderMs, 1.0), k.feedMs, static_cast<double>(k.peakKb) / 1024.0);
    std::printf("  load after: %s\n", loadAverage().c_str());
    ok = ok && drawing;

    stateBlock.stopSession = true;
    stateBlock.stopRender = true;
    {
        Sender sender;
        for (int i = 0; i < 50 && console::renderLauncher().running(); ++i) {
            sender.send(kinds[0].bytes);
            std::this_thread::sleep_for(50ms);
        }
    }
    const bool ended = vkrsim::test::eventually(
        [] { return !console::renderLauncher().running() && !console::sessionLauncher().running(); }, 20s);
    console::renderLauncher().reclaim();
    console::sessionLauncher().reclaim();
    errorStream.reset();
    consoleLines.reset();
    ok = ok && ended;
    std::printf("soak_peers: %s\n", ok ? "passed" : "FAILED");
    if (!ok || std::getenv("SOAK_KEEP")) {
        range.keepFolder();
        std::printf("  logs kept in %s\n", range.folder().c_str());
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
