#include "sqlitedescriptors.h"

#include "regularfile.h"

#include <mutex>
#include <sqlite3.h>

namespace vty::dao::detail {

namespace {

folders::OpenCall g_open = nullptr;
folders::CloseCall g_close = nullptr;

int heldOpen(const char* path, int flags, int mode) { return folders::openHeld(g_open, path, flags, mode); }
int heldClose(int fd) { return folders::closeHeld(g_close, fd); }

// Before main: no thread uses SQLite yet while its system calls change.
[[maybe_unused]] const bool g_watchedAtLoad = (watchSqliteDescriptors(), true);

} // namespace

void watchSqliteDescriptors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* unix = sqlite3_vfs_find("unix");
        if (!unix || unix->iVersion < 3 || !unix->xSetSystemCall || !unix->xGetSystemCall)
            return;
        g_open = reinterpret_cast<folders::OpenCall>(unix->xGetSystemCall(unix, "open"));
        g_close = reinterpret_cast<folders::CloseCall>(unix->xGetSystemCall(unix, "close"));
        if (!g_open || !g_close)
            return;
        // Every file layer of the unix family shares these calls.
        unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(&heldOpen));
        unix->xSetSystemCall(unix, "close", reinterpret_cast<sqlite3_syscall_ptr>(&heldClose));
    });
}

} // namespace vty::dao::detail
