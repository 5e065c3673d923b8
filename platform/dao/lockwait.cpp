#include "lockwait.h"

#include "daoerror.h"

#include "statementwatch.h"
#include "vfsshim.h"

#include <QDir>
#include <QScopedValueRollback>

#include <algorithm>
#include <iterator>
#include <utility>
#include <sqlite3.h>

namespace vty::dao::detail {

namespace {

// The calls open on this thread, by kind.
thread_local int t_openCalls[2] = {};

// A wait for another connection's lock: when it began (a statement outside
// any watch is timed from there), and how it gave up.
thread_local qint64 t_waitStart = 0;
thread_local std::optional<LockWaitEnd> t_waitEnd;
// The file whose lock the wait asking the long-statement handler now waits for.
thread_local std::optional<QString> t_fileWaitedFor;

int waitAsReadsDo(const ConnectionSettings* settings, int attempt)
{
    const qint64 now = statementClockMilliseconds();
    if (attempt == 0)
        t_waitStart = now;
    bool goesOn = false;
    {
        const QScopedValueRollback waitingFor(t_fileWaitedFor, std::optional(QDir::toNativeSeparators(lastRefusedLockFile())));
        goesOn = lockWaitGoesOn(settings, now, t_waitStart, attempt == 0);
    }
    if (!goesOn) {
        t_waitEnd = LockWaitEnd{LockWaitEnd::Why::Cancelled, {}};
        return 0;
    }
    if (now - t_waitStart >= settings->readLockWaitMilliseconds) {
        t_waitEnd = LockWaitEnd{LockWaitEnd::Why::LockStayed, lastRefusedLockFile()};
        return 0;
    }
    // Short sleeps at first (a writer's commit is quick), then 50 ms.
    static constexpr int kSleeps[] = {1, 2, 5, 10, 20, 50};
    sqlite3_sleep(kSleeps[std::min<std::size_t>(static_cast<std::size_t>(attempt), std::size(kSleeps) - 1)]);
    return 1;
}

int waitAsWritesDo(const ConnectionSettings* settings, int attempt)
{
    // SQLite's own busy timeout: sleeps of growing length, then 100 ms each,
    // until they add up to the lock wait.
    static constexpr int kSleeps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = static_cast<int>(std::size(kSleeps));
    int slept = 0;
    for (int i = 0; i < std::min(attempt, kSteps); ++i)
        slept += kSleeps[i];
    slept += std::max(0, attempt - kSteps) * kSleeps[kSteps - 1];
    const int sleep = std::min(kSleeps[std::min(attempt, kSteps - 1)], settings->lockWaitMilliseconds - slept);
    if (sleep <= 0)
        return 0;
    sqlite3_sleep(sleep);
    return 1;
}

int waitOfAReadOnlyConnection(void* settings, int attempt)
{
    return waitAsReadsDo(static_cast<const ConnectionSettings*>(settings), attempt);
}

} // namespace

int& openCalls(CallKind kind) { return t_openCalls[static_cast<int>(kind)]; }

void waitForLocksAsReadsDo(sqlite3* db, const ConnectionSettings* settings)
{
    sqlite3_busy_handler(db, &waitOfAReadOnlyConnection, const_cast<ConnectionSettings*>(settings));
}

int waitForLock(sqlite3* db, const ConnectionSettings* settings, int attempt)
{
    // A commit inside a reading call (a transaction the caller left open)
    // still waits as a write; a write the user waits for waits as a read.
    const bool reading = ReadingCall::isOpen() && sqlite3_txn_state(db, nullptr) != SQLITE_TXN_WRITE;
    return reading || WaitingWrite::isOpen() ? waitAsReadsDo(settings, attempt) : waitAsWritesDo(settings, attempt);
}

int endWaitForReplacedFile(const QString& file, bool reading)
{
    t_waitEnd = LockWaitEnd{LockWaitEnd::Why::FileReplaced, file, reading};
    return 0;
}

std::optional<LockWaitEnd> takeLockWaitEnd() { return std::exchange(t_waitEnd, std::nullopt); }

void forgetLockWaitEnd() { t_waitEnd.reset(); }

} // namespace vty::dao::detail

namespace vty::dao {

std::optional<QString> fileWaitedFor() { return detail::t_fileWaitedFor; }

bool waitEnded(const DaoError& error) { return error.number() == err::Cancelled || error.number() == err::CannotLock; }

} // namespace vty::dao
