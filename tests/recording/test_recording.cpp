// The recording store without a range: every class's state back as written, pictures byte for
// byte, positions and seeking, the files it refuses and how the player says so, the queue between
// the recorder's threads, the player's command line and its CSV in a configured frame.

#include "models/localclasses/localtangentplane.h"
#include "recording/error.h"
#include "recording/reader.h"
#include "recording/spscring.h"
#include "recording/writer.h"
#include "support/childprocess.h"
#include "support/folders.h"
#include "support/localrange.h"
#include "tests/recording/recordingprobe.h"
#include "tools/rangeplay/options.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace recording;
using namespace recordingtest;
using vkrsim::test::TempDir;

namespace {

// Every time in the sample is this base plus an offset, so the reader's start and end can be
// checked exactly against it.
constexpr Nanoseconds kStart = 1'700'000'000'000'000'000;
// One second in nanoseconds; half a second, 500'000'000, spaces the pictures and each object's
// second change.
constexpr Nanoseconds kSecond = 1'000'000'000;

// Distinct values in every attribute, from `seed`: awkward ones where a store could go wrong
// (texts with quotes, commas and line breaks; floats that are no short decimals; large integers).
struct Filler {
    // Starts at the seed and is raised before each assignment, so with seed 301 the first
    // attribute gets 302, the next 303, and no two attributes or seeds share values.
    int n;
    template <class T>
    void operator()(const char*, T& value)
    {
        ++n;
        // The bool case must come before the integral one, because bool is itself an integral type
        // and would otherwise get max minus n.
        if constexpr (std::is_same_v<T, bool>)
            value = n % 2 == 1;
        else if constexpr (std::is_enum_v<T>)
            value = static_cast<T>(n % 4);
        else if constexpr (std::is_integral_v<T>)
            value = static_cast<T>(std::numeric_limits<T>::max() - n);
        else if constexpr (std::is_floating_point_v<T>)
            value = static_cast<T>(n) / static_cast<T>(3);
        else if constexpr (std::is_same_v<T, std::string>)
            value = "s" + std::to_string(n) + ", \"quoted\"\nline";
        else if constexpr (std::is_same_v<T, ORVA::Middleware::SmartPtr<ORVA::UniqueID::Interface>>)
            value = ORVA::UniqueID::Interface::create(static_cast<std::uint16_t>(n), 65535, 4000000000u - n);
        else if constexpr (std::is_same_v<T, ORVA::Middleware::SmartPtr<ORVA::Time::Interface>>)
            value = ORVA::Time::Interface::create(-5 - n, 999999999);
        else if constexpr (std::is_same_v<T, ORVA::Middleware::SmartPtr<ORVA::PlatformType::Interface>>)
            value = ORVA::PlatformType::Interface::create(4294967295u, static_cast<std::uint32_t>(n));
        else
            value = ORVA::TSPI::Interface::create({6378137.0 + n / 7.0, -1e-9, static_cast<double>(n)}, {3.14159, -1.5, 0.1},
                                                  {-250.5, n / 9.0, 1e300});
    }
};

// Builds a state of `Class` whose attributes all come from `seed`, with SDOid (7, seed) and the
// given version, so equal seeds give equal column texts through valuesOf.
template <class Class>
std::shared_ptr<const ORVA::Middleware::SDO::PublicationStateBase> stateOf(int seed, std::uint32_t version)
{
    typename Class::Attributes attributes;
    Class::visit(attributes, Filler{seed});
    return std::make_shared<typename Class::State>(ORVA::Middleware::SDOid(7, static_cast<std::uint64_t>(seed)),
                                                   version, attributes);
}

// Builds one event with its publication time 1000 ns before its receive time; only non-destruction
// events get a state.
ObjectEvent event(std::int64_t object, ClassId classId, EventKind kind, Nanoseconds at, std::uint32_t version,
                  int seed)
{
    ObjectEvent e;
    e.object = object;
    e.classId = classId;
    e.kind = kind;
    e.received = at;
    e.published = at - 1000;
    e.version = version;
    e.sdoId = "SDO:0000000000000007:" + std::to_string(object);
    if (kind != EventKind::Destruction)
        e.state = withClass(classId, [&](auto traits) { return stateOf<decltype(traits)>(seed, version); });
    return e;
}

// One object of each class, discovered a second apart, each changed twice; the first destroyed at
// 8 s. Pictures every half second, some of them empty or holding zero bytes.
std::vector<ObjectEvent> writeSample(const std::string& path, std::vector<Picture>* pictures = nullptr)
{
    Writer writer(path);
    writer.begin();
    writer.setMeta("started", kStart);
    std::vector<ObjectEvent> written;
    for (const auto& names : classNames()) {
        // One object per class, numbered from 1, so object 1 is the Platform destroyed below and
        // object 3 the VKRsim used in the position test.
        const auto object = static_cast<std::int64_t>(names.id) + 1;
        // Object n is discovered at n seconds: object 1 at 1 s, object 5 at 5 s.
        const Nanoseconds at = kStart + object * kSecond;
        // Seeds object*100, +1 and +2 keep the three states of an object, and all objects,
        // distinct; versions run 3, 4, 6, with a gap between the last two.
        written.push_back(event(object, names.id, EventKind::Discovery, at, 3, static_cast<int>(object * 100)));
        written.push_back(event(object, names.id, EventKind::StateChange, at + 100, 4, static_cast<int>(object * 100 + 1)));
        written.push_back(event(object, names.id, EventKind::StateChange, at + kSecond / 2, 6, static_cast<int>(object * 100 + 2)));
    }
    // Version 6 matches the object's last change; the seed is unused because a destruction carries
    // no state.
    written.push_back(event(1, ClassId::Platform, EventKind::Destruction, kStart + 8 * kSecond, 6, 0));
    // A destruction without a publication time, so the read-back comparison also covers an empty
    // `published`.
    written.back().published.reset();
    for (const auto& e : written)
        writer.add(e);
    // Pictures at 0, 0.5 … 9.5 s; the last one, at 9.5 s, is later than every event, which sets
    // reader.end().
    for (int i = 0; i < 20; ++i) {
        Picture p{kStart + i * kSecond / 2, "127.0.0.1:" + std::to_string(4000 + i),
                  i % 5 == 0 ? std::string() : std::string("\xFF\xD8\0picture ", 12) + std::to_string(i)};
        writer.add(p);
        if (pictures)
            pictures->push_back(p);
    }
    writer.commit();
    return written;
}

struct PlayerRun {
    int status;
    std::string output;
};

PlayerRun runPlayer(const std::vector<std::string>& arguments, const std::string& log)
{
    // The built player comes first in argv, then the test's arguments.
    std::vector<std::string> argv = {vkrsim::test::builtProgram("rangeplay")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    vkrsim::test::ChildProcess player(argv, log, {}, true);
    const auto status = player.wait(std::chrono::seconds(30));
    // A player still running after 30 s gives status -1, which no expectation accepts.
    return {status.value_or(-1), vkrsim::test::readFile(log)};
}

}  // namespace

// Writes the sample, then walks events and pictures from the start and compares each field with
// what was written, in the same order, with nothing left over.
TEST(RecordingStore, EveryStateAndPictureReadsBackAsWrittenInOrder)
{
    TempDir dir;
    std::vector<Picture> pictures;
    const auto written = writeSample(dir.file("sample.rec"), &pictures);
    Reader reader(dir.file("sample.rec"));
    EXPECT_EQ(kStart, reader.start());
    // The end is the last picture at 9.5 s, not the last event at 8 s.
    EXPECT_EQ(kStart + 9'500'000'000, reader.end());
    EXPECT_EQ(5u, reader.objects().size());
    EXPECT_EQ(written.size(), static_cast<std::size_t>(reader.eventCount()));

    auto events = reader.events(kStart);
    ObjectEvent e;
    for (const auto& w : written) {
        ASSERT_TRUE(events.next(e));
        // Tags any failure with the class name and the event kind, so one of the 16 events can be
        // told from the others.
        SCOPED_TRACE(std::string(namesOf(w.classId).full) + " " + static_cast<char>(w.kind));
        EXPECT_EQ(w.object, e.object);
        EXPECT_EQ(w.classId, e.classId);
        EXPECT_EQ(w.kind, e.kind);
        EXPECT_EQ(w.received, e.received);
        EXPECT_EQ(w.published, e.published);
        EXPECT_EQ(w.version, e.version);
        EXPECT_EQ(w.sdoId, e.sdoId);
        // Only the destruction has no state; both sides must agree on that before their values are
        // compared.
        ASSERT_EQ(w.state == nullptr, e.state == nullptr);
        if (w.state) {
            // Compared as texts through valuesOf, so doubles must come back bit for bit in their
            // shortest exact form.
            EXPECT_EQ(valuesOf(w), valuesOf(e));
        }
    }
    EXPECT_FALSE(events.next(e));

    auto rows = reader.pictures(kStart);
    Picture p;
    for (const auto& w : pictures) {
        ASSERT_TRUE(rows.next(p));
        EXPECT_EQ(w.received, p.received);
        EXPECT_EQ(w.sender, p.sender);
        EXPECT_EQ(w.data, p.data);
    }
    EXPECT_FALSE(rows.next(p));
}

TEST(RecordingStore, PositionsFindTheFirstRowAtOrAfterAndTheStateOfEveryObjectBefore)
{
    TempDir dir;
    writeSample(dir.file("sample.rec"));
    Reader reader(dir.file("sample.rec"));
    // Between the two changes of object 3 (discovered at 3 s), and exactly at a picture's time.
    ObjectEvent e;
    // 200 ns after object 3's discovery its first change, at +100 ns, is already past, so the
    // first event at or after is its second change, version 6, at 3.5 s.
    auto events = reader.events(kStart + 3 * kSecond + 200);
    ASSERT_TRUE(events.next(e));
    EXPECT_EQ(3, e.object);
    EXPECT_EQ(6u, e.version);
    Picture p;
    // The picture at exactly 3 s (i = 6) counts, because a position takes rows at or after it.
    auto pictures = reader.pictures(kStart + 3 * kSecond);
    ASSERT_TRUE(pictures.next(p));
    EXPECT_EQ(kStart + 3 * kSecond, p.received);
    // Past the last event at 8 s nothing is left to read.
    EXPECT_FALSE(reader.events(kStart + 10 * kSecond).next(e));

    // At 3.2 s objects 1 to 3 exist; object 3 with the change it had just had, the others with
    // their last. At 9 s object 1 is gone.
    const auto at = reader.stateAt(kStart + 3 * kSecond + 200);
    // Objects 4 and 5 are discovered at 4 s and 5 s, so only three exist; objects 1 and 2 already
    // had their second changes, at 1.5 s and 2.5 s.
    ASSERT_EQ(3u, at.size());
    EXPECT_EQ(1, at[0].object);
    EXPECT_EQ(6u, at[0].version);
    EXPECT_EQ(3, at[2].object);
    EXPECT_EQ(4u, at[2].version);
    // Seed 301 is object 3's first change (3*100 + 1), so the state read back must be that one;
    // the event's time plays no part in valuesOf.
    EXPECT_EQ(valuesOf(event(3, ClassId::VKRsim, EventKind::StateChange, 0, 4, 301)), valuesOf(at[2]));
    const auto late = reader.stateAt(kStart + 9 * kSecond);
    // Object 1 was destroyed at 8 s, leaving four, and the list starts with object 2.
    ASSERT_EQ(4u, late.size());
    EXPECT_EQ(2, late.front().object);
    ClassSet onlyPlatforms{};
    onlyPlatforms[static_cast<std::size_t>(ClassId::Platform)] = true;
    // Of the three objects alive at 3 s, only object 1 is a Platform.
    EXPECT_EQ(1u, reader.stateAt(kStart + 3 * kSecond, onlyPlatforms).size());
}

TEST(RecordingStore, RefusesWhatIsNoRecordingAndThePlayerSaysSoWithStatusOne)
{
    TempDir dir;
    // Writes a file with exactly the given bytes and returns its path.
    const auto make = [&dir](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
        return dir.file(name);
    };
    // Runs the statements without checking results; a failure shows up later as a missing expected
    // message.
    const auto sql = [](const std::string& path, const std::string& statements) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    const std::string other = dir.file("other.db");
    sql(other, "CREATE TABLE t (x); INSERT INTO t VALUES (1);");
    const std::string newer = dir.file("newer.rec");
    writeSample(newer);
    // A complete recording stamped with a higher schema number must be refused by its number, not
    // read.
    sql(newer, "PRAGMA user_version = 2;");
    const std::string unfinished = dir.file("unfinished.rec");
    sql(unfinished, "PRAGMA application_id = 1447776850; PRAGMA user_version = 1; CREATE TABLE meta (key, value);");
    const std::string truncated = dir.file("truncated.rec");
    writeSample(truncated);
    // Halving the file cuts the database in the middle.
    std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);
    // A directory with a recording's name, which the reader must refuse as no file.
    std::filesystem::create_directory(dir.file("folder.rec"));

    // Each path with the text that must appear both in the Reader's exception and in the player's
    // output.
    const struct {
        std::string path;
        std::string says;
    } rows[] = {
        {dir.file("missing.rec"), "no such file"},
        {make("empty.rec", ""), "not a recording: the file is empty"},
        {make("text.rec", "rangerec would never write this\n"), "no SQLite database"},
        {make("header.rec", std::string("SQLite format 3\0\x10\x00", 18)), "truncated"},
        {dir.file("folder.rec"), "no file"},
        {other, "an SQLite database of another program"},
        {newer, "newer schema (2)"},
        {unfinished, "not a complete recording"},
        {truncated, "is truncated"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        try {
            Reader reader(row.path);
            ADD_FAILURE() << "read as a recording";
        } catch (const Error& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(row.says)) << e.what();
        }
        // Each bad file also goes to the player in CSV export mode, which must exit with status 1
        // and print the path and the same reason.
        const PlayerRun run = runPlayer({row.path, "--export-csv", "Platform"}, dir.file("rangeplay.log"));
        EXPECT_EQ(1, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("rangeplay - " + row.path)) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(row.says)) << run.output;
    }
}

TEST(RecordingStore, QueueBetweenTwoThreadsKeepsOrderAndRefusesWhenFull)
{
    // Capacity 8: eight pushes fill it and the ninth is refused.
    SpscRing<std::unique_ptr<int>> ring(8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(ring.push(std::make_unique<int>(i)));
    auto refused = std::make_unique<int>(8);
    EXPECT_FALSE(ring.push(std::move(refused)));
    // push takes an rvalue, but when refused it must leave the pointer with the caller.
    EXPECT_TRUE(refused) << "a refused value was taken";
    std::unique_ptr<int> out;
    ASSERT_TRUE(ring.pop(out));
    EXPECT_EQ(0, *out);
    // Empties the ring so the threaded part starts from zero.
    while (ring.pop(out)) {
    }

    // A producer that never waits and a consumer: what arrives comes in order, and what was
    // refused plus what arrived is everything.
    constexpr int kCount = 200000;
    // Atomic because the consumer reads it while the producer is still counting.
    std::atomic<int> dropped{0};
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i)
            if (!ring.push(std::make_unique<int>(i)))
                dropped.fetch_add(1);
    });
    int received = 0;
    int last = -1;
    // The 20 s deadline keeps a lost value from hanging the test; the final EXPECT then fails
    // instead.
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < deadline;) {
        if (!ring.pop(out)) {
            // An empty ring ends the loop only once every value has either arrived or been counted
            // as dropped.
            if (received + dropped.load() == kCount)
                break;
            continue;
        }
        // Strictly greater, not one more, because dropped values leave gaps in the sequence.
        ASSERT_GT(*out, last);
        last = *out;
        ++received;
    }
    producer.join();
    EXPECT_EQ(kCount, received + dropped.load());
}

TEST(RangeplayOptions, ReadsTheReplayAndExportCommandLines)
{
    using rangeplay::parseOptions;
    // `--only` takes several class names, and "platform" is accepted in lower case.
    auto r = parseOptions({"--execution", "E", "run.rec", "--rate", "4", "--only", "platform", "VKRsim", "--loop",
                           "--start", "2.5", "--end", "7", "--no-pictures", "--group", "239.1.2.3:2001"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ("run.rec", r.options->file);
    EXPECT_EQ(4.0, r.options->rate);
    EXPECT_TRUE(r.options->loop);
    EXPECT_FALSE(r.options->pictures);
    EXPECT_EQ(2.5, r.options->startSeconds);
    EXPECT_EQ(7.0, r.options->endSeconds.value_or(0));
    // Platform and VKRsim sit at indexes 0 and 2 of the set.
    EXPECT_EQ((ClassSet{true, false, true, false, false}), r.options->classes);
    // The port comes from the text after the colon in the group.
    EXPECT_EQ(2001, r.options->group->port);

    r = parseOptions({"run.rec", "--export-csv", "SceneGenerator", "--config", "cfg"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(rangeplay::Mode::ExportCsv, r.options->mode);
    EXPECT_EQ(ClassId::SceneGenerator, r.options->csvClass);
    r = parseOptions({"--export-video", "out.mkv", "run.rec"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ("out.mkv", r.options->videoFile);

    // Refused in turn: a file without an execution, an execution without a file, rates of 0.05 and
    // 17, `--only` with no name, an unknown class, an empty start–end span, two files, an export
    // together with an execution, and two exports at once.
    const std::vector<std::vector<std::string>> refused = {
        {"run.rec"},
        {"--execution", "E"},
        {"run.rec", "--execution", "E", "--rate", "0.05"},
        {"run.rec", "--execution", "E", "--rate", "17"},
        {"run.rec", "--execution", "E", "--only"},
        {"run.rec", "--execution", "E", "--only", "Tank"},
        {"run.rec", "--execution", "E", "--start", "5", "--end", "5"},
        {"run.rec", "other.rec", "--execution", "E"},
        {"run.rec", "--export-csv", "Platform", "--execution", "E"},
        {"run.rec", "--export-csv", "Platform", "--export-video", "v.mkv"},
    };
    for (const auto& row : refused) {
        std::string line;
        for (const auto& a : row)
            line += a + " ";
        SCOPED_TRACE(line);
        const auto bad = parseOptions(row);
        // Each refusal must give no options and a non-empty message.
        EXPECT_FALSE(bad.options);
        EXPECT_FALSE(bad.error.empty());
    }
}

TEST(RangeplayCsv, PlatformTracksInTheFrameOfConfigTxt)
{
    TempDir dir;
    const std::string file = dir.file("track.rec");
    std::ofstream(dir.file("config.txt")) << "ORVA.LTP_latitude=47.5\nORVA.LTP_longitude=8.25\n"
                                             "ORVA.LTP_azimuth=90\nORVA.LTP_XFalseOrigin=1000\nORVA.LTP_HeightOffset=400\n";
    // A platform 100 m east and 50 m above the origin: with azimuth 90 the frame's x axis points
    // south, its y axis east.
    auto frame = ORVA::LocalTangentPlaneENUspatialReferenceFrame::Interface::create();
    // Set up like config.txt above, so the test's frame is the same one the player builds.
    frame->set_latitude(47.5);
    frame->set_longitude(8.25);
    frame->set_azimuth(90);
    frame->set_XFalseOrigin(1000);
    frame->set_heightOffset(400);
    {
        Writer writer(file);
        writer.begin();
        writer.setMeta("started", kStart);
        ORVA::Platform::Attributes a;
        a.callSign = "UUT1";
        // The position is given in the frame; the CSV must report the same three numbers back.
        a.tspi = ORVA::TSPI::Interface::createIn(frame, {1000, 100, 50}, {0, 0, 0}, {0, 0, 0});
        ObjectEvent e;
        e.object = 1;
        e.kind = EventKind::Discovery;
        e.received = kStart + kSecond;
        e.version = 1;
        e.sdoId = "SDO:0000000000000001:1";
        e.state = std::make_shared<ORVA::Platform::ImmutablePublicationState>(ORVA::Middleware::SDOid(1, 1), 1, a);
        writer.add(e);
        writer.commit();
    }
    // Splits the header and the first data row on commas and returns the value under `name`, or
    // "missing"; this works for the fields checked here, none of which holds a comma.
    const auto column = [](const std::string& csv, const std::string& name) {
        const auto rows = vkrsim::test::lines(csv);
        std::vector<std::string> header, values;
        for (auto* target : {&header, &values}) {
            std::stringstream line(target == &header ? rows.at(0) : rows.at(1));
            for (std::string field; std::getline(line, field, ',');)
                target->push_back(field);
        }
        const auto at = std::find(header.begin(), header.end(), name);
        return at == header.end() ? std::string("missing") : values.at(static_cast<std::size_t>(at - header.begin()));
    };
    const std::string csv = dir.file("track.csv");
    // The player's output goes into track.csv, which the checks then read as the CSV.
    vkrsim::test::ChildProcess player({vkrsim::test::builtProgram("rangeplay"), file, "--export-csv", "Platform",
                                       "--config", dir.path()}, csv);
    // Exit 0 within 30 s; a timeout gives -1.
    ASSERT_EQ(0, player.wait(std::chrono::seconds(30)).value_or(-1));
    const std::string text = vkrsim::test::readFile(csv);
    EXPECT_NEAR(1000.0, std::stod(column(text, "tspi_ltp_x")), 1e-3) << text;
    EXPECT_NEAR(100.0, std::stod(column(text, "tspi_ltp_y")), 1e-3) << text;
    EXPECT_NEAR(50.0, std::stod(column(text, "tspi_ltp_z")), 1e-3) << text;
    EXPECT_EQ("UUT1", column(text, "callSign"));
    EXPECT_EQ("1", column(text, "position"));

    // Without a configuration file, geocentric as recorded.
    std::filesystem::remove(dir.file("config.txt"));
    // The lower-case class name must also select Platform.
    vkrsim::test::ChildProcess geocentric({vkrsim::test::builtProgram("rangeplay"), file, "--export-csv", "platform",
                                           "--config", dir.path()}, csv);
    ASSERT_EQ(0, geocentric.wait(std::chrono::seconds(30)).value_or(-1));
    const double x = std::stod(column(vkrsim::test::readFile(csv), "tspi_position_x"));
    // Without a frame, the recorded geocentric x must equal the test frame's conversion of the
    // same point.
    EXPECT_NEAR(frame->positionToGeocentric({1000, 100, 50})[0], x, 1e-3);
}
