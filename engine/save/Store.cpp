#include "engine/save/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/save/SavedFiles.h"

namespace engine {

namespace sqlite {
void CloseDb::operator()(sqlite3* db) const noexcept {
    sqlite3_close(db);
}
void FinalizeStmt::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}
}  // namespace sqlite

namespace {

namespace fs = std::filesystem;

// Long enough to ride out another process's checkpoint, short enough not to freeze the game.
constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct FinishBackup {
    void operator()(sqlite3_backup* backup) const noexcept { sqlite3_backup_finish(backup); }
};

std::string Message(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

sqlite::Db OpenDb(const fs::path& file, int flags, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    sqlite::Db db(raw);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

sqlite::Stmt Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    return sqlite::Stmt(raw);
}

// Runs a statement whose rows, if any, are not needed.
int Run(sqlite3* db, std::string_view sql) {
    sqlite::Stmt stmt = Prepare(db, sql);
    if (!stmt) return sqlite3_errcode(db);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt.get());
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Only these say the file itself is bad; anything else (disk full, I/O, access, busy) is the
// disk's or the system's trouble, and the file must be left as it is.
bool MeansDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Failure {
    std::string reason;
    bool damage = false;
};

// Returns the failure, or an empty reason when the file passes. The full check, not the quick
// one: a flipped byte in a key is only seen when the key's index is compared with its row.
Failure IntegrityCheck(sqlite3* db) {
    sqlite::Stmt stmt = Prepare(db, "PRAGMA integrity_check");
    if (!stmt) {
        const int rc = sqlite3_errcode(db);
        return {"integrity_check: " + Message(db), MeansDamage(rc)};
    }
    std::string first;
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (rows++ == 0) {
            const auto* text = sqlite3_column_text(stmt.get(), 0);
            first = text ? reinterpret_cast<const char*>(text) : "";
        }
    }
    if (rc != SQLITE_DONE) return {"integrity_check: " + Message(db), MeansDamage(rc)};
    if (rows != 1 || first != "ok") return {"integrity_check: " + first, true};
    return {};
}

// CRC-32 (IEEE): catches every flip of up to 32 bits in a row, which a plain sum does not.
std::uint32_t Crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

sqlite3_int64 RowSum(const std::string& key, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    const unsigned char little[4] = {
        static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::uint32_t crc = Crc32(0, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crc = Crc32(crc, little, sizeof little);
    return static_cast<sqlite3_int64>(crc);
}

int Copy(sqlite3* from, sqlite3* to) {
    std::unique_ptr<sqlite3_backup, FinishBackup> backup(
        sqlite3_backup_init(to, "main", from, "main"));
    if (!backup) return sqlite3_errcode(to);
    const int rc = sqlite3_backup_step(backup.get(), -1);
    const int finished = sqlite3_backup_finish(backup.release());
    return rc == SQLITE_DONE ? finished : rc;
}

void RemoveWithCompanions(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
    for (const char* suffix : kCompanions) {
        fs::remove(WithSuffix(file, suffix), ignored);
    }
}

bool ExistsWithCompanions(const fs::path& file) {
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(file, ignored))) return true;
    for (const char* suffix : kCompanions) {
        if (fs::exists(fs::symlink_status(WithSuffix(file, suffix), ignored))) return true;
    }
    return false;
}

// Holds nothing at all: what a full disk leaves of a file it was writing.
bool EmptyWithCompanions(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size != 0) return false;
    const auto walSize = fs::file_size(WithSuffix(file, "-wal"), ec);
    return ec || walSize == 0;
}

struct Values {
    std::unordered_map<std::string, int> good;
    std::vector<std::string> bad;  // rows whose value fails its checksum or is not an int32
    bool hasSums = false;
};

// Reads the ints table; a database without one is an empty store, one whose table has other
// columns is not a save file.
Failure ReadValues(sqlite3* db, Values& out) {
    sqlite::Stmt columns = Prepare(db, "PRAGMA table_info(ints)");
    if (!columns) return {"cannot read table: " + Message(db), MeansDamage(sqlite3_errcode(db))};
    std::set<std::string> names;
    int rc;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const auto* name = sqlite3_column_text(columns.get(), 1);
        names.insert(name ? reinterpret_cast<const char*>(name) : "");
    }
    if (rc != SQLITE_DONE) return {"cannot read table: " + Message(db), MeansDamage(rc)};
    if (names.empty()) return {};
    if (!names.contains("key") || !names.contains("value")) {
        return {"table 'ints' is not a table of saved values", true};
    }
    out.hasSums = names.contains("sum");
    sqlite::Stmt select = Prepare(
        db, out.hasSums ? "SELECT key, value, sum FROM ints" : "SELECT key, value FROM ints");
    if (!select) return {"cannot read table: " + Message(db), MeansDamage(sqlite3_errcode(db))};
    sqlite3_stmt* row = select.get();
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
        std::string key(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        bool good = sqlite3_column_type(row, 1) == SQLITE_INTEGER &&
                    value >= std::numeric_limits<int>::min() &&
                    value <= std::numeric_limits<int>::max();
        if (good && out.hasSums) {
            good = sqlite3_column_type(row, 2) == SQLITE_INTEGER &&
                   sqlite3_column_int64(row, 2) == RowSum(key, static_cast<int>(value));
        }
        if (good) {
            out.good.insert_or_assign(std::move(key), static_cast<int>(value));
        } else {
            out.bad.push_back(std::move(key));
        }
    }
    if (rc != SQLITE_DONE) return {"cannot read table: " + Message(db), MeansDamage(rc)};
    return {};
}

struct Loaded {
    sqlite::Db db;
    Values values;
    Failure failure;
    bool readOnly = false;
    bool Ok() const { return failure.reason.empty(); }
};

// Opens and reads without writing anything, so that whatever is wrong is found as it was.
Loaded Load(const fs::path& file) {
    Loaded out;
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    int rc = SQLITE_OK;
    out.db = OpenDb(file, SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE), rc);
    if (rc != SQLITE_OK && exists) {
        out.db = OpenDb(file, SQLITE_OPEN_READONLY, rc);
        out.readOnly = rc == SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        out.failure = {"cannot open: " + Message(out.db.get()), MeansDamage(rc)};
        return out;
    }
    if (Failure failure = IntegrityCheck(out.db.get()); !failure.reason.empty()) {
        out.failure = std::move(failure);
        return out;
    }
    out.failure = ReadValues(out.db.get(), out.values);
    if (out.Ok() && sqlite3_db_readonly(out.db.get(), "main") == 1) out.readOnly = true;
    return out;
}

// Everything the store writes at open: log mode, table, and the checksum column of a file saved
// before rows had one (their values are kept and summed as found). One transaction, so a disk
// that fills up half-way leaves the file as it was.
std::string SetUpForWriting(sqlite3* db, const Values& values) {
    int rc;
    {
        sqlite::Stmt stmt = Prepare(db, "PRAGMA journal_mode=WAL");
        rc = stmt ? sqlite3_step(stmt.get()) : sqlite3_errcode(db);
        if (rc != SQLITE_ROW) return "cannot set journal mode: " + Message(db);
    }
    if (Run(db, "PRAGMA synchronous=FULL") != SQLITE_OK) {
        return "cannot set synchronous: " + Message(db);
    }
    if (Run(db, "BEGIN IMMEDIATE") != SQLITE_OK) return "cannot start: " + Message(db);
    const auto fail = [&](std::string_view what) {
        std::string message = std::string(what) + ": " + Message(db);
        if (!sqlite3_get_autocommit(db)) Run(db, "ROLLBACK");
        return message;
    };
    rc = Run(db,
             "CREATE TABLE IF NOT EXISTS ints(key TEXT PRIMARY KEY NOT NULL, "
             "value INTEGER NOT NULL, sum INTEGER)");
    if (rc != SQLITE_OK) return fail("cannot create table");
    if (!values.hasSums) {
        std::set<std::string> columns;
        {
            sqlite::Stmt info = Prepare(db, "PRAGMA table_info(ints)");
            while (info && sqlite3_step(info.get()) == SQLITE_ROW) {
                const auto* name = sqlite3_column_text(info.get(), 1);
                columns.insert(name ? reinterpret_cast<const char*>(name) : "");
            }
        }
        if (!columns.contains("sum")) {
            if (Run(db, "ALTER TABLE ints ADD COLUMN sum INTEGER") != SQLITE_OK) {
                return fail("cannot add the checksum column");
            }
            sqlite::Stmt update = Prepare(db, "UPDATE ints SET sum = ?2 WHERE key = ?1");
            if (!update) return fail("cannot add checksums");
            for (const auto& [key, value] : values.good) {
                const sqlite3_int64 sum = RowSum(key, value);
                sqlite3_bind_text(update.get(), 1, key.data(), static_cast<int>(key.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_int64(update.get(), 2, sum);
                rc = sqlite3_step(update.get());
                sqlite3_reset(update.get());
                if (rc != SQLITE_DONE) return fail("cannot add checksums");
            }
        }
    }
    // Written on every open, so a full disk or a read-only file is found now, not at the first
    // write; it also names the layout: 1, rows with checksums.
    if (Run(db, "PRAGMA user_version = 1") != SQLITE_OK) return fail("cannot write");
    if (Run(db, "COMMIT") != SQLITE_OK) return fail("cannot commit the set-up");
    return {};
}

// A backup generation that opens, passes the integrity check and reads; its rows that fail their
// checksum are left out.
std::optional<Values> ReadBackup(const fs::path& backup, std::string* whyNot = nullptr) {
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
fs::path MoveAside(const fs::path& file) {
    const fs::path base = WithSuffix(file, ".damaged-" + Timestamp());
    fs::path target = base;
    for (int n = 1; ExistsWithCompanions(target); ++n) {
        target = WithSuffix(base, "-" + std::to_string(n));
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        throw std::runtime_error("save store " + Quoted(file) +
                                 " is damaged and cannot be moved to " + Quoted(target) + ": " +
                                 ec.message());
    }
    for (const char* suffix : kCompanions) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) {
            // Left in place it would be read as part of the fresh store.
            throw std::runtime_error("cannot move " + Quoted(companion) +
                                     " aside: " + ec.message());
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

}  // namespace

fs::path Store::BackupPath(const fs::path& file, int n) {
    return WithSuffix(file, n == 0 ? std::string(".bak") : ".bak." + std::to_string(n));
}

std::unique_ptr<Store> Store::Open(const fs::path& file, Log& log) {
    std::error_code ec;
    if (file.empty()) throw std::runtime_error("save store: the path is empty");
    if (fs::is_directory(file, ec) || !file.has_filename()) {
        throw std::runtime_error("save store " + Quoted(file) + " names a folder, not a file");
    }
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            throw std::runtime_error("cannot create the folder for save store " + Quoted(file) +
                                     ": " + ec.message());
        }
    }
    const std::string name = "Save store " + Quoted(file);

    // Empty or gone beside a backup: the backup is the progress (a full disk leaves files empty).
    const bool missing = !ExistsWithCompanions(file);
    bool anyBackup = false;
    for (int n = 0; n < kBackupGenerations; ++n) {
        anyBackup = anyBackup || fs::exists(BackupPath(file, n), ec);
    }
    if ((missing && anyBackup) || (!missing && EmptyWithCompanions(file))) {
        std::string whyNot;
        const fs::path used = RestoreNewestGood(file, whyNot);
        if (!used.empty()) {
            log.Warning(name + (missing ? " is missing" : " is empty") + "; restored the backup " +
                        Quoted(used));
        } else if (!missing) {
            log.Warning(name + " is empty; play starts from defaults (" + whyNot + ")");
        }
    }

    Loaded loaded = Load(file);
    if (!loaded.Ok() && loaded.failure.damage) {
        const std::string damage = loaded.failure.reason;
        // Keep the damaged file's log as found instead of folding it into a broken file.
        if (loaded.db) {
            sqlite3_db_config(loaded.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        loaded.db.reset();
        const fs::path moved = MoveAside(file);
        std::string whyNot;
        const fs::path used = RestoreNewestGood(file, whyNot);
        std::string outcome = used.empty() ? "play starts from defaults (" + whyNot + ")"
                                           : "restored the backup " + Quoted(used);
        loaded = Load(file);
        if (!loaded.Ok() && !used.empty()) {
            loaded.db.reset();
            RemoveWithCompanions(file);
            outcome = "play starts from defaults (restored backup cannot be read: " +
                      loaded.failure.reason + ")";
            loaded = Load(file);
        }
        log.Warning(name + " is damaged (" + damage + "); moved it to " + Quoted(moved) + "; " +
                    outcome);
    }

    // The disk's or the system's trouble, not the file's: it stays as it is.
    std::string trouble;
    if (!loaded.Ok()) {
        trouble = loaded.failure.reason;
        loaded.values = {};
    } else if (loaded.readOnly) {
        trouble = "file is read-only";
    } else if (std::string error = SetUpForWriting(loaded.db.get(), loaded.values);
               !error.empty()) {
        trouble = error;
    }
    if (!trouble.empty()) {
        loaded.db.reset();
        // Play goes on from the file's values, or from the newest good backup while the file
        // has none to give.
        for (int n = 0; n < kBackupGenerations && loaded.values.good.empty(); ++n) {
            if (auto backup = ReadBackup(BackupPath(file, n)); backup && !backup->good.empty()) {
                loaded.values = std::move(*backup);
                loaded.values.bad.clear();
                trouble += "; playing on with the backup " + Quoted(BackupPath(file, n));
            }
        }
    }
    const bool mended = RepairValues(loaded.db.get(), file, loaded.values, log);
    if (!trouble.empty()) {
        log.Warning(name + " cannot be used (" + trouble +
                    "); progress is not being saved, it is kept in memory and tried again");
    } else if (mended && !loaded.values.good.empty()) {
        // An empty or emptier store never replaces a backup: that is how progress gets lost.
        if (loaded.values.good.size() < KeysIn(BackupPath(file, 0))) {
            log.Warning(name + " holds fewer values than its backup; the backup is kept as it is");
        } else if (std::string error = WriteBackup(loaded.db.get(), file); !error.empty()) {
            log.Warning("Save store: cannot back up " + Quoted(file) + " to " +
                        Quoted(BackupPath(file, 0)) + ": " + error);
        }
    }
    PersistSavedFiles();
    return std::make_unique<Store>(OpenKey{}, file, log, std::move(loaded.db),
                                   std::move(loaded.values.good));
}

fs::path Store::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid there and must be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "mechtown" / "progress.db";
    }
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "mechtown" / "progress.db";
    throw std::runtime_error("no folder for saved progress: neither XDG_DATA_HOME nor HOME is set");
}

Store::Store(OpenKey, fs::path file, Log& log, sqlite::Db db,
             std::unordered_map<std::string, int> values)
    : file_(std::move(file)), log_(&log), db_(std::move(db)), values_(std::move(values)) {
    if (db_) PrepareStatements();
}

void Store::PrepareStatements() {
    sqlite3* db = db_.get();
    begin_ = engine::Prepare(db, "BEGIN IMMEDIATE");
    commit_ = engine::Prepare(db, "COMMIT");
    rollback_ = engine::Prepare(db, "ROLLBACK");
    upsert_ = engine::Prepare(db,
                              "INSERT INTO ints(key, value, sum) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value, "
                              "sum = excluded.sum");
    if (!begin_ || !commit_ || !rollback_ || !upsert_) {
        throw std::runtime_error("save store " + Quoted(file_) +
                                 ": cannot prepare statements: " + Message(db));
    }
}

bool Store::Reattach() {
    Loaded loaded = Load(file_);
    if (!loaded.Ok() || loaded.readOnly) return false;
    if (!SetUpForWriting(loaded.db.get(), loaded.values).empty()) return false;
    // The file is the truth for everything not changed since; what was changed is written next.
    for (auto& [key, value] : loaded.values.good) {
        if (!unsaved_.contains(key)) values_.insert_or_assign(key, value);
    }
    db_ = std::move(loaded.db);
    PrepareStatements();
    log_->Info("Save store " + Quoted(file_) + " can be used again; saving what was kept");
    return true;
}

Store::~Store() {
    if (depth_ > 0) {
        depth_ = 0;
        Commit();
    }
}

int Store::GetInt(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool Store::HasKey(const std::string& key) const {
    return values_.contains(key);
}

void Store::SetInt(const std::string& key, int value) {
    values_.insert_or_assign(key, value);
    Group group(*this);
    Write(key, value, true);
}

Store::Group::Group(Store& store) : store_(&store) {
    store_->Enter();
}

Store::Group::~Group() {
    if (store_) store_->Leave();
}

void Store::Enter() {
    if (depth_++ > 0) return;
    written_.clear();
    if (!db_ && !Reattach()) {
        inTransaction_ = false;
        transactionError_ = "the file cannot be used";
        return;
    }
    const int rc = sqlite3_step(begin_.get());
    if (rc != SQLITE_DONE) transactionError_ = "cannot start a transaction: " + Message(db_.get());
    sqlite3_reset(begin_.get());
    inTransaction_ = rc == SQLITE_DONE;
    if (!inTransaction_) return;
    const std::vector<std::string> retry(unsaved_.begin(), unsaved_.end());
    for (const std::string& key : retry) {
        Write(key, values_.at(key), false);
    }
}

void Store::Leave() {
    if (--depth_ == 0) Commit();
}

void Store::Write(const std::string& key, int value, bool firstAttempt) {
    const auto report = [&](const std::string& message) {
        const std::string line = "Save store " + Quoted(file_) + ": cannot save '" + key +
                                 "' (kept in memory): " + message;
        // Without the file the notice is up already; a line for every write says nothing new.
        if (firstAttempt && db_) {
            log_->Error(line);
        } else {
            log_->Debug(line);
        }
    };
    if (!inTransaction_) {
        unsaved_.insert(key);
        report(transactionError_);
        return;
    }
    sqlite3_stmt* stmt = upsert_.get();
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(stmt, 2, value);
    sqlite3_bind_int64(stmt, 3, RowSum(key, value));
    const int rc = sqlite3_step(stmt);
    const std::string message = rc == SQLITE_DONE ? std::string() : Message(db_.get());
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) {
        written_.insert(key);
        return;
    }
    written_.erase(key);
    unsaved_.insert(key);
    report(message);
    if (sqlite3_get_autocommit(db_.get())) {
        // Some errors (disk full, I/O) roll back the whole transaction, taking its earlier
        // writes with it.
        unsaved_.insert(written_.begin(), written_.end());
        written_.clear();
        inTransaction_ = false;
        transactionError_ = "transaction rolled back after: " + message;
    }
}

void Store::Commit() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    const int rc = sqlite3_step(commit_.get());
    const std::string message = rc == SQLITE_DONE ? std::string() : Message(db_.get());
    sqlite3_reset(commit_.get());
    if (rc == SQLITE_DONE) {
        for (const std::string& key : written_) {
            unsaved_.erase(key);
        }
        written_.clear();
        PersistSavedFiles();
        return;
    }
    if (!sqlite3_get_autocommit(db_.get())) {
        sqlite3_step(rollback_.get());
        sqlite3_reset(rollback_.get());
    }
    std::string keys;
    for (const std::string& key : written_) {
        keys += (keys.empty() ? "'" : ", '") + key + "'";
    }
    unsaved_.insert(written_.begin(), written_.end());
    written_.clear();
    if (!keys.empty()) {
        log_->Error("Save store " + Quoted(file_) + ": cannot save " + keys +
                    " (kept in memory): " + message);
    }
}

}  // namespace engine
