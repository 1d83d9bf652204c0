// The save store's tests, by concern: plain reads, writes and groups; damage and move-aside;
// empty and missing files and backups; checked values and byte flips; disk and access errors
// (the fault-injection disk); crash safety (a killed writer, a flipped log); trouble at start
// as a table (full disk, read errors, read-only place, second game, damaged log); non-file paths
// and backup rotation.
#include "engine/save/Store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#if defined(__linux__)
#include <linux/fs.h>
#endif
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "FaultyDisk.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Store;

// Owns a fresh folder for as long as it lives and deletes it with all it holds at the end. It
// cannot be copied, since two owners would delete the same tree.
class TempDir {
public:
    TempDir() {
        std::string name = (fs::temp_directory_path() / "mechtown-store-XXXXXX").string();
        // mkdtemp replaces the six X's in place and creates the folder, so it needs the string's
        // own writable buffer; afterwards name holds the real path.
        if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
        path_ = name;
    }
    ~TempDir() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor; the folder then simply stays behind.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Appends to the name itself, where the / operator would start a new path part: "progress.db" and
// "-wal" give "progress.db-wal".
fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Removes a database together with the side files SQLite keeps next to it, since a log left behind
// could be taken for part of the next file of that name. A file that is not there is no error for
// fs::remove.
void RemoveWithCompanions(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::remove(WithSuffix(file, suffix));
    }
}

// A missing file reads as an empty string, just like an empty one. The damage test relies on this
// to tell whether a damage left a log beside the file.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next reader sees all the bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The same size and seed give the same bytes each time, so a test can call this again to check
// that a file is untouched instead of keeping a copy.
std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(rng());
    }
    return bytes;
}

// Opens a connection past the store, to look at or change what is really in the file. Without the
// create flag a missing file is not made by looking at it; the calls that follow on such a handle
// fail instead. It names no file layer, so while a FaultyDisk lives this connection goes through
// it too.
engine::sqlite::Db Raw(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return engine::sqlite::Db(db);
}

void Exec(const engine::sqlite::Db& db, const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, &error);
    // The message is copied before it is freed, and the free comes before the assertion, which
    // returns from this function when it fails. It does not stop the calling test.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
}

// Reads a key as another program would see it, without the store's checks. A missing key, a
// missing table and a file that cannot be read all give nullopt, so a test that expects nullopt
// cannot tell them apart.
std::optional<int> RawInt(const engine::sqlite::Db& db, const std::string& key) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT value FROM ints WHERE key = ?1", -1, &raw, nullptr);
    const engine::sqlite::Stmt stmt(raw);
    if (!stmt) return std::nullopt;
    // The key is bound with its length and not pasted into the SQL, so quotes, trailing spaces and
    // the empty key are matched as they are.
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

// Puts the whole log into one string, a line to each entry with its level in front. It serves as
// the explanation of failed checks, and some tests search it for a phrase.
std::string AllLines(const Log& log) {
    std::string text;
    for (const auto& line : log.Lines()) {
        text += std::string(ToString(line.level)) + ": " + line.text + "\n";
    }
    return text;
}

// Gives each test its own folder, store path and log. The store is not opened here, since most of
// the work of a test is to prepare the file first and then look at what opening it does.
class StoreTest : public ::testing::Test {
protected:
    std::unique_ptr<Store> OpenStore() { return Store::Open(file_, log_); }

    // Lists the files that were moved aside as damaged, one for each incident. The companions that
    // moved along, such as "progress.db.damaged-...-wal", are left out, so a size of 1 means one
    // damaged store and not one file.
    std::set<fs::path> DamagedFiles() const {
        std::set<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".damaged-") == std::string::npos) continue;
            if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal") ||
                name.ends_with("-fold")) {
                continue;
            }
            found.insert(entry.path());
        }
        return found;
    }

    // Must stay before file_, whose initial value is built from this folder; members are
    // initialised in the order they are declared.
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
    // Closed by hand before reopening: in "store = OpenStore()" the new store is opened before the
    // old one is destroyed, so without this line two stores would hold the same file for a moment.
    store.reset();
    store = OpenStore();
    // A stored 0 is not the same as a key never written: with the default 7, a store that dropped
    // zeros would answer 7 here.
    EXPECT_TRUE(store->HasKey("Zero"));
    EXPECT_EQ(store->GetInt("Zero", 7), 0);
    EXPECT_FALSE(store->HasKey("Never"));
    EXPECT_EQ(store->File(), file_);
}

// The keys differ in case, in an inner or trailing space, or hold quotes, SQL, no characters at
// all or a non-ASCII letter. Each has its own value, so two keys folded into one would show up as
// a wrong number. The values include both ends of the int range.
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

    // The first pass reads from the store that did the writing, the second from one that had to
    // load the values from disk. The default -1 is not among the saved values, so a lost key
    // cannot pass.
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
    // A second connection sees committed data only, so finding the value through it proves that
    // the write is already committed and not merely remembered by the store.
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
        // The store reads its own uncommitted writes, while the other connection sees none of them
        // even though the inner group has ended: ending a nested group commits nothing.
        EXPECT_EQ(store->GetInt("Score"), 300);
        EXPECT_EQ(RawInt(other, "Wave"), std::nullopt);
        EXPECT_EQ(RawInt(other, "Score"), std::nullopt);
    }
    EXPECT_EQ(RawInt(other, "Wave"), 3);
    EXPECT_EQ(RawInt(other, "Score"), 300);

    // An exception that leaves the block destroys the group on its way out, and that commits what
    // was written so far. Nothing is rolled back, so Halfway is 1 afterwards.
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
    // With automatic checkpoints off, and the writer kept open to the end of the test, the two
    // rows stay in the log. Closing the last connection would move them into the main file, and
    // the test would no longer test anything; the size check below guards that.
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
    // The trigger refuses one key and lets the rest through, so a failing write can be mixed with
    // good ones without touching the disk. Its text is looked for in the log below.
    Exec(other,
         "CREATE TRIGGER refuse BEFORE INSERT ON ints WHEN NEW.key = 'Broken' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");

    EXPECT_NO_THROW(store->SetInt("Broken", 5));
    EXPECT_EQ(store->GetInt("Broken"), 5);
    const auto errors = log_.Find("'Broken'", LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << AllLines(log_);
    EXPECT_NE(errors[0].find("refused by test"), std::string::npos) << errors[0];

    {
        // The group holds one good and one refused write: Fine has to reach the file although
        // Broken, now 6, fails again.
        const auto group = store->BeginGroup();
        store->SetInt("Fine", 2);
        store->SetInt("Broken", 6);
    }
    EXPECT_EQ(RawInt(other, "Fine"), 2) << "one failed write must not sink its group";
    EXPECT_EQ(RawInt(other, "Broken"), std::nullopt);

    Exec(other, "DROP TRIGGER refuse");
    // Writing an unrelated key is what sets off the new attempt for Broken. The file gets 6, the
    // latest value, and not the 5 that failed first.
    store->SetInt("Other", 3);
    EXPECT_EQ(RawInt(other, "Broken"), 6);
    // Two errors in all: one for the 5 written alone and one for the 6 written in the group. The
    // attempt that succeeds adds none.
    EXPECT_EQ(log_.Count(LogLevel::Error), 2u) << AllLines(log_);

    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Broken"), 6);
}

TEST_F(StoreTest, OpenThrowsOnlyWhenNoFolderCanBeMade) {
    WriteFile(dir_.Path() / "file", "not a folder");
    // A regular file stands where a folder is needed, so the path below it cannot be created by
    // any user. The second path is merely missing, and its folders are made.
    EXPECT_THROW(Store::Open(dir_.Path() / "file" / "mechtown" / "progress.db", log_),
                 std::runtime_error);
    EXPECT_NO_THROW(Store::Open(dir_.Path() / "new" / "mechtown" / "progress.db", log_));
}

// Sets or, for a null value, unsets an environment variable and puts the former state back at the
// end of the scope, including the state of not being set. It keeps the name as a bare pointer, so
// the name must outlive the object; string literals do.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, since the text getenv points to may change or vanish with the
        // next setenv or unsetenv.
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
    // Fixed so that the expected paths do not depend on who runs the test. The variable in the
    // loop is restored after each case, before the next one sets it.
    const ScopedEnv home("HOME", "/home/pilot");
    for (const Case& c : cases) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Store::DefaultPath("mechtown"), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
}

// --- Damage -----------------------------------------------------------------------------------

std::string FillKey(int i) {
    // Keys of 20 to 22 characters: the 600 of them come to about 13 KB of key text, so the filled
    // file spans several pages and its middle page lies away from the header when pages have
    // SQLite's usual 4096 bytes.
    return "upgrade/slot-" + std::to_string(i) + "/level";
}
constexpr int kFillKeys = 600;

void FlipMiddlePage(const fs::path& file) {
    std::string bytes = ReadFile(file);
    // SQLite stores its page size at offset 16 with the high byte first: 0x10 0x00 gives 4096. The
    // casts to unsigned char keep a byte above 0x7f from turning negative before it is combined.
    const auto pageSize = static_cast<std::size_t>(static_cast<unsigned char>(bytes[16]) << 8 |
                                                   static_cast<unsigned char>(bytes[17]));
    // Counted from 0: a file of ten 4096-byte pages gives page 5, and the flipped bytes start at
    // 20480. The first page with the file's header stays as it was, so the file still looks like a
    // database until the pages are checked.
    const std::size_t page = bytes.size() / pageSize / 2;
    // The page header: a nonsense page type and cell count cannot pass quick_check.
    for (std::size_t i = 0; i < 32; ++i) {
        bytes[page * pageSize + i] ^= '\xff';
    }
    WriteFile(file, bytes);
}

// The header at the front survives, but the pages in the second half are gone, as after a copy
// that was broken off.
void CutInHalf(const fs::path& file) {
    fs::resize_file(file, fs::file_size(file) / 2);
}

// Nothing of the database is left, though the size stays. The log and index files are made up as
// well, so that the test can see that companions are moved aside with the file they lie beside.
void OverwriteWithGarbage(const fs::path& file) {
    WriteFile(file, Garbage(fs::file_size(file), 1));
    WriteFile(WithSuffix(file, "-wal"), Garbage(8192, 2));
    WriteFile(WithSuffix(file, "-shm"), Garbage(32768, 3));
}

// Leaves a sound SQLite file whose table has the right name and the wrong columns. A structure
// check passes on it, which is why its row in the table below has breaksStructure false.
void ReshapeTable(const fs::path& file) {
    const auto db = Raw(file);
    Exec(db, "DROP TABLE ints");
    Exec(db, "CREATE TABLE ints(name TEXT, score REAL)");
}

enum class Backup { Good, Missing, Garbage };

// One way to damage a closed store, with the state its backup is in when the store is next opened.
struct DamageCase {
    const char* name;
    void (*damage)(const fs::path&);
    bool breaksStructure;  // must fail quick_check or open, not just hold odd content
    Backup backup;
};

// googletest finds this by argument lookup and uses it to print the parameter; without it the
// report would show the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class StoreDamageTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

// Fills a store, backs it up, damages the closed file and opens it again. The damaged bytes must
// be kept under a new name, one warning must tell what happened, and the values must come from the
// backup or, without a usable one, start empty.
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
    // With no log left, the main file holds all the values, so damaging that file is enough to put
    // all of them at stake.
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
    // Both files are read before the open, which moves them. The log's bytes are empty for damage
    // that left no log, and then the check of the moved log is skipped.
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

    // One line for the whole incident: it has to name the place the file was moved to as well as
    // what play goes on with, so a second line would be a fault of its own.
    ASSERT_EQ(log_.Lines().size(), 1u) << AllLines(log_);
    const std::string& line = log_.Lines().front().text;
    EXPECT_EQ(log_.Lines().front().level, LogLevel::Warning);
    EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
    if (c.backup == Backup::Good) {
        EXPECT_NE(line.find("restored the backup '" + backup.string() + "'"), std::string::npos)
            << line;
        for (int i = 0; i < kFillKeys; ++i) {
            // The saved values i * 3 + 1 start at 1, so none equals 0, the default GetInt gives
            // for a lost key.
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
    // The restored values must have been written to the new file, not merely held in memory: after
    // the second open they are there just when the backup was good.
    EXPECT_EQ(store->HasKey(FillKey(1)), c.backup == Backup::Good);
    EXPECT_EQ(log_.Lines().size(), 0u) << AllLines(log_);
}

// The last argument turns each row's name into the end of the test's name, so names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreDamageTest,
    ::testing::Values(DamageCase{"FlippedBytes", FlipMiddlePage, true, Backup::Good},
                      DamageCase{"CutShort", CutInHalf, true, Backup::Good},
                      DamageCase{"Garbage", OverwriteWithGarbage, true, Backup::Good},
                      DamageCase{"ReshapedTable", ReshapeTable, false, Backup::Good},
                      DamageCase{"FlippedBytesNoBackup", FlipMiddlePage, true, Backup::Missing},
                      DamageCase{"GarbageNoBackup", OverwriteWithGarbage, true, Backup::Missing},
                      DamageCase{"CutShortDamagedBackup", CutInHalf, true, Backup::Garbage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, DamagedFileNeverOverwritesAnEarlierOne) {
    // Earlier reports under the names this second (and the next, should it tick) would get.
    std::set<fs::path> earlier;
    const std::time_t now = std::time(nullptr);
    // The store puts the local time, to the second, into the name, so this second and the next two
    // are all occupied. For each, the plain name is taken, and under "-1" the log's name alone is
    // taken, so moving aside must not overwrite a companion either.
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
    // What remains after taking out the earlier reports is the file moved just now. DamagedFiles
    // leaves out the "-1-wal" files, so they need no removing here.
    std::set<fs::path> added = DamagedFiles();
    for (const fs::path& file : earlier) {
        added.erase(file);
    }
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(ReadFile(*added.begin()), Garbage(4096, 5));
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1u) << AllLines(log_);
}

// --- Empty and missing files, backups ---------------------------------------------------------

// Saves `values` in three opens, so the file is backed up once; the store is closed after.
void SaveAndBackUp(const fs::path& file, const std::vector<std::pair<std::string, int>>& values) {
    // A log of its own, so nothing said during the preparation counts in the test's checks.
    Log log(LogLevel::Error);
    // Needs at least one pair in values. The store is a temporary and is closed at the end of the
    // statement, before the next one opens the file.
    Store::Open(file, log)->SetInt(values.front().first, values.front().second);
    {
        auto store = Store::Open(file, log);
        for (const auto& [key, value] : values) {
            store->SetInt(key, value);
        }
    }
    // Opening is what takes the backup, so this last open brings the values of the block above
    // into the newest one.
    Store::Open(file, log).reset();
}

// The one quiet case is a missing file without a backup, which is what a first start looks like.
// An empty file is reported even without a backup, as something must have been there.
struct LostFileCase {
    const char* name;
    bool zeroLength;  // else missing
    bool backup;
    const char* line;  // the one warning, or null for none
};

void PrintTo(const LostFileCase& c, std::ostream* out) {
    *out << c.name;
}

class StoreLostFileTest : public StoreTest, public ::testing::WithParamInterface<LostFileCase> {};

TEST_P(StoreLostFileTest, AnEmptyOrMissingFileGetsItsBackupBack) {
    const LostFileCase& c = GetParam();
    SaveAndBackUp(file_, {{"Coins", 40}, {"Wave", 3}});
    const fs::path backup = Store::BackupPath(file_, 0);
    if (!c.backup) {
        for (int n = 0; n < Store::kBackupGenerations; ++n) {
            RemoveWithCompanions(Store::BackupPath(file_, n));
        }
    }
    // Only an older generation is left: it is found all the same.
    if (c.backup) {
        // Moves the newest backup to generation 2 and clears 1, so the search has to pass over two
        // empty places before it finds a file.
        RemoveWithCompanions(Store::BackupPath(file_, 1));
        fs::rename(backup, Store::BackupPath(file_, 2));
    }
    RemoveWithCompanions(file_);
    if (c.zeroLength) WriteFile(file_, "");
    log_.Clear();

    auto store = OpenStore();

    if (c.line) {
        ASSERT_EQ(log_.Lines().size(), 1u) << AllLines(log_);
        EXPECT_NE(log_.Lines().front().text.find(c.line), std::string::npos) << AllLines(log_);
    } else {
        EXPECT_EQ(log_.Lines().size(), 0u) << AllLines(log_);
    }
    // With -1 as the default, a store that starts empty gives -1 and cannot be mistaken for one
    // that brought back 40.
    EXPECT_EQ(store->GetInt("Coins", -1), c.backup ? 40 : -1);
    EXPECT_TRUE(store->savingWorks());
    EXPECT_TRUE(DamagedFiles().empty());
    if (c.backup) {
        // Generation 0 was renamed away above, so finding 40 there shows that the open made a new
        // backup of what it restored.
        EXPECT_EQ(RawInt(Raw(backup), "Coins"), 40) << "the backup must outlive the empty file";
        EXPECT_NE(log_.Lines().front().text.find(Store::BackupPath(file_, 2).string()),
                  std::string::npos);
    }
    store->SetInt("Wave", 4);
    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Wave"), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreLostFileTest,
    ::testing::Values(LostFileCase{"ZeroLength", true, true, "is empty; restored the backup"},
                      LostFileCase{"Missing", false, true, "is missing; restored the backup"},
                      LostFileCase{"ZeroLengthNoBackup", true, false,
                                   "is empty; play starts from defaults"},
                      LostFileCase{"MissingNoBackup", false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, BackupsKeepGenerationsNewestFirstAndADamagedOneIsPassedOver) {
    // Each open backs up what the last session saved.
    for (int session = 1; session <= 4; ++session) {
        // The store lives for this statement only. Its value reaches a backup when the next
        // session opens the file, so the extra open after the loop is needed for session 4.
        OpenStore()->SetInt("Session", session);
    }
    OpenStore().reset();
    for (int n = 0; n < Store::kBackupGenerations; ++n) {
        // The newest backup holds 4, the one before it 3, and so on; the check after the loop
        // makes sure that the oldest is dropped and not pushed one place further.
        EXPECT_EQ(RawInt(Raw(Store::BackupPath(file_, n)), "Session"), 4 - n) << n;
    }
    EXPECT_FALSE(fs::exists(Store::BackupPath(file_, Store::kBackupGenerations)));

    // The newest backup, with session 4, is made unreadable and the store itself emptied, so the
    // answer must be 3 from generation 1, and the warning must name that file.
    WriteFile(Store::BackupPath(file_, 0), Garbage(4096, 7));
    RemoveWithCompanions(file_);
    WriteFile(file_, "");
    log_.Clear();
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Session"), 3);
    ASSERT_EQ(log_.Lines().size(), 1u) << AllLines(log_);
    EXPECT_NE(log_.Lines().front().text.find(Store::BackupPath(file_, 1).string()),
              std::string::npos)
        << AllLines(log_);
}

TEST_F(StoreTest, AnEmptyStoreNeverReplacesABackup) {
    SaveAndBackUp(file_, {{"Coins", 40}});
    // A fresh store where the backup is unreadable: nothing in it is worth a backup.
    WriteFile(Store::BackupPath(file_, 0), Garbage(4096, 8));
    for (int n = 1; n < Store::kBackupGenerations; ++n) {
        RemoveWithCompanions(Store::BackupPath(file_, n));
    }
    RemoveWithCompanions(file_);
    WriteFile(file_, "");
    // Opened twice, since a rotation could also come with the second open. The unreadable bytes
    // must still be in generation 0 and nothing may have moved to generation 1: an empty store is
    // not worth pushing a backup aside, even a broken one.
    OpenStore().reset();
    OpenStore().reset();
    EXPECT_EQ(ReadFile(Store::BackupPath(file_, 0)), Garbage(4096, 8));
    EXPECT_FALSE(fs::exists(Store::BackupPath(file_, 1)));
}

// --- Checked values ---------------------------------------------------------------------------

TEST_F(StoreTest, AValueThatFailsItsCheckComesFromTheNewestBackupThatHasItGoodElseItsDefault) {
    SaveAndBackUp(file_, {{"Coins", 40}, {"Wave", 3}, {"Rank", 2}});  // .bak
    OpenStore()->SetInt("Wave", 5);
    OpenStore()->SetInt("Medals", 9);  // in no backup; .bak: Wave 5; .bak.1: Wave 3
    // These changes go past the store, so the rows' stored checksums no longer fit their values.
    // They are valid SQL on a sound file: a check of the file's structure finds nothing, and only
    // the check of each value can.
    Exec(Raw(file_), "UPDATE ints SET value = 41 WHERE key = 'Coins'");
    Exec(Raw(file_), "UPDATE ints SET value = value + 1 WHERE key IN ('Wave', 'Medals')");
    // An INTEGER column keeps text that is no number as text, so this row is wrong in its type as
    // well as in its checksum.
    Exec(Raw(file_), "UPDATE ints SET value = 'two' WHERE key = 'Rank'");
    // The newest backup's Wave is bad as well: the one before it has a good one.
    Exec(Raw(Store::BackupPath(file_, 0)), "UPDATE ints SET value = 50 WHERE key = 'Wave'");
    log_.Clear();

    auto store = OpenStore();

    // Coins and Rank come from the newest backup. For Wave the file has 6 and the newest backup
    // 50, both failing their check, so the 3 of the backup before it is taken. Medals is in no
    // backup, so it counts as never written.
    EXPECT_EQ(store->GetInt("Coins"), 40);
    EXPECT_EQ(store->GetInt("Rank"), 2);
    EXPECT_EQ(store->GetInt("Wave"), 3);
    EXPECT_EQ(store->GetInt("Medals", -1), -1);
    EXPECT_FALSE(store->HasKey("Medals"));
    ASSERT_EQ(log_.Count(LogLevel::Warning), 4u) << AllLines(log_);
    for (const char* key : {"'Coins'", "'Rank'", "'Wave'", "'Medals'"}) {
        EXPECT_EQ(log_.Find(key, LogLevel::Warning).size(), 1u) << key << "\n" << AllLines(log_);
    }
    EXPECT_EQ(log_.Find("'Wave' fails its check; took it from the backup '" +
                            Store::BackupPath(file_, 1).string() + "'",
                        LogLevel::Warning)
                  .size(),
              1u)
        << AllLines(log_);
    EXPECT_EQ(log_.Find("'Medals' fails its check; it reads its default", LogLevel::Warning).size(),
              1u)
        << AllLines(log_);
    EXPECT_EQ(RawInt(Raw(Store::BackupPath(file_, 0)), "Coins"), 40)
        << "a changed value must not reach the backup";

    // Mended in the file: the next start is quiet.
    store.reset();
    log_.Clear();
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), 40);
    EXPECT_EQ(store->GetInt("Wave"), 3);
    EXPECT_EQ(log_.Lines().size(), 0u) << AllLines(log_);
}

TEST_F(StoreTest, AKeyTheFileLostComesBackFromTheBackup) {
    SaveAndBackUp(file_, {{"Coins", 40}, {"Wave", 3}});
    // No bad row is left behind to fail a check; the loss shows only when the file is compared
    // with its backup.
    Exec(Raw(file_), "DELETE FROM ints WHERE key = 'Wave'");
    log_.Clear();
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Wave"), 3);
    ASSERT_EQ(log_.Lines().size(), 1u) << AllLines(log_);
    EXPECT_NE(log_.Lines().front().text.find("'Wave' is missing"), std::string::npos);
    EXPECT_EQ(RawInt(Raw(Store::BackupPath(file_, 0)), "Wave"), 3);
}

TEST_F(StoreTest, AFileSavedWithoutChecksumsOpensWithItsValuesAndGetsThem) {
    {
        const auto db = [&] {
            sqlite3* raw = nullptr;
            sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr);
            return engine::sqlite::Db(raw);
        }();
        // The table has no checksum column, so its rows cannot be checked at the first open. They
        // are taken as they are and without a word in the log, including the lowest int and the
        // empty key.
        Exec(db, "CREATE TABLE ints(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
        Exec(db, "INSERT INTO ints VALUES('Coins', 40), ('Lowest', -2147483648), ('', 7)");
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), 40);
    EXPECT_EQ(store->GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(store->GetInt(""), 7);
    EXPECT_EQ(log_.Lines().size(), 0u) << AllLines(log_);
    store.reset();

    // The rows are checked from now on.
    Exec(Raw(file_), "UPDATE ints SET value = 41 WHERE key = 'Coins'");
    // The first open gave the rows their checksums, so this change from 41 back to 40 is now
    // noticed and undone, with a warning.
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), 40);
    EXPECT_EQ(log_.Find("'Coins' fails its check", LogLevel::Warning).size(), 1u) << AllLines(log_);
}

TEST_F(StoreTest, SingleByteFlipsNeverChangeAValueSilently) {
    std::vector<std::pair<std::string, int>> saved;
    for (int i = 0; i < 40; ++i) {
        // The values run from -100000 to 208841, so both signs occur, and none of them is -1, the
        // default used to spot a lost key.
        saved.emplace_back(FillKey(i), i * 7919 - 100000);
    }
    SaveAndBackUp(file_, saved);
    const std::string original = ReadFile(file_);
    const std::string backup = ReadFile(Store::BackupPath(file_, 0));
    const int flips = 300;
    // A fixed seed makes a failing flip come up again on the next run; the trace below also names
    // its number and byte.
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<std::size_t> at(0, original.size() - 1);
    std::uniform_int_distribution<int> bit(0, 7);
    int quiet = 0, mended = 0, restored = 0;
    for (int flip = 0; flip < flips && !HasFailure(); ++flip) {
        // Clears the last flip's folder, also of files moved aside: DamagedFiles below has to
        // speak of this flip alone.
        for (const auto& entry : fs::directory_iterator(dir_.Path())) {
            fs::remove(entry.path());
        }
        std::string bytes = original;
        const std::size_t where = at(rng);
        // Exactly one bit changes, so the byte is sure to differ: 0x41 with bit 1 flipped becomes
        // 0x43.
        bytes[where] = static_cast<char>(bytes[where] ^ (1 << bit(rng)));
        WriteFile(file_, bytes);
        WriteFile(Store::BackupPath(file_, 0), backup);
        SCOPED_TRACE("flip " + std::to_string(flip) + " at byte " + std::to_string(where));
        Log log(LogLevel::Error);

        const auto store = Store::Open(file_, log);

        for (const auto& [key, value] : saved) {
            ASSERT_EQ(store->GetInt(key, -1), value) << key << "\n" << AllLines(log);
        }
        const std::size_t lines = log.Lines().size();
        // Sorts the flip by what the store did: no log line means the flip touched nothing that
        // matters, lines without a moved file mean single values were mended, and a moved file
        // means the whole store was restored. The values have already been checked and are right
        // in each case.
        if (lines == 0) ++quiet;
        if (lines > 0 && DamagedFiles().empty()) ++mended;
        if (!DamagedFiles().empty()) ++restored;
        const auto copy = Raw(Store::BackupPath(file_, 0));
        for (const auto& [key, value] : saved) {
            // Read past the store's checks, so a changed value that slipped into the backup is
            // seen even if the store would have refused it later.
            ASSERT_EQ(RawInt(copy, key), value) << "the backup took a changed " << key;
        }
    }
    std::printf(
        "%d single-byte flips: %d harmless, %d mended value by value, %d damaged files "
        "restored whole, 0 values changed\n",
        flips, quiet, mended, restored);
}

// --- Disk and access errors -------------------------------------------------------------------

class StoreFaultTest : public StoreTest {
protected:
    // Made before the test's body and destroyed after it, so the stores in the body are closed
    // before the layer is taken away. While it lives, SQLite connections that name no layer of
    // their own go through it.
    store_testing::FaultyDisk disk_;
};

TEST_F(StoreFaultTest, AFullDiskAtStartLeavesTheFileAndPlayGoesOnUntilItFrees) {
    SaveAndBackUp(file_, {{"Coins", 40}, {"Wave", 3}});
    const std::string file = ReadFile(file_);
    const std::string backup = ReadFile(Store::BackupPath(file_, 0));
    // From here on writes, cuts and growth of the log's index fail, while reads go on working.
    // That is why Coins can still be read as 40 from the file below.
    disk_.full = true;
    log_.Clear();

    auto store = OpenStore();

    EXPECT_EQ(store->GetInt("Coins"), 40);
    EXPECT_FALSE(store->savingWorks());
    ASSERT_EQ(log_.Lines().size(), 1u) << AllLines(log_);
    EXPECT_NE(log_.Lines().front().text.find("progress is not being saved"), std::string::npos)
        << AllLines(log_);
    // These writes cannot be saved and are held by the store: it answers 41 while the file and the
    // backup stay the same byte for byte.
    store->SetInt("Coins", 41);
    {
        const auto group = store->BeginGroup();
        store->SetInt("Medals", 2);
    }
    EXPECT_EQ(store->GetInt("Coins"), 41);
    EXPECT_FALSE(store->savingWorks());
    EXPECT_EQ(ReadFile(file_), file);
    EXPECT_EQ(ReadFile(Store::BackupPath(file_, 0)), backup);
    EXPECT_TRUE(DamagedFiles().empty());

    disk_.full = false;
    // This write is the first after the disk is free, and it carries the waiting ones along: after
    // reopening, Coins and Medals are there as well as Wave.
    store->SetInt("Wave", 4);
    EXPECT_TRUE(store->savingWorks());
    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), 41);
    EXPECT_EQ(store->GetInt("Medals"), 2);
    EXPECT_EQ(store->GetInt("Wave"), 4);
}

TEST_F(StoreFaultTest, AFileThatCannotBeOpenedIsLeftAloneAndPlayGoesOnFromTheBackup) {
    SaveAndBackUp(file_, {{"Coins", 40}, {"Wave", 3}});
    OpenStore()->SetInt("Coins", 45);  // newer than the backup
    const std::string file = ReadFile(file_);
    // The disk compares the end of the path, so "progress.db" is refused while "progress.db.bak"
    // can still be opened and stand in.
    disk_.refuseOpening = file_.filename().string();
    log_.Clear();

    auto store = OpenStore();

    EXPECT_EQ(store->GetInt("Coins"), 40) << "the backup stands in";
    EXPECT_FALSE(store->savingWorks());
    ASSERT_EQ(log_.Lines().size(), 1u) << AllLines(log_);
    EXPECT_NE(log_.Lines().front().text.find(Store::BackupPath(file_, 0).string()),
              std::string::npos)
        << AllLines(log_);
    store->SetInt("Medals", 1);
    EXPECT_EQ(ReadFile(file_), file);
    EXPECT_TRUE(DamagedFiles().empty());

    disk_.refuseOpening.clear();
    // The next write tries the file again. Coins was only read during play, so the file's 45
    // replaces the backup's 40; Medals was written during play, so it is added to the file.
    store->SetInt("Rank", 2);
    EXPECT_TRUE(store->savingWorks());
    EXPECT_EQ(store->GetInt("Coins"), 45) << "the file is the truth once it can be read";
    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), 45);
    EXPECT_EQ(store->GetInt("Medals"), 1);
    EXPECT_EQ(store->GetInt("Rank"), 2);
}

TEST_F(StoreFaultTest, NoFoldWithoutItsCopyOfTheLogAndTheWriteIsTriedAgain) {
    auto store = OpenStore();
    store->SetInt("Coins", 40);
    // Only files whose names end in "-fold" refuse writes. The log still takes the new value, but
    // the copy of the log that must exist before a fold cannot be made.
    disk_.failWrites = "-fold";

    store->SetInt("Coins", 41);

    EXPECT_FALSE(store->savingWorks());
    const auto errors = log_.Find("cannot fold", LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << AllLines(log_);
    EXPECT_NE(errors[0].find("-fold': database or disk is full"), std::string::npos) << errors[0];
    {
        // The file on its own: the write waits in the log, not half folded.
        const fs::path probe = dir_.Path() / "probe";
        fs::copy_file(file_, probe);
        // The probe has no log beside it, so this reads what the main file alone holds: still the
        // 40 folded in earlier, and not the 41.
        EXPECT_EQ(RawInt(Raw(probe), "Coins"), 40);
        RemoveWithCompanions(probe);
    }

    disk_.failWrites.clear();
    store->SetInt("Wave", 2);
    EXPECT_TRUE(store->savingWorks());
    store.reset();
    EXPECT_FALSE(fs::exists(WithSuffix(file_, "-fold"))) << "a closed store leaves no copy";
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), 41);
    EXPECT_EQ(store->GetInt("Wave"), 2);
}

TEST_F(StoreTest, APathThatNamesAFolderOrNothingIsRefusedAndNothingIsRenamed) {
    const fs::path folder = dir_.Path() / "player";
    fs::create_directories(folder);
    WriteFile(folder / "notes.txt", "keep me");
    // A folder that exists, no name at all, and a path ending in a slash, which has no file name.
    // Each must be refused before anything is moved, or the player's folder could be renamed as a
    // damaged store.
    for (const fs::path& path : {folder, fs::path(""), dir_.Path() / "sub/"}) {
        EXPECT_THROW(Store::Open(path, log_), std::runtime_error) << path;
    }
    EXPECT_EQ(ReadFile(folder / "notes.txt"), "keep me");
    EXPECT_TRUE(DamagedFiles().empty());
}

// --- Crash safety -----------------------------------------------------------------------------

class Fd {
public:
    // Takes over the descriptor and closes it at the end. A negative number, as a failed open
    // returns, is allowed and is never closed.
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        // Forgetting the number makes a second Close harmless. Otherwise the destructor could
        // close a descriptor that has been given to something else in the meantime.
        fd_ = -1;
    }

private:
    int fd_;
};

// status is what waitpid reports, so it must be read with the WIF macros and is not an exit code
// by itself.
struct KilledRun {
    std::string output;
    int status = 0;
};

// Runs the writer with `options` and kills it `after` its start, or, with `afterFirstReport`,
// that long after it reported its first write (so a slow start on a busy machine cannot make
// every kill land in the open). Without `after` its own disk kills it: that is waited for, ten
// seconds at most.
KilledRun RunAndKill(const std::string& program, const fs::path& store,
                     const std::vector<std::string>& options,
                     std::optional<std::chrono::microseconds> after, bool afterFirstReport) {
    int fds[2];
    // With the close-on-exec flag the child program inherits neither end. Its output survives
    // because dup2 makes a copy of the write end that does not have the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    Fd readEnd(fds[0]);
    Fd writeEnd(fds[1]);
    std::vector<std::string> args = {program, store.string()};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers go into the strings of args, so args must be complete before this and stay
    // unchanged until the exec. Building the list before the fork leaves the child nothing to
    // allocate.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(writeEnd.Get(), STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only if the program could not be started. _exit skips the destructors and the
        // flushing of buffers that belong to the test's process, and Describe explains the 127.
        _exit(127);
    }
    // As long as this process held a write end, the pipe would never report its end, and waiting
    // for the child to die would run into the timeout.
    writeEnd.Close();
    KilledRun run;
    // Collects the child's output until it ends, nothing comes within the timeout or, with
    // lineOnly, one line is complete. In that mode it reads a byte at a time, so it stops right
    // after the line break and the delay is counted from there. An interrupted call is repeated.
    const auto readUntil = [&](bool lineOnly, int timeoutMs) {
        char buffer[4096];
        for (;;) {
            pollfd ready{readEnd.Get(), POLLIN, 0};
            const int polled = poll(&ready, 1, timeoutMs);
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return;
            const ssize_t n = read(readEnd.Get(), buffer, lineOnly ? 1 : sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            run.output.append(buffer, static_cast<std::size_t>(n));
            if (lineOnly && buffer[0] == '\n') return;
        }
    };
    if (!after) {
        // No kill is planned here, so this reads to the end of the output, which comes when the
        // child's disk has killed it.
        readUntil(false, 10000);
    } else {
        if (afterFirstReport) readUntil(true, 10000);
        std::this_thread::sleep_for(*after);
    }
    // Also ends a child that failed to die by itself. If it is already dead this does no harm: it
    // has not been waited for yet, so its number still belongs to it and its status stays as it
    // was.
    kill(pid, SIGKILL);
    while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    // What the child wrote before it died is still in the pipe. No waiting is needed, since
    // nothing more can come.
    readUntil(false, 0);
    return run;
}

// The last number the writer finished reporting; a line cut off by the kill does not count.
int LastReported(const std::string& output) {
    // For "1\n2\n3" the last line break is at 3 and the one before it at 1, so the text from 2 to
    // 3 is read and the result is 2; the unfinished 3 is ignored. Without a line break nothing was
    // reported and the result is 0.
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

// Lets a longer or shorter run be asked for from outside. Unset or empty gives the fallback; text
// that is no number counts as 0 and is raised to 1, so the loop is not left without a round.
int RoundsFromEnv(int fallback) {
    const char* text = std::getenv("MECHTOWN_KILL_ROUNDS");
    if (!text || !*text) return fallback;
    return std::max(1, std::atoi(text));
}

// Flips one random bit of one of the log's files the kill left (the log, the fold's copy of it,
// its index); returns which, or empty when there is none.
std::string FlipABitOfTheLog(const fs::path& file, std::mt19937& rng) {
    std::vector<std::string> present;
    for (const char* suffix : {"-wal", "-fold", "-shm"}) {
        std::error_code ec;
        // On an error file_size returns the largest number there is, so the size alone would let a
        // missing file through; ec is checked after the call that sets it. Empty files are left
        // out, as they have no byte to flip.
        if (fs::file_size(WithSuffix(file, suffix), ec) > 0 && !ec) present.push_back(suffix);
    }
    if (present.empty()) return {};
    const std::string suffix =
        present[std::uniform_int_distribution<std::size_t>(0, present.size() - 1)(rng)];
    std::string bytes = ReadFile(WithSuffix(file, suffix));
    bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng)] ^=
        static_cast<char>(1 << std::uniform_int_distribution<int>(0, 7)(rng));
    WriteFile(WithSuffix(file, suffix), bytes);
    return suffix;
}

TEST_F(StoreTest, KilledWriterLosesNothingItReportedEvenWithABitOfItsLogFlipped) {
    const std::string writer = MECHTOWN_TEST_BIN_DIR "/store_writer_child";
    ASSERT_TRUE(fs::exists(writer)) << writer;
    const int rounds = RoundsFromEnv(300);
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    // About twelve steps to a group, and some forty to a first open.
    std::uniform_int_distribution<int> diskStep(1, 200);
    // Up to two pages to a group's fold.
    std::uniform_int_distribution<int> foldPage(1, 40);

    // Only kills that land after an acknowledged write count toward the rounds: one during the
    // first open tests nothing the player could lose. Kinds of kill, in turn: timed after the
    // first write (twice), at a random step of the disk from the start (the open included),
    // inside a fold by the disk, timed from the start.
    enum Kind { kTimed, kAtStep, kInFold, kFromStart };
    int counted = 0;
    std::map<Kind, int> kills;
    int midFold = 0;
    int logFlippedMidFold = 0;
    int copyStoodIn = 0;
    std::map<std::string, int> flips;
    // Kills that land before the first report do not count, so more attempts than rounds are
    // needed. The limit of twice the rounds ends the test if too many miss, and the check after
    // the loop then fails.
    for (int attempt = 0; counted < rounds && attempt < rounds * 2 && !HasFailure(); ++attempt) {
        // The five places fix the mix of kills: attempt 7 takes place 2 and is killed inside a
        // fold.
        const Kind kind = std::array{kTimed, kAtStep, kInFold, kTimed, kFromStart}[attempt % 5];
        std::vector<std::string> options;
        std::optional<std::chrono::microseconds> after;
        std::string how;
        if (kind == kAtStep) {
            options = {"--kill-before-step", std::to_string(diskStep(rng))};
            how = "by its disk before step " + options[1];
        } else if (kind == kInFold) {
            options = {"--kill-in-fold", std::to_string(foldPage(rng))};
            how = "by its disk before the fold's page " + options[1];
        } else {
            after = std::chrono::microseconds(delayUs(rng));
            how = std::to_string(after->count()) + " us after " +
                  (kind == kFromStart ? "its start" : "its first write");
        }
        SCOPED_TRACE("attempt " + std::to_string(attempt) + ", killed " + how);
        // Only the kind timed from the first write waits for a report. The two kinds killed by
        // their own disk pass no delay, so RunAndKill waits for them to die.
        const KilledRun run = RunAndKill(writer, file_, options, after, kind == kTimed);
        // Each kind must end by SIGKILL. Any other end means that the writer failed or finished,
        // and its output would say nothing about a crash.
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "writer stopped on its own: " << Describe(run.status);
        const int reported = LastReported(run.output);
        if (reported > 0) {
            ++counted;
            ++kills[kind];
        }

        if (fs::exists(file_)) {
            const fs::path wal = WithSuffix(file_, "-wal");
            std::error_code ec;
            // The copy outlives the fold only when the kill landed between copying and the end.
            const bool foldUnfinished = fs::file_size(WithSuffix(file_, "-fold"), ec) > 0 && !ec &&
                                        fs::file_size(wal, ec) > 0 && !ec;
            if (foldUnfinished) ++midFold;
            // A kill during the first open can leave an empty file, which has nothing to check.
            if (fs::file_size(file_) > 0) {
                // On copies: a connection of its own would fold the log away on closing.
                const fs::path probe = dir_.Path() / "probe";
                fs::copy_file(file_, probe);
                if (fs::exists(wal)) fs::copy_file(wal, WithSuffix(probe, "-wal"));
                // Checked before the bit is flipped: the crash by itself must leave a whole
                // database once the log is applied.
                EXPECT_EQ(Check(probe, "PRAGMA integrity_check"), "ok");
                RemoveWithCompanions(probe);
            }
            // The flip comes after the probe and before the open, so the store meets the crash and
            // the damage together.
            const std::string flipped = FlipABitOfTheLog(file_, rng);
            if (!flipped.empty()) ++flips[flipped];
            Log log(LogLevel::Warning);
            const auto store = Store::Open(file_, log);
            const std::string lines = AllLines(log);
            if (foldUnfinished && flipped == "-wal") ++logFlippedMidFold;
            if (lines.find("stands in") != std::string::npos) ++copyStoodIn;
            if (reported > 0) {
                // At most the one line that names the damaged log.
                EXPECT_TRUE(log.Lines().empty() || (flipped == "-wal" && log.Lines().size() == 1 &&
                                                    lines.find("its log") != std::string::npos))
                    << lines;
            }
            EXPECT_TRUE(DamagedFiles().empty()) << lines;
            // The writer reports a number after its group is saved, so the store may hold that
            // number or, if the kill came between saving and reporting, the next one. Fewer would
            // be a lost write.
            const int counter = store->GetInt("counter");
            EXPECT_GE(counter, reported) << lines;
            EXPECT_LE(counter, reported + 1) << "only the group in flight may be ahead";
            // Each group writes the counter and one of fifty other keys with the same number. With
            // the counter at 137, k37 must be 137 too; anything else means half a group was saved.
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
    // These two checks guard the test itself: without them it could pass although the kills missed
    // the moments it is about.
    EXPECT_EQ(counted, rounds) << "too few kills landed after a write";
    EXPECT_GT(midFold, 0) << "no kill landed inside a fold";
    std::printf(
        "%d kills after a write (%d timed, %d at a disk step, %d inside a fold by the disk); "
        "%d left a fold unfinished; bits flipped: %d in the log (%d of them with the fold "
        "unfinished, the copy standing in %d times), %d in its copy, %d in its index; 0 reported "
        "values lost\n",
        counted, kills[kTimed] + kills[kFromStart], kills[kAtStep], kills[kInFold], midFold,
        flips["-wal"], logFlippedMidFold, copyStoodIn, flips["-fold"], flips["-shm"]);
}

// --- Trouble at start: the file holds newer values than its backup --------------------------

// A first game holding the store, as a second game meets it; killed like a crashed game.
class OtherGame {
public:
    explicit OtherGame(const fs::path& store) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        Fd readEnd(fds[0]);
        Fd writeEnd(fds[1]);
        std::string program = MECHTOWN_TEST_BIN_DIR "/store_writer_child";
        std::string storeArg = store.string();
        std::string hold = "--hold";
        // The three strings are named variables because argv points into them until the exec.
        char* argv[] = {program.data(), storeArg.data(), hold.data(), nullptr};
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(writeEnd.Get(), STDOUT_FILENO);
            execv(argv[0], argv);
            _exit(127);
        }
        writeEnd.Close();
        std::string said;
        char byte = 0;
        // Waits for the child's first line, so the store is already held when the constructor
        // returns. If the child dies first, read returns 0, the loop ends and the text does not
        // match.
        while (byte != '\n' && read(readEnd.Get(), &byte, 1) == 1)
            said += byte;
        if (said != "open\n") throw std::runtime_error("the other game did not open the store");
    }
    ~OtherGame() { Crash(); }
    OtherGame(const OtherGame&) = delete;
    OtherGame& operator=(const OtherGame&) = delete;
    // Gives the other game no chance to close its store. It waits until the process is gone, and
    // with it its hold on the files. It may be called again: the trouble test calls it to heal,
    // and the destructor calls it once more.
    void Crash() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// A folder nothing can be created in, renamed in or written to, also for root (the immutable
// flag); false when this file system or user can have neither that nor the mode bits.
bool MakeReadOnly(const fs::path& folder, bool on) {
    // The folder itself keeps names from being added or changed, its entries keep their bytes.
    // Only one level is covered, which is all these stores use.
    std::vector<fs::path> paths = {folder};
    for (const auto& entry : fs::directory_iterator(folder))
        paths.push_back(entry.path());
    for (const fs::path& path : paths) {
        // Mode bits bind an ordinary user, but root passes over them, so as root the immutable
        // flag of the file system is used instead.
        if (geteuid() != 0) {
            fs::permissions(path, fs::perms::owner_write,
                            on ? fs::perm_options::remove : fs::perm_options::add);
            continue;
        }
#if defined(__linux__)
        // A flag change needs an open descriptor. O_NONBLOCK keeps the open from waiting if an
        // entry is a pipe.
        Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        int flags = 0;
        if (fd.Get() < 0 || ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
        // Reads the flags and changes one bit, so other flags set on the file are kept.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        if (ioctl(fd.Get(), FS_IOC_SETFLAGS, &flags) != 0) return false;
#else
        return false;  // no immutable flag here, and root ignores the mode bits
#endif
    }
    return true;
}

// Through a connection that was open all along, so nothing folded the log on its own when the
// store closed: appends a write as a game killed before folding it leaves it, closes without
// folding, and flips a byte of the log's first frame.
void DamageTheLog(const fs::path& file, engine::sqlite::Db& holder) {
    Exec(holder, "INSERT INTO ints(key, value, sum) VALUES('Unreported', 7, 0)");
    // The test has told this connection not to fold the log when it closes, so the log file is
    // still there to be damaged.
    holder.reset();
    const fs::path wal = WithSuffix(file, "-wal");
    std::string bytes = ReadFile(wal);
    ASSERT_GT(bytes.size(), 32u + 24u + 200u) << "the log holds no frame";
    // Past the log's 32-byte header and the frame's 24-byte header, byte 206 lies inside the first
    // page image. One changed bit there breaks the frame's checksum, and since each frame's
    // checksum builds on the one before, those that follow cannot be trusted either.
    bytes[32 + 24 + 150] ^= '\x20';
    WriteFile(wal, bytes);
}

// A game killed half-way through folding a group into the file (by its disk: the fold's first
// page written, its second not), then one byte of the log's file `suffix` flipped. The file on
// its own is torn: only the whole log, or its copy, can finish the fold.
bool KillMidFoldThenFlip(const fs::path& file, const char* suffix) {
    const KilledRun run = RunAndKill(MECHTOWN_TEST_BIN_DIR "/store_writer_child", file,
                                     {"--kill-in-fold", "2"}, std::nullopt, false);
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << Describe(run.status);
    // The writer reports after its group is saved, so an empty output shows that the fold of the
    // very first group was cut off.
    EXPECT_EQ(run.output, "") << "the kill belongs in the first group's fold";
    const fs::path probe = file.parent_path() / "probe";
    fs::copy_file(file, probe);
    // Shows that the case is what it claims to be: if the file were whole without its log, the
    // rows that use this would prove nothing. These checks are EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_NE(Check(probe, "PRAGMA integrity_check"), "ok") << "the file on its own is whole";
    RemoveWithCompanions(probe);
    const fs::path target = WithSuffix(file, suffix);
    std::string bytes = ReadFile(target);
    EXPECT_GT(bytes.size(), 32u + 24u + 200u) << target << " holds no frame";
    // The check above has already failed the test, so this only keeps the flip from reaching past
    // the end. It returns true because false would mark the row as skipped.
    if (bytes.size() <= 32u + 24u + 200u) return true;
    bytes[32 + 24 + 150] ^= '\x20';
    WriteFile(target, bytes);
    return true;
}

// One kind of trouble as a row: how to bring it about, how to end it, and what must be seen at the
// open and on the next start. The functions are plain pointers, so their lambdas capture nothing
// and get all they touch as arguments.
struct TroubleCase {
    const char* name;
    // Brings the trouble about before the open; false when it cannot here (the row is skipped).
    bool (*before)(const fs::path& file, store_testing::FaultyDisk& disk,
                   std::unique_ptr<OtherGame>& other, engine::sqlite::Db& holder);
    void (*heal)(const fs::path& file, store_testing::FaultyDisk& disk,
                 std::unique_ptr<OtherGame>& other);
    int playsScore;  // 1200 from the file, 900 from the older backup
    bool savingAtOpen;
    const char* saysLine;  // in the one line the open logs; null: it logs none
    int finalScore;        // on the next start, after play raised the score by 100
    bool medalsSaved;      // a key written during play reached the file
};

void PrintTo(const TroubleCase& c, std::ostream* out) {
    *out << c.name;
}

// For troubles that the open repairs by itself, so nothing has to end before the store can save.
void NoHeal(const fs::path&, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>&) {}

const TroubleCase kTroubleCases[] = {
    {"FullDisk",
     [](const fs::path&, store_testing::FaultyDisk& disk, std::unique_ptr<OtherGame>&,
        engine::sqlite::Db&) {
         // The file can still be read, so play has its 1200. The raised 1300 waits in the store
         // and is saved once the disk is free.
         disk.full = true;
         return true;
     },
     [](const fs::path&, store_testing::FaultyDisk& disk, std::unique_ptr<OtherGame>&) {
         disk.full = false;
     },
     1200, false, "progress is not being saved", 1300, true},
    {"ReadErrors",
     [](const fs::path& file, store_testing::FaultyDisk& disk, std::unique_ptr<OtherGame>&,
        engine::sqlite::Db&) {
         // Matched by the end of the path, so the backup, whose name ends in ".bak", stays
         // readable.
         disk.failReads = file.filename().string();
         return true;
     },
     [](const fs::path&, store_testing::FaultyDisk& disk, std::unique_ptr<OtherGame>&) {
         disk.failReads.clear();
     },
     // Raised from the backup's 900, the score is older than the file's 1200, which stays.
     900, false, "playing on with the backup", 1200, true},
    {"ReadOnlyPlace",
     [](const fs::path& file, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>&,
        engine::sqlite::Db&) { return MakeReadOnly(file.parent_path(), true); },
     [](const fs::path& file, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>&) {
         MakeReadOnly(file.parent_path(), false);
     },
     1200, false, "progress is not being saved", 1300, true},
    {"DamagedFileInAReadOnlyPlace",
     [](const fs::path& file, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>&,
        engine::sqlite::Db&) {
         // The garbage must be written before the folder is closed to writing.
         WriteFile(file, Garbage(fs::file_size(file), 5));
         return MakeReadOnly(file.parent_path(), true);
     },
     [](const fs::path& file, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>&) {
         MakeReadOnly(file.parent_path(), false);
     },
     // Never written there; the next start moves it aside and restores the same backup.
     900, false, "is damaged", 900, false},
    {"SecondGame",
     [](const fs::path& file, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>& other,
        engine::sqlite::Db&) {
         // The first game owns the file, so this one plays with the file's values but never saves,
         // not even after the other has crashed: Score stays 1200 and Medals is not written.
         other = std::make_unique<OtherGame>(file);
         return true;
     },
     [](const fs::path&, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>& other) {
         other->Crash();
     },
     1200, false, "in use by another game", 1200, false},
    {"DamagedLogAfterAKill",
     [](const fs::path& file, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>&,
        engine::sqlite::Db& holder) {
         DamageTheLog(file, holder);
         return true;
     },
     NoHeal, 1200, true, "log is damaged at frame 1", 1300, true},
    {"KilledMidFoldThenTheLogDamaged",
     [](const fs::path& file, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>&,
        engine::sqlite::Db&) { return KillMidFoldThenFlip(file, "-wal"); },
     NoHeal, 1200, true, "its copy taken for the fold is whole", 1300, true},
    {"KilledMidFoldThenTheCopyDamaged",
     [](const fs::path& file, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>&,
        engine::sqlite::Db&) { return KillMidFoldThenFlip(file, "-fold"); },
     NoHeal, 1200, true, nullptr, 1300, true},
    {"KilledMidFoldThenTheIndexDamaged",
     [](const fs::path& file, store_testing::FaultyDisk&, std::unique_ptr<OtherGame>&,
        engine::sqlite::Db&) { return KillMidFoldThenFlip(file, "-shm"); },
     NoHeal, 1200, true, nullptr, 1300, true},
};

class StoreTroubleTest : public StoreTest, public ::testing::WithParamInterface<TroubleCase> {
protected:
    void TearDown() override {
        other_.reset();
        // Undone for each row, also one that was skipped after a part of the paths had been
        // changed; otherwise the temporary folder could not be deleted. The other game is ended
        // first, so it holds nothing there any more.
        MakeReadOnly(dir_.Path(), false);
    }
    store_testing::FaultyDisk disk_;
    std::unique_ptr<OtherGame> other_;
};

TEST_P(StoreTroubleTest, TheNewestReadableValuesPlayAndNothingOlderIsWrittenOverThem) {
    const TroubleCase& c = GetParam();
    SaveAndBackUp(file_, {{"Score", 900}, {"Unlocked", 1}, {"Medals", 0}});
    // While this connection is open, closing the store does not close the last one, so SQLite does
    // not fold the log and delete it. The setting on the next line does the same for the closing
    // of this connection.
    engine::sqlite::Db holder = Raw(file_);
    sqlite3_db_config(holder.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite does not touch a file until it is first used, so this query is what really makes the
    // connection take part.
    Exec(holder, "SELECT count(*) FROM ints");
    {
        auto store = OpenStore();
        store->SetInt("Score", 1200);  // newer than the backup
        store->SetInt("Unlocked", 2);
    }
    if (!c.before(file_, disk_, other_, holder))
        GTEST_SKIP() << "no read-only folder can be made here";
    // Closed before the store opens, so no helper connection of the test is in the way. The row
    // that damages the log has closed it already.
    holder.reset();
    log_.Clear();

    std::unique_ptr<Store> store;
    ASSERT_NO_THROW(store = OpenStore());

    EXPECT_EQ(store->GetInt("Score"), c.playsScore);
    EXPECT_EQ(store->savingWorks(), c.savingAtOpen);
    ASSERT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), c.saysLine ? 1u : 0u)
        << AllLines(log_);
    if (c.saysLine) {
        EXPECT_NE(AllLines(log_).find(c.saysLine), std::string::npos) << AllLines(log_);
    }
    EXPECT_TRUE(DamagedFiles().empty()) << "a file that cannot be read now is not damaged";
    // Play goes on during the trouble: 1200 becomes 1300, and the backup's 900 becomes 1000, which
    // is less than the 1200 in the file and must not replace it.
    store->SetInt("Score", store->GetInt("Score") + 100);

    c.heal(file_, disk_, other_);
    {
        const auto group = store->BeginGroup();
        // A new write after the trouble has ended gives the store the occasion to try the file
        // again and save what it held back.
        store->SetInt("Medals", 1);
    }
    store.reset();
    store = OpenStore();
    EXPECT_EQ(store->GetInt("Score"), c.finalScore);
    // Unlocked is 2 in the file and 1 in the backup. The file's value is found on the next start
    // in each row but the damaged file in a read-only place, where the backup is all there is.
    EXPECT_EQ(store->GetInt("Unlocked"), c.playsScore == 1200 || c.medalsSaved ? 2 : 1);
    EXPECT_EQ(store->GetInt("Medals"), c.medalsSaved ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreTroubleTest, ::testing::ValuesIn(kTroubleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, OnlyAPlainFileIsOpenedAndNothingIsCreatedBesideAnythingElse) {
    const fs::path fifo = dir_.Path() / "pipe.db";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Here the store's own path is free, but the name its log would get is taken by a pipe, so
    // looking at the main path alone is not enough.
    const fs::path walFifo = dir_.Path() / "other.db-wal";
    ASSERT_EQ(mkfifo(walFifo.c_str(), 0600), 0);
    const fs::path socketPath = dir_.Path() / "socket.db";
    Fd sock(socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // Binding the socket is what creates its file in the folder.
    ASSERT_EQ(bind(sock.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The names are taken before the attempts and compared afterwards, so a lock, log or database
    // file left by a refused open is noticed.
    const auto before = [&] {
        std::set<fs::path> names;
        for (const auto& entry : fs::directory_iterator(dir_.Path()))
            names.insert(entry.path());
        return names;
    }();

    for (const fs::path& path :
         {fifo, dir_.Path() / "other.db", socketPath, fs::path("/dev/null")}) {
        try {
            Store::Open(path, log_);  // a pipe would block here for ever
            ADD_FAILURE() << path << " was opened";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("refused"), std::string::npos) << error.what();
        }
    }
    std::set<fs::path> after;
    for (const auto& entry : fs::directory_iterator(dir_.Path()))
        after.insert(entry.path());
    EXPECT_EQ(after, before);
    // The device lies outside the temporary folder, so the comparison above does not cover files
    // made beside it.
    for (const char* suffix : {"-journal", "-wal", ".lock"}) {
        EXPECT_FALSE(fs::exists(WithSuffix("/dev/null", suffix))) << suffix;
    }
}

TEST_F(StoreTest, BackupsRotateOnlyOnChangeAndNeverTakeAStoreBackToDefaults) {
    // Gives the score in each backup, newest first, and stops at the first place without a file. A
    // backup that cannot be read shows as -1. The files are opened for reading only, so looking
    // does not change them.
    const auto generations = [&] {
        std::vector<int> scores;
        for (int n = 0; n < Store::kBackupGenerations; ++n) {
            const fs::path path = Store::BackupPath(file_, n);
            if (!fs::exists(path)) break;
            Log quiet(LogLevel::Error);
            sqlite3* raw = nullptr;
            sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
            const engine::sqlite::Db db(raw);
            scores.push_back(RawInt(db, "Score").value_or(-1));
        }
        return scores;
    };
    // Names Unlocked as a key that is not expected to fall; the last part of the test sees the
    // warning when it does.
    Store::Rules rules{{"Unlocked"}};
    {
        auto store = Store::Open(file_, log_, rules);
        store->SetInt("Score", 100);
        store->SetInt("Unlocked", 3);
        EXPECT_TRUE(store->Backup()) << "after a won level";
        EXPECT_FALSE(store->Backup()) << "nothing changed since";
        // Written after the backup of 100, so it reaches a backup only at the next open.
        store->SetInt("Score", 250);
    }
    // The first start backs up 250 and moves 100 one place down. The other two find nothing new
    // and leave both where they are.
    for (int start = 0; start < 3; ++start)
        Store::Open(file_, log_, rules).reset();
    EXPECT_EQ(generations(), (std::vector<int>{250, 100})) << "three equal starts rotate nothing";

    Log log(LogLevel::Warning);
    {
        auto store = Store::Open(file_, log, rules);
        // With both keys back at 0 the store holds nothing but defaults. A backup of it would
        // begin to push the real progress out, so Backup refuses.
        store->SetInt("Score", 0);
        store->SetInt("Unlocked", 0);
        EXPECT_FALSE(store->Backup());
    }
    for (int start = 0; start < 3; ++start)
        Store::Open(file_, log, rules).reset();
    EXPECT_EQ(generations(), (std::vector<int>{250, 100}));
    // One warning from the refused Backup call and one from each of the three starts.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u) << AllLines(log);
    EXPECT_NE(AllLines(log).find("only default values"), std::string::npos) << AllLines(log);

    {
        auto store = Store::Open(file_, log, rules);
        // Cleared after the open, since the store still holds only defaults there and says so
        // again; the count below is to cover the new values alone.
        log.Clear();
        store->SetInt("Score", 300);
        store->SetInt("Unlocked", 1);  // less progress than the backup's 3
        // A fall from 3 to 1 is still progress of a kind, so the backup is made and the fall is
        // reported. The older generations keep the higher value.
        EXPECT_TRUE(store->Backup());
    }
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u) << AllLines(log);
    EXPECT_NE(AllLines(log).find("'Unlocked' went down from 3 to 1"), std::string::npos)
        << AllLines(log);
    EXPECT_EQ(generations(), (std::vector<int>{300, 250, 100}));
}

}  // namespace
