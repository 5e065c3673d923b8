#include "failingdisk.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace vty::test {

namespace {

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods[4];
std::atomic<bool> g_armed{false};
std::atomic<bool> g_failed{false};
std::atomic<int> g_remaining{0};
std::atomic<int> g_error{SQLITE_FULL};

struct CountedFile {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real(); }

// The next counted call: false when it is to fail.
bool allowed()
{
    if (!g_armed.load())
        return true;
    if (g_remaining.fetch_sub(1) > 0)
        return true;
    g_failed = true;
    return false;
}

int xClose(sqlite3_file* f) { return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK; }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    return allowed() ? real(f)->pMethods->xWrite(real(f), b, n, o) : g_error.load();
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags)
{
    return allowed() ? real(f)->pMethods->xSync(real(f), flags) : (g_error.load() == SQLITE_FULL ? SQLITE_IOERR_FSYNC : g_error.load());
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); }
int xUnlock(sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int p, int s, int e, void volatile** out) { return real(f)->pMethods->xShmMap(real(f), p, s, e, out); }
int xShmLock(sqlite3_file* f, int o, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), o, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return real(f)->pMethods->xFetch(real(f), o, n, out); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<CountedFile*>(f);
    file->base.pMethods = nullptr;
    std::memset(file->real(), 0, static_cast<size_t>(g_base->szOsFile));
    const int rc = g_base->xOpen(g_base, name, file->real(), flags, outFlags);
    if (file->real()->pMethods) {
        const int version = file->real()->pMethods->iVersion;
        file->base.pMethods = &g_methods[version < 1 ? 1 : (version > 3 ? 3 : version)];
    }
    return rc;
}

int xDelete(sqlite3_vfs*, const char* n, int d) { return g_base->xDelete(g_base, n, d); }
int xAccess(sqlite3_vfs*, const char* n, int fl, int* out) { return g_base->xAccess(g_base, n, fl, out); }
int xFullPathname(sqlite3_vfs*, const char* n, int s, char* out) { return g_base->xFullPathname(g_base, n, s, out); }
void* xDlOpen(sqlite3_vfs*, const char* n) { return g_base->xDlOpen(g_base, n); }
void xDlError(sqlite3_vfs*, int s, char* out) { g_base->xDlError(g_base, s, out); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_base->xDlSym(g_base, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { g_base->xDlClose(g_base, h); }
int xRandomness(sqlite3_vfs*, int s, char* out) { return g_base->xRandomness(g_base, s, out); }
int xSleep(sqlite3_vfs*, int us) { return g_base->xSleep(g_base, us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int xGetLastError(sqlite3_vfs*, int s, char* out) { return g_base->xGetLastError(g_base, s, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }

void install()
{
    g_base = sqlite3_vfs_find(nullptr);
    const sqlite3_io_methods all{3,         xClose,      xRead,       xWrite,       xTruncate, xSync,
                                 xFileSize, xLock,       xUnlock,     xCheckReservedLock,      xFileControl,
                                 xSectorSize, xDeviceCharacteristics, xShmMap,    xShmLock,  xShmBarrier,
                                 xShmUnmap, xFetch,      xUnfetch};
    for (int version = 1; version <= 3; ++version) {
        g_methods[version] = all;
        g_methods[version].iVersion = version;
    }
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + g_base->szOsFile;
    g_vfs.mxPathname = g_base->mxPathname;
    g_vfs.zName = "vty-failing-disk";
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
}

} // namespace

FailingDisk& FailingDisk::instance()
{
    static std::once_flag once;
    std::call_once(once, install);
    static FailingDisk disk;
    return disk;
}

void FailingDisk::arm(int callsBeforeFailure, int errorCode)
{
    g_remaining = callsBeforeFailure;
    g_error = errorCode;
    g_failed = false;
    g_armed = true;
}

void FailingDisk::disarm() { g_armed = false; }
bool FailingDisk::armed() const { return g_armed.load(); }
bool FailingDisk::failed() const { return g_failed.load(); }

} // namespace vty::test
