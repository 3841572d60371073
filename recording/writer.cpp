/*
 * Creates a new recording and appends to it. The constructor makes the file with its schema and
 * prepares every insert once; add then stores events, their states and pictures, while begin and
 * commit group those inserts into transactions. The destructor commits any transaction still open.
 */
#include "recording/writer.h"

#include "recording/columns.h"
#include "recording/schema.h"

#include <sys/stat.h>

namespace recording {

namespace {

// Binds the values of a state to the parameters after the event's.
class Binder {
public:
    explicit Binder(Statement& statement) : statement_(statement) {}
    void integer(std::int64_t v) { statement_.bind(++index_, v); }
    void real(double v) { statement_.bind(++index_, v); }
    void text(const std::string& v) { statement_.bind(++index_, std::string_view(v)); }

private:
    Statement& statement_;
    // Starts at 1 because parameter 1 is the event id: the first attribute goes to parameter 2, so
    // a state of three columns fills parameters 2 to 4.
    int index_ = 1;
};

Database created(const std::string& path)
{
    Database db(path, Database::Mode::Create);
    // Write-ahead log: a process killed at any point leaves the last committed transaction intact;
    // NORMAL syncs at checkpoints only, which a process crash cannot undo.
    db.execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    // The schema is created inside one transaction, as createSchema expects.
    db.execute("BEGIN");
    createSchema(db);
    db.execute("COMMIT");
    return db;
}

long long sizeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

}  // namespace

Writer::Writer(const std::string& path)
    : db_(created(path)),
      begin_(db_.prepare("BEGIN")),
      commit_(db_.prepare("COMMIT")),
      meta_(db_.prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)")),
      object_(db_.prepare("INSERT INTO objects (id, class, sdoId) VALUES (?, ?, ?)")),
      event_(db_.prepare("INSERT INTO events (object, kind, received, published, version) VALUES (?, ?, ?, ?, ?)")),
      picture_(db_.prepare("INSERT INTO pictures (received, sender, data) VALUES (?, ?, ?)"))
{
    forEachClass([this](auto traits) {
        using Class = decltype(traits);
        const auto columns = stateColumns<Class>();
        std::string names = "event";
        std::string values = "?";
        for (const Column& column : columns) {
            names += ", " + column.name;
            values += ", ?";
        }
        // A class with columns a and b gets "INSERT INTO <table> (event, a, b) VALUES (?, ?, ?)",
        // one placeholder per name.
        states_.emplace(Class::id, db_.prepare(std::string("INSERT INTO ") + namesOf(Class::id).table + " (" + names +
                                               ") VALUES (" + values + ")"));
    });
}

Writer::~Writer()
{
    if (inTransaction_) {
        // A destructor must not raise, so a failing final commit is swallowed.
        try {
            commit();
        } catch (...) {
            // The file keeps what was committed before.
        }
    }
}

void Writer::begin()
{
    begin_.run();
    inTransaction_ = true;
}

void Writer::commit()
{
    // The flag is cleared before the commit runs, so a COMMIT that raises is not tried again by
    // the destructor.
    inTransaction_ = false;
    commit_.run();
}

void Writer::setMeta(const std::string& key, const std::string& value)
{
    meta_.bind(1, std::string_view(key)).bind(2, std::string_view(value)).run();
}

void Writer::setMeta(const std::string& key, std::int64_t value)
{
    meta_.bind(1, std::string_view(key)).bind(2, value).run();
}

void Writer::add(const ObjectEvent& event)
{
    // The objects row is inserted first because events.object references objects(id).
    if (event.kind == EventKind::Discovery)
        object_.bind(1, event.object)
            .bind(2, std::string_view(namesOf(event.classId).full))
            .bind(3, std::string_view(event.sdoId))
            .run();
    // The enum's character, bound as one-character text, is what the kind CHECK accepts.
    const char kind = static_cast<char>(event.kind);
    event_.bind(1, event.object)
        .bind(2, std::string_view(&kind, 1))
        .bind(3, event.received)
        .bind(4, event.published)
        .bind(5, static_cast<std::int64_t>(event.version))
        .run();
    if (event.kind == EventKind::Destruction || !event.state)
        return;
    Statement& insert = states_.at(event.classId);
    // lastInsertId is read right after the events insert, so it gives that event's id; any insert
    // in between would change it.
    insert.bind(1, db_.lastInsertId());
    withClass(event.classId, [&](auto traits) {
        using Class = decltype(traits);
        Binder binder(insert);
        // The state is cast to the State type of the class chosen by classId, so classId must
        // match the state's real class.
        putState<Class>(static_cast<const typename Class::State&>(*event.state).attributes(), binder);
    });
    insert.run();
}

void Writer::add(const Picture& picture)
{
    picture_.bind(1, picture.received)
        .bind(2, std::string_view(picture.sender))
        .bindBlob(3, picture.data.data(), picture.data.size())
        .run();
}

// Counts the bytes on disk including the write-ahead log; a missing file counts as 0.
long long fileBytes(const std::string& path) { return sizeOf(path) + sizeOf(path + "-wal"); }

}  // namespace recording
