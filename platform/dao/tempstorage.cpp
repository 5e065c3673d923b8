/*
 * Checks writes to SQLite's temporary files against a process-wide limit and notes a refusal on
 * the writing thread, where the layer can collect it.
 */
#include "tempstorage.h"

#include "vfsshim.h"

#include <atomic>
#include <sqlite3.h>

namespace vty::dao::detail {

namespace {

constexpr qint64 kDefaultLimit = qint64(2) * 1024 * 1024 * 1024;

std::atomic<qint64> g_limit{kDefaultLimit};
thread_local bool t_limitHit = false;

} // namespace

void installTemporaryStorageBound()
{
    VfsShim::install("vty-bounded", FileCall::Write, [](const FileCall& write) {
        // The file's end after the write counts: with a limit of 1000, 100 bytes at 900 pass, at
        // 901 they fail.
        if (write.temporary && write.offset + write.amount > g_limit.load()) {
            t_limitHit = true;
            return SQLITE_FULL;
        }
        return SQLITE_OK;
    });
}

// Zero or less restores the default.
void setTemporaryStorageLimit(qint64 bytes) { g_limit.store(bytes > 0 ? bytes : kDefaultLimit); }
qint64 temporaryStorageLimit() { return g_limit.load(); }

bool takeTemporaryStorageLimitHit()
{
    const bool hit = t_limitHit;
    t_limitHit = false;
    return hit;
}

} // namespace vty::dao::detail
