#include "engine/save/SqliteFile.h"

#include <cstdint>
#include <limits>
#include <set>

#include "engine/save/WriteAheadLog.h"

namespace engine {

namespace sqlite {
void CloseDb::operator()(sqlite3* db) const noexcept {
    sqlite3_close(db);
}
void FinalizeStmt::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}
}  // namespace sqlite

namespace store_detail {

// Long enough to ride out another process's checkpoint, short enough not to freeze the game.
constexpr int kBusyTimeoutMs = 1000;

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

// Only these say the file itself is bad; anything else (disk full, I/O, access, busy) is the
// disk's or the system's trouble, and the file must be left as it is.
bool MeansDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Returns the failure, or an empty reason when the file passes. The full check, not the quick
// one: a flipped byte in a key is only seen when the key's index is compared with its row.
Failure IntegrityCheck(sqlite3* db) {
    sqlite::Stmt stmt = Prepare(db, "PRAGMA integrity_check");
    if (!stmt) {
        const int rc = sqlite3_errcode(db);
        return {"integrity_check: " + Message(db), MeansDamage(rc)};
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
    if (rc != SQLITE_DONE) return {"integrity_check: " + Message(db), MeansDamage(rc)};
    if (rows != 1 || first != "ok") return {"integrity_check: " + first, true};
    return {};
}

// CRC-32 (IEEE): catches every flip of up to 32 bits in a row, which a plain sum does not.
std::uint32_t Crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t size) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

sqlite3_int64 RowSum(const std::string& key, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    const unsigned char little[4] = {
        static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::uint32_t crc = Crc32(0, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crc = Crc32(crc, little, sizeof little);
    return static_cast<sqlite3_int64>(crc);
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
    fs::remove(WithSuffix(file, kFoldCopy), ignored);
}

bool ExistsWithCompanions(const fs::path& file) {
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(file, ignored))) return true;
    for (const char* suffix : kCompanions) {
        if (fs::exists(fs::symlink_status(WithSuffix(file, suffix), ignored))) return true;
    }
    return false;
}

// Holds nothing at all: what a full disk leaves of a file it was writing.
bool EmptyWithCompanions(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size != 0) return false;
    const auto walSize = fs::file_size(WithSuffix(file, "-wal"), ec);
    return ec || walSize == 0;
}

// Reads the ints table; a database without one is an empty store, one whose table has other
// columns is not a save file.
Failure ReadValues(sqlite3* db, Values& out) {
    sqlite::Stmt columns = Prepare(db, "PRAGMA table_info(ints)");
    if (!columns) return {"cannot read table: " + Message(db), MeansDamage(sqlite3_errcode(db))};
    std::set<std::string> names;
    int rc;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const auto* name = sqlite3_column_text(columns.get(), 1);
        names.insert(name ? reinterpret_cast<const char*>(name) : "");
    }
    if (rc != SQLITE_DONE) return {"cannot read table: " + Message(db), MeansDamage(rc)};
    if (names.empty()) return {};
    if (!names.contains("key") || !names.contains("value")) {
        return {"table 'ints' is not a table of saved values", true};
    }
    out.hasSums = names.contains("sum");
    sqlite::Stmt select = Prepare(
        db, out.hasSums ? "SELECT key, value, sum FROM ints" : "SELECT key, value FROM ints");
    if (!select) return {"cannot read table: " + Message(db), MeansDamage(sqlite3_errcode(db))};
    sqlite3_stmt* row = select.get();
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
        std::string key(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        bool good = sqlite3_column_type(row, 1) == SQLITE_INTEGER &&
                    value >= std::numeric_limits<int>::min() &&
                    value <= std::numeric_limits<int>::max();
        if (good && out.hasSums) {
            good = sqlite3_column_type(row, 2) == SQLITE_INTEGER &&
                   sqlite3_column_int64(row, 2) == RowSum(key, static_cast<int>(value));
        }
        if (good) {
            out.good.insert_or_assign(std::move(key), static_cast<int>(value));
        } else {
            out.bad.push_back(std::move(key));
        }
    }
    if (rc != SQLITE_DONE) return {"cannot read table: " + Message(db), MeansDamage(rc)};
    return {};
}

// Opens and reads without writing anything, so that whatever is wrong is found as it was.
namespace {

// Reads the file's tables into `out`; false with `out.failure` set when it cannot.
bool ReadAll(Loaded& out) {
    if (Failure failure = IntegrityCheck(out.db.get()); !failure.reason.empty()) {
        out.failure = std::move(failure);
        return false;
    }
    out.values = {};
    out.failure = ReadValues(out.db.get(), out.values);
    return out.Ok();
}

// A file URI for SQLite: the characters a URI gives meaning to are escaped.
std::string FileUri(const fs::path& file, std::string_view query) {
    std::string uri = "file:";
    for (const char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

}  // namespace

Loaded Load(const fs::path& file) {
    Loaded out;
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    int rc = SQLITE_OK;
    out.db = OpenDb(file, SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE), rc);
    if (rc != SQLITE_OK && exists) {
        out.db = OpenDb(file, SQLITE_OPEN_READONLY, rc);
        out.readOnly = rc == SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        out.failure = {"cannot open: " + Message(out.db.get()), MeansDamage(rc)};
    } else if (ReadAll(out)) {
        if (sqlite3_db_readonly(out.db.get(), "main") == 1) out.readOnly = true;
        return out;
    }
    if (!exists || out.failure.damage) return out;
    // A full disk or a read-only folder refuses the log's index file that reading in log mode
    // needs; the file itself may read all the same, and its values are newer than any backup.
    Loaded plain;
    plain.db = OpenDb(FileUri(file, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc);
    plain.readOnly = true;
    plain.readOnlyWhy = out.failure.reason;
    if (rc == SQLITE_OK && ReadAll(plain)) return plain;
    return out;
}

int Checkpoint(sqlite3* db) {
    return sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// Everything the store writes at open: log mode, table, and the checksum column of a file saved
// before rows had one (their values are kept and summed as found). One transaction, so a disk
// that fills up half-way leaves the file as it was.
std::string SetUpForWriting(sqlite3* db, const Values& values) {
    int rc;
    {
        sqlite::Stmt stmt = Prepare(db, "PRAGMA journal_mode=WAL");
        rc = stmt ? sqlite3_step(stmt.get()) : sqlite3_errcode(db);
        if (rc != SQLITE_ROW) return "cannot set journal mode: " + Message(db);
    }
    if (Run(db, "PRAGMA synchronous=FULL") != SQLITE_OK) {
        return "cannot set synchronous: " + Message(db);
    }
    if (Run(db, "BEGIN IMMEDIATE") != SQLITE_OK) return "cannot start: " + Message(db);
    const auto fail = [&](std::string_view what) {
        std::string message = std::string(what) + ": " + Message(db);
        if (!sqlite3_get_autocommit(db)) Run(db, "ROLLBACK");
        return message;
    };
    rc = Run(db,
             "CREATE TABLE IF NOT EXISTS ints(key TEXT PRIMARY KEY NOT NULL, "
             "value INTEGER NOT NULL, sum INTEGER)");
    if (rc != SQLITE_OK) return fail("cannot create table");
    if (!values.hasSums) {
        std::set<std::string> columns;
        {
            sqlite::Stmt info = Prepare(db, "PRAGMA table_info(ints)");
            while (info && sqlite3_step(info.get()) == SQLITE_ROW) {
                const auto* name = sqlite3_column_text(info.get(), 1);
                columns.insert(name ? reinterpret_cast<const char*>(name) : "");
            }
        }
        if (!columns.contains("sum")) {
            if (Run(db, "ALTER TABLE ints ADD COLUMN sum INTEGER") != SQLITE_OK) {
                return fail("cannot add the checksum column");
            }
            sqlite::Stmt update = Prepare(db, "UPDATE ints SET sum = ?2 WHERE key = ?1");
            if (!update) return fail("cannot add checksums");
            for (const auto& [key, value] : values.good) {
                const sqlite3_int64 sum = RowSum(key, value);
                sqlite3_bind_text(update.get(), 1, key.data(), static_cast<int>(key.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_int64(update.get(), 2, sum);
                rc = sqlite3_step(update.get());
                sqlite3_reset(update.get());
                if (rc != SQLITE_DONE) return fail("cannot add checksums");
            }
        }
    }
    // Written on every open, so a full disk or a read-only file is found now, not at the first
    // write; it also names the layout: 1, rows with checksums.
    if (Run(db, "PRAGMA user_version = 1") != SQLITE_OK) return fail("cannot write");
    if (Run(db, "COMMIT") != SQLITE_OK) return fail("cannot commit the set-up");
    return {};
}

}  // namespace store_detail
}  // namespace engine
