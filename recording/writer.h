#pragma once
// Writes a new recording. Used from one thread. Inserts go into the transaction the owner opens
// with begin() and closes with commit(); nothing is visible in the file before its commit.

#include "recording/records.h"
#include "recording/sqlite.h"

#include <map>
#include <string>

namespace recording {

// Bytes of the file at `path` and of its write-ahead log.
long long fileBytes(const std::string& path);

class Writer {
public:
    // Creates `path`, which must not exist, as an empty recording in write-ahead-log mode.
    // Raises Error.
    explicit Writer(const std::string& path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void begin();
    void commit();
    bool inTransaction() const noexcept { return inTransaction_; }

    void setMeta(const std::string& key, const std::string& value);
    void setMeta(const std::string& key, std::int64_t value);
    void add(const ObjectEvent& event);
    void add(const Picture& picture);

    // Bytes of the database and its write-ahead log.
    long long size() const { return fileBytes(db_.path()); }

private:
    Database db_;
    Statement begin_;
    Statement commit_;
    Statement meta_;
    Statement object_;
    Statement event_;
    Statement picture_;
    std::map<ClassId, Statement> states_;
    bool inTransaction_ = false;
};

}  // namespace recording
