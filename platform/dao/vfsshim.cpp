#include "vfsshim.h"

#include "databaseformat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace vty::dao::detail {

namespace {

constexpr int kTemporaryFlags = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB
    | SQLITE_OPEN_SUBJOURNAL;

// Database files opened read-only are read ahead where they are read in
// order (a scan of a table): the first piece ahead is small, each following
// one of the same run twice as large, up to the largest. A read elsewhere
// (a lookup by key) costs one system call for its own bytes only.
constexpr int kFirstReadAheadBytes = 32 * 1024;
constexpr int kReadAheadBytes = 256 * 1024;

// The bytes of a database file's header that change with every committed
// transaction.
constexpr sqlite3_int64 kVersionOffset = files::kCommitBytesOffset;
constexpr int kVersionBytes = files::kCommitBytes;

// One open file: the layer's part, followed by the base layer's file.
struct ShimFile {
    sqlite3_file base; // the methods of this layer
    const VfsShim* shim;
    const char* name;           // valid until the file is closed; null for a temporary file
    bool temporary;
    bool readAhead;             // a database file opened read-only
    char* chunk;                // the bytes read ahead (allocated on first use)
    sqlite3_int64 chunkStart;
    int chunkLength;            // 0: nothing held
    int nextAhead;              // how much the next piece of a run reads
    sqlite3_int64 lastEnd;      // where the last read ended
    sqlite3_int64 chunkFileSize;                 // the file's size when the chunk was read
    std::array<char, kVersionBytes> chunkVersion; // the file's version then
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* shimFile(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }

thread_local QString t_refusedLockFile;
thread_local bool t_movedFilesOwnLogEmptied = false;
sqlite3_file* real(sqlite3_file* f) { return shimFile(f)->real(); }
const VfsShim* shimOf(sqlite3_vfs* vfs) { return static_cast<const VfsShim*>(vfs->pAppData); }
sqlite3_vfs* baseOf(sqlite3_vfs* vfs) { return shimOf(vfs)->base(); }

void dropChunk(sqlite3_file* f) { shimFile(f)->chunkLength = 0; }

// The file's version as it is on disk now.
bool readVersion(sqlite3_file* inner, std::array<char, kVersionBytes>& version)
{
    return inner->pMethods->xRead(inner, version.data(), kVersionBytes, kVersionOffset) == SQLITE_OK;
}

// What is read ahead holds for as long as the file is what it was. A
// connection that starts reading again (takes its shared lock) may find
// it changed by another connection's commit: every commit changes the
// version in the header (rollback journal), so the chunk is kept only when
// version and size are as they were. A file kept in write-ahead mode is
// checked by SQLite through its shared memory; there the chunk goes at
// every lock of that memory.
void keepChunkIfUnchanged(sqlite3_file* f)
{
    ShimFile* file = shimFile(f);
    if (file->chunkLength == 0)
        return;
    sqlite3_file* inner = real(f);
    sqlite3_int64 size = 0;
    std::array<char, kVersionBytes> version{};
    if (inner->pMethods->xFileSize(inner, &size) != SQLITE_OK || size != file->chunkFileSize || !readVersion(inner, version)
        || version != file->chunkVersion)
        dropChunk(f);
}

int readDirectly(ShimFile* file, void* b, int n, sqlite3_int64 o)
{
    file->nextAhead = kFirstReadAheadBytes;
    sqlite3_file* inner = file->real();
    return inner->pMethods->xRead(inner, b, n, o);
}

// Reads the next piece of a run from `o` on; false when it cannot be read
// (past the end of the file, no memory, a failed read).
bool readPiece(ShimFile* file, int n, sqlite3_int64 o)
{
    sqlite3_file* inner = file->real();
    sqlite3_int64 size = 0;
    if (inner->pMethods->xFileSize(inner, &size) != SQLITE_OK || o + n > size)
        return false;
    if (!file->chunk && !(file->chunk = static_cast<char*>(sqlite3_malloc(kReadAheadBytes))))
        return false;
    std::array<char, kVersionBytes> version{};
    if (!readVersion(inner, version))
        return false;
    const int length = static_cast<int>(std::min<sqlite3_int64>(std::max(file->nextAhead, n), size - o));
    file->chunkLength = 0;
    if (inner->pMethods->xRead(inner, file->chunk, length, o) != SQLITE_OK)
        return false;
    file->chunkStart = o;
    file->chunkLength = length;
    file->chunkFileSize = size;
    file->chunkVersion = version;
    file->nextAhead = std::min(file->nextAhead * 2, kReadAheadBytes);
    return true;
}

int xClose(sqlite3_file* f)
{
    sqlite3_free(shimFile(f)->chunk);
    shimFile(f)->chunk = nullptr;
    return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    ShimFile* file = shimFile(f);
    if (const int rc = file->shim->check({FileCall::Read, file->temporary, o, n}); rc != SQLITE_OK)
        return rc;
    if (!file->readAhead || n > kReadAheadBytes)
        return real(f)->pMethods->xRead(real(f), b, n, o);
    const sqlite3_int64 chunkEnd = file->chunkStart + file->chunkLength;
    const bool inOrder = o == file->lastEnd || (file->chunkLength > 0 && o == chunkEnd);
    file->lastEnd = o + n;
    if (o < file->chunkStart || o + n > chunkEnd) {
        if (!inOrder || !readPiece(file, n, o))
            return readDirectly(file, b, n, o);
    }
    std::memcpy(b, file->chunk + (o - file->chunkStart), static_cast<size_t>(n));
    return SQLITE_OK;
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    ShimFile* file = shimFile(f);
    if (const int rc = file->shim->check({FileCall::Write, file->temporary, o, n}); rc != SQLITE_OK)
        return rc;
    dropChunk(f);
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    dropChunk(f);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    if (const int rc = shimFile(f)->shim->check({FileCall::Sync, shimFile(f)->temporary, 0, 0}); rc != SQLITE_OK)
        return rc;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int lock)
{
    if (const int refused = shimFile(f)->shim->check({FileCall::Lock, shimFile(f)->temporary, 0, 0}); refused != SQLITE_OK)
        return refused;
    const int rc = real(f)->pMethods->xLock(real(f), lock);
    if (rc == SQLITE_OK && lock == SQLITE_LOCK_SHARED)
        keepChunkIfUnchanged(f);
    if ((rc & 0xff) == SQLITE_BUSY && shimFile(f)->name)
        t_refusedLockFile = QString::fromUtf8(shimFile(f)->name);
    return rc;
}
int xUnlock(sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int p, int s, int e, void volatile** out) { return real(f)->pMethods->xShmMap(real(f), p, s, e, out); }
// The lock of the write-ahead log's shared memory that a writer holds
// (SQLite's WAL_WRITE_LOCK, the first of them).
constexpr int kLogWriteLock = 0;

// Whether the name the file was opened by leads to another file now, or to
// none (SQLite's own look: the inode the name leads to).
bool hasMoved(sqlite3_file* f)
{
    int moved = 0;
    return real(f)->pMethods->xFileControl(real(f), SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

int xShmLock(sqlite3_file* f, int o, int n, int flags)
{
    dropChunk(f);
    const int rc = real(f)->pMethods->xShmLock(real(f), o, n, flags);
    // A write into a database kept in write-ahead-log mode begins with this
    // lock, granted once every other writer has ended (after any wait), and
    // writes its pages into the log beside the name. Where another program
    // has put another file under that name meanwhile (or removed the file),
    // the log is the new file's: nothing is written, as SQLite refuses a
    // rollback journal for such a file. An error, also where another
    // writer holds the lock: a checkpoint refused its write lock as busy
    // goes on as a passive one, which would copy the log into the gone file.
    // Granted inside MovedFilesOwnLogEmptied only.
    if ((rc == SQLITE_OK || rc == SQLITE_BUSY) && o == kLogWriteLock && flags == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE)
        && !t_movedFilesOwnLogEmptied && hasMoved(f)) {
        if (rc == SQLITE_OK)
            real(f)->pMethods->xShmLock(real(f), o, n, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE);
        return SQLITE_READONLY_DBMOVED;
    }
    if ((rc & 0xff) == SQLITE_BUSY && shimFile(f)->name)
        t_refusedLockFile = QString::fromUtf8(shimFile(f)->name);
    return rc;
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return real(f)->pMethods->xFetch(real(f), o, n, out); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

// The file methods by the version of the base layer's: methods its files
// lack stay missing here as well.
const sqlite3_io_methods* methodsOfVersion(int version)
{
    static const std::array<sqlite3_io_methods, 3> tables = [] {
        std::array<sqlite3_io_methods, 3> byVersion{};
        for (int v = 1; v <= 3; ++v)
            byVersion[static_cast<size_t>(v - 1)] = sqlite3_io_methods{
                v,           xClose,  xRead,    xWrite,      xTruncate, xSync,  xFileSize, xLock,  xUnlock, xCheckReservedLock,
                xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
        return byVersion;
    }();
    return &tables[static_cast<size_t>(std::clamp(version, 1, 3) - 1)];
}

int xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    ShimFile* file = shimFile(f);
    file->base.pMethods = nullptr;
    file->shim = shimOf(vfs);
    file->temporary = (flags & kTemporaryFlags) != 0;
    file->name = name;
    file->readAhead = (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READONLY);
    file->chunk = nullptr;
    file->chunkStart = 0;
    file->chunkLength = 0;
    file->nextAhead = kFirstReadAheadBytes;
    file->lastEnd = -1;
    file->chunkFileSize = 0;
    file->chunkVersion = {};
    sqlite3_vfs* base = baseOf(vfs);
    std::memset(file->real(), 0, static_cast<size_t>(base->szOsFile));
    if (const int refused = file->shim->check({FileCall::Open, file->temporary, 0, 0}); refused != SQLITE_OK)
        return refused; // no methods: SQLite closes nothing
    const int rc = base->xOpen(base, name, file->real(), flags, outFlags);
    if (file->real()->pMethods)
        file->base.pMethods = methodsOfVersion(file->real()->pMethods->iVersion);
    return rc;
}

int xDelete(sqlite3_vfs* v, const char* n, int d) { return baseOf(v)->xDelete(baseOf(v), n, d); }
int xAccess(sqlite3_vfs* v, const char* n, int fl, int* out) { return baseOf(v)->xAccess(baseOf(v), n, fl, out); }
int xFullPathname(sqlite3_vfs* v, const char* n, int s, char* out) { return baseOf(v)->xFullPathname(baseOf(v), n, s, out); }
void* xDlOpen(sqlite3_vfs* v, const char* n) { return baseOf(v)->xDlOpen(baseOf(v), n); }
void xDlError(sqlite3_vfs* v, int s, char* out) { baseOf(v)->xDlError(baseOf(v), s, out); }
void (*xDlSym(sqlite3_vfs* v, void* h, const char* sym))(void) { return baseOf(v)->xDlSym(baseOf(v), h, sym); }
void xDlClose(sqlite3_vfs* v, void* h) { baseOf(v)->xDlClose(baseOf(v), h); }
int xRandomness(sqlite3_vfs* v, int s, char* out) { return baseOf(v)->xRandomness(baseOf(v), s, out); }
int xSleep(sqlite3_vfs* v, int us) { return baseOf(v)->xSleep(baseOf(v), us); }
int xCurrentTime(sqlite3_vfs* v, double* out) { return baseOf(v)->xCurrentTime(baseOf(v), out); }
int xGetLastError(sqlite3_vfs* v, int s, char* out) { return baseOf(v)->xGetLastError(baseOf(v), s, out); }
int xCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return baseOf(v)->xCurrentTimeInt64(baseOf(v), out); }

} // namespace

QString lastRefusedLockFile() { return t_refusedLockFile; }

MovedFilesOwnLogEmptied::MovedFilesOwnLogEmptied() { t_movedFilesOwnLogEmptied = true; }
MovedFilesOwnLogEmptied::~MovedFilesOwnLogEmptied() { t_movedFilesOwnLogEmptied = false; }

VfsShim::VfsShim(const char* name, unsigned kinds, Check check)
    : m_name(name), m_kinds(kinds), m_check(std::move(check)), m_base(sqlite3_vfs_find(nullptr)),
      m_vfs(std::make_unique<sqlite3_vfs>())
{
    sqlite3_vfs& vfs = *m_vfs;
    vfs = sqlite3_vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + m_base->szOsFile;
    vfs.mxPathname = m_base->mxPathname;
    vfs.zName = m_name.c_str();
    vfs.pAppData = this;
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xDlOpen = xDlOpen;
    vfs.xDlError = xDlError;
    vfs.xDlSym = xDlSym;
    vfs.xDlClose = xDlClose;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = m_base->iVersion >= 2 && m_base->xCurrentTimeInt64 ? xCurrentTimeInt64 : nullptr;
}

VfsShim::~VfsShim() = default;

VfsShim& VfsShim::install(const char* name, unsigned kinds, Check check)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<VfsShim>> installed;
    const std::lock_guard lock(mutex);
    auto& shim = installed[name];
    if (!shim) {
        const unsigned asked = check ? kinds : 0u; // before `check` is moved from
        shim.reset(new VfsShim(name, asked, std::move(check)));
        sqlite3_vfs_register(shim->m_vfs.get(), 1);
    }
    return *shim;
}

} // namespace vty::dao::detail
