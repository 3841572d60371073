/*
 * Opens a recording read-only and reads it back. The constructor loads the object table, prepares
 * one state query per class and works out the start and end times. The events and pictures
 * iterators start from an id found by binary search over receive times. Each event's state is
 * rebuilt through the Columns descriptions. stateAt replays events up to a moment and gives the
 * last event of each object still present. The per-class statements are shared between calls, so
 * every use binds, steps and resets them.
 */
#include "recording/reader.h"

#include "recording/columns.h"
#include "recording/schema.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace recording {

namespace {

// Error passes through unchanged, and any other exception becomes an Error naming the path. The
// constructor calls this from its member initialiser, so the constructor's own try block does not
// cover it.
Database opened(const std::string& path)
{
    checkFile(path);
    Database db(path, Database::Mode::ReadOnly);
    try {
        checkRecording(db);
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        throw Error(path + " cannot be read as a recording: " + e.what());
    }
    return db;
}

// Reads a state's values column after column.
class ColumnSource {
public:
    // Holds a reference to the statement, so it must not outlive it. index_ starts at column 0 and
    // moves one column per read, matching the column list taken from stateColumns.
    explicit ColumnSource(const Statement& statement) : statement_(statement) {}
    std::int64_t integer() { return statement_.integer(index_++); }
    double real() { return statement_.real(index_++); }
    std::string text() { return statement_.text(index_++); }

private:
    const Statement& statement_;
    int index_ = 0;
};

ORVA::Middleware::SDOid parseSdoId(const std::string& text)
{
    unsigned long long origin = 0;
    unsigned long long serial = 0;
    // "SDO:1f:7" gives origin 31 and serial 7; text of any other shape gives a default-constructed
    // SDOid.
    if (std::sscanf(text.c_str(), "SDO:%llx:%llu", &origin, &serial) == 2)
        return ORVA::Middleware::SDOid(origin, serial);
    return {};
}

}  // namespace

Reader::Reader(const std::string& path) : db_(opened(path))
{
    try {
        // Objects are loaded up front so each event finds its class and SDO id without another
        // query; one unknown class aborts the open.
        Statement objects = db_.prepare("SELECT id, class, sdoId FROM objects");
        while (objects.step()) {
            const std::string className = objects.text(1);
            const auto classId = findClass(className);
            if (!classId)
                throw Error("an object of an unknown class \"" + className + "\"");
            objects_[objects.integer(0)] =
                RecordedObject{objects.integer(0), *classId, objects.text(2), parseSdoId(objects.text(2))};
        }
        forEachClass([this](auto traits) {
            using Class = decltype(traits);
            std::string names;
            for (const Column& column : stateColumns<Class>())
                names += (names.empty() ? "" : ", ") + column.name;
            // Keyed by the ClassId's integer value, with columns in the order getState reads them.
            states_.emplace(static_cast<int>(Class::id),
                            db_.prepare("SELECT " + names + " FROM " + namesOf(Class::id).table + " WHERE event = ?"));
        });
        const auto first = [this](const char* table) -> std::optional<Nanoseconds> {
            Statement s = db_.prepare(std::string("SELECT received FROM ") + table + " ORDER BY id LIMIT 1");
            return s.step() ? std::optional<Nanoseconds>(s.integer(0)) : std::nullopt;
        };
        const std::string started = meta("started");
        const auto firstEvent = first("events");
        const auto firstPicture = first("pictures");
        // Without "started", the start is the earlier first event or picture. If one table is
        // empty, both sides of min fall back to the other table's time; if both are empty, the
        // start is 0.
        if (!started.empty())
            start_ = std::stoll(started);
        else
            start_ = std::min(firstEvent.value_or(firstPicture.value_or(0)), firstPicture.value_or(firstEvent.value_or(0)));
        end_ = std::max({start_, lastReceived("events").value_or(start_), lastReceived("pictures").value_or(start_)});
    } catch (const Error& e) {
        throw Error(path + " cannot be read as a recording: " + e.what());
    } catch (const std::exception& e) {
        throw Error(path + " cannot be read as a recording: " + e.what());
    }
}

std::string Reader::meta(const std::string& key)
{
    Statement s = db_.prepare("SELECT value FROM meta WHERE key = ?");
    s.bind(1, std::string_view(key));
    return s.step() ? s.text(0) : std::string();
}

std::int64_t Reader::eventCount()
{
    // Ids are dense: rows are never deleted.
    Statement s = db_.prepare("SELECT coalesce(max(id) - min(id) + 1, 0) FROM events");
    return s.step() ? s.integer(0) : 0;
}

std::int64_t Reader::pictureCount()
{
    Statement s = db_.prepare("SELECT coalesce(max(id) - min(id) + 1, 0) FROM pictures");
    return s.step() ? s.integer(0) : 0;
}

std::optional<Nanoseconds> Reader::lastReceived(const char* table)
{
    // nullopt for an empty table.
    Statement s = db_.prepare(std::string("SELECT received FROM ") + table + " ORDER BY id DESC LIMIT 1");
    return s.step() ? std::optional<Nanoseconds>(s.integer(0)) : std::nullopt;
}

std::int64_t Reader::firstIdAtOrAfter(const char* table, Nanoseconds at)
{
    Statement bounds = db_.prepare(std::string("SELECT min(id), max(id) FROM ") + table);
    // An empty table gives 1, and the iterators then find no row.
    if (!bounds.step() || bounds.isNull(0))
        return 1;
    std::int64_t low = bounds.integer(0);
    // One past the last id, so an `at` later than every row yields max+1 and iteration starts past
    // the end.
    std::int64_t high = bounds.integer(1) + 1;
    Statement row = db_.prepare(std::string("SELECT id, received FROM ") + table + " WHERE id >= ? ORDER BY id LIMIT 1");
    // The first id whose row was received at or after `at`.
    while (low < high) {
        // Each probe takes the first row at or after middle, so gaps in the ids are jumped. With
        // ids 1 to 4 received at 10, 20, 30 and 40 and `at` 25: middle 3 is not before, so high
        // becomes 3; middle 2 is before, so low becomes 3; the result is 3.
        const std::int64_t middle = low + (high - low) / 2;
        row.bind(1, middle);
        const bool found = row.step();
        const std::int64_t id = found ? row.integer(0) : high;
        const bool before = found && row.integer(1) < at;
        row.reset();
        if (before)
            low = id + 1;
        else
            high = middle;
    }
    return low;
}

void Reader::readEventRow(Statement& row, ObjectEvent& out) const
{
    // Columns are read by position, so every SELECT passed here must list id, object, kind,
    // received, published and version in that order.
    out.id = row.integer(0);
    out.object = row.integer(1);
    const auto object = objects_.find(out.object);
    if (object == objects_.end())
        throw Error("event " + std::to_string(row.integer(0)) + " of an object that was never recorded");
    out.classId = object->second.classId;
    out.sdoId = object->second.sdoId;
    const std::string kind = row.text(2);
    if (kind != "d" && kind != "c" && kind != "x")
        throw Error("event " + std::to_string(row.integer(0)) + " of an unknown kind");
    // The kind letter itself is cast to EventKind.
    out.kind = static_cast<EventKind>(kind[0]);
    out.received = row.integer(3);
    out.published = row.isNull(4) ? std::nullopt : std::optional<Nanoseconds>(row.integer(4));
    out.version = static_cast<std::uint32_t>(row.integer(5));
    out.state = nullptr;
}

std::shared_ptr<const ORVA::Middleware::SDO::PublicationStateBase> Reader::state(std::int64_t eventId,
                                                                                 const RecordedObject& object,
                                                                                 std::uint32_t version)
{
    // This shared statement is reset on every path out, so the next call can bind it again.
    Statement& select = states_.at(static_cast<int>(object.classId));
    select.bind(1, eventId);
    if (!select.step()) {
        select.reset();
        throw Error("event " + std::to_string(eventId) + " has no state");
    }
    std::shared_ptr<const ORVA::Middleware::SDO::PublicationStateBase> result;
    try {
        // Any failure while rebuilding is rethrown as an Error naming the event, such as a Time
        // column of a billion nanoseconds or more.
        result = withClass(object.classId, [&](auto traits) -> std::shared_ptr<const ORVA::Middleware::SDO::PublicationStateBase> {
            using Class = decltype(traits);
            ColumnSource source(select);
            return std::make_shared<typename Class::State>(object.sdo, version,
                                                           getState<Class>(source));
        });
    } catch (const std::exception& e) {
        select.reset();
        throw Error("event " + std::to_string(eventId) + " has a state that cannot be read: " + e.what());
    }
    select.reset();
    return result;
}

// Uses the reader's database and state statements on each step, so it must not outlive the reader.
Reader::Events::Events(Reader& reader, std::int64_t firstId, ClassSet classes)
    : reader_(reader),
      rows_(reader.db_.prepare("SELECT id, object, kind, received, published, version FROM events WHERE id >= ? ORDER BY id")),
      classes_(classes)
{
    rows_.bind(1, firstId);
}

bool Reader::Events::next(ObjectEvent& out)
{
    while (rows_.step()) {
        reader_.readEventRow(rows_, out);
        if (!classes_[static_cast<std::size_t>(out.classId)])
            continue;
        // Destruction events carry no state; every other event loads its state by event id and the
        // version on its row.
        if (out.kind != EventKind::Destruction)
            out.state = reader_.state(rows_.integer(0), reader_.objects_.at(out.object), out.version);
        return true;
    }
    return false;
}

Reader::Events Reader::events(Nanoseconds from, ClassSet classes)
{
    return Events(*this, firstIdAtOrAfter("events", from), classes);
}

Reader::Pictures::Pictures(Reader& reader, std::int64_t firstId)
    : rows_(reader.db_.prepare("SELECT received, sender, data FROM pictures WHERE id >= ? ORDER BY id"))
{
    rows_.bind(1, firstId);
}

bool Reader::Pictures::next(Picture& out)
{
    if (!rows_.step())
        return false;
    out.received = rows_.integer(0);
    out.sender = rows_.text(1);
    out.data = std::string(rows_.blob(2));
    return true;
}

Reader::Pictures Reader::pictures(Nanoseconds from) { return Pictures(*this, firstIdAtOrAfter("pictures", from)); }

std::vector<ObjectEvent> Reader::stateAt(Nanoseconds at, ClassSet classes)
{
    const std::int64_t limit = firstIdAtOrAfter("events", at);
    // The last event of each object before `at`; objects in the order of their discovery.
    std::unordered_map<std::int64_t, std::int64_t> last;
    std::vector<std::int64_t> order;
    Statement scan = db_.prepare("SELECT id, object, kind FROM events WHERE id < ? ORDER BY id");
    scan.bind(1, limit);
    while (scan.step()) {
        const std::int64_t object = scan.integer(1);
        // A destruction removes the object, so an object destroyed before `at` is left out unless
        // a later event adds it again.
        if (scan.text(2) == "x") {
            last.erase(object);
            continue;
        }
        // An object's first event also records its place in order; later events only move its last
        // event id.
        if (last.emplace(object, scan.integer(0)).second)
            order.push_back(object);
        else
            last[object] = scan.integer(0);
    }
    std::vector<ObjectEvent> result;
    Statement row = db_.prepare("SELECT id, object, kind, received, published, version FROM events WHERE id = ?");
    for (const std::int64_t object : order) {
        const auto found = last.find(object);
        if (found == last.end())
            continue;
        row.bind(1, found->second);
        if (!row.step())
            throw Error("event " + std::to_string(found->second) + " vanished while reading");
        ObjectEvent event;
        readEventRow(row, event);
        row.reset();
        if (!classes[static_cast<std::size_t>(event.classId)])
            continue;
        // Destruction events are already gone from `last`, so every event kept here has a state to
        // load.
        event.state = state(found->second, objects_.at(event.object), event.version);
        result.push_back(std::move(event));
    }
    return result;
}

}  // namespace recording
