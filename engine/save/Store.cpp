// The save store's opening and its key-value API. In order: path checks (RefuseUnlessRegular);
// Open (the lock, a missing or empty file, the log check, damage and move-aside, disk trouble,
// mending, the first backup); Backup (rotation rules); Reattach (the file back after trouble,
// newer file values kept); reads and writes, groups, Commit (with the fold into the file).
// Backups and mending: Backups.cpp; SQLite plumbing: SqliteFile.cpp.
#include "engine/save/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/save/Backups.h"
#include "engine/save/SavedFiles.h"
#include "engine/save/SqliteFile.h"
#include "engine/save/WriteAheadLog.h"

namespace engine {

using namespace store_detail;

fs::path Store::BackupPath(const fs::path& file, int n) {
    return WithSuffix(file, n == 0 ? std::string(".bak") : ".bak." + std::to_string(n));
}

namespace {

const char* KindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::fifo:
            return "a named pipe";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::character:
        case fs::file_type::block:
            return "a device";
        case fs::file_type::directory:
            return "a folder";
        default:
            return "not a regular file";
    }
}

// Refuses a path that is not a plain file before anything opens it: opening a named pipe blocks
// until a writer comes, and SQLite creates its companions beside whatever it opens.
void RefuseUnlessRegular(const fs::path& file) {
    std::vector<fs::path> paths = {file, WithSuffix(file, ".lock")};
    for (const char* suffix : kCompanions) {
        paths.push_back(WithSuffix(file, suffix));
    }
    paths.push_back(WithSuffix(file, kFoldCopy));
    for (const fs::path& path : paths) {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (!fs::exists(status) || fs::is_regular_file(status)) continue;
        throw std::runtime_error("save store " + Quoted(file) + ": " + Quoted(path) + " is " +
                                 KindOf(status.type()) + ", not a save file; refused");
    }
}

// The newest backup generation with any values, for play while the file cannot be used.
std::optional<std::pair<fs::path, Values>> NewestUsableBackup(const fs::path& file) {
    for (int n = 0; n < Store::kBackupGenerations; ++n) {
        if (auto backup = ReadBackup(Store::BackupPath(file, n)); backup && !backup->good.empty()) {
            backup->bad.clear();
            return std::make_pair(Store::BackupPath(file, n), std::move(*backup));
        }
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Store> Store::Open(const fs::path& file, Log& log, Rules rules) {
    std::error_code ec;
    if (file.empty()) throw std::runtime_error("save store: the path is empty");
    if (fs::is_directory(file, ec) || !file.has_filename()) {
        throw std::runtime_error("save store " + Quoted(file) + " names a folder, not a file");
    }
    RefuseUnlessRegular(file);
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            throw std::runtime_error("cannot create the folder for save store " + Quoted(file) +
                                     ": " + ec.message());
        }
    }
    const std::string name = "Save store " + Quoted(file);
    const auto make = [&](sqlite::Db db, Values values, State state) {
        auto store = std::make_unique<Store>(OpenKey{}, file, log, std::move(db),
                                             std::move(values.good), state);
        store->rules_ = std::move(rules);
        return store;
    };

    LockFile lock(WithSuffix(file, ".lock"));
    if (lock.HeldElsewhere()) {
        // Two games on one file would each write their own progress over the other's.
        Loaded loaded = Load(file);
        std::string source = "its values";
        if (!loaded.Ok()) {
            loaded.values = {};
            if (auto backup = NewestUsableBackup(file)) {
                loaded.values = std::move(backup->second);
                source = "the backup " + Quoted(backup->first);
            }
        }
        log.Warning(name + " is in use by another game" + lock.Holder() + "; this game plays on " +
                    source + " without saving");
        return make(nullptr, std::move(loaded.values), State::InUseElsewhere);
    }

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

    // Before SQLite opens the file: its first read tidies the log away.
    const fs::path keptLog = WithSuffix(file, ".broken-log-" + Timestamp());
    const LogAtStart logAtStart = MendLog(file, keptLog);
    const std::string& damagedLog = logAtStart.damage;
    std::error_code removeError;
    SyncedFile foldCopy(WithSuffix(file, kFoldCopy));
    std::string foldError;
    Loaded loaded = Load(file);
    State state = State::Usable;
    std::string trouble;
    const bool fileDamaged = !loaded.Ok() && loaded.failure.damage;
    if (fileDamaged) {
        const std::string damage = loaded.failure.reason;
        // Keep the damaged file's log as found instead of folding it into a broken file.
        if (loaded.db) {
            sqlite3_db_config(loaded.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        loaded.db.reset();
        std::string whyNotMoved;
        const fs::path moved = MoveAside(file, whyNotMoved);
        if (moved.empty()) {
            // A read-only place: the file stays as it is and play goes on from a backup.
            loaded = {};
            state = State::DamagedInPlace;
            trouble = "it is damaged (" + damage + ") and " + whyNotMoved;
        } else {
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
            // A log damaged while a fold was under way leaves the file without the half it
            // needed.
            const std::string why = damagedLog.empty() ? damage : damage + "; " + damagedLog;
            log.Warning(name + " is damaged (" + why + "); moved it to " + Quoted(moved) + "; " +
                        outcome);
        }
    }

    if (!damagedLog.empty() && !fileDamaged) {
        // Every write reported saved was folded into the file before it was reported, and a
        // fold cut short is finished from the copy, so the file with the log's good frames (or
        // the copy's) is the newest good state.
        const std::string kept =
            logAtStart.kept ? ", the damaged log is kept as " + Quoted(keptLog) : std::string();
        log.Warning(name + ": " + damagedLog +
                    (logAtStart.fromCopy
                         ? "; its copy taken for the fold is whole and stands in, nothing is lost"
                         : "; play goes on from the newest good state") +
                    kept);
    } else if (logAtStart.kept) {
        fs::remove(keptLog, removeError);  // moved aside with the damaged file already
    }

    // The disk's or the system's trouble, not the file's: it stays as it is. (A damaged
    // file left in place has its trouble named already.)
    if (state == State::DamagedInPlace) {
        loaded.values = {};
    } else if (!loaded.Ok()) {
        trouble = loaded.failure.reason;
        loaded.values = {};
    } else if (loaded.readOnly) {
        trouble = loaded.readOnlyWhy.empty() ? "file is read-only" : loaded.readOnlyWhy;
    } else if (std::string error = SetUpForWriting(loaded.db.get(), loaded.values);
               !error.empty()) {
        trouble = error;
    } else if (FoldSafely(loaded.db.get(), file, foldCopy, foldError) != SQLITE_OK) {
        trouble = "cannot fold its log into the file: " + foldError;
    }
    if (!trouble.empty()) {
        loaded.db.reset();
        // Play goes on from the file's values, or from the newest good backup while the file
        // has none to give.
        if (loaded.values.good.empty()) {
            if (auto backup = NewestUsableBackup(file)) {
                loaded.values = std::move(backup->second);
                trouble += "; playing on with the backup " + Quoted(backup->first);
            }
        }
    }
    const bool mended =
        state == State::DamagedInPlace || RepairValues(loaded.db.get(), file, loaded.values, log);
    if (loaded.db) FoldSafely(loaded.db.get(), file, foldCopy, foldError);
    if (!trouble.empty()) {
        log.Warning(name + " cannot be used (" + trouble + "); progress is not being saved, " +
                    (state == State::DamagedInPlace ? "it is kept in memory"
                                                    : "it is kept in memory and tried again"));
    }
    const bool backUp = trouble.empty() && mended;
    auto store = make(std::move(loaded.db), std::move(loaded.values), state);
    store->lock_ = std::move(lock);
    if (backUp) store->Backup();
    PersistSavedFiles();
    return store;
}

bool Store::Backup() {
    if (!db_ || !unsaved_.empty()) return false;
    const std::string name = "Save store " + Quoted(file_);
    const fs::path newest = BackupPath(file_, 0);
    const std::optional<Values> previous = ReadBackup(newest);
    const auto& backedUp = previous ? previous->good : std::unordered_map<std::string, int>{};
    // Rotating equal generations would push the older, different ones out for nothing.
    if (values_.empty() || (previous && backedUp == values_)) return false;
    // An empty, emptier or all-default store never replaces a backup: that is how progress is
    // lost without a word.
    if (values_.size() < backedUp.size()) {
        log_->Warning(name + " holds fewer values than its backup; the backup is kept as it is");
        return false;
    }
    const auto isDefault = [](const auto& entry) { return entry.second == 0; };
    if (std::all_of(values_.begin(), values_.end(), isDefault) &&
        !std::all_of(backedUp.begin(), backedUp.end(), isDefault)) {
        log_->Warning(name +
                      " holds only default values where its backup holds progress; the "
                      "backup is kept as it is");
        return false;
    }
    for (const std::string& key : rules_.progressKeys) {
        const auto had = backedUp.find(key);
        if (had == backedUp.end() || GetInt(key) >= had->second) continue;
        log_->Warning(name + ": '" + key + "' went down from " + std::to_string(had->second) +
                      " to " + std::to_string(GetInt(key)) +
                      " since the last backup; the older backups keep the higher value");
    }
    if (std::string error = WriteBackup(db_.get(), file_); !error.empty()) {
        log_->Warning("Save store: cannot back up " + Quoted(file_) + " to " + Quoted(newest) +
                      ": " + error);
        return false;
    }
    PersistSavedFiles();
    return true;
}

fs::path Store::DefaultPath(std::string_view programFolder) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid there and must be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / programFolder / "progress.db";
    }
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / programFolder / "progress.db";
    throw std::runtime_error("no folder for saved progress: neither XDG_DATA_HOME nor HOME is set");
}

Store::Store(OpenKey, fs::path file, Log& log, sqlite::Db db,
             std::unordered_map<std::string, int> values, State state)
    : file_(std::move(file)),
      log_(&log),
      db_(std::move(db)),
      values_(std::move(values)),
      startedFrom_(values_),
      state_(state),
      foldCopy_(std::make_unique<SyncedFile>(WithSuffix(file_, kFoldCopy))) {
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
    if (state_ != State::Usable) return false;
    Loaded loaded = Load(file_);
    if (!loaded.Ok() || loaded.readOnly) return false;
    if (!SetUpForWriting(loaded.db.get(), loaded.values).empty()) return false;
    // The file is the truth for everything not changed since. A key changed here wins unless
    // the file holds another value than play started from: then the file's value is newer than
    // what this change was made from (play started from an older backup) and it stays.
    std::string kept;
    for (auto& [key, value] : loaded.values.good) {
        if (unsaved_.contains(key)) {
            const auto from = startedFrom_.find(key);
            const int base = from == startedFrom_.end() ? 0 : from->second;
            if (base == value || values_.at(key) == value) continue;
            unsaved_.erase(key);
            kept += (kept.empty() ? "'" : ", '") + key + "'";
        }
        values_.insert_or_assign(key, value);
    }
    startedFrom_ = values_;
    db_ = std::move(loaded.db);
    PrepareStatements();
    log_->Info("Save store " + Quoted(file_) + " can be used again; saving what was kept");
    if (!kept.empty()) {
        log_->Warning("Save store " + Quoted(file_) + ": the file holds newer values of " + kept +
                      " than play started from; they are kept");
    }
    return true;
}

Store::~Store() {
    if (depth_ > 0) {
        depth_ = 0;
        Commit();
    }
    if (!db_) return;
    // Folded here, with the copy, rather than by SQLite on closing without one; what cannot be
    // folded now stays in the log for the next start.
    std::string error;
    if (FoldSafely(db_.get(), file_, *foldCopy_, error) != SQLITE_OK) {
        sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    db_.reset();  // still holding the lock, so no other game folds meanwhile
    foldCopy_->Close();
    std::error_code ec;
    if (!fs::exists(WithSuffix(file_, "-wal"), ec)) fs::remove(WithSuffix(file_, kFoldCopy), ec);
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
    // A write rests on the log until it is folded into the file, and one damaged byte of the
    // log drops it unseen; so a write counts as saved only once the log is folded.
    std::string foldError;
    const int folded = rc == SQLITE_DONE ? FoldSafely(db_.get(), file_, *foldCopy_, foldError) : rc;
    if (folded == SQLITE_OK) {
        for (const std::string& key : written_) {
            unsaved_.erase(key);
        }
        written_.clear();
        PersistSavedFiles();
        return;
    }
    if (rc == SQLITE_DONE) {
        // Committed to the log: the next group writes these keys again and folds it then.
        unsaved_.insert(written_.begin(), written_.end());
        log_->Error("Save store " + Quoted(file_) +
                    ": cannot fold the log into the file (kept in memory): " + foldError);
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
