/*
 * Fails file calls in two ways. For SQLite, nextCall is handed to the VfsShim and decides on a
 * call from the state that arm() sets; that state is global to the process, so a new arm()
 * replaces the fault before it. For other writes, FullDiskForFiles lowers the process's file size
 * limit.
 */
#include "failingdisk.h"

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace vty::test {

namespace {

using vty::dao::detail::VfsShim;

std::atomic<bool> g_armed{false};
std::atomic<bool> g_failed{false};
std::atomic<int> g_remaining{0};
std::atomic<unsigned> g_calls{0};
std::atomic<bool> g_transient{false};
std::atomic<int> g_error{0};

int ownError(FileCall::Kind kind)
{
    switch (kind) {
    case FileCall::Open:
        return SQLITE_CANTOPEN;
    case FileCall::Read:
        return SQLITE_IOERR_READ;
    case FileCall::Write:
        return SQLITE_FULL;
    case FileCall::Sync:
        return SQLITE_IOERR_FSYNC;
    case FileCall::Lock:
        return SQLITE_IOERR_LOCK;
    }
    return SQLITE_IOERR;
}

// The next call of a kind the fault names: SQLITE_OK, or its failure.
int nextCall(const FileCall& call)
{
    if (!g_armed.load() || (g_calls.load() & call.kind) == 0)
        return SQLITE_OK;
    // Stands before the countdown, so that a transient fault does not fail again once the count is
    // used up.
    if (g_transient.load() && g_failed.load())
        return SQLITE_OK; // the one failure is spent
    // fetch_sub gives the value before the subtraction: armed with 2, two calls see 2 and 1 and
    // pass, the third sees 0 and fails, and later ones see negative values and fail too.
    if (g_remaining.fetch_sub(1) > 0)
        return SQLITE_OK;
    g_failed = true;
    const int error = g_error.load();
    return error != 0 ? error : ownError(call.kind);
}

} // namespace

FailingDisk& FailingDisk::instance()
{
    VfsShim::install("vty-failing-disk", FileCall::Open | FileCall::Read | FileCall::Write | FileCall::Sync | FileCall::Lock,
                     nextCall);
    static FailingDisk disk;
    return disk;
}

void FailingDisk::arm(int callsBeforeFailure, int errorCode)
{
    // SQLITE_FULL becomes 0 so that ownError gives a sync its own code; another code is used for
    // writes and syncs alike.
    arm(DiskFault{FileCall::Write | FileCall::Sync, callsBeforeFailure, false, errorCode == SQLITE_FULL ? 0 : errorCode});
}

void FailingDisk::arm(const DiskFault& fault)
{
    // Off while the fields change and on again last, so that calls arriving meanwhile pass
    // uncounted.
    g_armed = false;
    g_remaining = fault.callsBeforeFailure;
    g_calls = fault.calls;
    g_transient = fault.transient;
    g_error = fault.errorCode;
    g_failed = false;
    g_armed = true;
}

// Leaves g_failed as it is, so failed() still answers after the disk is disarmed.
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
    // Only the soft limit is lowered: an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = static_cast<rlim_t>(bytesLeft);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FullDiskForFiles::~FullDiskForFiles()
{
    const rlimit limit{static_cast<rlim_t>(m_softLimit), static_cast<rlim_t>(m_hardLimit)};
    // The limit goes back before the signal handler, so a write in between cannot end the process
    // with SIGXFSZ.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_signalHandler);
}

} // namespace vty::test
