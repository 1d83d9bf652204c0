#include "engine/save/Store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/save/Backups.h"
#include "engine/save/SqliteFile.h"

namespace engine {

using namespace store_detail;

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
