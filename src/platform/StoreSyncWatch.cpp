/*
 * Registers a layer over SQLite's default file system that passes each call on to the real one and
 * notes the syncs that succeed. Installing it fills two static function tables and makes the layer
 * the default. From then on SQLite opens files through watchOpen, which opens the real file in the
 * memory behind its wrapper. Later calls on that file unwrap it first, and watchSync also updates
 * a counter and a set of paths. The two functions at the end hand these out.
 */
#include "platform/StoreSyncWatch.h"

#include <sqlite3.h>

#include <cstring>

namespace plat {

namespace {

// A file opened through the watch: SQLite's own file follows it in the same allocation.
struct WatchedFile {
    // Must stay the first member: SQLite knows the wrapper only as a sqlite3_file pointer, and the
    // methods cast that pointer back to WatchedFile.
    sqlite3_file base;
    sqlite3_file* real;
    // Held by pointer because SQLite allocates this struct as raw memory and runs no constructor
    // or destructor on it. watchOpen creates the string and watchClose deletes it.
    std::string* path;
};

// Also serves as the installed mark: it is null until installStoreSyncWatch succeeds.
sqlite3_vfs* realVfs = nullptr;
// SQLite keeps the pointer it is given at registration, so this table and the methods table need
// static lifetime.
sqlite3_vfs watchVfs;
sqlite3_io_methods watchMethods;
uint64_t syncs = 0;
std::set<std::string>* synced = nullptr;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<WatchedFile*>(f)->real; }

int watchClose(sqlite3_file* f) {
    WatchedFile* w = reinterpret_cast<WatchedFile*>(f);
    int rc = w->real->pMethods ? w->real->pMethods->xClose(w->real) : SQLITE_OK;
    delete w->path;
    w->path = nullptr;
    return rc;
}
int watchRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, at);
}
int watchWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, at);
}
int watchTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int watchSync(sqlite3_file* f, int flags) {
    // The real sync runs first, and a failed one is neither counted nor listed, so a noted path
    // means its data was accepted by the real file system.
    int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    if (rc == SQLITE_OK) {
        ++syncs;
        WatchedFile* w = reinterpret_cast<WatchedFile*>(f);
        if (w->path) synced->insert(*w->path);
    }
    return rc;
}
int watchFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int watchLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int watchUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int watchCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int watchFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int watchSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int watchDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
// Shared memory and memory mapping exist only in the files' own methods of version 2 and 3.
int watchShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // The wrapper reports version 3 for every file, so SQLite may call these methods even when the
    // real file's table is older. The version is tested first because an older table need not
    // contain the later members at all.
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(realOf(f), page, size, extend, out) : SQLITE_IOERR;
}
int watchShmLock(sqlite3_file* f, int offset, int n, int flags) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(realOf(f), offset, n, flags) : SQLITE_IOERR;
}
void watchShmBarrier(sqlite3_file* f) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    if (m->iVersion >= 2 && m->xShmBarrier) m->xShmBarrier(realOf(f));
}
int watchShmUnmap(sqlite3_file* f, int deleteFlag) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(realOf(f), deleteFlag) : SQLITE_OK;
}
int watchFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    // A null page with SQLITE_OK tells SQLite that nothing is mapped, and it then reads the page
    // through xRead.
    if (m->iVersion >= 3 && m->xFetch) return m->xFetch(realOf(f), at, n, out);
    *out = nullptr;
    return SQLITE_OK;
}
int watchUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    const sqlite3_io_methods* m = realOf(f)->pMethods;
    return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(realOf(f), at, p) : SQLITE_OK;
}

int watchOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    WatchedFile* w = reinterpret_cast<WatchedFile*>(f);
    w->real = reinterpret_cast<sqlite3_file*>(w + 1);
    w->path = nullptr;
    // Cleared before the real open, as the memory may hold anything. If the real open sets no
    // methods, this stays null and SQLite does not call xClose, so no path string is allocated
    // either.
    w->base.pMethods = nullptr;
    int rc = realVfs->xOpen(realVfs, name, w->real, flags, outFlags);
    // SQLite calls xClose on a file whose pMethods is set, even when its open failed.
    if (w->real->pMethods) {
        w->base.pMethods = &watchMethods;
        // SQLite passes a null name for a temporary file, and a std::string must not be built from
        // null.
        w->path = new std::string(name ? name : "");
    }
    return rc;
}

// The rest is the real file system's own, called with the real one (its functions may read their
// own settings from it).
int watchDelete(sqlite3_vfs*, const char* name, int syncDir) { return realVfs->xDelete(realVfs, name, syncDir); }
int watchAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs->xAccess(realVfs, name, flags, out);
}
int watchFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return realVfs->xFullPathname(realVfs, name, n, out);
}
int watchRandomness(sqlite3_vfs*, int n, char* out) { return realVfs->xRandomness(realVfs, n, out); }
int watchSleep(sqlite3_vfs*, int micros) { return realVfs->xSleep(realVfs, micros); }
int watchCurrentTime(sqlite3_vfs*, double* out) { return realVfs->xCurrentTime(realVfs, out); }
int watchGetLastError(sqlite3_vfs*, int n, char* out) {
    return realVfs->xGetLastError ? realVfs->xGetLastError(realVfs, n, out) : 0;
}
int watchCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    // The newer call counts milliseconds and the older one days as a fraction, hence the factor of
    // 86400000 per day: 2.5 days become 216000000.
    if (realVfs->iVersion >= 2 && realVfs->xCurrentTimeInt64) return realVfs->xCurrentTimeInt64(realVfs, out);
    double days = 0;
    int rc = realVfs->xCurrentTime(realVfs, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

}  // namespace

bool installStoreSyncWatch(std::string& error) {
    // A second call changes nothing. Without this test the watch would find itself as the default
    // file system and forward to itself without end.
    if (realVfs) return true;
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real) {
        error = "SQLite has no file system to watch";
        return false;
    }
    static std::set<std::string> files;
    synced = &files;
    // The entries are positional and must keep the member order of sqlite3_io_methods.
    watchMethods = sqlite3_io_methods{3,
                                      watchClose,
                                      watchRead,
                                      watchWrite,
                                      watchTruncate,
                                      watchSync,
                                      watchFileSize,
                                      watchLock,
                                      watchUnlock,
                                      watchCheckReservedLock,
                                      watchFileControl,
                                      watchSectorSize,
                                      watchDeviceCharacteristics,
                                      watchShmMap,
                                      watchShmLock,
                                      watchShmBarrier,
                                      watchShmUnmap,
                                      watchFetch,
                                      watchUnfetch};
    watchVfs = sqlite3_vfs{};
    // Version 2 is the one that adds xCurrentTimeInt64, the last member filled in below.
    watchVfs.iVersion = 2;
    // SQLite allocates this many bytes per open file, so it must cover the wrapper and the real
    // file behind it. With 8-byte pointers the wrapper takes 24 bytes, so a real file of 120 bytes
    // makes 144.
    watchVfs.szOsFile = static_cast<int>(sizeof(WatchedFile)) + real->szOsFile;
    watchVfs.mxPathname = real->mxPathname;
    watchVfs.zName = "cardroom-watch";
    watchVfs.xOpen = watchOpen;
    watchVfs.xDelete = watchDelete;
    watchVfs.xAccess = watchAccess;
    watchVfs.xFullPathname = watchFullPathname;
    watchVfs.xRandomness = watchRandomness;
    watchVfs.xSleep = watchSleep;
    watchVfs.xCurrentTime = watchCurrentTime;
    watchVfs.xGetLastError = watchGetLastError;
    watchVfs.xCurrentTimeInt64 = watchCurrentTimeInt64;
    // Set before registering, since the functions in the table use it as soon as SQLite can call
    // them. A refused registration resets it, so a later call can try again.
    realVfs = real;
    int rc = sqlite3_vfs_register(&watchVfs, 1);
    if (rc != SQLITE_OK) {
        realVfs = nullptr;
        error = sqlite3_errstr(rc);
        return false;
    }
    return true;
}

uint64_t storeSyncCount() { return syncs; }

std::set<std::string> takeSyncedFiles() {
    std::set<std::string> out;
    // The swap hands over the set and leaves an empty one behind. Before installation there is no
    // set and the result is empty.
    if (synced) out.swap(*synced);
    return out;
}

}  // namespace plat
