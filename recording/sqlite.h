#pragma once
// Small owners of an SQLite connection and its prepared statements. Every call is checked; a
// failure raises recording::Error naming the call and SQLite's text.

#include "recording/error.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace recording {

class Statement;

class Database {
public:
    enum class Mode { ReadOnly, Create };

    // Create: the file must not exist yet; ReadOnly: it must.
    Database(const std::string& path, Mode mode);
    ~Database();
    Database(Database&&) noexcept = default;
    Database& operator=(Database&&) noexcept = default;

    // Runs one or more statements that return no rows.
    void execute(const std::string& sql);
    Statement prepare(const std::string& sql);
    std::int64_t lastInsertId() const;
    const std::string& path() const noexcept { return path_; }

    sqlite3* handle() const noexcept { return db_.get(); }

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    std::string path_;
    std::unique_ptr<sqlite3, Close> db_;
};

// A prepared statement. Parameters and columns are numbered as SQLite numbers them: parameters
// from 1, columns from 0. Texts and blobs are bound without a copy: they must stay as they are
// until the statement has run (or been reset).
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    Statement(Statement&&) noexcept = default;
    Statement& operator=(Statement&&) noexcept = default;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, const void* data, std::size_t size);
    Statement& bindNull(int index);
    Statement& bind(int index, std::optional<std::int64_t> value)
    {
        return value ? bind(index, *value) : bindNull(index);
    }

    // True while a row is there to read; false once done.
    bool step();
    // Runs a statement that returns no row to its end, then resets it for the next use.
    void run();
    void reset();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    // The blob's bytes, valid until the next step or reset.
    std::string_view blob(int column) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

}  // namespace recording
