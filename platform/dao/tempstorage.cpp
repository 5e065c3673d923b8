#include "tempstorage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace vty::dao::detail {

namespace {

constexpr qint64 kDefaultLimit = qint64(2) * 1024 * 1024 * 1024;
constexpr int kTemporaryFlags = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB
    | SQLITE_OPEN_SUBJOURNAL;

std::atomic<qint64> g_limit{kDefaultLimit};
thread_local bool t_limitHit = false;

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods[4]; // by the version of the base layer's file methods

// A file of the base layer with a note whether it is a temporary one.
struct BoundedFile {
    sqlite3_file base; // methods of this layer
    bool temporary;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

BoundedFile* bounded(sqlite3_file* file) { return reinterpret_cast<BoundedFile*>(file); }

int xClose(sqlite3_file* f)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xRead(real, buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    BoundedFile* file = bounded(f);
    if (file->temporary && offset + amount > g_limit.load()) {
        t_limitHit = true;
        return SQLITE_FULL;
    }
    return file->real()->pMethods->xWrite(file->real(), buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xTruncate(real, size);
}
int xSync(sqlite3_file* f, int flags)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xSync(real, flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xFileSize(real, size);
}
int xLock(sqlite3_file* f, int lock)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xLock(real, lock);
}
int xUnlock(sqlite3_file* f, int lock)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xUnlock(real, lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xCheckReservedLock(real, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xFileControl(real, op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xSectorSize(real);
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xDeviceCharacteristics(real);
}
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xShmMap(real, page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xShmLock(real, offset, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    sqlite3_file* real = bounded(f)->real();
    real->pMethods->xShmBarrier(real);
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xShmUnmap(real, deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xFetch(real, offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    sqlite3_file* real = bounded(f)->real();
    return real->pMethods->xUnfetch(real, offset, page);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    BoundedFile* file = bounded(f);
    file->base.pMethods = nullptr;
    file->temporary = (flags & kTemporaryFlags) != 0;
    sqlite3_file* real = file->real();
    std::memset(real, 0, static_cast<size_t>(g_base->szOsFile));
    const int rc = g_base->xOpen(g_base, name, real, flags, outFlags);
    if (real->pMethods) // methods the base layer's file lacks stay missing here as well
        file->base.pMethods = &g_methods[std::clamp(real->pMethods->iVersion, 1, 3)];
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) { return g_base->xFullPathname(g_base, name, size, out); }
void* xDlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void xDlError(sqlite3_vfs*, int size, char* out) { g_base->xDlError(g_base, size, out); }
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_base->xDlSym(g_base, handle, symbol); }
void xDlClose(sqlite3_vfs*, void* handle) { g_base->xDlClose(g_base, handle); }
int xRandomness(sqlite3_vfs*, int size, char* out) { return g_base->xRandomness(g_base, size, out); }
int xSleep(sqlite3_vfs*, int microseconds) { return g_base->xSleep(g_base, microseconds); }
int xCurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int xGetLastError(sqlite3_vfs*, int size, char* out) { return g_base->xGetLastError(g_base, size, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }

} // namespace

void installTemporaryStorageBound()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base)
            return;
        const sqlite3_io_methods all{3,          xClose,     xRead,      xWrite,      xTruncate, xSync,
                                       xFileSize,  xLock,      xUnlock,    xCheckReservedLock,    xFileControl,
                                       xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,  xShmBarrier,
                                       xShmUnmap,  xFetch,     xUnfetch};
        for (int version = 1; version <= 3; ++version) {
            g_methods[version] = all;
            g_methods[version].iVersion = version;
        }
        g_vfs = sqlite3_vfs{};
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = static_cast<int>(sizeof(BoundedFile)) + g_base->szOsFile;
        g_vfs.mxPathname = g_base->mxPathname;
        g_vfs.zName = "vty-bounded";
        g_vfs.xOpen = xOpen;
        g_vfs.xDelete = xDelete;
        g_vfs.xAccess = xAccess;
        g_vfs.xFullPathname = xFullPathname;
        g_vfs.xDlOpen = xDlOpen;
        g_vfs.xDlError = xDlError;
        g_vfs.xDlSym = xDlSym;
        g_vfs.xDlClose = xDlClose;
        g_vfs.xRandomness = xRandomness;
        g_vfs.xSleep = xSleep;
        g_vfs.xCurrentTime = xCurrentTime;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.xCurrentTimeInt64 = g_base->iVersion >= 2 && g_base->xCurrentTimeInt64 ? xCurrentTimeInt64 : nullptr;
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

void setTemporaryStorageLimit(qint64 bytes) { g_limit.store(bytes > 0 ? bytes : kDefaultLimit); }
qint64 temporaryStorageLimit() { return g_limit.load(); }

bool takeTemporaryStorageLimitHit()
{
    const bool hit = t_limitHit;
    t_limitHit = false;
    return hit;
}

} // namespace vty::dao::detail
