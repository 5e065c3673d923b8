#include "failingdisk.h"

#include "vfsshim.h"

#include <atomic>
#include <sqlite3.h>

namespace vty::test {

namespace {

std::atomic<bool> g_armed{false};
std::atomic<bool> g_failed{false};
std::atomic<int> g_remaining{0};
std::atomic<int> g_error{SQLITE_FULL};

// The next write or sync: SQLITE_OK, or the error once the disk is full.
int nextCall(int errorCode)
{
    if (!g_armed.load() || g_remaining.fetch_sub(1) > 0)
        return SQLITE_OK;
    g_failed = true;
    return errorCode;
}

} // namespace

FailingDisk& FailingDisk::instance()
{
    vty::dao::detail::VfsShim::install(
        "vty-failing-disk", [](const vty::dao::detail::FileWrite&) { return nextCall(g_error.load()); },
        [] { return nextCall(g_error.load() == SQLITE_FULL ? SQLITE_IOERR_FSYNC : g_error.load()); });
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
