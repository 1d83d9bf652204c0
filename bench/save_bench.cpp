// What a saved write costs: the store's write (committed, the log copied aside and synced,
// then folded from the log into the file before it counts as saved) against the same write
// folded without the copy, and left in the log, as a plain write-ahead-log store would do it.
// On the temporary folder's disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/Store.h"

namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() {
        std::string name = (fs::temp_directory_path() / "mechtown-save-bench-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path_ = name;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    fs::path File() const { return path_ / "progress.db"; }

private:
    fs::path path_;
};

void StoreWrite(benchmark::State& state) {
    Scratch scratch;
    engine::Log log(engine::LogLevel::Error);
    const auto store = engine::Store::Open(scratch.File(), log);
    int i = 0;
    for (auto _ : state) {
        store->SetInt("Score", ++i);
    }
    if (!store->savingWorks()) state.SkipWithError("saving failed");
}
BENCHMARK(StoreWrite)->Unit(benchmark::kMicrosecond);

// A won level: the level, the unlock and the balance in one group.
void StoreGroupOfThree(benchmark::State& state) {
    Scratch scratch;
    engine::Log log(engine::LogLevel::Error);
    const auto store = engine::Store::Open(scratch.File(), log);
    int i = 0;
    for (auto _ : state) {
        const auto group = store->BeginGroup();
        store->SetInt("Unlocked", ++i);
        store->SetInt("Score", i * 10);
        store->SetInt("LevelOpen", i);
    }
}
BENCHMARK(StoreGroupOfThree)->Unit(benchmark::kMicrosecond);

// A raw SQLite file as the store sets it up, for the writes below.
class RawStore {
public:
    explicit RawStore(const fs::path& file) {
        sqlite3* raw = nullptr;
        sqlite3_open(file.c_str(), &raw);
        db_.reset(raw);
        sqlite3_exec(raw,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                     "CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, "
                     "sum INTEGER)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO ints(key, value, sum) VALUES('Score', ?1, 0) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &stmt, nullptr);
        upsert_.reset(stmt);
    }
    sqlite3* Db() const { return db_.get(); }
    void Write(int value) {
        sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(upsert_.get(), 1, value);
        sqlite3_step(upsert_.get());
        sqlite3_reset(upsert_.get());
        sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    engine::sqlite::Db db_;
    engine::sqlite::Stmt upsert_;
};

// The same write folded into the file at once, with no copy of the log kept meanwhile: what the
// copy adds is the difference to StoreWrite.
void FoldedWriteWithoutCopy(benchmark::State& state) {
    Scratch scratch;
    RawStore store(scratch.File());
    int i = 0;
    for (auto _ : state) {
        store.Write(++i);
        sqlite3_wal_checkpoint_v2(store.Db(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                  nullptr);
    }
}
BENCHMARK(FoldedWriteWithoutCopy)->Unit(benchmark::kMicrosecond);

// The same write, committed to the log and left there.
void LogOnlyWrite(benchmark::State& state) {
    Scratch scratch;
    RawStore store(scratch.File());
    int i = 0;
    for (auto _ : state) {
        store.Write(++i);
    }
}
BENCHMARK(LogOnlyWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
