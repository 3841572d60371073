#pragma once
// A recording read back in a form tests compare: each object's states as the texts of their
// column values, in order, with their versions and receive times, and the pictures as they were.

#include "recording/columns.h"
#include "recording/reader.h"

#include <charconv>
#include <map>
#include <string>
#include <vector>

namespace recordingtest {

// Every column value of a state as text; doubles in their shortest exact form.
struct TextSink {
    std::vector<std::string> values;
    void integer(std::int64_t v) { values.push_back(std::to_string(v)); }
    void real(double v)
    {
        char text[32];
        values.emplace_back(text, std::to_chars(text, text + sizeof text, v).ptr);
    }
    void text(const std::string& v) { values.push_back("'" + v + "'"); }
};

inline std::vector<std::string> valuesOf(const recording::ObjectEvent& event)
{
    TextSink sink;
    recording::withClass(event.classId, [&](auto traits) {
        using Class = decltype(traits);
        recording::putState<Class>(static_cast<const typename Class::State&>(*event.state).attributes(), sink);
    });
    return sink.values;
}

struct ProbedObject {
    recording::ClassId classId{};
    std::vector<std::vector<std::string>> states;  // discovery and state changes
    std::vector<std::uint32_t> versions;
    std::vector<recording::Nanoseconds> received;
    bool destroyed = false;
};

struct ProbedRecording {
    recording::Nanoseconds start = 0;
    std::vector<ProbedObject> objects;  // in order of discovery
    std::vector<recording::Picture> pictures;
    std::int64_t skippedStates = 0;
};

inline ProbedRecording probe(const std::string& path)
{
    recording::Reader reader(path);
    ProbedRecording r;
    r.start = reader.start();
    const std::string skipped = reader.meta("skippedStates");
    r.skippedStates = skipped.empty() ? 0 : std::stoll(skipped);
    std::map<std::int64_t, std::size_t> index;
    auto events = reader.events(reader.start());
    recording::ObjectEvent event;
    while (events.next(event)) {
        auto found = index.find(event.object);
        if (found == index.end()) {
            found = index.emplace(event.object, r.objects.size()).first;
            r.objects.push_back({event.classId, {}, {}, {}, false});
        }
        ProbedObject& object = r.objects[found->second];
        if (event.kind == recording::EventKind::Destruction) {
            object.destroyed = true;
            continue;
        }
        object.states.push_back(valuesOf(event));
        object.versions.push_back(event.version);
        object.received.push_back(event.received);
    }
    auto pictures = reader.pictures(reader.start());
    recording::Picture picture;
    while (pictures.next(picture))
        r.pictures.push_back(picture);
    return r;
}

}  // namespace recordingtest
