#pragma once

// The save store's backups and mending: reading, writing and restoring backup generations,
// moving a damaged file aside, and taking failed or lost values from the backups. Internal to
// engine/save.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/save/SqliteFile.h"

namespace engine {
class Log;
}

namespace engine::store_detail {

// A backup generation that opens, passes the integrity check and reads; its rows that fail their
// checksum are left out.
std::optional<Values> ReadBackup(const fs::path& backup, std::string* whyNot = nullptr);
// Returns the error, empty when the backup was written.
std::string WriteBackup(sqlite3* from, const fs::path& file);
// Copies the newest backup generation that is good into a fresh file; returns the one it used,
// or empty with why not.
fs::path RestoreNewestGood(const fs::path& file, std::string& whyNot);
// Keeps the damaged file, with its log and index, for a bug report; never overwrites anything.
// Returns where it went, or empty with why not (a read-only place) and the file where it was.
fs::path MoveAside(const fs::path& file, std::string& whyNot);
// The local time for the names of kept files, to the second.
std::string Timestamp();
// Mends values.bad and the keys the file lost from the backups; false when the mended rows
// could not be written back.
bool RepairValues(sqlite3* db, const fs::path& file, Values& values, Log& log);
std::size_t KeysIn(const fs::path& backup);

}  // namespace engine::store_detail
