#include "engine/save/WriteAheadLog.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/save/SqliteFile.h"

namespace engine::store_detail {

namespace {

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// The log's running checksum over whole 32-bit words, in the byte order its header names.
void LogChecksum(const unsigned char* bytes, std::size_t size, bool bigEndian, std::uint32_t& s0,
                 std::uint32_t& s1) {
    const auto word = [&](std::size_t at) {
        return bigEndian
                   ? BigEndian32(bytes + at)
                   : (std::uint32_t{bytes[at + 3]} << 24) | (std::uint32_t{bytes[at + 2]} << 16) |
                         (std::uint32_t{bytes[at + 1]} << 8) | std::uint32_t{bytes[at]};
    };
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        s0 += word(i) + s1;
        s1 += word(i + 4) + s0;
    }
}

}  // namespace

LogImage ReadLogImage(std::string_view text) {
    LogImage image;
    if (text.empty()) return image;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    constexpr std::size_t kHeader = 32;
    constexpr std::size_t kFrameHeader = 24;
    if (text.size() < kHeader) {
        image.damage = "its log is cut short in its header";
        return image;
    }
    const std::uint32_t magic = BigEndian32(bytes);
    const std::uint32_t pageSize = BigEndian32(bytes + 8);
    const bool bigEndian = magic == 0x377f0683u;
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    LogChecksum(bytes, 24, bigEndian, s0, s1);
    if ((magic & 0xfffffffeu) != 0x377f0682u || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0 || s0 != BigEndian32(bytes + 24) ||
        s1 != BigEndian32(bytes + 28)) {
        image.damage = "its log's header is damaged, so none of its writes can be read";
        return image;
    }
    image.headerOk = true;
    std::memcpy(image.salts.data(), bytes + 16, image.salts.size());
    const std::size_t frameSize = kFrameHeader + pageSize;
    image.frames = (text.size() - kHeader) / frameSize;
    for (std::size_t n = 0; n < image.frames; ++n) {
        const unsigned char* frame = bytes + kHeader + n * frameSize;
        // A frame of an earlier round of the log (other salts) is left over, not damaged.
        if (std::memcmp(frame + 8, image.salts.data(), image.salts.size()) != 0) break;
        LogChecksum(frame, 8, bigEndian, s0, s1);
        LogChecksum(frame + kFrameHeader, pageSize, bigEndian, s0, s1);
        if (s0 != BigEndian32(frame + 16) || s1 != BigEndian32(frame + 20)) {
            image.damage = "its log is damaged at frame " + std::to_string(n + 1) + " of " +
                           std::to_string(image.frames) +
                           ", so the writes from there on cannot be read";
            break;
        }
        image.good = n + 1;
        // A frame that ends a transaction holds the file's size in pages after it.
        if (BigEndian32(frame + 4) != 0) image.committed = n + 1;
    }
    return image;
}

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SyncedFile::SyncedFile(fs::path path) : path_(std::move(path)) {}

SyncedFile::~SyncedFile() {
    Close();
}

std::string SyncedFile::Open() {
    if (file_) return {};
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) return "no file layer";
    std::string full(static_cast<std::size_t>(vfs->mxPathname) + 1, '\0');
    if (vfs->xFullPathname(vfs, path_.c_str(), static_cast<int>(full.size()), full.data()) !=
        SQLITE_OK) {
        return "cannot name " + Quoted(path_);
    }
    full.resize(std::strlen(full.c_str()));
    name_ = std::move(full);
    const std::size_t words =
        (static_cast<std::size_t>(vfs->szOsFile) + sizeof(std::max_align_t) - 1) /
        sizeof(std::max_align_t);
    storage_ = std::make_unique<std::max_align_t[]>(words);
    auto* file = reinterpret_cast<sqlite3_file*>(storage_.get());
    // Opened as a journal: the system then also syncs the folder when the file is new, and the
    // file takes the save file's access rights.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_JOURNAL;
    int outFlags = 0;
    const int rc = vfs->xOpen(vfs, name_.c_str(), file, flags, &outFlags);
    if (rc != SQLITE_OK) {
        // A failed open may still have to be closed.
        if (file->pMethods) file->pMethods->xClose(file);
        storage_.reset();
        return "cannot open " + Quoted(path_) + ": " + sqlite3_errstr(rc);
    }
    file_ = file;
    return {};
}

std::string SyncedFile::Replace(std::string_view bytes) {
    if (std::string error = Open(); !error.empty()) return error;
    const sqlite3_io_methods& io = *file_->pMethods;
    const auto failed = [&](const char* what, int rc) {
        return "cannot " + std::string(what) + " " + Quoted(path_) + ": " + sqlite3_errstr(rc);
    };
    int rc = io.xWrite(file_, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (rc != SQLITE_OK) return failed("write", rc);
    rc = io.xTruncate(file_, static_cast<sqlite3_int64>(bytes.size()));
    if (rc != SQLITE_OK) return failed("cut", rc);
    rc = io.xSync(file_, SQLITE_SYNC_FULL);
    if (rc != SQLITE_OK) return failed("sync", rc);
    return {};
}

void SyncedFile::Clear() {
    if (file_) file_->pMethods->xTruncate(file_, 0);
}

void SyncedFile::Close() {
    if (file_) file_->pMethods->xClose(file_);
    file_ = nullptr;
    storage_.reset();
}

int FoldSafely(sqlite3* db, const fs::path& file, SyncedFile& copy, std::string& error) {
    const std::string log = ReadWhole(WithSuffix(file, "-wal"));
    if (!log.empty()) {
        error = copy.Replace(log);
        if (!error.empty()) return SQLITE_IOERR;
    }
    const int rc = Checkpoint(db);
    if (rc != SQLITE_OK) {
        error = Message(db);
        return rc;
    }
    if (!log.empty()) copy.Clear();
    return SQLITE_OK;
}

LogAtStart MendLog(const fs::path& file, const fs::path& keptLog) {
    const fs::path wal = WithSuffix(file, "-wal");
    const std::string log = ReadWhole(wal);
    std::string copy = ReadWhole(WithSuffix(file, kFoldCopy));
    LogAtStart result;
    std::error_code ec;
    if (log.empty()) {
        // Nothing left to fold: a copy is what a kill after the fold left.
        fs::remove(WithSuffix(file, kFoldCopy), ec);
        return result;
    }
    const LogImage logImage = ReadLogImage(log);
    const LogImage copyImage = ReadLogImage(copy);
    const bool sameRound =
        logImage.headerOk && copyImage.headerOk && logImage.salts == copyImage.salts;
    result.damage = logImage.damage;
    if (result.damage.empty() && sameRound && copyImage.committed > logImage.committed) {
        // Within a round the log only grows, so fewer frames than its copy is damage that the
        // checksums cannot see (a frame whose salts were hit reads as left over).
        result.damage = "its log is damaged at frame " + std::to_string(logImage.good + 1) +
                        " of " + std::to_string(logImage.frames) +
                        ", so the writes from there on cannot be read";
    }
    if (result.damage.empty()) {
        if (copy != log) SyncedFile(WithSuffix(file, kFoldCopy)).Replace(log);
        return result;
    }
    fs::copy_file(wal, keptLog, fs::copy_options::overwrite_existing, ec);
    result.kept = !ec;
    // A copy of another round is older than the log (a fold finished since): never replayed.
    // With the log's header gone its round is unknown, and replaying pages that are in the file
    // already changes nothing.
    const bool copyHoldsMore =
        copyImage.committed > 0 &&
        (sameRound ? copyImage.committed > logImage.committed : !logImage.headerOk);
    if (copyHoldsMore && SyncedFile(wal).Replace(copy).empty()) {
        result.fromCopy = true;
        return result;
    }
    // The log's good frames are all SQLite will replay: the copy is made to match them.
    if (logImage.committed > 0) {
        SyncedFile(WithSuffix(file, kFoldCopy)).Replace(log);
    } else {
        fs::remove(WithSuffix(file, kFoldCopy), ec);
    }
    return result;
}

}  // namespace engine::store_detail
