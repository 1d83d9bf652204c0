#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/save/LockFile.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

namespace store_detail {
class SyncedFile;
}

namespace sqlite {
struct CloseDb {
    void operator()(sqlite3* db) const noexcept;
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const noexcept;
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;
}  // namespace sqlite

// The player's progress: named 32-bit integers kept in one SQLite file, each row with a
// checksum over its key and value. Reads come from memory; every write goes to disk before
// SetInt returns (or when its group ends), folded from SQLite's log into the file itself with a
// synced copy of the log kept until the fold is done, so neither a killed process, nor a
// damaged log, nor a kill mid-fold followed by a damaged log loses anything reported written. One
// process at a time saves to a file: another one opening it plays on its values without saving.
// Only a file that fails SQLite's integrity check or is not a save database counts as damaged: it
// is moved aside and the newest good backup restored (in a read-only place it stays, and play
// goes on from that backup without saving). A file that is empty or missing beside a good backup
// gets the backup back. A disk or access error leaves the file alone: play goes on from the file
// while it can be read, else from the newest good backup, with writes kept in memory and retried
// (savingWorks() is false meanwhile); once the file takes writes again, a value it holds that is
// newer than what play started from is never written over. A value that fails its checksum
// comes from the newest backup that has it good, else reads its default. Backups keep a few
// generations, newest first, rotated only when the values changed, and an empty, emptier or
// all-default store never replaces one.
class Store {
    struct OpenKey {
        explicit OpenKey() = default;
    };

public:
    // Groups the writes of one game event in one transaction; nested groups join the outer one,
    // which commits when it ends, also when an exception unwinds it (a handler stopped half-way
    // keeps the writes it made, as it would without the group). Must end before its Store.
    class Group {
    public:
        Group(Group&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        Group& operator=(Group&&) = delete;
        ~Group();

    private:
        friend class Store;
        explicit Group(Store& store);
        Store* store_;
    };

    // Backups beside the file: FILE.bak (newest), FILE.bak.1, FILE.bak.2.
    static constexpr int kBackupGenerations = 3;

    // What the caller knows of its values.
    struct Rules {
        // Keys whose values only grow with play: a store with a lower one than its backup is
        // said in one line when it is backed up.
        std::vector<std::string> progressKeys;
    };

    // Throws std::runtime_error only for a path that cannot name a store (empty, a folder,
    // under a file, or a pipe, device or socket, refused before anything opens it); whatever
    // else happens to the file is told in `log`, which must outlive the store.
    static std::unique_ptr<Store> Open(const std::filesystem::path& file, Log& log,
                                       Rules rules = {});
    // $XDG_DATA_HOME/<programFolder>/progress.db, else
    // $HOME/.local/share/<programFolder>/progress.db.
    static std::filesystem::path DefaultPath(std::string_view programFolder);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    const std::filesystem::path& File() const { return file_; }
    // False while some value is only in memory: the file cannot be opened or written (a full
    // disk, no access) or a write failed; the game shows a notice. Turns true again once a retry
    // has saved everything.
    bool savingWorks() const { return db_ != nullptr && unsaved_.empty(); }
    // Another game has the file: this one never saves (savingWorks() stays false).
    bool inUseElsewhere() const { return state_ == State::InUseElsewhere; }
    // Rotates the backups when the values changed since the newest one (at open, and after each
    // won level, so damage costs at most the level being played). Keeps the backup, with one
    // line, when the values fell back to fewer keys or to defaults only. True when it wrote one.
    bool Backup();
    // Backup generation `n` (0: the newest).
    static std::filesystem::path BackupPath(const std::filesystem::path& file, int n);

    [[nodiscard]] Group BeginGroup() { return Group(*this); }

    enum class State {
        Usable,          // the file is used, or tried again at each group while it cannot be
        InUseElsewhere,  // another game has the file
        DamagedInPlace,  // damaged and cannot be moved aside: never written
    };

    Store(OpenKey, std::filesystem::path file, Log& log, sqlite::Db db,
          std::unordered_map<std::string, int> values, State state);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

private:
    // Opens the file again for a store that started without it; true when it is usable now.
    bool Reattach();
    void PrepareStatements();
    void Enter();
    void Leave();
    void Write(const std::string& key, int value, bool firstAttempt);
    void Commit();

    std::filesystem::path file_;
    Log* log_;
    sqlite::Db db_;  // null while the file cannot be used; each group tries to open it again
    sqlite::Stmt begin_;
    sqlite::Stmt commit_;
    sqlite::Stmt rollback_;
    sqlite::Stmt upsert_;
    std::unordered_map<std::string, int> values_;
    // The values play started from (the file's, or a backup's while the file could not be
    // read), to tell at reattach which of the file's values are newer than a change made here.
    std::unordered_map<std::string, int> startedFrom_;
    State state_;
    Rules rules_;
    LockFile lock_;
    // The log's copy kept while it is folded into the file.
    std::unique_ptr<store_detail::SyncedFile> foldCopy_;
    int depth_ = 0;
    bool inTransaction_ = false;
    // Why the open group has no transaction, to name in the error for each write it drops.
    std::string transactionError_;
    // Keys written in the open transaction; they are safe once it commits.
    std::set<std::string> written_;
    // Keys whose latest value is only in memory because a write failed; every later transaction
    // tries them again so a disk that frees up catches up.
    std::set<std::string> unsaved_;
};

}  // namespace engine
