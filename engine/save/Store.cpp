#include "engine/save/Store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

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

// Busy or out of memory says nothing about the file; moving a good file aside for it would
// throw away the player's progress.
bool MeansDamage(int rc) {
    const int primary = rc & 0xff;
    return primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM;
}

struct Failure {
    std::string reason;
    bool damage = false;
};

// Returns the failure, or an empty reason when the file passes.
Failure QuickCheck(sqlite3* db) {
    sqlite::Stmt stmt = Prepare(db, "PRAGMA quick_check");
    if (!stmt) {
        const int rc = sqlite3_errcode(db);
        return {"quick_check: " + Message(db), MeansDamage(rc)};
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
    if (rc != SQLITE_DONE) return {"quick_check: " + Message(db), MeansDamage(rc)};
    if (rows != 1 || first != "ok") return {"quick_check: " + first, true};
    return {};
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

struct Loaded {
    sqlite::Db db;
    std::unordered_map<std::string, int> values;
    Failure failure;
    // Not fatal, but the player should hear that progress may not stick.
    std::string note;
    bool Ok() const { return failure.reason.empty(); }
};

Loaded Load(const fs::path& file) {
    Loaded out;
    int rc = SQLITE_OK;
    out.db = OpenDb(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    sqlite3* db = out.db.get();
    const auto fail = [&](std::string_view what, int code) {
        out.failure = {std::string(what) + ": " + Message(db), MeansDamage(code)};
        return std::move(out);
    };
    if (rc != SQLITE_OK) return fail("cannot open", rc);

    // Checked before anything writes, so a damaged file is moved aside as it was found.
    if (Failure failure = QuickCheck(db); !failure.reason.empty()) {
        out.failure = std::move(failure);
        return out;
    }
    {
        sqlite::Stmt stmt = Prepare(db, "PRAGMA journal_mode=WAL");
        rc = stmt ? sqlite3_step(stmt.get()) : sqlite3_errcode(db);
        if (rc != SQLITE_ROW) return fail("cannot set journal mode", rc);
        const auto* mode = sqlite3_column_text(stmt.get(), 0);
        if (!mode || std::string_view(reinterpret_cast<const char*>(mode)) != "wal") {
            out.note = "write-ahead log not available, using journal mode '" +
                       std::string(mode ? reinterpret_cast<const char*>(mode) : "?") + "'";
        }
    }
    if ((rc = Run(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) {
        return fail("cannot set synchronous", rc);
    }
    rc = Run(
        db,
        "CREATE TABLE IF NOT EXISTS ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    if (rc != SQLITE_OK) return fail("cannot create table", rc);

    sqlite::Stmt select = Prepare(db, "SELECT key, value FROM ints");
    if (!select) return fail("cannot read table", sqlite3_errcode(db));
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* key = static_cast<const char*>(sqlite3_column_blob(select.get(), 0));
        const int keySize = sqlite3_column_bytes(select.get(), 0);
        const sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
        if (sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
            value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            out.failure = {"table holds a value that is not a 32-bit integer", true};
            return out;
        }
        out.values.insert_or_assign(std::string(key ? key : "", static_cast<std::size_t>(keySize)),
                                    static_cast<int>(value));
    }
    if (rc != SQLITE_DONE) return fail("cannot read table", rc);
    if (sqlite3_db_readonly(db, "main") == 1) {
        out.note = "file is read-only, progress will not be saved";
    }
    return out;
}

// Written beside the backup and renamed over it, so a crash mid-copy never costs the last good
// backup; the result is a single file in rollback-journal mode, easy to restore or hand around.
std::string WriteBackup(sqlite3* from, const fs::path& backup) {
    const fs::path partial = WithSuffix(backup, ".partial");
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
    // A stale log of an older backup would otherwise be replayed onto the new one.
    for (const char* suffix : kCompanions) {
        std::error_code ignored;
        fs::remove(WithSuffix(backup, suffix), ignored);
    }
    std::error_code ec;
    fs::rename(partial, backup, ec);
    if (ec) {
        RemoveWithCompanions(partial);
        return ec.message();
    }
    return {};
}

// Copies a backup that passes quick_check into a fresh file; returns why not otherwise.
std::string Restore(const fs::path& backup, const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(backup, ec)) return "there is no backup";
    int rc = SQLITE_OK;
    sqlite::Db from = OpenDb(backup, SQLITE_OPEN_READWRITE, rc);
    if (rc != SQLITE_OK) {
        return "backup " + Quoted(backup) + " cannot be opened: " + Message(from.get());
    }
    if (Failure failure = QuickCheck(from.get()); !failure.reason.empty()) {
        return "backup " + Quoted(backup) + " is damaged too: " + failure.reason;
    }
    sqlite::Db to = OpenDb(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    if (rc == SQLITE_OK) rc = Copy(from.get(), to.get());
    if (rc != SQLITE_OK) {
        std::string message = Message(to.get());
        to.reset();
        RemoveWithCompanions(file);
        return "backup " + Quoted(backup) + " cannot be copied: " + message;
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

}  // namespace

std::unique_ptr<Store> Store::Open(const fs::path& file, Log& log) {
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            throw std::runtime_error("cannot create the folder for save store " + Quoted(file) +
                                     ": " + ec.message());
        }
    }
    const fs::path backup = WithSuffix(file, ".bak");

    Loaded loaded = Load(file);
    if (loaded.Ok()) {
        if (std::string error = WriteBackup(loaded.db.get(), backup); !error.empty()) {
            log.Warning("Save store: cannot back up " + Quoted(file) + " to " + Quoted(backup) +
                        ": " + error);
        }
        if (!loaded.note.empty()) log.Warning("Save store " + Quoted(file) + ": " + loaded.note);
        return std::make_unique<Store>(OpenKey{}, file, log, std::move(loaded.db),
                                       std::move(loaded.values));
    }
    if (!loaded.failure.damage) {
        throw std::runtime_error("cannot open save store " + Quoted(file) + ": " +
                                 loaded.failure.reason);
    }

    const std::string damage = loaded.failure.reason;
    // Keep the damaged file's log as found instead of folding it into a broken file.
    if (loaded.db) sqlite3_db_config(loaded.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    loaded.db.reset();
    const fs::path moved = MoveAside(file);

    std::string outcome;
    std::string whyNotRestored = Restore(backup, file);
    if (whyNotRestored.empty()) {
        loaded = Load(file);
        if (loaded.Ok()) {
            outcome = "restored the backup " + Quoted(backup);
        } else {
            whyNotRestored = "restored backup cannot be read: " + loaded.failure.reason;
            loaded.db.reset();
            RemoveWithCompanions(file);
        }
    }
    if (!whyNotRestored.empty()) {
        loaded = Load(file);
        if (!loaded.Ok()) {
            throw std::runtime_error(
                "save store " + Quoted(file) +
                " is damaged and no fresh store can be made: " + loaded.failure.reason);
        }
        outcome = "play starts from defaults (" + whyNotRestored + ")";
    }
    std::string line = "Save store " + Quoted(file) + " is damaged (" + damage + "); moved it to " +
                       Quoted(moved) + "; " + outcome;
    if (!loaded.note.empty()) line += "; " + loaded.note;
    log.Warning(line);
    return std::make_unique<Store>(OpenKey{}, file, log, std::move(loaded.db),
                                   std::move(loaded.values));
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
    begin_ = Prepare(db_.get(), "BEGIN IMMEDIATE");
    commit_ = Prepare(db_.get(), "COMMIT");
    rollback_ = Prepare(db_.get(), "ROLLBACK");
    upsert_ = Prepare(db_.get(),
                      "INSERT INTO ints(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (!begin_ || !commit_ || !rollback_ || !upsert_) {
        throw std::runtime_error("save store " + Quoted(file_) +
                                 ": cannot prepare statements: " + Message(db_.get()));
    }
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
        if (firstAttempt) {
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
