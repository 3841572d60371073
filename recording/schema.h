#pragma once
// The layout of a recording file (one SQLite database) and the checks that a file is one.
//
//   meta(key, value)                    what was recorded, where and when (see the README)
//   objects(id, class, sdoId)           one row per recorded object
//   events(id, object, kind, received, published, version)
//                                       discovery 'd', state change 'c', destruction 'x'
//   <Class>(event, attribute columns)   the full state of each 'd' and 'c' event of the class
//   pictures(id, received, sender, data) every datagram of the sight's group
//
// Times are nanoseconds since 1970-01-01 UTC: `received` on the recorder's clock (monotonic within
// a recording), `published` on the publisher's clock (NULL where the middleware has none).
// The database's application id marks the file as a recording, its user version is the schema
// version; a file of a newer schema is refused rather than misread.

#include "recording/sqlite.h"

#include <cstdint>
#include <string>

namespace recording {

constexpr std::int32_t kApplicationId = 0x564B5252;  // "VKRR"
constexpr int kSchemaVersion = 1;

// Creates every table in the empty database `db`, within the caller's transaction.
void createSchema(Database& db);

// Checks the file at `path` before SQLite reads it: raises Error when it is empty, no SQLite
// database, or shorter than its header says (truncated).
void checkFile(const std::string& path);

// Checks an opened database: raises Error when it is no recording (another program's database or
// an unfinished one) or one of a newer schema than this program reads.
void checkRecording(Database& db);

}  // namespace recording
