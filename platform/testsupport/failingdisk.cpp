#include "failingdisk.h"

#include "vfsshim.h"

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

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

FullDiskForFiles::FullDiskForFiles(long long bytesLeft)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_softLimit = limit.rlim_cur;
    m_hardLimit = limit.rlim_max;
    // A write past the limit fails with EFBIG instead of ending the process.
    m_signalHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytesLeft);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FullDiskForFiles::~FullDiskForFiles()
{
    const rlimit limit{static_cast<rlim_t>(m_softLimit), static_cast<rlim_t>(m_hardLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_signalHandler);
}

} // namespace vty::test
