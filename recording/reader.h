#pragma once
// Reads a recording: its objects, its events in order with their full states, its pictures, and
// the state of every object at any moment (for seeking). Used from one thread.
//
// Rows of `events` and of `pictures` are inserted in the order of their receive times, so ids
// and times grow together; positions are found by a binary search over ids.

#include "recording/records.h"
#include "recording/sqlite.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace recording {

struct RecordedObject {
    std::int64_t id = 0;
    ClassId classId = ClassId::Platform;
    std::string sdoId;
    ORVA::Middleware::SDOid sdo;  // read from sdoId
};

// Which classes to read; all of them by default.
using ClassSet = std::array<bool, kClassCount>;
constexpr ClassSet allClasses()
{
    ClassSet all{};
    for (bool& b : all)
        b = true;
    return all;
}
constexpr ClassSet kAllClasses = allClasses();

class Reader {
public:
    // Opens `path` read-only. Raises Error with a text for a user when it is missing, empty, no
    // SQLite database, truncated, another program's database or of a newer schema.
    explicit Reader(const std::string& path);

    const std::string& path() const noexcept { return db_.path(); }
    // The value of a meta row, empty when there is none.
    std::string meta(const std::string& key);

    // When the recorder started, and the last receive time in the file.
    Nanoseconds start() const noexcept { return start_; }
    Nanoseconds end() const noexcept { return end_; }

    const std::unordered_map<std::int64_t, RecordedObject>& objects() const noexcept { return objects_; }
    std::int64_t eventCount();
    std::int64_t pictureCount();

    // Events in order from the first received at or after `from`. State changes and discoveries
    // come with their state. Raises Error for a row that cannot be read.
    class Events {
    public:
        bool next(ObjectEvent& out);

    private:
        friend class Reader;
        Events(Reader& reader, std::int64_t firstId, ClassSet classes);
        Reader& reader_;
        Statement rows_;
        ClassSet classes_;
    };
    Events events(Nanoseconds from, ClassSet classes = kAllClasses);

    class Pictures {
    public:
        bool next(Picture& out);

    private:
        friend class Reader;
        Pictures(Reader& reader, std::int64_t firstId);
        Statement rows_;
    };
    Pictures pictures(Nanoseconds from);

    // Every object of `classes` that exists just before `at` (discovered, not destroyed), each with
    // its last event before `at`, in the order of their discovery.
    std::vector<ObjectEvent> stateAt(Nanoseconds at, ClassSet classes = kAllClasses);

    // The state of the event `eventId`, a discovery or state change of `object` at `version`.
    std::shared_ptr<const ORVA::Middleware::SDO::PublicationStateBase> state(
        std::int64_t eventId, const RecordedObject& object, std::uint32_t version);

private:
    std::int64_t firstIdAtOrAfter(const char* table, Nanoseconds at);
    std::optional<Nanoseconds> lastReceived(const char* table);
    void readEventRow(Statement& row, ObjectEvent& out) const;

    Database db_;
    Nanoseconds start_ = 0;
    Nanoseconds end_ = 0;
    std::unordered_map<std::int64_t, RecordedObject> objects_;
    std::unordered_map<int, Statement> states_;  // by ClassId
};

}  // namespace recording
