// What a saved write costs: the store's write (committed, then folded from the log into the
// file before it counts as saved) against the same write left in the log, as a plain
// write-ahead-log store would do it. On the temporary folder's disk.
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

// The same write, committed to the log and left there.
void LogOnlyWrite(benchmark::State& state) {
    Scratch scratch;
    sqlite3* raw = nullptr;
    sqlite3_open(scratch.File().c_str(), &raw);
    engine::sqlite::Db db(raw);
    sqlite3_exec(
        raw,
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
        "CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, sum INTEGER)",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO ints(key, value, sum) VALUES('Score', ?1, 0) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &stmt, nullptr);
    engine::sqlite::Stmt upsert(stmt);
    int i = 0;
    for (auto _ : state) {
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(stmt, 1, ++i);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(LogOnlyWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
