// rangeplay against a live range: a recording of uutsim, scenegen and a VKRsim object replayed
// into new executions at rates 1 and 4; seeking, --end and --loop on a recording made here; the
// video export read back by GStreamer's own tools. A second rangerec in the replayed execution
// is the witness of what went out and when; rangemon watches as an ordinary peer.

#include "codec/jpegcodec.h"
#include "models/mission/vkrsim.h"
#include "recording/writer.h"
#include "support/isolation.h"
#include "tests/middleware/rangefixture.h"
#include "tests/recording/recordingprobe.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <thread>

using namespace rangetest;
using namespace recordingtest;
using namespace std::chrono_literals;
using recording::Nanoseconds;
using vkrsim::test::ChildProcess;

namespace {

constexpr Nanoseconds kSecond = 1'000'000'000;
constexpr Nanoseconds kStart = 1'700'000'000'000'000'000;

std::string portOfThisTest(int offset) { return std::to_string(23000 + (::getpid() % 3000) * 2 + offset); }

// What the witness saw of one replay, and when the player says the replay's first position was due.
struct Replay {
    ProbedRecording seen;
    Nanoseconds dueAtStart = 0;
    std::string monitor;  // rangemon's event lines
    std::string player;   // rangeplay's own lines
};

Replay replay(const std::string& file, std::vector<std::string> arguments, const std::string& group)
{
    Replay r;
    LocalRange range("rangeplay");
    range.startManager();
    const std::string& name = range.execution();
    Peer& monitor = range.startPeer("rangemon", {"--execution", name, "--verbosity", "2"}, ErrorOutput::WithOutput);
    const std::string seen = range.file("witness.rec");
    Peer& witness =
        range.startPeer("rangerec", {"--execution", name, "--out", seen, "--group", group}, ErrorOutput::WithOutput);
    EXPECT_TRUE(witness.waitFor("recording execution"));
    EXPECT_TRUE(monitor.waitFor("monitoring execution"));

    arguments.insert(arguments.begin(), {file, "--execution", name, "--group", group});
    Peer& player = range.startPeer("rangeplay", arguments, ErrorOutput::WithOutput);
    const auto status = player.process->wait(120s);
    r.player = player.text();
    EXPECT_EQ(0, status.value_or(-1)) << r.player;
    std::smatch due;
    const std::regex dueLine("was due at ([0-9]+)\\.([0-9]{9})");
    if (std::regex_search(r.player, due, dueLine))
        r.dueAtStart = std::stoll(due[1]) * kSecond + std::stoll(due[2]);
    EXPECT_NE(0, r.dueAtStart) << r.player;

    // The withdrawals at the player's end reach both peers within milliseconds.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(0, witness.process->stop(5s)) << witness.text();
    monitor.process->stop(5s);
    r.monitor = monitor.text();
    r.seen = probe(seen);
    return r;
}

// The witness's object that replays `recorded`: of its class, its first state seen the recorded
// one of that version (the n-th state of a replayed object is its version n).
const ProbedObject* counterpart(const ProbedObject& recorded, const ProbedRecording& seen,
                                std::vector<const ProbedObject*>& taken)
{
    for (const auto& object : seen.objects) {
        if (object.classId != recorded.classId || object.states.empty() ||
            std::find(taken.begin(), taken.end(), &object) != taken.end())
            continue;
        const std::size_t n = object.versions[0] - 1;
        if (n < recorded.states.size() && recorded.states[n] == object.states[0]) {
            taken.push_back(&object);
            return &object;
        }
    }
    return nullptr;
}

Nanoseconds median(std::vector<Nanoseconds> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// What rangemon wrote at verbosity 2 (a header naming the class and the event, "SDO ID", "Version"
// for each event): per class, the last version of each object it saw, and whether the versions
// of every object only grew and every object was withdrawn in the end.
struct MonitorView {
    std::map<std::string, std::multiset<std::uint32_t>> lastVersions;  // by class
    bool growing = true;
    bool allWithdrawn = true;
};

MonitorView monitorView(const std::string& text)
{
    struct Seen {
        std::string className;
        std::uint32_t version = 0;
        bool withdrawn = false;
    };
    std::map<std::string, Seen> objects;
    MonitorView view;
    const auto rows = lines(text);
    for (std::size_t i = 0; i + 2 < rows.size(); ++i) {
        const auto basic = rows[i].find("::BasicImpl ");
        if (basic == std::string::npos || rows[i + 1].rfind("SDO ID ", 0) != 0 || rows[i + 2].rfind("Version ", 0) != 0)
            continue;
        Seen& seen = objects[rows[i + 1].substr(7)];
        seen.className = rows[i].substr(0, basic);
        const auto version = static_cast<std::uint32_t>(std::stoul(rows[i + 2].substr(8)));
        if (rows[i].find("DestructionCallbackImpl") != std::string::npos) {
            seen.withdrawn = true;
        } else {
            view.growing = view.growing && version > seen.version;
            seen.version = version;
        }
    }
    for (const auto& [id, seen] : objects) {
        view.lastVersions[seen.className].insert(seen.version);
        view.allWithdrawn = view.allWithdrawn && seen.withdrawn;
    }
    return view;
}

// Checks the replay of all of `recorded` at `rate`: every object's states, in order, and every
// picture, byte for byte; and returns how far each arrived from its scheduled time.
std::vector<Nanoseconds> checkFullReplay(const ProbedRecording& recorded, const Replay& r, double rate)
{
    std::vector<Nanoseconds> errors;
    const auto scheduled = [&](Nanoseconds received) {
        return r.dueAtStart + static_cast<Nanoseconds>(static_cast<double>(received - recorded.start) / rate);
    };
    std::vector<const ProbedObject*> taken;
    for (const auto& object : recorded.objects) {
        SCOPED_TRACE(std::string(recording::namesOf(object.classId).full) + " " + object.states[0][0]);
        const ProbedObject* seen = counterpart(object, r.seen, taken);
        if (!seen) {
            ADD_FAILURE() << "not replayed";
            continue;
        }
        // The replayed object's version n carries the n-th recorded state: every state went out,
        // in order. The witness may miss one under load (it keeps only an object's latest state),
        // and then says so.
        EXPECT_EQ(object.states.size(), seen->versions.back());
        EXPECT_LE(object.states.size(), seen->states.size() + static_cast<std::size_t>(r.seen.skippedStates));
        for (std::size_t k = 0; k < seen->states.size(); ++k) {
            const std::size_t n = seen->versions[k] - 1;
            if (n >= object.states.size()) {
                ADD_FAILURE() << "version " << seen->versions[k] << " of " << object.states.size() << " states";
                continue;
            }
            EXPECT_EQ(object.states[n], seen->states[k]) << "version " << seen->versions[k];
            errors.push_back(std::abs(seen->received[k] - scheduled(object.received[n])));
        }
        EXPECT_TRUE(seen->destroyed) << "not withdrawn when the replay ended";
    }
    EXPECT_EQ(recorded.objects.size(), r.seen.objects.size());

    // rangemon, an ordinary peer, saw every object reach its last recorded state, the versions only
    // growing on the way (it too may see two states in quick succession as the later one).
    const MonitorView monitor = monitorView(r.monitor);
    std::map<std::string, std::multiset<std::uint32_t>> stateCounts;
    for (const auto& object : recorded.objects)
        stateCounts[recording::namesOf(object.classId).full].insert(static_cast<std::uint32_t>(object.states.size()));
    EXPECT_EQ(stateCounts, monitor.lastVersions);
    EXPECT_TRUE(monitor.growing);
    EXPECT_TRUE(monitor.allWithdrawn);

    EXPECT_EQ(recorded.pictures.size(), r.seen.pictures.size());
    for (std::size_t i = 0; i < std::min(recorded.pictures.size(), r.seen.pictures.size()); ++i) {
        EXPECT_EQ(recorded.pictures[i].data, r.seen.pictures[i].data) << "picture " << i;
        errors.push_back(std::abs(r.seen.pictures[i].received - scheduled(recorded.pictures[i].received)));
    }
    return errors;
}

struct Sight {
    ManagedPtr<ORVA::Middleware::SDO::ServantFactory<HALC::VKRsim::ServantTraits>> factory;
    ManagedPtr<HALC::VKRsim::Servant> servant;

    explicit Sight(Member& m)
    {
        factory = m.session->makeServantFactory<HALC::VKRsim::ServantTraits>(
            SmartPtr<HALC::VKRsim::PublicationInfo>(new HALC::VKRsim::PublicationInfo(
                SmartPtr<HALC::VKRsim::RemoteMethodsFactoryInterface>(new HALC::VKRsim::RemoteMethodsFactoryInterface()))));
        servant = factory->createServant(ORVA::Middleware::CommunicationProperties(1),
                                         ORVA::Middleware::ConcurrencyProperties(1));
    }
    void look(double psi)
    {
        auto u = servant->createUpdater();
        u->set_fieldOfView(60);
        u->set_zoomFactor(1);
        u->set_viewFromZ(200);
        u->set_viewPsi(psi);
        servant->commitUpdater(std::move(u));
    }
};

Nanoseconds at(double seconds) { return kStart + static_cast<Nanoseconds>(seconds * 1e9); }

recording::ObjectEvent platformEvent(std::int64_t object, recording::EventKind kind, double seconds,
                                     std::uint32_t version, const std::string& callSign, int damage)
{
    ORVA::Platform::Attributes a;
    a.callSign = callSign;
    a.damageState = damage;
    recording::ObjectEvent e;
    e.object = object;
    e.classId = recording::ClassId::Platform;
    e.kind = kind;
    e.received = at(seconds);
    e.version = version;
    e.sdoId = "SDO:00000000000000aa:" + std::to_string(object);
    e.state = std::make_shared<ORVA::Platform::ImmutablePublicationState>(ORVA::Middleware::SDOid(0xaa, 1), version, a);
    return e;
}

// Platform A from 0.5 s, its damage state k from its change at 0.5 k s (k = 1 .. 12); a VKRsim
// object from 1.2 s to 2.6 s; Platform B from 3.2 s; a picture "p<n>" at every quarter second.
void writeTimeline(const std::string& path)
{
    recording::Writer writer(path);
    writer.begin();
    writer.setMeta("started", kStart);
    std::vector<recording::ObjectEvent> events;
    events.push_back(platformEvent(1, recording::EventKind::Discovery, 0.5, 1, "A", 0));
    for (int k = 1; k <= 12; ++k)
        events.push_back(platformEvent(1, recording::EventKind::StateChange, 0.5 + 0.5 * k, static_cast<std::uint32_t>(k + 1), "A", k));
    recording::ObjectEvent sight;
    sight.object = 2;
    sight.classId = recording::ClassId::VKRsim;
    sight.received = at(1.2);
    sight.version = 1;
    sight.sdoId = "SDO:00000000000000bb:1";
    HALC::VKRsim::Attributes view;
    view.fieldOfView = 45;
    sight.state = std::make_shared<HALC::VKRsim::ImmutablePublicationState>(ORVA::Middleware::SDOid(0xbb, 1), 1, view);
    events.push_back(sight);
    sight.kind = recording::EventKind::Destruction;
    sight.received = at(2.6);
    sight.state = nullptr;
    events.push_back(sight);
    events.push_back(platformEvent(3, recording::EventKind::Discovery, 3.2, 1, "B", 0));
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.received < b.received; });
    for (const auto& e : events)
        writer.add(e);
    for (int n = 0; n <= 24; ++n)
        writer.add(recording::Picture{at(0.25 * n), "127.0.0.1:1", "p" + std::to_string(n)});
    writer.commit();
}

std::vector<int> damageOf(const ProbedObject& platform)
{
    std::vector<int> damage;
    // The damage state's column: after platformID (3), timeStamp (2), callSign, designator,
    // platformType (2) and affiliation.
    for (const auto& state : platform.states)
        damage.push_back(std::stoi(state.at(10)));
    return damage;
}

std::vector<std::string> pictureTexts(const ProbedRecording& r)
{
    std::vector<std::string> texts;
    for (const auto& p : r.pictures)
        texts.push_back(p.data);
    return texts;
}

}  // namespace

TEST(Rangeplay, ReplaysUutsimScenegenAndASightAtRatesOneAndFourOnSchedule)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("rangerec");
    range.startManager();
    const std::string& name = range.execution();
    Member member = Member::join(name);
    Sight sight(member);
    sight.look(0);
    Peer& uutsim = range.startPeer("uutsim", {"--execution", name, "--count", "3", "--rate", "10"});
    const std::string group = "239.255.42.51:" + portOfThisTest(0);
    Peer& scenegen = range.startPeer("scenegen", {"--execution", name, "--group", "239.255.42.51", "--port",
                                                  portOfThisTest(0), "--size", "160x120", "--rate", "15"},
                                     ErrorOutput::WithOutput);
    const std::string file = range.file("uutsim.rec");
    Peer& recorder = range.startPeer(
        "rangerec", {"--execution", name, "--out", file, "--group", group, "--duration", "20"}, ErrorOutput::WithOutput);
    // The sight turns a little every 200 ms while the recorder runs.
    for (int i = 1; !recorder.process->wait(200ms); ++i)
        sight.look(0.05 * i);
    ASSERT_EQ(0, recorder.process->wait(1s).value_or(-1)) << recorder.text();
    ASSERT_TRUE(recorder.waitFor("rangerec - recorded", 1s)) << recorder.text();
    scenegen.process->stop();
    uutsim.process->stop();

    const ProbedRecording recorded = probe(file);
    ASSERT_EQ(5u, recorded.objects.size());  // three units, the sight, the scene generator
    ASSERT_GE(recorded.pictures.size(), 30u) << scenegen.text();
    for (const double rate : {1.0, 4.0}) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        const Replay r = replay(file, {"--rate", std::to_string(rate)}, "239.255.42.52:" + portOfThisTest(1));
        const auto errors = checkFullReplay(recorded, r, rate);
        EXPECT_LE(median(errors), 5'000'000) << r.player;
    }
}

TEST(Rangeplay, StartsFromTheSceneAtAPositionStopsAtTheEndAndLoops)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    TempDir dir;
    const std::string file = dir.file("timeline.rec");
    writeTimeline(file);
    const std::string group = "239.255.42.53:" + portOfThisTest(0);

    // From 2.1 s to 4 s: A as it was at 2.0 s, then its changes up to 3.5 s; the sight that
    // existed then until its end at 2.6 s; B from 3.2 s; the pictures from 2.25 s to 3.75 s.
    const Replay part = replay(file, {"--start", "2.1", "--end", "4", "--rate", "2"}, group);
    const auto& seen = part.seen;
    EXPECT_EQ((std::vector<std::string>{"p9", "p10", "p11", "p12", "p13", "p14", "p15"}), pictureTexts(seen));
    ASSERT_EQ(3u, seen.objects.size()) << part.player;
    const auto a = std::find_if(seen.objects.begin(), seen.objects.end(),
                                [](const ProbedObject& o) { return o.states[0].at(5) == "'A'"; });
    ASSERT_NE(seen.objects.end(), a);
    EXPECT_EQ(4u, a->versions.back()) << "A's states from 2.0 s to 3.5 s";
    for (std::size_t k = 0; k < a->states.size(); ++k)
        EXPECT_EQ(static_cast<int>(a->versions[k]) + 2, damageOf(*a)[k]);
    const auto sightSeen = std::find_if(seen.objects.begin(), seen.objects.end(), [](const ProbedObject& o) {
        return o.classId == recording::ClassId::VKRsim;
    });
    ASSERT_NE(seen.objects.end(), sightSeen);
    EXPECT_TRUE(sightSeen->destroyed);
    EXPECT_EQ(1u, sightSeen->states.size());

    // From 2.1 s to 3.1 s over and over, a quarter second a round at rate 4: each round brings A
    // back to its state at 2.0 s and the sight back into existence.
    const Replay loop = replay(file, {"--start", "2.1", "--end", "3.1", "--loop", "--rate", "4", "--duration", "1.4"}, group);
    const auto pictures = pictureTexts(loop.seen);
    ASSERT_GE(pictures.size(), 12u) << loop.player;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ("p" + std::to_string(9 + i % 4), pictures[i]) << i;
    int rounds = 0;
    for (const auto& object : loop.seen.objects) {
        if (object.classId == recording::ClassId::VKRsim) {
            ++rounds;
            continue;
        }
        const auto damage = damageOf(object);
        for (std::size_t k = 0; k < damage.size(); ++k) {
            EXPECT_GE(damage[k], 3);
            EXPECT_LE(damage[k], 5);
        }
        EXPECT_GE(std::count(damage.begin(), damage.end(), 3), 3);
    }
    EXPECT_GE(rounds, 3);
    EXPECT_EQ(1, std::count_if(loop.seen.objects.begin(), loop.seen.objects.end(),
                               [](const ProbedObject& o) { return o.classId == recording::ClassId::Platform; }))
        << "B lies outside the loop";
}

TEST(Rangeplay, ExportsThePicturesAsMatroskaWithTheirTimesAndBytes)
{
    TempDir dir;
    const std::string file = dir.file("pictures.rec");
    // 30 JPEGs at irregular times, and a datagram that is no JPEG among them.
    std::vector<std::string> jpegs;
    std::vector<Nanoseconds> times;
    {
        recording::Writer writer(file);
        writer.begin();
        writer.setMeta("started", kStart);
        for (int i = 0; i < 30; ++i) {
            codec::Image image;
            ASSERT_TRUE(image.reshape(64, 48, 3));
            std::fill(image.pixels(), image.pixels() + image.sizeInBytes(), static_cast<std::uint8_t>(i * 8));
            ASSERT_TRUE(codec::writeJpegFile(image, dir.file("frame.jpg")));
            jpegs.push_back(vkrsim::test::readFile(dir.file("frame.jpg")));
            times.push_back(kStart + kSecond / 3 + Nanoseconds{i} * 100'000'000 + Nanoseconds{i * 37 % 23} * 1'000'000);
            writer.add(recording::Picture{times.back(), "127.0.0.1:1", jpegs.back()});
            if (i == 10)
                writer.add(recording::Picture{times.back() + 1000, "127.0.0.1:2", "no picture"});
        }
        writer.commit();
    }
    const std::string video = dir.file("pictures.mkv");
    ChildProcess player({builtProgram("rangeplay"), file, "--export-video", video}, dir.file("rangeplay.log"), {}, true);
    const std::string said = readFile(dir.file("rangeplay.log"));
    ASSERT_EQ(0, player.wait(60s).value_or(-1)) << said;
    EXPECT_NE(std::string::npos, readFile(dir.file("rangeplay.log")).find("left out 1 datagrams"));

    // The last frame lasts as long as the one before it.
    const Nanoseconds expected = times.back() - times.front() + (times.back() - times[times.size() - 2]);
    const std::string report = dir.file("discoverer.txt");
    ChildProcess discover({"/usr/bin/gst-discoverer-1.0", video}, report);
    ASSERT_EQ(0, discover.wait(60s).value_or(-1));
    std::smatch duration;
    const std::string text = vkrsim::test::readFile(report);
    ASSERT_TRUE(std::regex_search(text, duration, std::regex("Duration: ([0-9]+):([0-9]+):([0-9.]+)"))) << text;
    const double seconds = std::stod(duration[1]) * 3600 + std::stod(duration[2]) * 60 + std::stod(duration[3]);
    EXPECT_NEAR(static_cast<double>(expected) / 1e9, seconds, 0.0015) << text;
    EXPECT_NE(std::string::npos, text.find("JPEG")) << text;

    // Every frame back out of the file: same bytes, its time to the millisecond of Matroska.
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        ("filesrc location=" + video + " ! matroskademux ! appsink name=sink sync=false").c_str(), &error);
    ASSERT_TRUE(pipeline && !error);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    std::size_t frames = 0;
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        if (frames < jpegs.size()) {
            EXPECT_EQ(jpegs[frames], std::string(reinterpret_cast<const char*>(map.data), map.size)) << frames;
            EXPECT_NEAR(static_cast<double>(times[frames] - times.front()), static_cast<double>(GST_BUFFER_PTS(buffer)),
                        1e6) << frames;
        }
        gst_buffer_unmap(buffer, &map);
        gst_sample_unref(sample);
        ++frames;
    }
    EXPECT_EQ(jpegs.size(), frames);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
}
