// The reference of the recorder benchmark: a bare program that inserts the rows of a recording
// into a new SQLite database with the recorder's settings (write-ahead log, synchronous NORMAL,
// prepared statements, a commit every 50 ms), each row at the moment it was received, and
// nothing else: no middleware, no sockets. A second thread reads the rows from the source ahead
// of their time; the processor time of the inserting thread alone is reported.
//   bench_recording_bare SOURCE.rec OUT.db

#include "recording/spscring.h"

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// One column value as read from the source. type holds a SQLite fundamental type code and selects
// which payload field carries the data; the other fields keep their defaults.
struct Value {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text or blob
};

// A row ready to insert, stamped with the receive time that decides when the main loop may insert
// it. table indexes both inserts and the prepared statements built from it, which are in the same
// order.
struct Row {
    std::int64_t received = 0;
    int table = 0;  // index into the insert statements
    std::vector<Value> values;
};

// Every SQLite failure ends the process with exit code 1 after printing the connection's last
// error; callers rely on this call never returning.
[[noreturn]] void fail(sqlite3* db, const char* what)
{
    std::fprintf(stderr, "bench_recording_bare - %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

void exec(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql.c_str());
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* s = nullptr;
    // SQLITE_PREPARE_PERSISTENT marks the statement for long reuse, which suits statements that
    // are stepped once per row.
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        fail(db, sql.c_str());
    return s;
}

Value valueOf(sqlite3_stmt* s, int column)
{
    Value v;
    v.type = sqlite3_column_type(s, column);
    // Text is read through the blob accessor, with its length taken from sqlite3_column_bytes, so
    // its bytes are copied as stored, including any zero bytes.
    if (v.type == SQLITE_INTEGER)
        v.integer = sqlite3_column_int64(s, column);
    else if (v.type == SQLITE_FLOAT)
        v.real = sqlite3_column_double(s, column);
    else if (v.type != SQLITE_NULL)
        v.bytes.assign(static_cast<const char*>(sqlite3_column_blob(s, column)),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
    return v;
}

// Binds the values by position from parameter 1, steps once, then resets. SQLITE_STATIC tells
// SQLite not to copy the buffers; they outlive the step because the step happens inside this call.
void bind(sqlite3* db, sqlite3_stmt* s, const std::vector<Value>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Value& v = values[i];
        const int at = static_cast<int>(i) + 1;
        int code = SQLITE_OK;
        switch (v.type) {
        case SQLITE_INTEGER: code = sqlite3_bind_int64(s, at, v.integer); break;
        case SQLITE_FLOAT: code = sqlite3_bind_double(s, at, v.real); break;
        case SQLITE_TEXT: code = sqlite3_bind_text64(s, at, v.bytes.data(), v.bytes.size(), SQLITE_STATIC, SQLITE_UTF8); break;
        case SQLITE_BLOB: code = sqlite3_bind_blob64(s, at, v.bytes.data(), v.bytes.size(), SQLITE_STATIC); break;
        default: code = sqlite3_bind_null(s, at); break;
        }
        if (code != SQLITE_OK)
            fail(db, "bind");
    }
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(db, "insert");
    // The reset lets the same statement take the next row. Each call binds one value per column,
    // and that count matches the placeholder count built from the same column count.
    sqlite3_reset(s);
}

// Only the processor time of the calling thread is measured, so the reader thread's work stays out
// of the reported figure.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Reads the rows of the source in the order they were received, each with its receive time:
// per event its object (at the discovery), the event, its state; the pictures between them.
class RowSource {
public:
    // Copies each table's CREATE statement into schema in sqlite_schema rowid order. Every table
    // except meta gets an INSERT with one placeholder per column, counted by preparing a SELECT
    // that returns zero rows.
    explicit RowSource(const char* path)
    {
        if (sqlite3_open_v2(path, &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            fail(db_, path);
        sqlite3_stmt* s = prepare(db_, "SELECT name, sql FROM sqlite_schema WHERE type = 'table' ORDER BY rowid");
        while (sqlite3_step(s) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            // meta still adds its CREATE statement to schema but gets no insert, so none of its
            // rows are copied.
            if (name == "meta")
                continue;
            sqlite3_stmt* columns = prepare(db_, "SELECT * FROM " + name + " LIMIT 0");
            std::string marks;
            for (int c = 0; c < sqlite3_column_count(columns); ++c)
                marks += c == 0 ? "?" : ", ?";
            sqlite3_finalize(columns);
            table_[name] = static_cast<int>(inserts.size());
            inserts.push_back("INSERT INTO " + name + " VALUES (" + marks + ")");
            // Any table other than these three is treated as a state table keyed by event id.
            if (name != "objects" && name != "events" && name != "pictures")
                states_[name] = prepare(db_, "SELECT * FROM " + name + " WHERE event = ?");
        }
        sqlite3_finalize(s);
        s = prepare(db_, "SELECT value FROM meta WHERE key = 'started'");
        // start stays 0 when meta has no 'started' row.
        if (sqlite3_step(s) == SQLITE_ROW)
            start = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        // The table of each object's states: its class name after "::".
        s = prepare(db_, "SELECT id, class FROM objects");
        while (sqlite3_step(s) == SQLITE_ROW) {
            const std::string className = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            // rfind finds the last ':'. With no colon, npos + 1 wraps to 0 and the whole name is
            // kept; "Ns::Platform" gives "Platform".
            classOf_[sqlite3_column_int64(s, 0)] = className.substr(className.rfind(':') + 1);
        }
        sqlite3_finalize(s);
        object_ = prepare(db_, "SELECT * FROM objects WHERE id = ?");
        events_ = prepare(db_, "SELECT * FROM events ORDER BY id");
        pictures_ = prepare(db_, "SELECT * FROM pictures ORDER BY id");
        // Both cursors are stepped once here so that next() can compare the receive times of the
        // rows waiting in them.
        nextEvent_ = sqlite3_step(events_) == SQLITE_ROW;
        nextPicture_ = sqlite3_step(pictures_) == SQLITE_ROW;
    }
    ~RowSource()
    {
        for (auto& [name, statement] : states_)
            sqlite3_finalize(statement);
        for (auto* statement : {object_, events_, pictures_})
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    // The rows of the next event or picture, appended to `out`; false when all are read.
    bool next(std::vector<Row>& out)
    {
        if (!nextEvent_ && !nextPicture_)
            return false;
        // events: id, object, kind, received, ...; pictures: id, received, ...
        const bool event = nextEvent_ && (!nextPicture_ || sqlite3_column_int64(events_, 3) <=
                                                               sqlite3_column_int64(pictures_, 1));
        if (!event) {
            out.push_back(rowOf(pictures_, sqlite3_column_int64(pictures_, 1), table_["pictures"]));
            nextPicture_ = sqlite3_step(pictures_) == SQLITE_ROW;
            return true;
        }
        const std::int64_t id = sqlite3_column_int64(events_, 0);
        const std::int64_t object = sqlite3_column_int64(events_, 1);
        const std::int64_t received = sqlite3_column_int64(events_, 3);
        const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(events_, 2));
        // A discovery ('d') first emits the object's row so that it precedes its event. Every kind
        // except 'x' is then followed by the state row for that event, from the table named after
        // the object's class.
        if (kind == "d")
            out.push_back(lookup(object_, object, received, table_["objects"]));
        out.push_back(rowOf(events_, received, table_["events"]));
        if (kind != "x") {
            const std::string& name = classOf_[object];
            out.push_back(lookup(states_[name], id, received, table_[name]));
        }
        nextEvent_ = sqlite3_step(events_) == SQLITE_ROW;
        return true;
    }

    std::vector<std::string> schema;
    std::vector<std::string> inserts;
    std::int64_t start = 0;

private:
    static Row rowOf(sqlite3_stmt* s, std::int64_t received, int table)
    {
        Row row;
        row.received = received;
        row.table = table;
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            row.values.push_back(valueOf(s, c));
        return row;
    }
    // Only the first matching row is read, and a missing one ends the process. The reset frees the
    // statement for the next key.
    Row lookup(sqlite3_stmt* s, std::int64_t key, std::int64_t received, int table)
    {
        sqlite3_bind_int64(s, 1, key);
        if (sqlite3_step(s) != SQLITE_ROW)
            fail(db_, "a row the recording names is missing");
        Row row = rowOf(s, received, table);
        sqlite3_reset(s);
        return row;
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, int> table_;
    std::map<std::string, sqlite3_stmt*> states_;
    std::map<std::int64_t, std::string> classOf_;
    sqlite3_stmt* object_ = nullptr;
    sqlite3_stmt* events_ = nullptr;
    sqlite3_stmt* pictures_ = nullptr;
    bool nextEvent_ = false;
    bool nextPicture_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_recording_bare SOURCE.rec OUT.db\n");
        return 2;
    }
    RowSource source(argv[1]);

    // Any earlier output file is removed so the schema is created fresh. The return value is
    // ignored, so a missing file does not stop the run.
    std::remove(argv[2]);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        fail(db, argv[2]);
    // The whole schema is created in one transaction.
    exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    exec(db, "BEGIN");
    for (const auto& sql : source.schema)
        exec(db, sql);
    exec(db, "COMMIT");
    std::vector<sqlite3_stmt*> statements;
    for (const auto& sql : source.inserts)
        statements.push_back(prepare(db, sql));
    // BEGIN and COMMIT are prepared once and stepped like any other statement, so no transaction
    // needs its SQL parsed again.
    sqlite3_stmt* begin = prepare(db, "BEGIN");
    sqlite3_stmt* commit = prepare(db, "COMMIT");
    const auto run = [&](sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail(db, "transaction");
        sqlite3_reset(statement);
    };

    // A thread of its own reads the source ahead (its time is not counted); this one inserts each
    // row once its time has come and commits every 50 ms, as the recorder's store does.
    recording::SpscRing<Row> rows(1 << 16);
    std::atomic<bool> allRead{false};
    // Pushes rows one at a time, retrying every millisecond while the ring is full. allRead is set
    // only after the last push, so the consumer loop cannot end while rows are still to come.
    std::thread reader([&] {
        std::vector<Row> batch;
        while (source.next(batch)) {
            for (Row& row : batch)
                while (!rows.push(std::move(row)))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            batch.clear();
        }
        allRead = true;
    });
    // Waits until 32768 rows are buffered or the source is exhausted, so the timed loop starts
    // with rows read well ahead.
    while (rows.size() < (1 << 15) && !allRead)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    using Clock = std::chrono::steady_clock;
    // The clocks start after this prefill, so only the timed insert phase is counted.
    const auto t0 = Clock::now();
    const double cpu0 = threadCpuSeconds();
    bool open = false;
    auto opened = t0;
    std::size_t inserted = 0;
    Row row;
    bool have = rows.pop(row);
    // The loop keeps going while a row is held, the reader is still running, or rows remain in the
    // ring.
    while (have || !allRead || rows.size() > 0) {
        if (!have) {
            have = rows.pop(row);
            if (!have)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Each row is due at its offset from the recording start: a row received 2.5 s after start
        // is due 2.5 s after t0.
        const auto due = t0 + std::chrono::nanoseconds(row.received - source.start);
        const auto now = Clock::now();
        if (due > now) {
            // While waiting, a transaction open for 50 ms or more is committed, so commits keep
            // their cadence even when rows are sparse.
            if (open && now - opened >= std::chrono::milliseconds(50)) {
                run(commit);
                open = false;
            }
            // Each sleep lasts at most 10 ms, so the commit check above runs regularly through
            // long gaps.
            std::this_thread::sleep_until(std::min(due, now + std::chrono::milliseconds(10)));
            continue;
        }
        // A transaction opens only when the first row falls due; opened marks its start for the 50
        // ms rule.
        if (!open) {
            run(begin);
            open = true;
            opened = Clock::now();
        }
        bind(db, statements[static_cast<std::size_t>(row.table)], row.values);
        ++inserted;
        have = rows.pop(row);
        // This is checked after every insert, so a burst of rows that are all due is committed in
        // slices of about 50 ms.
        if (Clock::now() - opened >= std::chrono::milliseconds(50)) {
            run(commit);
            open = false;
        }
    }
    // The last partial transaction is committed before the processor time is read, so its cost is
    // counted.
    if (open)
        run(commit);
    const double cpu = threadCpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    // The join comes after the timings are taken; the loop ends only once allRead is true, so the
    // reader has already finished.
    reader.join();
    for (auto* statement : statements)
        sqlite3_finalize(statement);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    std::printf("bare: %zu rows in %.1f s, cpu %.3f s\n", inserted, wall, cpu);
    return 0;
}
