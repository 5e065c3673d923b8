#include "sqlitedescriptors.h"

#include "librarydescriptors.h"

#include <QtGlobal>

#include <sqlite3.h>

namespace vty::dao::detail {

namespace {

files::OpenCall g_open = nullptr;
files::CloseCall g_close = nullptr;

int noteOpen(const char* path, int flags, int mode) { return files::openLibraryFile(g_open, path, flags, mode); }
int noteClose(int fd) { return files::closeLibraryFile(g_close, fd); }

// Puts the noting calls in the place of SQLite's open and close; false
// where SQLite offers no such place.
bool install()
{
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (!unix || unix->iVersion < 3 || !unix->xSetSystemCall || !unix->xGetSystemCall)
        return false;
    g_open = reinterpret_cast<files::OpenCall>(unix->xGetSystemCall(unix, "open"));
    g_close = reinterpret_cast<files::CloseCall>(unix->xGetSystemCall(unix, "close"));
    if (!g_open || !g_close)
        return false;
    // Every file layer of the unix family shares these calls.
    return unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&noteOpen)) == SQLITE_OK
        && unix->xSetSystemCall(unix, "close", reinterpret_cast<sqlite3_syscall_ptr>(&noteClose)) == SQLITE_OK;
}

} // namespace

bool watchSqliteDescriptors()
{
    static const bool watched = [] {
        const bool installed = install();
        if (!installed)
            qWarning("SQLite does not let its opens and closes of files be watched: a read of a database file's bytes "
                     "may drop its locks, and a write of a whole file does not know the files SQLite has open.");
        return installed;
    }();
    return watched;
}

} // namespace vty::dao::detail
