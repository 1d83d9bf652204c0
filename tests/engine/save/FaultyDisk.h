#pragma once

#include <signal.h>
#include <sqlite3.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace store_testing {

// A disk that can fill up, refuse a file or kill its process, for as long as it lives: it wraps
// SQLite's own file layer and is made the default one, so the store meets the errors a real disk
// gives (SQLITE_FULL from every write and from growing the log's index, SQLITE_CANTOPEN as for a
// file without access rights; root, as the tests may run, is never refused by the file's mode
// bits), and a kill lands at a chosen step instead of wherever a timer happens to hit.
class FaultyDisk {
public:
    bool full = false;
    // Opening a main database file whose path ends with this fails; empty: none.
    std::string refuseOpening;
    // Every read of a main database file whose path ends with this fails as a bad sector does
    // (SQLITE_IOERR_READ); empty: none.
    std::string failReads;
    // Every write to a file whose path ends with this fails as on a full disk; empty: none.
    std::string failWrites;

    // Kills the process (SIGKILL, as the player's kill or a crash) just before its N-th write,
    // sync or cut of any file, counted from this call; 0: never.
    void KillBeforeStep(int n) {
        killStep_ = n;
        steps_ = 0;
    }
    // Likewise just before its N-th write into a main database file: with the log on, only
    // folding the log into the file writes there, so this kill lands inside a fold.
    void KillBeforeFileWrite(int n) {
        killFileWrite_ = n;
        fileWrites_ = 0;
    }

    FaultyDisk() {
        // Has to be looked up before this layer is registered as the default; afterwards the
        // lookup would find this object, and each call would forward to itself without end.
        real_ = sqlite3_vfs_find(nullptr);
        if (!real_) throw std::runtime_error("no SQLite file layer");
        // Clears the link SQLite uses for its own list and leaves the hooks that are not set below
        // null. Version 2 ends with xCurrentTimeInt64, the last hook set here.
        std::memset(&vfs_, 0, sizeof vfs_);
        vfs_.iVersion = 2;
        // SQLite allocates this many bytes for each open file, so it must cover both the wrapper
        // and the real layer's state behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.mxPathname = real_->mxPathname;
        vfs_.zName = "faulty-disk";
        vfs_.pAppData = this;
        vfs_.xOpen = Open;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) {
            return Real(v)->xDelete(Real(v), name, sync);
        };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return Real(v)->xAccess(Real(v), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), name, size, out);
        };
        vfs_.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xRandomness(Real(v), size, out);
        };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* out) {
            return Real(v)->xCurrentTime(Real(v), out);
        };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xGetLastError(Real(v), size, out);
        };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
            return Real(v)->xCurrentTimeInt64(Real(v), out);
        };
        // The 1 makes it the default layer, which is how the store comes to use it without being
        // told its name.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() { sqlite3_vfs_unregister(&vfs_); }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

private:
    struct File {
        sqlite3_file base;
        FaultyDisk* disk;
        const char* name;  // SQLite keeps it valid until the file is closed
        bool mainDb;
        // The real file starts at the first byte after this struct, in the room that szOsFile
        // reserved.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static void Step(sqlite3_file* f, bool write) {
        FaultyDisk& disk = *Of(f)->disk;
        if (disk.killStep_ > 0 && ++disk.steps_ == disk.killStep_) raise(SIGKILL);
        if (write && Of(f)->mainDb && disk.killFileWrite_ > 0 &&
            ++disk.fileWrites_ == disk.killFileWrite_) {
            raise(SIGKILL);
        }
    }

    static sqlite3_vfs* Real(sqlite3_vfs* v) { return Disk(v)->real_; }
    static FaultyDisk* Disk(sqlite3_vfs* v) { return static_cast<FaultyDisk*>(v->pAppData); }
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* RealOf(sqlite3_file* f) { return Of(f)->real(); }

    static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* out, int flags, int* outFlags) {
        FaultyDisk& disk = *Disk(v);
        File* file = Of(out);
        file->base.pMethods = nullptr;
        if (name && (flags & SQLITE_OPEN_MAIN_DB) && !disk.refuseOpening.empty() &&
            std::string(name).ends_with(disk.refuseOpening)) {
            return SQLITE_CANTOPEN;
        }
        const int rc = disk.real_->xOpen(disk.real_, name, file->real(), flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        file->disk = &disk;
        file->name = name;
        file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        file->base.pMethods = &Methods();
        return SQLITE_OK;
    }

    static const sqlite3_io_methods& Methods() {
        static constexpr sqlite3_io_methods methods = {
            2,
            [](sqlite3_file* f) { return RealOf(f)->pMethods->xClose(RealOf(f)); },
            [](sqlite3_file* f, void* out, int size, sqlite3_int64 at) {
                const File& file = *Of(f);
                if (file.mainDb && file.name && !file.disk->failReads.empty() &&
                    std::string(file.name).ends_with(file.disk->failReads)) {
                    return SQLITE_IOERR_READ;
                }
                return RealOf(f)->pMethods->xRead(RealOf(f), out, size, at);
            },
            [](sqlite3_file* f, const void* in, int size, sqlite3_int64 at) {
                const File& file = *Of(f);
                if (file.disk->full || (file.name && !file.disk->failWrites.empty() &&
                                        std::string(file.name).ends_with(file.disk->failWrites))) {
                    return SQLITE_FULL;
                }
                Step(f, true);
                return RealOf(f)->pMethods->xWrite(RealOf(f), in, size, at);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                if (Of(f)->disk->full) return SQLITE_FULL;
                Step(f, false);
                return RealOf(f)->pMethods->xTruncate(RealOf(f), size);
            },
            [](sqlite3_file* f, int flags) {
                Step(f, false);
                return RealOf(f)->pMethods->xSync(RealOf(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* size) {
                return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
            },
            [](sqlite3_file* f, int level) { return RealOf(f)->pMethods->xLock(RealOf(f), level); },
            [](sqlite3_file* f, int level) {
                return RealOf(f)->pMethods->xUnlock(RealOf(f), level);
            },
            [](sqlite3_file* f, int* out) {
                return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
            },
            [](sqlite3_file* f, int op, void* arg) {
                return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
            },
            [](sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); },
            [](sqlite3_file* f) { return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                if (extend && Of(f)->disk->full) return SQLITE_IOERR_SHMSIZE;
                return RealOf(f)->pMethods->xShmMap(RealOf(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
            },
            [](sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); },
            [](sqlite3_file* f, int deleteFlag) {
                return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag);
            },
            nullptr,
            nullptr,
        };
        return methods;
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    int killStep_ = 0;
    int steps_ = 0;
    int killFileWrite_ = 0;
    int fileWrites_ = 0;
};

}  // namespace store_testing
