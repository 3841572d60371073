/*
 * Builds the tables of a new recording and checks an existing file in two stages: checkFile reads
 * the raw SQLite header before any connection is opened, then checkRecording asks the opened
 * database for its application id, user version and tables. createSchema writes the same
 * application id and schema version that checkRecording compares, and builds one state table per
 * class from the column list that the writer also uses for its inserts.
 */
#include "recording/schema.h"

#include "recording/columns.h"
#include "recording/objectclasses.h"

#include <cstring>
#include <fstream>

#include <sys/stat.h>

namespace recording {

namespace {

// Reads `bytes` bytes as one unsigned big-endian number, as the SQLite header stores them; {0x10,
// 0x00} with bytes 2 gives 4096.
std::uint32_t bigEndian(const unsigned char* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// Returns -1 when the file cannot be stat'ed, so below a missing write-ahead log counts the same
// as an empty one.
long long fileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

}  // namespace

const char* sqlType(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer: return "INTEGER";
    case ColumnType::Real: return "REAL";
    case ColumnType::Text: break;
    }
    return "TEXT";
}

void createSchema(Database& db)
{
    db.execute("PRAGMA application_id = " + std::to_string(kApplicationId) +
               "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
    db.execute(
        "CREATE TABLE meta (key TEXT PRIMARY KEY, value);"
        "CREATE TABLE objects (id INTEGER PRIMARY KEY, class TEXT NOT NULL, sdoId TEXT NOT NULL);"
        "CREATE TABLE events (id INTEGER PRIMARY KEY, object INTEGER NOT NULL REFERENCES objects(id),"
        " kind TEXT NOT NULL CHECK (kind IN ('d', 'c', 'x')), received INTEGER NOT NULL, published INTEGER,"
        " version INTEGER);"
        "CREATE TABLE pictures (id INTEGER PRIMARY KEY, received INTEGER NOT NULL, sender TEXT NOT NULL,"
        " data BLOB NOT NULL);");
    // A class whose state has columns x (Real) and n (Integer) gets "(event INTEGER PRIMARY KEY
    // REFERENCES events(id), x REAL, n INTEGER)", one row per event.
    forEachClass([&db](auto traits) {
        using Class = decltype(traits);
        std::string sql = std::string("CREATE TABLE ") + namesOf(Class::id).table +
                          " (event INTEGER PRIMARY KEY REFERENCES events(id)";
        for (const Column& column : stateColumns<Class>())
            sql += ", " + column.name + " " + sqlType(column.type);
        db.execute(sql + ");");
    });
}

void checkFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw Error(path + ": no such file");
    if (!S_ISREG(st.st_mode))
        throw Error(path + " is not a recording: it is no file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(path + ": cannot be read");
    unsigned char header[100] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto got = in.gcount();
    if (got == 0)
        throw Error(path + " is not a recording: the file is empty");
    // The first 16 bytes of an SQLite 3 database are this text with its terminating zero, so a
    // shorter read or any other prefix is refused.
    if (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0)
        throw Error(path + " is not a recording: it is no SQLite database");
    // A read of 16 to 99 bytes has the right prefix but no complete 100-byte header.
    if (got < static_cast<std::streamsize>(sizeof header))
        throw Error(path + " is truncated: it ends inside its header");
    // The page count in the header holds when its "version valid for" matches the change counter.
    // Pages may still sit in the write-ahead log of a recording that was not closed, so the size
    // is compared only when there is none.
    const std::uint32_t pageSizeField = bigEndian(header + 16, 2);
    // Offset 16 holds the page size, where 1 stands for 65536; offset 28 holds the page count;
    // offsets 24 and 92 hold the change counter and the version-valid-for number.
    const long long pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    const std::uint32_t pages = bigEndian(header + 28, 4);
    const bool countValid = bigEndian(header + 24, 4) == bigEndian(header + 92, 4);
    const long long wal = fileSize(path + "-wal");
    // For example, 10 pages of 4096 bytes need at least 40960 bytes; a shorter file with a valid
    // count and a missing or empty log is refused.
    if (countValid && wal <= 0 && fileSize(path) < pages * pageSize)
        throw Error(path + " is truncated: " + std::to_string(fileSize(path)) + " bytes of " +
                    std::to_string(pages * pageSize));
}

void checkRecording(Database& db)
{
    const auto pragma = [&db](const char* name) {
        Statement s = db.prepare(std::string("PRAGMA ") + name);
        return s.step() ? s.integer(0) : 0;
    };
    if (pragma("application_id") != kApplicationId)
        throw Error(db.path() + " is not a recording: an SQLite database of another program");
    const auto version = pragma("user_version");
    if (version > kSchemaVersion)
        throw Error(db.path() + " is a recording of a newer schema (" + std::to_string(version) +
                    ") than this program reads (" + std::to_string(kSchemaVersion) + ")");
    Statement tables = db.prepare(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN ('meta', 'objects', 'events', 'pictures')");
    // A user version below 1, or a database without all four fixed tables, means the whole schema
    // was never written.
    if (version < 1 || !tables.step() || tables.integer(0) != 4)
        throw Error(db.path() + " is not a complete recording: its tables are missing");
}

}  // namespace recording
