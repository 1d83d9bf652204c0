#pragma once

// SQLite plumbing of the save store: opening, statements, the integrity check, row checksums,
// reading the table of values and setting a file up for writing. Internal to engine/save.

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/save/Store.h"

namespace engine::store_detail {

namespace fs = std::filesystem;

inline constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string Message(sqlite3* db);
fs::path WithSuffix(const fs::path& file, std::string_view suffix);
std::string Quoted(const fs::path& path);
sqlite::Db OpenDb(const fs::path& file, int flags, int& rc);
sqlite::Stmt Prepare(sqlite3* db, std::string_view sql);
// Runs a statement whose rows, if any, are not needed.
int Run(sqlite3* db, std::string_view sql);
// Only these say the file itself is bad; anything else (disk full, I/O, access, busy) is the
// disk's or the system's trouble, and the file must be left as it is.
bool MeansDamage(int rc);

struct Failure {
    std::string reason;
    bool damage = false;
};

// Returns the failure, or an empty reason when the file passes.
Failure IntegrityCheck(sqlite3* db);
sqlite3_int64 RowSum(const std::string& key, int value);
int Copy(sqlite3* from, sqlite3* to);
// With the fold's copy of its log too.
void RemoveWithCompanions(const fs::path& file);
bool ExistsWithCompanions(const fs::path& file);
// Holds nothing at all: what a full disk leaves of a file it was writing.
bool EmptyWithCompanions(const fs::path& file);

struct Values {
    std::unordered_map<std::string, int> good;
    std::vector<std::string> bad;  // rows whose value fails its checksum or is not an int32
    bool hasSums = false;
};

// Reads the ints table; a database without one is an empty store, one whose table has other
// columns is not a save file.
Failure ReadValues(sqlite3* db, Values& out);

struct Loaded {
    sqlite::Db db;
    Values values;
    Failure failure;
    bool readOnly = false;
    // Why the file could be read only as it stands (no log index), when that was the way.
    std::string readOnlyWhy;
    bool Ok() const { return failure.reason.empty(); }
};

// Opens and reads without writing anything, so that whatever is wrong is found as it was.
Loaded Load(const fs::path& file);
// Folds the log into the file and empties it (FoldSafely in WriteAheadLog.h first keeps a copy).
int Checkpoint(sqlite3* db);
// Everything the store writes at open; returns the error, empty when it worked.
std::string SetUpForWriting(sqlite3* db, const Values& values);

}  // namespace engine::store_detail
