#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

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

// The player's progress: named 32-bit integers kept in one SQLite file. Reads come from memory;
// every write goes to disk before SetInt returns (or when its group ends), so a killed process
// loses nothing that was reported written. A damaged file is moved aside and the last good
// backup taken at open is restored, so a bad disk day costs the player one session at most.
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

    // Throws std::runtime_error only when no usable store can be made at all; a damaged or
    // unreadable file is moved aside instead, with one warning in `log`, which must outlive the
    // store.
    static std::unique_ptr<Store> Open(const std::filesystem::path& file, Log& log);
    // $XDG_DATA_HOME/mechtown/progress.db, else $HOME/.local/share/mechtown/progress.db.
    static std::filesystem::path DefaultPath();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    const std::filesystem::path& File() const { return file_; }

    [[nodiscard]] Group BeginGroup() { return Group(*this); }

    Store(OpenKey, std::filesystem::path file, Log& log, sqlite::Db db,
          std::unordered_map<std::string, int> values);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

private:
    void Enter();
    void Leave();
    void Write(const std::string& key, int value, bool firstAttempt);
    void Commit();

    std::filesystem::path file_;
    Log* log_;
    sqlite::Db db_;
    sqlite::Stmt begin_;
    sqlite::Stmt commit_;
    sqlite::Stmt rollback_;
    sqlite::Stmt upsert_;
    std::unordered_map<std::string, int> values_;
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
