/*
 * Stands between SQLite and the platform's VFS, so that a test can make a file operation fail at a
 * chosen point. SQLite calls Open with a block sized for both layers; Open points it at the shared
 * methods_ table, and later calls reach the wrapped file through Real. Operations that can be
 * failed first ask Fail, which keeps the count, while closing, locking and a few queries go
 * straight through uncounted. The file callbacks find the object through the static self_, so one
 * instance may live at a time, and connections opened through it must be closed before it is
 * destroyed.
 */
#pragma once
// A SQLite VFS for tests that wraps the default one and fails chosen file operations: armed
// with n, the n-th counted operation from then on fails once, or it and every one after it
// fail. Installed as the default VFS while the object lives, so code under test opens its
// files through it without knowing.
#include <sqlite3.h>

#include <cstddef>
#include <cstring>

namespace testsupport {

class FaultInjectingVfs {
public:
    enum class Mode { Once, Always };

    /// Wraps the current default VFS and takes its place.
    FaultInjectingVfs() {
        // Must run before registration: afterwards the default VFS would be this object and it
        // would wrap itself.
        real_ = sqlite3_vfs_find(nullptr);
        // Copying the whole struct keeps the wrapped limits and the functions not replaced below.
        // Since pAppData is replaced, Open, Delete and Access hand real_ on, not vfs_, so the
        // wrapped code sees its own data.
        vfs_ = *real_;
        vfs_.zName = "shiverhall-faults";
        // SQLite allocates szOsFile bytes per file, so the size must cover the File header and the
        // wrapped VFS's own state behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xDelete = &Delete;
        vfs_.xAccess = &Access;
        self_ = this;
        installed_ = sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK;
    }
    /// Puts the wrapped VFS back as the default.
    ~FaultInjectingVfs() {
        // SQLite links the VFS by address, so it has to leave the list before vfs_ goes away.
        // Registering real_ a second time is allowed and only makes it the default again.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        self_ = nullptr;
    }
    // A copy would be a second object behind one self_, and its vfs_ would not be the one SQLite
    // has linked.
    FaultInjectingVfs(const FaultInjectingVfs&) = delete;
    FaultInjectingVfs& operator=(const FaultInjectingVfs&) = delete;

    /// True when registration worked.
    bool installed() const { return installed_; }
    /// Fails the n-th counted operation from now (1-based), once or from then on.
    void Arm(long n, Mode mode) {
        target_ = n;
        mode_ = mode;
        count_ = 0;
        faults_ = 0;
    }
    /// Lets every operation through again.
    void Disarm() { target_ = 0; }
    /// Operations counted since Arm.
    long operations() const { return count_; }
    /// Operations failed since Arm.
    long faults() const { return faults_; }

private:
    // base must stay the first member: SQLite knows only a sqlite3_file pointer, which is cast
    // back to File. real points just past this struct, inside the same allocation, so it is not
    // freed separately.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    // Counts one operation; true when it must fail.
    static bool Fail() {
        FaultInjectingVfs* v = self_;
        if (v == nullptr || v->target_ <= 0) return false;
        ++v->count_;
        // Arm(3, Once) passes operations 1 and 2, fails 3 and passes 4 onwards; Arm(3, Always)
        // fails 3, 4, 5 and so on.
        const bool fail = v->mode_ == Mode::Once ? v->count_ == v->target_ : v->count_ >= v->target_;
        if (fail) ++v->faults_;
        return fail;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FaultInjectingVfs*>(vfs->pAppData);
        File* mine = reinterpret_cast<File*>(file);
        // Leaves pMethods null until the open has succeeded. SQLite calls xClose whenever pMethods
        // is set, even after a failed open, so an injected failure must not leave it set.
        std::memset(mine, 0, sizeof(File));
        mine->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        if (Fail()) return SQLITE_CANTOPEN;
        const int rc = self->real_->xOpen(self->real_, name, mine->real, flags, outFlags);
        if (rc != SQLITE_OK || mine->real->pMethods == nullptr) {
            mine->base.pMethods = nullptr;
            return rc;
        }
        // Starting from the wrapped table keeps its iVersion, so SQLite sees the same level of
        // support. The table is refilled at every open, but the forwarders look up the real
        // methods per file through Real.
        self->methods_ = *mine->real->pMethods;
        self->methods_.xClose = &Close;
        self->methods_.xRead = &Read;
        self->methods_.xWrite = &Write;
        self->methods_.xTruncate = &Truncate;
        self->methods_.xSync = &Sync;
        self->methods_.xFileSize = &FileSize;
        self->methods_.xLock = &Lock;
        self->methods_.xUnlock = &Unlock;
        self->methods_.xCheckReservedLock = &CheckReservedLock;
        self->methods_.xFileControl = &FileControl;
        self->methods_.xSectorSize = &SectorSize;
        self->methods_.xDeviceCharacteristics = &DeviceCharacteristics;
        // Shared-memory methods exist from version 2 and the fetch pair from version 3; below that
        // the wrapped table has nothing to forward to.
        if (self->methods_.iVersion >= 2) {
            self->methods_.xShmMap = &ShmMap;
            self->methods_.xShmLock = &ShmLock;
            self->methods_.xShmBarrier = &ShmBarrier;
            self->methods_.xShmUnmap = &ShmUnmap;
        }
        if (self->methods_.iVersion >= 3) {
            self->methods_.xFetch = &Fetch;
            self->methods_.xUnfetch = &Unfetch;
        }
        mine->base.pMethods = &self->methods_;
        return SQLITE_OK;
    }
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
        auto* self = static_cast<FaultInjectingVfs*>(vfs->pAppData);
        if (Fail()) return SQLITE_IOERR_DELETE;
        return self->real_->xDelete(self->real_, name, syncDir);
    }
    static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
        auto* self = static_cast<FaultInjectingVfs*>(vfs->pAppData);
        if (Fail()) return SQLITE_IOERR_ACCESS;
        return self->real_->xAccess(self->real_, name, flags, out);
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
        if (Fail()) return SQLITE_IOERR_READ;
        return Real(f)->pMethods->xRead(Real(f), buf, n, at);
    }
    // Fail has already raised faults_, so the first fault since Arm gives 1 and reports a full
    // disk, the second gives 2 and reports a write error. Faults of other operations shift this
    // alternation too.
    static int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
        // Alternating between a full disk and a failing one covers both error paths.
        if (Fail()) return self_->faults_ % 2 == 1 ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (Fail()) return SQLITE_IOERR_TRUNCATE;
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        if (Fail()) return SQLITE_IOERR_FSYNC;
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        if (Fail()) return SQLITE_IOERR_FSTAT;
        return Real(f)->pMethods->xFileSize(Real(f), size);
    }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        if (Fail()) return SQLITE_IOERR_SHMMAP;
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    // Returns nothing, so it has no way to report a failure.
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), at, n, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); }

    // File callbacks receive no user pointer, unlike Open, Delete and Access, which get theirs
    // from pAppData.
    static inline FaultInjectingVfs* self_ = nullptr;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    bool installed_ = false;
    // Zero or less means disarmed: Fail then returns before counting, so the totals can still be
    // read after Disarm.
    long target_ = 0;
    Mode mode_ = Mode::Once;
    long count_ = 0;
    long faults_ = 0;
};

}  // namespace testsupport
