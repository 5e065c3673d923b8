/*
 * Puts a SQLite VFS in front of the default one and changes the open flags of protected main
 * database files. ReadOnlyMedium adds and removes paths in g_protected, and openFile() looks them
 * up at each open; g_lock guards the set. The base VFS fills in the file object itself, so later
 * reads, writes and locks do not pass through this layer. Protection therefore acts at open time,
 * and a connection opened earlier keeps the access it had.
 */
#include "readonlymedium.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <sqlite3.h>

namespace vty::test {

namespace {

QMutex g_lock;
QSet<QString> g_protected;

// Protecting and looking up both go through this form, so an existing file is matched by a
// symbolic link or a relative path as well.
QString canonical(const QString& file)
{
    const QFileInfo info(file);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

bool isProtected(const char* name)
{
    // SQLite passes a null name for temporary files.
    if (!name)
        return false;
    const QString file = canonical(QString::fromUtf8(name));
    const QMutexLocker locker(&g_lock);
    return g_protected.contains(file);
}

sqlite3_vfs* baseOf(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    // Journals and logs keep their flags, as only the main database is matched. The create flag
    // has to go too, because SQLite allows it only together with read-write.
    if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE) && isProtected(name))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    sqlite3_vfs* base = baseOf(vfs);
    return base->xOpen(base, name, file, flags, outFlags);
}

// Every other call goes to the layer behind, as that layer itself.
int deleteFile(sqlite3_vfs* vfs, const char* name, int syncDir) { return baseOf(vfs)->xDelete(baseOf(vfs), name, syncDir); }
int access(sqlite3_vfs* vfs, const char* name, int flags, int* result) { return baseOf(vfs)->xAccess(baseOf(vfs), name, flags, result); }
int fullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) { return baseOf(vfs)->xFullPathname(baseOf(vfs), name, size, out); }
int randomness(sqlite3_vfs* vfs, int size, char* out) { return baseOf(vfs)->xRandomness(baseOf(vfs), size, out); }
int sleep(sqlite3_vfs* vfs, int microseconds) { return baseOf(vfs)->xSleep(baseOf(vfs), microseconds); }
int currentTime(sqlite3_vfs* vfs, double* now) { return baseOf(vfs)->xCurrentTime(baseOf(vfs), now); }
int lastError(sqlite3_vfs* vfs, int size, char* out) { return baseOf(vfs)->xGetLastError(baseOf(vfs), size, out); }
int currentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) { return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), now); }

sqlite3_vfs* layer()
{
    static sqlite3_vfs vfs = [] {
        // layer() runs before the registration that takes its result, so this finds the previous
        // default and not the layer itself, which would make each call recurse.
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        sqlite3_vfs v{};
        v.iVersion = 2;
        // SQLite allocates this many bytes for a file object, and it is the base that fills it, so
        // the size must be the base's.
        v.szOsFile = base->szOsFile;
        v.mxPathname = base->mxPathname;
        v.zName = "vty-read-only-medium";
        v.pAppData = base;
        v.xOpen = openFile;
        v.xDelete = deleteFile;
        v.xAccess = access;
        v.xFullPathname = fullPathname;
        v.xRandomness = randomness;
        v.xSleep = sleep;
        v.xCurrentTime = currentTime;
        v.xGetLastError = lastError;
        v.xCurrentTimeInt64 = currentTimeInt64;
        return v;
    }();
    return &vfs;
}

} // namespace

ReadOnlyMedium& ReadOnlyMedium::instance()
{
    static ReadOnlyMedium medium = [] {
        // The 1 makes the layer the default; the static's initialiser runs once even if several
        // threads come here together.
        sqlite3_vfs_register(layer(), 1);
        return ReadOnlyMedium();
    }();
    return medium;
}

void ReadOnlyMedium::protect(const QString& file)
{
    const QMutexLocker locker(&g_lock);
    g_protected.insert(canonical(file));
}

void ReadOnlyMedium::release(const QString& file)
{
    const QMutexLocker locker(&g_lock);
    g_protected.remove(canonical(file));
}

} // namespace vty::test
