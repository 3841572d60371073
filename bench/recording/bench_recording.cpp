// The recorder and the player under load, run by hand inside the private network:
//   scripts/isolated <build>/bin/bench_recording [SECONDS] [PLATFORMS] [keep] [record-only]
// uutsim publishes PLATFORMS (1000) Platforms at 10 Hz and a sender here puts 30 pictures of
// 20 KB a second on the group while rangerec records SECONDS (60); beside it rangemon and a plain
// Cyclone reader (bench_recording_plain) only receive the same objects. Then the reference, a bare
// program, inserts the same rows with the same settings at the same moments. Each reports its own
// processor time (every thread of the recorder; the one inserting thread of the reference). Then
// the recording is replayed at rates 1 to 16 into fresh executions with rangemon listening, and
// the player's schedule error is read from its summary.

#include "bench/support/benchtools.h"
#include "recording/reader.h"
#include "support/localrange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

using namespace std::chrono_literals;
using vkrsim::test::ErrorOutput;

namespace {

constexpr const char* kGroup = "239.255.42.61";
constexpr unsigned short kPort = 2061;
constexpr std::size_t kPictureBytes = 20000;
constexpr double kPicturesPerSecond = 30;

std::string load()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double megabytes(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : 0;
}

// 30 datagrams of 20 KB a second until stopped: a JPEG's first bytes, then noise.
class PictureSender {
public:
    PictureSender() : thread_([this] { run(); }) {}
    ~PictureSender() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    long sent() const { return sent_; }

private:
    void run()
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(kPort);
        ::inet_pton(AF_INET, kGroup, &to.sin_addr);
        std::string picture(kPictureBytes, '\0');
        unsigned seed = 1;
        for (char& c : picture)
            c = static_cast<char>(rand_r(&seed));
        picture[0] = '\xFF';
        picture[1] = '\xD8';
        const auto start = std::chrono::steady_clock::now();
        for (long n = 0; !stop_; ++n) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(n / kPicturesPerSecond));
            picture[2] = static_cast<char>(n);
            if (::sendto(fd, picture.data(), picture.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0)
                ++sent_;
        }
        ::close(fd);
    }

    std::atomic<bool> stop_{false};
    std::atomic<long> sent_{0};
    std::thread thread_;
};

// Processor time of every live thread of process `pid`, seconds (the scheduler's own count: the
// tick-based counts of /proc/PID/stat stay at zero on this virtual machine).
double cpuSeconds(int pid)
{
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns)
            total += ns / 1e9;
    }
    return total;
}

double number(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? std::stod(match[1]) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const int platforms = argc > 2 ? std::atoi(argv[2]) : 1000;
    vkrsim::test::LocalRange range("BenchRecording");
    bool replays = true;  // record-only: the recording and its references alone
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "keep")
            range.keepFolder();
        else if (std::string(argv[i]) == "record-only")
            replays = false;
    }
    const std::string& execution = range.execution();
    const std::string file = range.file("bench.rec");
    std::printf("recording bench: %d Platforms at 10 Hz, %g pictures/s of %zu bytes, %g s, %u cores\n", platforms,
                kPicturesPerSecond, kPictureBytes, seconds, std::thread::hardware_concurrency());
    std::printf("load average before: %s\n", load().c_str());

    range.startManager();
    vkrsim::test::Peer& uutsim = range.startPeer(
        "uutsim", {"--execution", execution, "--count", std::to_string(platforms), "--rate", "10"});
    if (!uutsim.waitFor("publishing", 120s)) {
        std::fprintf(stderr, "uutsim did not start: %s\n", uutsim.text().c_str());
        return 1;
    }
    double recorderCpu = 0;
    double monitorCpu = 0;
    double plainCpu = 0;
    std::string plainSaid;
    long sent = 0;
    {
        // Two more references: rangemon at verbosity 0 receives the same objects through the
        // middleware and does nothing with them; a plain Cyclone reader takes the Platform samples
        // and does nothing with them, the floor under receiving.
        vkrsim::test::Peer& monitor =
            range.startPeer("rangemon", {"--execution", execution, "--verbosity", "0"}, ErrorOutput::WithOutput);
        monitor.waitFor("monitoring");
        vkrsim::test::Peer& plain = range.startPeer("bench_recording_plain", {execution}, ErrorOutput::WithOutput);
        plain.waitFor("receiving");
        std::this_thread::sleep_for(2s);
        PictureSender sender;
        const double monitorBefore = cpuSeconds(monitor.process->pid());
        const double plainBefore = cpuSeconds(plain.process->pid());
        vkrsim::test::Peer& recorder = range.startPeer(
            "rangerec",
            {"--execution", execution, "--out", file, "--group", std::string(kGroup) + ":" + std::to_string(kPort),
             "--duration", std::to_string(seconds)},
            ErrorOutput::WithOutput);
        const auto status = recorder.process->wait(std::chrono::seconds(static_cast<long>(seconds) + 120));
        monitorCpu = cpuSeconds(monitor.process->pid()) - monitorBefore;
        plainCpu = cpuSeconds(plain.process->pid()) - plainBefore;
        monitor.process->stop();
        plain.process->stop();
        plainSaid = plain.text();
        std::printf("%s", recorder.text().c_str());
        if (status.value_or(-1) != 0)
            return 1;
        recorderCpu = number(recorder.text(), "cpu ([0-9.]+) s");
        sender.stop();
        sent = sender.sent();
    }
    uutsim.process->stop();
    std::printf("load average after recording: %s\n", load().c_str());

    recording::Reader reader(file);
    const double recorded = static_cast<double>(reader.end() - reader.start()) / 1e9;
    const double size = megabytes(file);
    std::printf("recorded %.1f s: %lld events, %lld of %ld pictures; dropped %s samples, %s pictures, skipped %s "
                "states; %.1f MB, %.0f MB per hour\n",
                recorded, static_cast<long long>(reader.eventCount()), static_cast<long long>(reader.pictureCount()),
                sent, reader.meta("droppedSamples").c_str(), reader.meta("droppedPictures").c_str(),
                reader.meta("skippedStates").c_str(), size, size / recorded * 3600);

    // The reference: the same rows, the same settings, at the same moments.
    const std::string bareFile = range.file("bare.db");
    const std::string bareLog = range.file("bare.log");
    vkrsim::test::ChildProcess bare({vkrsim::test::builtProgram("bench_recording_bare"), file, bareFile}, bareLog);
    if (bare.wait(std::chrono::seconds(static_cast<long>(seconds) + 300)).value_or(-1) != 0) {
        std::fprintf(stderr, "the bare program failed: %s\n", vkrsim::test::readFile(bareLog).c_str());
        return 1;
    }
    const double bareCpu = number(vkrsim::test::readFile(bareLog), "cpu ([0-9.]+) s");
    std::printf("%s", vkrsim::test::readFile(bareLog).c_str());
    std::printf("load average after the reference: %s\n", load().c_str());
    std::printf("plain Cyclone reader took %.0f samples\n", number(plainSaid, "took ([0-9]+) samples"));
    std::printf("recorder cpu %.2f s (%.1f %% of one core), bare insertion %.2f s (%.1f %%); file %.1f MB, bare "
                "%.1f MB\n",
                recorderCpu, 100 * recorderCpu / recorded, bareCpu, 100 * bareCpu / recorded, size,
                megabytes(bareFile));
    std::printf("against the bare insertion: recorder %.2f x, rangemon receiving %.2f x (%.2f s), plain Cyclone "
                "receiving %.2f x (%.2f s)\n",
                recorderCpu / bareCpu, monitorCpu / bareCpu, monitorCpu, plainCpu / bareCpu, plainCpu);

    if (!replays)
        return 0;
    // Replays, each into a fresh execution that rangemon watches.
    std::printf("replay  rate  median ms  p99 ms  events  pictures  load average\n");
    for (const double rate : {1.0, 2.0, 4.0, 8.0, 16.0}) {
        char rateText[16];
        std::snprintf(rateText, sizeof rateText, "%g", rate);
        const std::string name = execution + ".replay" + rateText;
        range.startManagerFor(name);
        vkrsim::test::Peer& monitor =
            range.startPeer("rangemon", {"--execution", name, "--verbosity", "0"}, ErrorOutput::WithOutput);
        monitor.waitFor("monitoring");
        vkrsim::test::Peer& player = range.startPeer(
            "rangeplay",
            {file, "--execution", name, "--group", std::string(kGroup) + ":" + std::to_string(kPort + 1), "--rate",
             rateText},
            ErrorOutput::WithOutput);
        player.process->wait(std::chrono::seconds(static_cast<long>(seconds / rate) + 120));
        monitor.process->stop();
        const std::string said = player.text();
        std::printf("        %4s  %9.2f  %6.2f  %6.0f  %8.0f  %s\n", rateText,
                    number(said, "median ([0-9.]+) ms"), number(said, "99th percentile ([0-9.]+) ms"),
                    number(said, "replayed ([0-9]+) events"), number(said, "and ([0-9]+) pictures"), load().c_str());
    }
    return 0;
}
