// The reference of the recorder benchmark: a bare program that inserts the rows of a recording
// into a new SQLite database with the recorder's settings (write-ahead log, synchronous NORMAL,
// prepared statements, a commit every 50 ms), each row at the moment it was received, and
// nothing else: no middleware, no sockets, no queues. The rows are read into memory first; the
// processor time of the insertion alone is reported.
//   bench_recording_bare SOURCE.rec OUT.db

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Value {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text or blob
};

struct Row {
    std::int64_t received = 0;
    int table = 0;  // index into the insert statements
    std::vector<Value> values;
};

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
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        fail(db, sql.c_str());
    return s;
}

Value valueOf(sqlite3_stmt* s, int column)
{
    Value v;
    v.type = sqlite3_column_type(s, column);
    if (v.type == SQLITE_INTEGER)
        v.integer = sqlite3_column_int64(s, column);
    else if (v.type == SQLITE_FLOAT)
        v.real = sqlite3_column_double(s, column);
    else if (v.type != SQLITE_NULL)
        v.bytes.assign(static_cast<const char*>(sqlite3_column_blob(s, column)),
                       static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
    return v;
}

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
    sqlite3_reset(s);
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_recording_bare SOURCE.rec OUT.db\n");
        return 2;
    }
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(argv[1], &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(source, argv[1]);

    // The same tables: the source's own statements.
    std::vector<std::string> schema;
    std::vector<std::string> tables;
    sqlite3_stmt* s = prepare(source, "SELECT name, sql FROM sqlite_schema WHERE type = 'table' ORDER BY rowid");
    while (sqlite3_step(s) == SQLITE_ROW) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    }
    sqlite3_finalize(s);

    // Every row with the time it was received, in that order: objects and states with their event.
    std::vector<Row> rows;
    std::int64_t start = 0;
    s = prepare(source, "SELECT value FROM meta WHERE key = 'started'");
    if (sqlite3_step(s) == SQLITE_ROW)
        start = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    std::vector<std::string> inserts;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const std::string& table = tables[t];
        std::string select;
        if (table == "meta")
            continue;
        if (table == "events" || table == "pictures")
            select = "SELECT received, * FROM " + table;
        else if (table == "objects")  // with its discovery
            select = "SELECT e.received, o.* FROM objects o JOIN events e ON e.object = o.id AND e.kind = 'd'";
        else  // a state, with its event
            select = "SELECT e.received, t.* FROM " + table + " t JOIN events e ON e.id = t.event";
        s = prepare(source, select);
        const int columns = sqlite3_column_count(s) - 1;
        std::string marks;
        for (int c = 0; c < columns; ++c)
            marks += c == 0 ? "?" : ", ?";
        inserts.push_back("INSERT INTO " + table + " VALUES (" + marks + ")");
        while (sqlite3_step(s) == SQLITE_ROW) {
            Row row;
            row.received = sqlite3_column_int64(s, 0);
            row.table = static_cast<int>(inserts.size()) - 1;
            for (int c = 0; c < columns; ++c)
                row.values.push_back(valueOf(s, c + 1));
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(source);
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.received < b.received; });

    std::remove(argv[2]);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        fail(db, argv[2]);
    exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    exec(db, "BEGIN");
    for (const auto& sql : schema)
        exec(db, sql);
    exec(db, "COMMIT");
    std::vector<sqlite3_stmt*> statements;
    for (const auto& sql : inserts)
        statements.push_back(prepare(db, sql));
    sqlite3_stmt* begin = prepare(db, "BEGIN");
    sqlite3_stmt* commit = prepare(db, "COMMIT");
    const auto run = [&](sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail(db, "transaction");
        sqlite3_reset(statement);
    };

    // Paced as received: a row is inserted once its time has come, a commit every 50 ms.
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const double cpu0 = threadCpuSeconds();
    bool open = false;
    auto opened = t0;
    for (std::size_t i = 0; i < rows.size();) {
        const auto due = t0 + std::chrono::nanoseconds(rows[i].received - start);
        const auto now = Clock::now();
        if (due > now) {
            if (open && now - opened >= std::chrono::milliseconds(50)) {
                run(commit);
                open = false;
            }
            std::this_thread::sleep_until(std::min(due, now + std::chrono::milliseconds(2)));
            continue;
        }
        if (!open) {
            run(begin);
            open = true;
            opened = Clock::now();
        }
        bind(db, statements[static_cast<std::size_t>(rows[i].table)], rows[i].values);
        ++i;
        if (Clock::now() - opened >= std::chrono::milliseconds(50)) {
            run(commit);
            open = false;
        }
    }
    if (open)
        run(commit);
    const double cpu = threadCpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    for (auto* statement : statements)
        sqlite3_finalize(statement);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    std::printf("bare: %zu rows in %.1f s, cpu %.3f s\n", rows.size(), wall, cpu);
    return 0;
}
