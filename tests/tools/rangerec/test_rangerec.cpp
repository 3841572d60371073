// rangerec killed outright: the file opens, passes SQLite's integrity check, and holds everything
// it received until 100 ms before the kill.

#include "recording/reader.h"
#include "recording/sqlite.h"
#include "support/isolation.h"
#include "support/localrange.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

using namespace vkrsim::test;
using namespace std::chrono_literals;
using recording::Nanoseconds;

namespace {

// Wall-clock nanoseconds since the Unix epoch, so send and kill times can be subtracted directly
// from the receive times the recording holds.
Nanoseconds unixNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Numbered datagrams to the group every 5 ms, each sending time kept by its number.
class NumberedSender {
public:
    // The thread starts in the initialiser, so run() begins during construction; thread_ is
    // declared after stop_ and sent_, so both exist before the thread touches them.
    NumberedSender(const std::string& group, unsigned short port) : thread_([this, group, port] { run(group, port); }) {}
    ~NumberedSender() { stop(); }
    void stop()
    {
        // Safe to call twice, as the destructor does after the test's own call: once joined, the
        // thread is no longer joinable.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    const std::vector<Nanoseconds>& sent() const { return sent_; }  // after stop()

private:
    void run(const std::string& group, unsigned short port)
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, group.c_str(), &to.sin_addr);
        while (!stop_) {
            // The payload is the datagram's index in decimal, e.g. the fourth sent carries "3",
            // which the test reads back with std::stol.
            const std::string text = std::to_string(sent_.size());
            // Pushed before sending, so entry n is the time of the datagram carrying n.
            sent_.push_back(unixNow());
            ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            std::this_thread::sleep_for(5ms);
        }
        ::close(fd);
    }

    std::atomic<bool> stop_{false};
    std::vector<Nanoseconds> sent_;
    std::thread thread_;
};

}  // namespace

TEST(Rangerec, KilledOutrightLeavesAnIntactFileWithAllButTheLastHundredMilliseconds)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("rangerec");
    range.startManager();
    const std::string& name = range.execution();
    range.startPeer("uutsim", {"--execution", name, "--count", "2", "--rate", "100"});
    // Varies by process so concurrent runs differ, e.g. pid 12345 gives 25000 + 345 = 25345,
    // always within 25000 to 27999.
    const auto port = static_cast<unsigned short>(25000 + ::getpid() % 3000);
    NumberedSender sender("239.255.42.54", port);
    const std::string file = range.file("killed.rec");
    Peer& recorder = range.startPeer(
        "rangerec", {"--execution", name, "--out", file, "--group", "239.255.42.54:" + std::to_string(port)},
        ErrorOutput::WithOutput);
    ASSERT_TRUE(recorder.waitFor("recording execution")) << recorder.text();
    std::this_thread::sleep_for(3s);
    const Nanoseconds killed = unixNow();
    recorder.process->signal(SIGKILL);
    // The test expects 128 plus the signal number for a process killed by a signal, and -1 if it
    // has not ended within 5 s.
    ASSERT_EQ(128 + SIGKILL, recorder.process->wait(5s).value_or(-1));
    // Stopped only after the kill, so datagrams keep arriving right up to it.
    sender.stop();

    {
        // Scoped so this connection closes before the Reader opens the file.
        recording::Database db(file, recording::Database::Mode::ReadOnly);
        auto check = db.prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ("ok", check.text(0));
    }
    recording::Reader reader(file);
    EXPECT_EQ("", reader.meta("ended")) << "a recorder killed outright has no end";
    // 100,000,000 ns is 100 ms; anything received after this mark may be missing.
    const Nanoseconds lost = killed - 100'000'000;

    // Pictures: none missing from the first recorded on, and the last one sent before the 100 ms
    // is there.
    auto pictures = reader.pictures(reader.start());
    recording::Picture picture;
    // -1 means no picture seen yet, so the first recorded picture sets the start whatever its
    // number.
    long expected = -1;
    while (pictures.next(picture)) {
        const long number = std::stol(picture.data);
        if (expected >= 0) {
            ASSERT_EQ(expected, number) << "a picture is missing";
        }
        // After the loop this is one past the last recorded number, i.e. the first picture not in
        // the file.
        expected = number + 1;
    }
    ASSERT_GT(expected, 0) << "no pictures recorded";
    const auto& sent = sender.sent();
    // Either that picture was never sent, or it was sent after the mark, e.g. at 40 ms before the
    // kill it passes, at 150 ms it fails.
    EXPECT_TRUE(static_cast<std::size_t>(expected) >= sent.size() || sent[static_cast<std::size_t>(expected)] >= lost)
        << "picture " << expected << " sent " << (lost - sent[static_cast<std::size_t>(expected)]) / 1000000
        << " ms before the last 100 ms is not there";

    // Both units (100 updates a second) have states from within 10 ms of that mark.
    auto events = reader.events(reader.start());
    recording::ObjectEvent event;
    std::map<std::int64_t, Nanoseconds> last;
    // Each event overwrites its object's entry, so the map ends with the last receive time read
    // for each object.
    while (events.next(event))
        last[event.object] = event.received;
    // Two objects, matching the --count 2 given to uutsim.
    ASSERT_EQ(2u, last.size());
    // At 100 updates a second each unit updates every 10 ms, hence the 10 ms margin below the
    // mark.
    for (const auto& [object, received] : last)
        EXPECT_GE(received, lost - 10'000'000) << "object " << object << ": last state "
                                               << (killed - received) / 1000000 << " ms before the kill";
}
