#include "engine/save/Backups.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/save/WriteAheadLog.h"

namespace engine::store_detail {

// checksum are left out.
std::optional<Values> ReadBackup(const fs::path& backup, std::string* whyNot) {
    std::error_code ec;
    if (!fs::exists(backup, ec)) {
        if (whyNot) *whyNot = "there is no backup";
        return std::nullopt;
    }
    int rc = SQLITE_OK;
    sqlite::Db db = OpenDb(backup, SQLITE_OPEN_READONLY, rc);
    Failure failure;
    if (rc != SQLITE_OK) failure = {"cannot be opened: " + Message(db.get()), false};
    if (failure.reason.empty()) failure = IntegrityCheck(db.get());
    Values values;
    if (failure.reason.empty()) failure = ReadValues(db.get(), values);
    if (!failure.reason.empty()) {
        if (whyNot) *whyNot = "backup " + Quoted(backup) + " is damaged too: " + failure.reason;
        return std::nullopt;
    }
    return values;
}

// Written beside the newest backup, the older generations moved down one, and renamed into
// place, so a crash mid-copy never costs the last good backup; each is a single file in
// rollback-journal mode, easy to restore or hand around.
std::string WriteBackup(sqlite3* from, const fs::path& file) {
    const fs::path newest = Store::BackupPath(file, 0);
    const fs::path partial = WithSuffix(newest, ".partial");
    RemoveWithCompanions(partial);
    int rc = SQLITE_OK;
    {
        sqlite::Db to = OpenDb(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
        if (rc == SQLITE_OK) rc = Copy(from, to.get());
        if (rc == SQLITE_OK) rc = Run(to.get(), "PRAGMA journal_mode=DELETE");
        if (rc != SQLITE_OK) {
            std::string message = Message(to.get());
            to.reset();
            RemoveWithCompanions(partial);
            return message;
        }
    }
    std::error_code ec;
    for (int n = Store::kBackupGenerations - 1; n > 0; --n) {
        const fs::path older = Store::BackupPath(file, n - 1);
        if (!fs::exists(older, ec)) continue;
        RemoveWithCompanions(Store::BackupPath(file, n));
        fs::rename(older, Store::BackupPath(file, n), ec);
        if (ec) {
            RemoveWithCompanions(partial);
            return ec.message();
        }
    }
    // A stale log of an older backup would otherwise be replayed onto the new one.
    for (const char* suffix : kCompanions) {
        fs::remove(WithSuffix(newest, suffix), ec);
    }
    fs::rename(partial, newest, ec);
    if (ec) {
        RemoveWithCompanions(partial);
        return ec.message();
    }
    return {};
}

// Copies the newest backup generation that is good into a fresh file; returns the one it used,
// or empty with why not.
fs::path RestoreNewestGood(const fs::path& file, std::string& whyNot) {
    for (int n = 0; n < Store::kBackupGenerations; ++n) {
        const fs::path backup = Store::BackupPath(file, n);
        std::string why;
        if (!ReadBackup(backup, &why)) {
            if (n == 0) whyNot = why;
            continue;
        }
        int rc = SQLITE_OK;
        sqlite::Db from = OpenDb(backup, SQLITE_OPEN_READONLY, rc);
        RemoveWithCompanions(file);
        sqlite::Db to = OpenDb(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
        if (rc == SQLITE_OK) rc = Copy(from.get(), to.get());
        if (rc != SQLITE_OK) {
            whyNot = "backup " + Quoted(backup) + " cannot be copied: " + Message(to.get());
            to.reset();
            RemoveWithCompanions(file);
            return {};
        }
        return backup;
    }
    return {};
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Keeps the damaged file, with its log and index, for a bug report; never overwrites anything.
fs::path MoveAside(const fs::path& file, std::string& whyNot) {
    const fs::path base = WithSuffix(file, ".damaged-" + Timestamp());
    fs::path target = base;
    for (int n = 1; ExistsWithCompanions(target); ++n) {
        target = WithSuffix(base, "-" + std::to_string(n));
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        whyNot = "cannot be moved to " + Quoted(target) + ": " + ec.message();
        return {};
    }
    std::vector<const char*> suffixes(std::begin(kCompanions), std::end(kCompanions));
    suffixes.push_back(kFoldCopy);
    for (const char* suffix : suffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) {
            // Left in place it would be read as part of the fresh store: put the file back.
            whyNot = "its " + Quoted(companion) + " cannot be moved aside: " + ec.message();
            fs::rename(target, file, ec);
            return {};
        }
    }
    return target;
}

// Keys whose row failed its checksum, and keys a backup has that the file lost (keys are
// never removed), take the newest good backup's value; a failed one with none reads its
// default. One line per key. The rows are written back right, in one transaction.
bool RepairValues(sqlite3* db, const fs::path& file, Values& values, Log& log) {
    std::vector<std::pair<fs::path, Values>> backups;
    for (int n = 0; n < Store::kBackupGenerations; ++n) {
        if (auto read = ReadBackup(Store::BackupPath(file, n))) {
            backups.emplace_back(Store::BackupPath(file, n), std::move(*read));
        }
    }
    std::vector<std::pair<std::string, std::optional<int>>> fixes;
    const auto fromBackup = [&](const std::string& key) -> std::pair<fs::path, std::optional<int>> {
        for (const auto& [path, backup] : backups) {
            if (auto found = backup.good.find(key); found != backup.good.end()) {
                return {path, found->second};
            }
        }
        return {{}, std::nullopt};
    };
    for (const std::string& key : values.bad) {
        auto [path, value] = fromBackup(key);
        fixes.emplace_back(key, value);
        log.Warning("Save store " + Quoted(file) + ": the saved value of '" + key +
                    "' fails its check; " +
                    (value ? "took it from the backup " + Quoted(path)
                           : std::string("it reads its default now")));
    }
    std::set<std::string> lost;
    for (const auto& [path, backup] : backups) {
        for (const auto& [key, value] : backup.good) {
            if (values.good.contains(key) || lost.contains(key)) continue;
            if (std::find(values.bad.begin(), values.bad.end(), key) != values.bad.end()) continue;
            lost.insert(key);
            fixes.emplace_back(key, value);
            log.Warning("Save store " + Quoted(file) + ": '" + key +
                        "' is missing from the file; took it from the backup " + Quoted(path));
        }
    }
    if (fixes.empty()) return true;
    for (const auto& [key, value] : fixes) {
        if (value) values.good.insert_or_assign(key, *value);
    }
    if (!db) return true;
    sqlite::Stmt upsert = Prepare(db,
                                  "INSERT INTO ints(key, value, sum) VALUES(?1, ?2, ?3) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value, "
                                  "sum = excluded.sum");
    sqlite::Stmt remove = Prepare(db, "DELETE FROM ints WHERE key = ?1");
    if (!upsert || !remove || Run(db, "BEGIN IMMEDIATE") != SQLITE_OK) return false;
    bool ok = true;
    for (const auto& [key, value] : fixes) {
        sqlite3_stmt* stmt = value ? upsert.get() : remove.get();
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_int(stmt, 2, *value);
            sqlite3_bind_int64(stmt, 3, RowSum(key, *value));
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE && ok;
        sqlite3_reset(stmt);
    }
    if (ok && Run(db, "COMMIT") == SQLITE_OK) return true;
    if (!sqlite3_get_autocommit(db)) Run(db, "ROLLBACK");
    log.Warning("Save store " + Quoted(file) +
                ": cannot write the mended values back: " + Message(db));
    return false;
}

std::size_t KeysIn(const fs::path& backup) {
    auto read = ReadBackup(backup);
    return read ? read->good.size() : 0;
}

}  // namespace engine::store_detail
