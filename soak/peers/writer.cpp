/*
 * Acts as a careless peer in a soak test, publishing samples of five state classes in which one
 * attribute at a time is set to an extreme value. Each class gets a list of named cases, each a
 * lambda that edits a copy of an ordinary sample. runCarelessWriter opens one writer per topic,
 * waits for matching, and writes an ordinary sample for the followed VKRsim object and for every
 * case's object. It then writes every case each round. Text cases point into one Texts object
 * owned by runCarelessWriter, so that object must outlive every write.
 */
#include "soak/peers/writer.h"

#include "ForceFeedback.h"
#include "Platform.h"
#include "PlatformExtension.h"
#include "SceneGenerator.h"
#include "VKRsim.h"

#include <dds/dds.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace soakpeers {

namespace {

using namespace std::chrono_literals;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Used as position[0] of the ordinary Platform and negated for the VKRsim case that puts viewFromZ
// at the earth's centre.
constexpr double kEarthRadius = 6378137.0;
constexpr double kBeyondTheMoon = 4.0e8;  // metres from the earth's centre

// One extreme value of one attribute, applied to an otherwise ordinary sample.
template <class Sample>
struct Case {
    // Label of the case, built from the attribute name and the value, for example "timeStamp -1
    // s".
    std::string name;
    // Runs after writeCases has set origin, serial and version, so a case that assigns version
    // (addVersionCases) overrides the round's version.
    std::function<void(Sample&)> apply;
};

// A writer with the middleware's state QoS in the execution's partition, on the class's topic.
dds_entity_t stateWriter(dds_entity_t participant, const dds_topic_descriptor_t* type, const char* topicName,
                         const std::string& execution)
{
    // One QoS object serves twice: first it carries the publisher's partition, then, after the
    // reset, the writer's settings.
    dds_qos_t* qos = dds_create_qos();
    dds_qset_partition1(qos, execution.c_str());
    const dds_entity_t publisher = dds_create_publisher(participant, qos, nullptr);
    // Without the reset the partition setting would also be passed to dds_create_writer; the
    // writer gets its partition through the publisher.
    dds_reset_qos(qos);
    // With reliable delivery a write may block for up to one second; a write that then fails is
    // counted as refused in writeCases.
    dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_SECS(1));
    // Transient-local durability with keep-last-1 history lets a reader that joins late still
    // receive the last sample of each object.
    dds_qset_durability(qos, DDS_DURABILITY_TRANSIENT_LOCAL);
    dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 1);
    const dds_entity_t topic = dds_create_topic(participant, type, topicName, nullptr, nullptr);
    const dds_entity_t writer = dds_create_writer(publisher, topic, qos, nullptr);
    dds_delete_qos(qos);
    return writer;
}

// Texts a peer may send: empty, the longest taken (65536 bytes), one byte more (dropped), bytes
// that are no UTF-8.
struct Texts {
    // Cases store c_str() pointers into these strings rather than copies, so the strings must stay
    // alive and unchanged while cases run.
    std::string longest = std::string(65536, 'L');
    std::string tooLong = std::string(65537, 'T');
    std::string notUtf8 = "\xff\xfe\xc3";
};

// Adds four cases per text attribute; `set` stores a raw pointer into the sample, to a literal for
// the empty case and into `t` otherwise.
template <class Sample, class SetText>
void addTextCases(std::vector<Case<Sample>>& cases, const char* attribute, const Texts& t, SetText set)
{
    const std::string a = attribute;
    cases.push_back({a + " empty", [set](Sample& s) { set(s, ""); }});
    cases.push_back({a + " 65536 bytes", [set, &t](Sample& s) { set(s, t.longest.c_str()); }});
    cases.push_back({a + " 65537 bytes", [set, &t](Sample& s) { set(s, t.tooLong.c_str()); }});
    cases.push_back({a + " not UTF-8", [set, &t](Sample& s) { set(s, t.notUtf8.c_str()); }});
}

// Adds two cases: every component zero, and the first two components at 65535 with the third at
// 2^32-1.
template <class Sample>
void addIdCases(std::vector<Case<Sample>>& cases, const char* attribute,
                std::function<ORVA_LocalClasses_UniqueID&(Sample&)> id)
{
    const std::string a = attribute;
    cases.push_back({a + " all 0", [id](Sample& s) { id(s) = {0, 0, 0}; }});
    cases.push_back({a + " all maximal", [id](Sample& s) { id(s) = {65535, 65535, 0xffffffffu}; }});
}

// Each case changes only seconds or only nanoseconds, and the other field keeps the ordinary
// sample's value. 4294967296 is one more than a 32-bit unsigned value can hold. 999999999 ns is
// the last whole-second value, and 1e9 ns is one past it.
template <class Sample>
void addTimeCases(std::vector<Case<Sample>>& cases, std::function<ORVA_LocalClasses_Time&(Sample&)> time)
{
    const std::int64_t seconds[] = {std::numeric_limits<std::int64_t>::min(), -1, 0, 1700000000000ll, 4294967296ll,
                                    std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t v : seconds)
        cases.push_back({"timeStamp " + std::to_string(v) + " s", [time, v](Sample& s) { time(s).seconds = v; }});
    cases.push_back({"timeStamp 999999999 ns", [time](Sample& s) { time(s).nanoseconds = 999999999u; }});
    cases.push_back({"timeStamp 1e9 ns", [time](Sample& s) { time(s).nanoseconds = 1000000000u; }});
    cases.push_back({"timeStamp 2^32-1 ns", [time](Sample& s) { time(s).nanoseconds = 0xffffffffu; }});
}

// Sets version after writeCases has stamped the round's version, so these two samples carry
// version 0 and 2^32-1 whatever the round.
template <class Sample>
void addVersionCases(std::vector<Case<Sample>>& cases)
{
    cases.push_back({"version 0", [](Sample& s) { s.version = 0; }});
    cases.push_back({"version 2^32-1", [](Sample& s) { s.version = 0xffffffffu; }});
}

// Doubles a peer may send where the decoder lets them through, and where it does not (NaN and
// infinities: dropped with a line).
const std::vector<std::pair<const char*, double>>& extremeDoubles()
{
    // A function-local static, built once and shared by every class's case list; the last three
    // entries are the NaN and the two infinities.
    static const std::vector<std::pair<const char*, double>> values = {
        {"0", 0.0},          {"-0", -0.0},         {"-1", -1.0},       {"1e300", 1e300},
        {"-1e300", -1e300},  {"DBL_MAX", DBL_MAX}, {"-DBL_MAX", -DBL_MAX}, {"DBL_TRUE_MIN", DBL_TRUE_MIN},
        {"NaN", kNan},       {"inf", kInf},        {"-inf", -kInf}};
    return values;
}

// Comes to 130 cases: 2 version, 2 id, 9 time, 4 each for the two texts, 2 platformType, 8
// affiliation/damageState, 7 damagePercent, 2 named positions, 24 position and 66
// orientation/velocity.
std::vector<Case<ORVA_Platform_IDL_Platform>> platformCases(const Texts& t)
{
    using S = ORVA_Platform_IDL_Platform;
    std::vector<Case<S>> c;
    addVersionCases(c);
    addIdCases<S>(c, "platformID", [](S& s) -> ORVA_LocalClasses_UniqueID& { return s.platformID; });
    addTimeCases<S>(c, [](S& s) -> ORVA_LocalClasses_Time& { return s.timeStamp; });
    addTextCases<S>(c, "callSign", t, [](S& s, const char* v) { s.callSign = const_cast<char*>(v); });
    addTextCases<S>(c, "designator", t, [](S& s, const char* v) { s.designator = const_cast<char*>(v); });
    c.push_back({"platformType all 0", [](S& s) { s.platformType = {0, 0}; }});
    c.push_back({"platformType all maximal", [](S& s) { s.platformType = {0xffffffffu, 0xffffffffu}; }});
    // Each value yields two cases, one for affiliation and one for damageState, so the four values
    // give eight cases.
    for (std::int32_t v : {std::numeric_limits<std::int32_t>::min(), -1, 99, std::numeric_limits<std::int32_t>::max()}) {
        c.push_back({"affiliation " + std::to_string(v), [v](S& s) { s.affiliation = v; }});
        c.push_back({"damageState " + std::to_string(v), [v](S& s) { s.damageState = v; }});
    }
    // std::to_string formats floats as %f, so FLT_TRUE_MIN is named "damagePercent 0.000000" and
    // NaN is named "nan".
    for (float v : {-1.0f, 1e9f, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()})
        c.push_back({"damagePercent " + std::to_string(v), [v](S& s) { s.damagePercent = v; }});
    // Positions: the earth's centre, beyond the moon, and the extremes of a double.
    c.push_back({"tspi at the earth's centre", [](S& s) { s.tspi.position[0] = 0.0; }});
    c.push_back({"tspi beyond the moon", [](S& s) { s.tspi.position[0] = kBeyondTheMoon; }});
    for (int axis = 0; axis < 3; ++axis) {
        const std::string names[] = {"position", "orientation", "velocity"};
        for (int i = 0; i < 3; ++i)
            for (const auto& [name, v] : extremeDoubles()) {
                // -0.0 compares equal to 0.0, so "0", "-0" and "-1" are all skipped, leaving 8 of
                // the 11 values for each position index.
                if (axis == 0 && (v == 0.0 || v == -1.0))
                    continue;  // a position near the earth's centre: above
                // The structured binding is copied into a plain variable because lambdas cannot
                // capture structured bindings before C++20.
                const double value = v;
                c.push_back({"tspi " + names[axis] + "[" + std::to_string(i) + "] " + name, [axis, i, value](S& s) {
                                 // axis 0, 1 and 2 select position, orientation and velocity,
                                 // matching the names array.
                                 double* a = axis == 0 ? s.tspi.position : axis == 1 ? s.tspi.orientation : s.tspi.velocity;
                                 a[i] = value;
                             }});
            }
    }
    return c;
}

// Comes to 15 cases: 2 version, 2 id, 9 time and 2 extensionTypeID.
std::vector<Case<ORVA_PlatformExtension_IDL_PlatformExtension>> extensionCases()
{
    using S = ORVA_PlatformExtension_IDL_PlatformExtension;
    std::vector<Case<S>> c;
    addVersionCases(c);
    addIdCases<S>(c, "platformID", [](S& s) -> ORVA_LocalClasses_UniqueID& { return s.platformID; });
    addTimeCases<S>(c, [](S& s) -> ORVA_LocalClasses_Time& { return s.timeStamp; });
    c.push_back({"extensionTypeID 0", [](S& s) { s.extensionTypeID = 0; }});
    c.push_back({"extensionTypeID 2^32-1", [](S& s) { s.extensionTypeID = 0xffffffffu; }});
    return c;
}

// Comes to 130 cases: 2 version, 2 id, 3 terrainID, 2 named viewpoints and 11 doubles for each of
// 11 fields.
std::vector<Case<HALC_VKRsim_IDL_VKRsim>> vkrsimCases()
{
    using S = HALC_VKRsim_IDL_VKRsim;
    std::vector<Case<S>> c;
    addVersionCases(c);
    addIdCases<S>(c, "VKRsimID", [](S& s) -> ORVA_LocalClasses_UniqueID& { return s.VKRsimID; });
    // The explicit int16_t(-1) keeps every element the same type; a bare -1 is an int, and the
    // braced list could not be deduced.
    for (std::int16_t v : {std::numeric_limits<std::int16_t>::min(), std::int16_t(-1), std::numeric_limits<std::int16_t>::max()})
        c.push_back({"terrainID " + std::to_string(v), [v](S& s) { s.terrainID = v; }});
    c.push_back({"viewFrom at the earth's centre", [](S& s) { s.viewFromZ = -kEarthRadius; }});
    c.push_back({"viewFrom beyond the moon", [](S& s) { s.viewFromX = kBeyondTheMoon; }});
    using Field = double S::*;
    // A table of pointers to members lets one loop put each extreme double into each of the eleven
    // double fields.
    const std::pair<const char*, Field> fields[] = {
        {"fieldOfView", &S::fieldOfView}, {"zoomFactor", &S::zoomFactor}, {"viewFromX", &S::viewFromX},
        {"viewFromY", &S::viewFromY},     {"viewFromZ", &S::viewFromZ},   {"viewToX", &S::viewToX},
        {"viewToY", &S::viewToY},         {"viewToZ", &S::viewToZ},       {"viewPsi", &S::viewPsi},
        {"viewTheta", &S::viewTheta},     {"viewPhi", &S::viewPhi}};
    for (const auto& [field, member] : fields)
        for (const auto& [name, v] : extremeDoubles()) {
            // Copies the bindings into plain variables so the lambda can capture them by value.
            const Field m = member;
            const double value = v;
            c.push_back({std::string(field) + " " + name, [m, value](S& s) { s.*m = value; }});
        }
    return c;
}

// Comes to 13 cases: 2 version, 2 id, 4 for each text and one malformed endPoint.
std::vector<Case<HALC_SceneGenerator_IDL_SceneGenerator>> sceneGeneratorCases(const Texts& t)
{
    using S = HALC_SceneGenerator_IDL_SceneGenerator;
    std::vector<Case<S>> c;
    addVersionCases(c);
    addIdCases<S>(c, "sceneGeneratorID", [](S& s) -> ORVA_LocalClasses_UniqueID& { return s.sceneGeneratorID; });
    addTextCases<S>(c, "endPoint", t, [](S& s, const char* v) { s.endPoint = const_cast<char*>(v); });
    // A host:port string whose port exceeds 65535 and which has a third part after a second colon.
    c.push_back({"endPoint no address", [](S& s) { s.endPoint = const_cast<char*>("239.255.42.1:99999:x"); }});
    addTextCases<S>(c, "terrainDescription", t, [](S& s, const char* v) { s.terrainDescription = const_cast<char*>(v); });
    return c;
}

// Comes to 26 cases: 2 version and 11 doubles each for magnitude and period, plus 2 for isActive.
std::vector<Case<HALC_ForceFeedback_IDL_ForceFeedback>> forceFeedbackCases()
{
    using S = HALC_ForceFeedback_IDL_ForceFeedback;
    std::vector<Case<S>> c;
    addVersionCases(c);
    for (const auto& [name, v] : extremeDoubles()) {
        const double value = v;
        c.push_back({std::string("magnitude ") + name, [value](S& s) { s.magnitude = value; }});
        c.push_back({std::string("period ") + name, [value](S& s) { s.period = value; }});
    }
    // Writes the bool's storage byte directly, giving an object representation other than 0 or 1.
    c.push_back({"isActive byte 2", [](S& s) { reinterpret_cast<unsigned char&>(s.isActive) = 2; }});
    c.push_back({"isActive byte 255", [](S& s) { reinterpret_cast<unsigned char&>(s.isActive) = 255; }});
    return c;
}

// Ordinary samples: the values a well-behaved peer sends. The Platform stands 300 m north of the
// frame's origin (latitude 0, longitude 0), at the origin's height.
ORVA_Platform_IDL_Platform ordinaryPlatform()
{
    // Value-initialised, so every field not set below is zero or null.
    ORVA_Platform_IDL_Platform s{};
    s.platformID = {7, 7, 7};
    s.timeStamp = {1800000000, 0};
    s.callSign = const_cast<char*>("CARELESS");
    s.designator = const_cast<char*>("CARE");
    s.platformType = {1, 1};
    s.affiliation = 1;
    // position[0] at the earth's radius with position[2] at 300 m gives the placement the comment
    // above describes.
    s.tspi.position[0] = kEarthRadius;
    s.tspi.position[2] = 300.0;
    return s;
}

HALC_SceneGenerator_IDL_SceneGenerator ordinarySceneGenerator()
{
    // Value-initialised; only the two texts are set, and they point to string literals.
    HALC_SceneGenerator_IDL_SceneGenerator s{};
    s.endPoint = const_cast<char*>("239.255.42.1:2000");
    s.terrainDescription = const_cast<char*>("careless terrain");
    return s;
}

HALC_VKRsim_IDL_VKRsim ordinaryVKRsim()
{
    // Value-initialised; every field not listed here stays zero.
    HALC_VKRsim_IDL_VKRsim s{};
    s.fieldOfView = 90.0;
    s.zoomFactor = 1.0;
    s.terrainID = 101;
    s.viewFromZ = 10.0;
    s.viewPsi = 1.5707963267948966;  // north
    return s;
}

// Writes every case of one class once: to an object of its own each, or all to `onlyObject`.
template <class Sample>
long writeCases(dds_entity_t writer, const std::vector<Case<Sample>>& cases, const Sample& ordinary,
                std::uint32_t version, std::uint64_t onlyObject, std::chrono::milliseconds pause, long& refused)
{
    long written = 0;
    // Starts at 100 to match introduce's serials, so in every round case k goes to object 100+k,
    // which introduce has already created.
    std::uint64_t serial = 100;
    for (const Case<Sample>& k : cases) {
        Sample s = ordinary;
        s.sdoOrigin = kCarelessOrigin;
        // onlyObject 0 means one object per case; any other value puts every case onto that one
        // object as successive states.
        s.sdoSerial = onlyObject ? onlyObject : serial++;
        s.version = version;
        k.apply(s);
        // A failed write is added to the caller's shared `refused` counter, and the return value
        // counts only successful writes.
        if (dds_write(writer, &s) == DDS_RETCODE_OK)
            ++written;
        else
            ++refused;
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
    }
    return written;
}

// One ordinary sample of every case's object, so that every case then arrives as a state change,
// which the subscribers' callbacks dump in full (a discovery names only the object).
template <class Sample>
void introduce(dds_entity_t writer, std::size_t objects, const Sample& ordinary)
{
    // Writes objects 100 to 100+objects-1 at version 1, below every version the rounds later
    // write.
    for (std::size_t i = 0; i < objects; ++i) {
        Sample s = ordinary;
        s.sdoOrigin = kCarelessOrigin;
        s.sdoSerial = 100 + i;
        s.version = 1;
        // The result is not checked; refusals here are not counted.
        dds_write(writer, &s);
    }
}

}  // namespace

// Returns 1 if any writer cannot be created, otherwise 0. With rounds of 0 or less, only the
// introductions are written.
int runCarelessWriter(const std::string& execution, int rounds)
{
    // Must outlive every write, because the text cases hold pointers into it.
    const Texts texts;
    const auto platforms = platformCases(texts);
    const auto extensions = extensionCases();
    const auto vkrsims = vkrsimCases();
    const auto sceneGenerators = sceneGeneratorCases(texts);
    const auto forceFeedbacks = forceFeedbackCases();

    const dds_entity_t participant = dds_create_participant(DDS_DOMAIN_DEFAULT, nullptr, nullptr);
    const dds_entity_t platformWriter =
        stateWriter(participant, &ORVA_Platform_IDL_Platform_desc, "ORVA_Platform", execution);
    const dds_entity_t extensionWriter = stateWriter(
        participant, &ORVA_PlatformExtension_IDL_PlatformExtension_desc, "ORVA_PlatformExtension", execution);
    const dds_entity_t vkrsimWriter = stateWriter(participant, &HALC_VKRsim_IDL_VKRsim_desc, "HALC_VKRsim", execution);
    const dds_entity_t sceneWriter = stateWriter(participant, &HALC_SceneGenerator_IDL_SceneGenerator_desc,
                                                 "HALC_SceneGenerator", execution);
    const dds_entity_t forceWriter = stateWriter(participant, &HALC_ForceFeedback_IDL_ForceFeedback_desc,
                                                 "HALC_ForceFeedback", execution);
    for (dds_entity_t w : {platformWriter, extensionWriter, vkrsimWriter, sceneWriter, forceWriter})
        if (w < 0) {
            std::printf("soak_peers writer: no writer (%s)\n", dds_strretcode(w));
            return 1;
        }
    // A fixed pause that gives discovery time to match writers and readers; no match status is
    // checked.
    std::this_thread::sleep_for(2s);  // matched

    // The followed VKRsim object first, ordinary, so that scenegen has a view to keep.
    HALC_VKRsim_IDL_VKRsim followed = ordinaryVKRsim();
    // The followed object carries its own serial at version 1, so the case writes later aimed at
    // it arrive as state changes.
    followed.sdoOrigin = kCarelessOrigin;
    followed.sdoSerial = kFollowedVKRsimSerial;
    followed.version = 1;
    dds_write(vkrsimWriter, &followed);
    introduce(platformWriter, platforms.size(), ordinaryPlatform());
    introduce(extensionWriter, extensions.size(), ORVA_PlatformExtension_IDL_PlatformExtension{});
    introduce(vkrsimWriter, vkrsims.size(), ordinaryVKRsim());
    introduce(sceneWriter, sceneGenerators.size(), ordinarySceneGenerator());
    introduce(forceWriter, forceFeedbacks.size(), HALC_ForceFeedback_IDL_ForceFeedback{});
    std::this_thread::sleep_for(1s);

    // Indices 0 to 4 stand for Platform, PlatformExtension, VKRsim, SceneGenerator and
    // ForceFeedback, in the order of the printout.
    long written[5] = {}, refused = 0;
    for (int r = 0; r < rounds; ++r) {
        // Round 0 writes version 2 and round 1 writes version 3, each above the introductions'
        // version 1.
        const auto version = static_cast<std::uint32_t>(2 + r);
        written[0] += writeCases(platformWriter, platforms, ordinaryPlatform(), version, 0, 0ms, refused);
        written[1] += writeCases(extensionWriter, extensions, ORVA_PlatformExtension_IDL_PlatformExtension{}, version, 0,
                                 0ms, refused);
        written[3] += writeCases(sceneWriter, sceneGenerators, ordinarySceneGenerator(), version, 0, 0ms,
                                 refused);
        written[4] += writeCases(forceWriter, forceFeedbacks, HALC_ForceFeedback_IDL_ForceFeedback{}, version, 0, 0ms,
                                 refused);
        // Objects of their own, then every case in turn as states of the one scenegen follows,
        // each long enough for scenegen (at 10 pictures a second) to make a picture of it.
        written[2] += writeCases(vkrsimWriter, vkrsims, ordinaryVKRsim(), version, 0, 0ms, refused);
        // Version times 1000 (2000 in round 0, 3000 in round 1) marks the followed object's
        // states. Each case stays 120 ms, longer than the 100 ms between pictures, so the 130
        // VKRsim cases take about 15.6 s per round.
        written[2] += writeCases(vkrsimWriter, vkrsims, ordinaryVKRsim(), version * 1000, kFollowedVKRsimSerial, 120ms,
                                 refused);
    }
    // Gives the reliable writers time to deliver their last samples before the entities are
    // deleted.
    std::this_thread::sleep_for(1s);  // the last samples delivered before the writers go
    // Deleting the participant also deletes its publishers, topics and writers.
    dds_delete(participant);
    std::printf("cases: Platform %zu, PlatformExtension %zu, VKRsim %zu, SceneGenerator %zu, ForceFeedback %zu\n",
                platforms.size(), extensions.size(), vkrsims.size(), sceneGenerators.size(), forceFeedbacks.size());
    // `refused` is one total over all five classes and all rounds; the per-class counts hold only
    // successful writes.
    std::printf("samples written: Platform %ld, PlatformExtension %ld, VKRsim %ld, SceneGenerator %ld, ForceFeedback "
                "%ld; refused by the writer %ld\n",
                written[0], written[1], written[2], written[3], written[4], refused);
    return 0;
}

}  // namespace soakpeers
