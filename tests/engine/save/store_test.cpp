#include "engine/save/Store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Store;

class TempDir {
public:
    TempDir() {
        std::string name = (fs::temp_directory_path() / "mechtown-store-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path_ = name;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(rng());
    }
    return bytes;
}

engine::sqlite::Db Raw(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return engine::sqlite::Db(db);
}

void Exec(const engine::sqlite::Db& db, const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
}

std::optional<int> RawInt(const engine::sqlite::Db& db, const std::string& key) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT value FROM ints WHERE key = ?1", -1, &raw, nullptr);
    const engine::sqlite::Stmt stmt(raw);
    if (!stmt) return std::nullopt;
    sqlite3_bind_text(raw, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(raw, 0);
}

// "ok", or what SQLite found wrong.
std::string Check(const fs::path& file, const char* pragma) {
    const engine::sqlite::Db db = Raw(file);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), pragma, -1, &raw, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db.get());
    }
    const engine::sqlite::Stmt stmt(raw);
    std::string result;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        result += (result.empty() ? "" : "\n");
        result += reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    }
    return rc == SQLITE_DONE ? result : sqlite3_errmsg(db.get());
}

std::string AllLines(const Log& log) {
    std::string text;
    for (const auto& line : log.Lines()) {
        text += std::string(ToString(line.level)) + ": " + line.text + "\n";
    }
    return text;
}

class StoreTest : public ::testing::Test {
protected:
    std::unique_ptr<Store> OpenStore() { return Store::Open(file_, log_); }

    std::set<fs::path> DamagedFiles() const {
        std::set<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".damaged-") == std::string::npos) continue;
            if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) {
                continue;
            }
            found.insert(entry.path());
        }
        return found;
    }

    TempDir dir_;
    fs::path file_ = dir_.Path() / "progress.db";
    Log log_{LogLevel::Error};
};

TEST_F(StoreTest, NeverWrittenKeyReadsDefault) {
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Never"), 0);
    EXPECT_EQ(store->GetInt("Never", 42), 42);
    EXPECT_FALSE(store->HasKey("Never"));

    store->SetInt("Zero", 0);
    store.reset();
    store = OpenStore();
    EXPECT_TRUE(store->HasKey("Zero"));
    EXPECT_EQ(store->GetInt("Zero", 7), 0);
    EXPECT_FALSE(store->HasKey("Never"));
    EXPECT_EQ(store->File(), file_);
}

TEST_F(StoreTest, KeysAreExactStringsAndValuesSurviveReopen) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"RateSeen", 1},
        {"Rate Seen", 2},
        {"rateseen", 3},
        {"RateSeen ", 4},
        {"it's'); DROP TABLE ints; --", 5},
        {"", 6},
        {"Mähdrescher", 7},
        {"Lowest", INT_MIN},
        {"Highest", INT_MAX},
    };
    auto store = OpenStore();
    store->SetInt("RateSeen", 99);  // overwritten below; the last write wins
    for (const auto& [key, value] : cases) {
        store->SetInt(key, value);
    }

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before reopen" : "after reopen");
        for (const auto& [key, value] : cases) {
            EXPECT_EQ(store->GetInt(key, -1), value) << key;
        }
        EXPECT_FALSE(store->HasKey("RATESEEN"));
        store.reset();
        store = OpenStore();
    }
    EXPECT_EQ(log_.Lines().size(), 0u) << AllLines(log_);
}

TEST_F(StoreTest, EachWriteOutsideAGroupIsCommittedAtOnce) {
    auto store = OpenStore();
    const auto other = Raw(file_);
    store->SetInt("Coins", 5);
    EXPECT_EQ(RawInt(other, "Coins"), 5);
    store->SetInt("Coins", 6);
    EXPECT_EQ(RawInt(other, "Coins"), 6);
}

TEST_F(StoreTest, GroupCommitsWhenTheOutermostGroupEnds) {
    auto store = OpenStore();
    const auto other = Raw(file_);
    {
        const auto outer = store->BeginGroup();
        store->SetInt("Wave", 3);
        {
            const auto inner = store->BeginGroup();
            store->SetInt("Score", 300);
        }
        EXPECT_EQ(store->GetInt("Score"), 300);
        EXPECT_EQ(RawInt(other, "Wave"), std::nullopt);
        EXPECT_EQ(RawInt(other, "Score"), std::nullopt);
    }
    EXPECT_EQ(RawInt(other, "Wave"), 3);
    EXPECT_EQ(RawInt(other, "Score"), 300);

    try {
        const auto group = store->BeginGroup();
        store->SetInt("Halfway", 1);
        throw std::runtime_error("handler stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(RawInt(other, "Halfway"), 1);

    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Wave"), 3);
    EXPECT_EQ(store->GetInt("Score"), 300);
    EXPECT_EQ(store->GetInt("Halfway"), 1);
}

TEST_F(StoreTest, BackupAtOpenHoldsWritesStillInTheLog) {
    // A copy of the main file alone would miss these: they sit in the write-ahead log.
    const auto writer = [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        return engine::sqlite::Db(db);
    }();
    Exec(writer, "PRAGMA journal_mode=WAL");
    Exec(writer, "PRAGMA wal_autocheckpoint=0");
    Exec(writer, "CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    Exec(writer, "INSERT INTO ints VALUES('Medals', 12), ('Rank', 4)");
    ASSERT_GT(fs::file_size(WithSuffix(file_, "-wal")), 0u);

    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Medals"), 12);
    const fs::path backup = WithSuffix(file_, ".bak");
    ASSERT_TRUE(fs::exists(backup));
    const auto copy = Raw(backup);
    EXPECT_EQ(RawInt(copy, "Medals"), 12);
    EXPECT_EQ(RawInt(copy, "Rank"), 4);
}

TEST_F(StoreTest, FailedWriteIsLoggedKeptAndSavedOnceTheDiskTakesItAgain) {
    auto store = OpenStore();
    const auto other = Raw(file_);
    Exec(other,
         "CREATE TRIGGER refuse BEFORE INSERT ON ints WHEN NEW.key = 'Broken' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");

    EXPECT_NO_THROW(store->SetInt("Broken", 5));
    EXPECT_EQ(store->GetInt("Broken"), 5);
    const auto errors = log_.Find("'Broken'", LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << AllLines(log_);
    EXPECT_NE(errors[0].find("refused by test"), std::string::npos) << errors[0];

    {
        const auto group = store->BeginGroup();
        store->SetInt("Fine", 2);
        store->SetInt("Broken", 6);
    }
    EXPECT_EQ(RawInt(other, "Fine"), 2) << "one failed write must not sink its group";
    EXPECT_EQ(RawInt(other, "Broken"), std::nullopt);

    Exec(other, "DROP TRIGGER refuse");
    store->SetInt("Other", 3);
    EXPECT_EQ(RawInt(other, "Broken"), 6);
    EXPECT_EQ(log_.Count(LogLevel::Error), 2u) << AllLines(log_);

    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Broken"), 6);
}

TEST_F(StoreTest, OpenThrowsOnlyWhenNoFolderCanBeMade) {
    WriteFile(dir_.Path() / "file", "not a folder");
    EXPECT_THROW(Store::Open(dir_.Path() / "file" / "mechtown" / "progress.db", log_),
                 std::runtime_error);
    EXPECT_NO_THROW(Store::Open(dir_.Path() / "new" / "mechtown" / "progress.db", log_));
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StoreDefaultPath, PrefersAnAbsoluteXdgDataHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/user", "/data/user/mechtown/progress.db"},
        {nullptr, "/home/pilot/.local/share/mechtown/progress.db"},
        {"", "/home/pilot/.local/share/mechtown/progress.db"},
        {"relative/data", "/home/pilot/.local/share/mechtown/progress.db"},
    };
    const ScopedEnv home("HOME", "/home/pilot");
    for (const Case& c : cases) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Store::DefaultPath(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

// --- Damage -----------------------------------------------------------------------------------

std::string FillKey(int i) {
    return "upgrade/slot-" + std::to_string(i) + "/level";
}
constexpr int kFillKeys = 600;

void FlipMiddlePage(const fs::path& file) {
    std::string bytes = ReadFile(file);
    const auto pageSize = static_cast<std::size_t>(static_cast<unsigned char>(bytes[16]) << 8 |
                                                   static_cast<unsigned char>(bytes[17]));
    const std::size_t page = bytes.size() / pageSize / 2;
    // The page header: a nonsense page type and cell count cannot pass quick_check.
    for (std::size_t i = 0; i < 32; ++i) {
        bytes[page * pageSize + i] ^= '\xff';
    }
    WriteFile(file, bytes);
}

void CutInHalf(const fs::path& file) {
    fs::resize_file(file, fs::file_size(file) / 2);
}

void OverwriteWithGarbage(const fs::path& file) {
    WriteFile(file, Garbage(fs::file_size(file), 1));
    WriteFile(WithSuffix(file, "-wal"), Garbage(8192, 2));
    WriteFile(WithSuffix(file, "-shm"), Garbage(32768, 3));
}

void ReshapeTable(const fs::path& file) {
    const auto db = Raw(file);
    Exec(db, "DROP TABLE ints");
    Exec(db, "CREATE TABLE ints(name TEXT, score REAL)");
}

void WidenAValue(const fs::path& file) {
    const auto db = Raw(file);
    Exec(db, "UPDATE ints SET value = 1 << 40 WHERE key = 'upgrade/slot-7/level'");
}

enum class Backup { Good, Missing, Garbage };

struct DamageCase {
    const char* name;
    void (*damage)(const fs::path&);
    bool breaksStructure;  // must fail quick_check or open, not just hold odd content
    Backup backup;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class StoreDamageTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreDamageTest, MovesTheFileAsideAndRestoresTheBackupOrStartsFresh) {
    const DamageCase& c = GetParam();
    const fs::path backup = WithSuffix(file_, ".bak");
    {
        auto store = OpenStore();
        const auto group = store->BeginGroup();
        for (int i = 0; i < kFillKeys; ++i) {
            store->SetInt(FillKey(i), i * 3 + 1);
        }
    }
    OpenStore().reset();  // a good open backs the filled file up; closing checkpoints the log
    ASSERT_FALSE(fs::exists(WithSuffix(file_, "-wal")));
    ASSERT_TRUE(fs::exists(backup));
    if (c.backup == Backup::Missing) fs::remove(backup);
    if (c.backup == Backup::Garbage) WriteFile(backup, Garbage(fs::file_size(backup), 4));

    c.damage(file_);
    if (c.breaksStructure) {
        // On a copy: SQLite tidies away a log it cannot use, which would spoil the evidence.
        const fs::path probe = dir_.Path() / "probe";
        fs::copy_file(file_, probe);
        ASSERT_NE(Check(probe, "PRAGMA quick_check"), "ok");
        fs::remove(probe);
    }
    const std::string damaged = ReadFile(file_);
    const std::string damagedWal = ReadFile(WithSuffix(file_, "-wal"));
    log_.Clear();

    auto store = OpenStore();

    const auto moved = DamagedFiles();
    ASSERT_EQ(moved.size(), 1u);
    const fs::path& aside = *moved.begin();
    EXPECT_EQ(ReadFile(aside), damaged) << "the damaged file must be kept as found";
    if (!damagedWal.empty()) {
        EXPECT_EQ(ReadFile(WithSuffix(aside, "-wal")), damagedWal);
        EXPECT_TRUE(fs::exists(WithSuffix(aside, "-shm")));
    }

    ASSERT_EQ(log_.Lines().size(), 1u) << AllLines(log_);
    const std::string& line = log_.Lines().front().text;
    EXPECT_EQ(log_.Lines().front().level, LogLevel::Warning);
    EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
    if (c.backup == Backup::Good) {
        EXPECT_NE(line.find("restored the backup '" + backup.string() + "'"), std::string::npos)
            << line;
        for (int i = 0; i < kFillKeys; ++i) {
            ASSERT_EQ(store->GetInt(FillKey(i)), i * 3 + 1) << i;
        }
    } else {
        EXPECT_NE(line.find("defaults"), std::string::npos) << line;
        EXPECT_FALSE(store->HasKey(FillKey(0)));
    }

    // Play goes on from here and is saved as usual.
    store->SetInt("AfterRepair", 1);
    store.reset();
    log_.Clear();
    store = OpenStore();
    EXPECT_EQ(store->GetInt("AfterRepair"), 1);
    EXPECT_EQ(store->HasKey(FillKey(1)), c.backup == Backup::Good);
    EXPECT_EQ(log_.Lines().size(), 0u) << AllLines(log_);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreDamageTest,
    ::testing::Values(DamageCase{"FlippedBytes", FlipMiddlePage, true, Backup::Good},
                      DamageCase{"CutShort", CutInHalf, true, Backup::Good},
                      DamageCase{"Garbage", OverwriteWithGarbage, true, Backup::Good},
                      DamageCase{"ReshapedTable", ReshapeTable, false, Backup::Good},
                      DamageCase{"WideValue", WidenAValue, false, Backup::Good},
                      DamageCase{"FlippedBytesNoBackup", FlipMiddlePage, true, Backup::Missing},
                      DamageCase{"GarbageNoBackup", OverwriteWithGarbage, true, Backup::Missing},
                      DamageCase{"CutShortDamagedBackup", CutInHalf, true, Backup::Garbage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, DamagedFileNeverOverwritesAnEarlierOne) {
    // Earlier reports under the names this second (and the next, should it tick) would get.
    std::set<fs::path> earlier;
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t <= now + 2; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        const fs::path base = WithSuffix(file_, std::string(".damaged-") + stamp);
        earlier.insert(base);
        WriteFile(base, "earlier report");
        WriteFile(WithSuffix(base, "-1-wal"), "earlier report");
    }
    WriteFile(file_, Garbage(4096, 5));

    auto store = OpenStore();

    for (const fs::path& file : earlier) {
        EXPECT_EQ(ReadFile(file), "earlier report") << file;
        EXPECT_EQ(ReadFile(WithSuffix(file, "-1-wal")), "earlier report") << file;
    }
    std::set<fs::path> added = DamagedFiles();
    for (const fs::path& file : earlier) {
        added.erase(file);
    }
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(ReadFile(*added.begin()), Garbage(4096, 5));
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1u) << AllLines(log_);
}

// --- Crash safety -----------------------------------------------------------------------------

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

struct KilledRun {
    std::string output;
    int status = 0;
};

KilledRun RunAndKill(const std::string& program, const fs::path& store,
                     std::chrono::microseconds after) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    Fd readEnd(fds[0]);
    Fd writeEnd(fds[1]);
    std::string programArg = program;
    std::string storeArg = store.string();
    char* argv[] = {programArg.data(), storeArg.data(), nullptr};

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(writeEnd.Get(), STDOUT_FILENO);
        execv(argv[0], argv);
        _exit(127);
    }
    writeEnd.Close();
    std::this_thread::sleep_for(after);
    kill(pid, SIGKILL);
    KilledRun run;
    while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(readEnd.Get(), buffer, sizeof buffer)) != 0) {
        if (n > 0) run.output.append(buffer, static_cast<std::size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    return run;
}

// The last number the writer finished reporting; a line cut off by the kill does not count.
int LastReported(const std::string& output) {
    const std::size_t end = output.rfind('\n');
    if (end == std::string::npos) return 0;
    const std::size_t start = end == 0 ? std::string::npos : output.rfind('\n', end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return std::stoi(output.substr(from, end - from));
}

std::string Describe(int status) {
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    const int code = WEXITSTATUS(status);
    return "exit code " + std::to_string(code) + (code == 127 ? " (could not be started)" : "");
}

int RoundsFromEnv(int fallback) {
    const char* text = std::getenv("MECHTOWN_KILL_ROUNDS");
    if (!text || !*text) return fallback;
    return std::max(1, std::atoi(text));
}

TEST_F(StoreTest, KilledWriterLosesNothingItReported) {
    const std::string writer = MECHTOWN_TEST_BIN_DIR "/store_writer_child";
    ASSERT_TRUE(fs::exists(writer)) << writer;
    const int rounds = RoundsFromEnv(300);
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 30000);

    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        const int delay = delayUs(rng);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) +
                     " us");
        const KilledRun run = RunAndKill(writer, file_, std::chrono::microseconds(delay));
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "writer stopped on its own: " << Describe(run.status);
        const int reported = LastReported(run.output);

        if (fs::exists(file_)) {
            EXPECT_EQ(Check(file_, "PRAGMA integrity_check"), "ok");
            Log log(LogLevel::Error);
            const auto store = Store::Open(file_, log);
            EXPECT_EQ(log.Lines().size(), 0u) << AllLines(log);
            const int counter = store->GetInt("counter");
            EXPECT_GE(counter, reported);
            EXPECT_LE(counter, reported + 1) << "only the group in flight may be ahead";
            EXPECT_EQ(store->GetInt("k" + std::to_string(counter % 50)), counter)
                << "a group was torn";
        } else {
            EXPECT_EQ(reported, 0);
        }
        // Every round starts from nothing, so old values cannot stand in for lost ones.
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            fs::remove(entry.path());
        }
    }
}

}  // namespace
