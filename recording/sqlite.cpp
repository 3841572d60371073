/*
 * Wraps the SQLite C interface: Database owns a connection and closes it when destroyed, and
 * Statement owns a prepared statement and finalizes it. Every SQLite call passes its result code
 * through check or fail, which turn anything but success into recording::Error with SQLite's
 * message. A Statement keeps the connection it was prepared on only so it can read error texts
 * from it.
 */
#include "recording/sqlite.h"

#include <sqlite3.h>

#include <sys/stat.h>

namespace recording {

namespace {

// With a connection, its latest error message is used; without one (an open that returned no
// handle) only the generic text for `code` is available.
[[noreturn]] void fail(sqlite3* db, const std::string& what, int code)
{
    throw Error(what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

// `what` stays a C string: a bound value is checked many thousand times a second, and a
// std::string of a name this long would be a heap allocation each time.
void check(sqlite3* db, int code, const char* what)
{
    if (code != SQLITE_OK)
        fail(db, what, code);
}

void check(sqlite3* db, int code, const std::string& what)
{
    if (code != SQLITE_OK)
        fail(db, what, code);
}

}  // namespace

void Database::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Database::Database(const std::string& path, Mode mode) : path_(path)
{
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    // Existence is checked before opening, so Create never opens an existing file and ReadOnly
    // reports a plain message instead of SQLite's.
    if (mode == Mode::Create && exists)
        throw Error(path + " exists already");
    if (mode == Mode::ReadOnly && !exists)
        throw Error(path + ": no such file");
    if (mode == Mode::ReadOnly && !S_ISREG(st.st_mode))
        throw Error(path + " is not a file");
    // One thread uses a connection at a time (its owner's), so SQLite's own locking is left out.
    const int flags = (mode == Mode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                      SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // The handle is owned before the code is checked, because SQLite may return a handle even when
    // opening fails; that handle supplies the error text and must still be closed.
    db_.reset(db);
    if (code != SQLITE_OK)
        fail(db, "cannot open " + path, code);
}

Database::~Database() = default;

void Database::execute(const std::string& sql)
{
    // sqlite3_exec runs each semicolon-separated statement in turn; the error names only the first
    // 60 characters of the SQL.
    check(db_.get(), sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr), sql.substr(0, 60));
}

Statement Database::prepare(const std::string& sql) { return Statement(db_.get(), sql); }

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_.get()); }

void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Statement::Statement(sqlite3* db, const std::string& sql) : db_(db)
{
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                        &statement, nullptr);
    statement_.reset(statement);
    // The statement is owned before the check, so whatever was prepared is finalized when check
    // raises; SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused many times.
    check(db, code, "sqlite3_prepare: " + sql.substr(0, 60));
}

Statement& Statement::bind(int index, std::int64_t value)
{
    check(db_, sqlite3_bind_int64(statement_.get(), index, value), "sqlite3_bind_int64");
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    check(db_, sqlite3_bind_double(statement_.get(), index, value), "sqlite3_bind_double");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text)
{
    // SQLITE_STATIC binds the caller's bytes in place, so binding a temporary string would leave
    // the statement pointing at freed memory.
    check(db_, sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8),
          "sqlite3_bind_text");
    return *this;
}

// A null data pointer would bind NULL, which the NOT NULL data column of pictures refuses; this is
// why an empty datagram gets an explicit zero blob.
Statement& Statement::bindBlob(int index, const void* data, std::size_t size)
{
    // A zero-length blob, not NULL, for an empty datagram.
    check(db_, size == 0 ? sqlite3_bind_zeroblob(statement_.get(), index, 0)
                         : sqlite3_bind_blob64(statement_.get(), index, data, size, SQLITE_STATIC),
          "sqlite3_bind_blob");
    return *this;
}

Statement& Statement::bindNull(int index)
{
    check(db_, sqlite3_bind_null(statement_.get(), index), "sqlite3_bind_null");
    return *this;
}

bool Statement::step()
{
    const int code = sqlite3_step(statement_.get());
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // Any code other than ROW or DONE raises; fail never returns, so no return statement follows.
    fail(db_, "sqlite3_step", code);
}

void Statement::run()
{
    const bool row = step();
    // The reset comes before the check, so the statement can run again even after an unexpected
    // row has raised.
    reset();
    if (row)
        throw Error("a statement that returns no rows returned one");
}

void Statement::reset()
{
    // The error of a failed step has been raised already; reset only repeats it. Bindings stay:
    // every use binds every parameter again.
    sqlite3_reset(statement_.get());
}

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

double Statement::real(int column) const { return sqlite3_column_double(statement_.get(), column); }

std::string Statement::text(int column) const
{
    const auto* p = sqlite3_column_text(statement_.get(), column);
    const int n = sqlite3_column_bytes(statement_.get(), column);
    // A NULL column gives a null pointer and so an empty string; the text is fetched before its
    // byte count, the order SQLite needs for the count to match the converted text.
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::string_view Statement::blob(int column) const
{
    const void* p = sqlite3_column_blob(statement_.get(), column);
    const int n = sqlite3_column_bytes(statement_.get(), column);
    // NULL and zero-length blobs both give an empty view.
    return p ? std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string_view();
}

}  // namespace recording
