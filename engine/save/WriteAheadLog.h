#pragma once

// The save store's write-ahead log: reading it as SQLite does, the copy of it kept while it is
// folded into the file, and mending it at start. Internal to engine/save.
//
// Why a copy: folding writes the log's pages into the file one by one, so a kill half-way
// leaves a file that only the whole log can finish. Were the log then damaged (one flipped
// byte makes SQLite drop that frame and every one after it, silently), the file would be torn
// and the last saved state with it. So the log is copied beside the file, synced, before every
// fold; a damaged log finds its twin there. The copy is emptied after the fold; a stale one is
// never used (see MendLog).

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace engine::store_detail {

namespace fs = std::filesystem;

// FILE-fold: the copy of FILE-wal while a fold may be under way.
inline constexpr const char* kFoldCopy = "-fold";

// What SQLite makes of a log's bytes.
struct LogImage {
    bool headerOk = false;
    std::array<unsigned char, 8> salts{};  // the round's salts, which every frame of it repeats
    std::size_t frames = 0;                // whole frames in the bytes
    std::size_t good = 0;       // frames of this round before the first that fails its checksum
    std::size_t committed = 0;  // of those, up to the last that ends a transaction: replayed
    std::string damage;         // why frames of this round are dropped; empty when none are
};
LogImage ReadLogImage(std::string_view bytes);

// The whole file, or empty when it is missing or cannot be read.
std::string ReadWhole(const fs::path& file);

// A file written through SQLite's own file layer: synced as SQLite syncs its journals (the
// folder too, the first time, so a new file's name survives a power cut), and met by whatever
// file layer a test puts in place.
class SyncedFile {
public:
    explicit SyncedFile(fs::path path);
    ~SyncedFile();
    SyncedFile(const SyncedFile&) = delete;
    SyncedFile& operator=(const SyncedFile&) = delete;

    // Makes the file hold exactly `bytes` and waits for the disk; returns the error, empty when
    // it worked.
    std::string Replace(std::string_view bytes);
    // Empties an open file without waiting for the disk: an old copy left by a power cut is
    // harmless, MendLog drops it.
    void Clear();
    void Close();

private:
    std::string Open();

    fs::path path_;
    std::string name_;  // the full path, which the file layer keeps while the file is open
    std::unique_ptr<std::max_align_t[]> storage_;
    sqlite3_file* file_ = nullptr;  // open, else null
};

// Copies the log to FILE-fold (synced), then folds it into the file and empties the copy. A
// copy that cannot be written means no fold: the log keeps the writes until the next try.
// Returns the SQLite result; `error` says what failed.
int FoldSafely(sqlite3* db, const fs::path& file, SyncedFile& copy, std::string& error);

struct LogAtStart {
    std::string damage;     // why the log drops writes it holds; empty when whole or absent
    bool fromCopy = false;  // the fold's copy was whole and now stands in for the log
    bool kept = false;      // the damaged log was copied to the `keptLog` path
};

// Run before SQLite opens the file (its first read tidies the log away): finds a damaged log,
// keeps it as `keptLog`, and puts the fold's copy in its place when the copy holds more of the
// same round. Then the copy is made to match the log again (emptied when the log is), so every
// fold of this run, SQLite's own at close included, has it.
LogAtStart MendLog(const fs::path& file, const fs::path& keptLog);

}  // namespace engine::store_detail
