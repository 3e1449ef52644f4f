/*
 * Registers a copy of the system VFS as SQLite's default and forwards its calls to the real one,
 * stepping in only when a file is opened or written. SQLite reserves one block per open file; its
 * front holds this class's File and the rest belongs to the real VFS. Open fills in both parts and
 * Write finds its way back to the owner through them. The public fields are read at each call, so
 * a test can change them while connections are open, though the open switches affect only files
 * opened later.
 */
#pragma once
// A SQLite VFS over the system's own that fails on demand, as SQLite's own tests do: a disk that
// fills up after a number of bytes, and files that cannot be opened for writing. While one lives
// it is the default VFS, so every connection the game opens goes through it.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace sh::test {

// The object must outlive the connections opened through it, because their files point back to it.
class FaultyVfs {
  public:
    // Bytes that may still be written to any file; negative: no limit.
    int64_t writeBudget = -1;
    // What a write past the budget returns: SQLITE_FULL, SQLITE_IOERR_WRITE...
    int writeError = SQLITE_FULL;
    // Database files asked for read and write are opened read-only (as a read-only file is).
    bool openReadOnly = false;
    // Database files asked for read and write cannot be opened at all (no permission).
    bool refuseWrite = false;

    FaultyVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        // Starts from the real table, so values such as the longest path length stay right; the
        // entries that need redirecting are replaced below.
        vfs_ = *real_;
        // Version 2 is the one that adds xCurrentTimeInt64. The system call hooks belong to
        // version 3, which is why they are cleared below.
        vfs_.iVersion = 2;
        // SQLite allocates this many bytes for each file, so it must cover this class's header and
        // the real VFS's own file structure behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "faulty";
        vfs_.pNext = nullptr;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        // The forwarders pass the real VFS as the first argument, not the one they were called
        // with, because its functions expect their own structure and pAppData.
        vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int s) { return Real(v)->xDelete(Real(v), n, s); };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* o) {
            return Real(v)->xAccess(Real(v), n, f, o);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), n, size, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs* v, const char* n) { return Real(v)->xDlOpen(Real(v), n); };
        vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { Real(v)->xDlError(Real(v), n, out); };
        vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* n) { return Real(v)->xDlSym(Real(v), h, n); };
        vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { Real(v)->xDlClose(Real(v), h); };
        vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
            return Real(v)->xRandomness(Real(v), n, out);
        };
        vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs* v, double* t) { return Real(v)->xCurrentTime(Real(v), t); };
        vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
            return Real(v)->xGetLastError(Real(v), n, out);
        };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) {
            return Real(v)->xCurrentTimeInt64(Real(v), t);
        };
        vfs_.xSetSystemCall = nullptr;
        vfs_.xGetSystemCall = nullptr;
        vfs_.xNextSystemCall = nullptr;
        // The 1 makes it the default, so code that opens a database without naming a VFS gets this
        // one.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Every connection opened through it must be closed before.
    ~FaultyVfs() {
        // Taken off SQLite's list before its memory goes away; the real VFS is then made the
        // default again.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite holds the address of vfs_, and pAppData points to this object, so a copy would lead
    // back to the original.
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

  private:
    struct File {
        // Must stay the first member: SQLite knows the file only as a sqlite3_file*, and the casts
        // back to File rely on both having the same address.
        sqlite3_file base;
        sqlite3_file* real;
        FaultyVfs* owner;
    };

    static FaultyVfs* Owner(sqlite3_vfs* v) { return static_cast<FaultyVfs*>(v->pAppData); }
    static sqlite3_vfs* Real(sqlite3_vfs* v) { return Owner(v)->real_; }
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* v, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        FaultyVfs* self = Owner(v);
        File* f = reinterpret_cast<File*>(file);
        // The real file lives directly behind this header, in the extra space requested through
        // szOsFile.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->owner = self;
        // Cleared so that pMethods is null unless the real open sets it, which the check after
        // xOpen depends on.
        std::memset(f->real, 0, static_cast<size_t>(self->real_->szOsFile));
        // Covers the main database, its log and its journal. Temporary files pass through
        // unchanged.
        const bool database = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL);
        if (database && (flags & SQLITE_OPEN_READWRITE)) {
            if (self->refuseWrite) {
                // SQLite calls xClose even after a failed open if pMethods is set, so null tells
                // it there is nothing to close.
                file->pMethods = nullptr;
                return SQLITE_CANTOPEN;
            }
            // The create flag has to go as well, since SQLite allows it only together with read
            // and write access. refuseWrite is tested first and wins when both switches are on.
            if (self->openReadOnly)
                flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        file->pMethods = f->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        FaultyVfs* self = reinterpret_cast<File*>(file)->owner;
        // One budget is shared by the files of this VFS. With 5000 left, a write of 4096 passes
        // and leaves 904; the next 4096 fails without storing a byte and sets the budget to 0, so
        // smaller writes fail too, as on a full disk. Setting it back to -1 lifts the limit.
        if (self->writeBudget >= 0) {
            if (amount > self->writeBudget) {
                self->writeBudget = 0;
                return self->writeError;
            }
            self->writeBudget -= amount;
        }
        return R(file)->pMethods->xWrite(R(file), data, amount, offset);
    }

    // Filled by position, so the entries must keep the order of sqlite3_io_methods. Version 3
    // announces the shared memory calls that the write-ahead log needs and the mapped reads at the
    // end; the real files must offer them too, as the calls are passed on unchecked.
    static inline const sqlite3_io_methods kMethods = {
        3,
        [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
        [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), d, n, o); },
        &Write,
        [](sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); },
        [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); },
        [](sqlite3_file* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); },
        [](sqlite3_file* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); },
        [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); },
        [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
        [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
        },
        [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
        [](sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
            return R(f)->pMethods->xFetch(R(f), o, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); },
    };

    // Borrowed from SQLite and never freed here.
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace sh::test
