#include "statementwatch.h"

#include "vfsshim.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>
#include <sqlite3.h>

namespace vty::dao::detail {

namespace {

// A statement that runs longer than this is offered to the engine's
// long-statement handler (the progress window with its Cancel button),
// then again every interval; SQLite calls back every so many instructions.
constexpr qint64 kLongStatementMilliseconds = 1000;
constexpr qint64 kHandlerIntervalMilliseconds = 100;
constexpr int kProgressInstructions = 20000;

// When the statement that runs now began, on the engine's statement clock
// (statements run on the thread that steps them), and whether a watch is open.
thread_local std::optional<qint64> t_stepStart;
thread_local qint64 t_lastHandlerCall = 0;
thread_local bool t_inHandler = false;
thread_local bool t_watchOpen = false;

// The clock statements are timed by: empty, the system's steady clock. Tests
// set their own, so a long statement takes no real seconds.
MillisecondClock& statementClock()
{
    static MillisecondClock clock;
    return clock;
}

// Asks the handler whether the statement that has run `elapsed` goes on,
// when it has run long and the last question lies an interval back.
bool goesOn(const LongStatementHandler& handler, qint64 elapsed)
{
    if (!handler || t_inHandler || elapsed < kLongStatementMilliseconds || elapsed - t_lastHandlerCall < kHandlerIntervalMilliseconds)
        return true;
    t_lastHandlerCall = elapsed;
    // Statements that the handler's own event processing runs are not
    // watched while it runs.
    t_inHandler = true;
    const bool goOn = handler(elapsed);
    t_inHandler = false;
    return goOn;
}

int onProgress(void* context)
{
    if (!t_stepStart)
        return 0;
    const LongStatementHandler& handler = static_cast<const ConnectionSettings*>(context)->longStatementHandler;
    return goesOn(handler, statementClockMilliseconds() - *t_stepStart) ? 0 : 1;
}

// A read waiting for another connection's lock: when the wait began (a
// statement outside any watch is timed from there), and how it gave up.
thread_local qint64 t_waitStart = 0;
thread_local std::optional<LockWaitEnd> t_waitEnd;

int onBusy(void* context, int attempt) { return waitAsReadsDo(static_cast<const ConnectionSettings*>(context), attempt); }

} // namespace

int waitAsReadsDo(const ConnectionSettings* settings, int attempt)
{
    const qint64 now = statementClockMilliseconds();
    if (attempt == 0) {
        t_waitStart = now;
        if (!t_stepStart)
            t_lastHandlerCall = 0;
    }
    if (!goesOn(settings->longStatementHandler, now - t_stepStart.value_or(t_waitStart))) {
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

StatementWatch::StatementWatch() : m_outerStart(t_stepStart), m_outerLastCall(t_lastHandlerCall), m_outerOpen(t_watchOpen)
{
    if (!t_watchOpen)
        t_waitEnd.reset(); // a wait of an earlier statement is no failure of this one
    t_stepStart = statementClockMilliseconds();
    t_lastHandlerCall = 0;
    t_watchOpen = true;
}

StatementWatch::~StatementWatch()
{
    t_stepStart = m_outerStart;
    t_lastHandlerCall = m_outerLastCall;
    t_watchOpen = m_outerOpen;
}

bool StatementWatch::isOpen() { return t_watchOpen; }

namespace {
thread_local int t_readingCalls = 0;
} // namespace

ReadingCall::ReadingCall() { ++t_readingCalls; }
ReadingCall::~ReadingCall() { --t_readingCalls; }
bool ReadingCall::isOpen() { return t_readingCalls > 0; }

void setStatementClock(MillisecondClock clock) { statementClock() = std::move(clock); }

qint64 statementClockMilliseconds()
{
    if (const MillisecondClock& clock = statementClock())
        return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void watchLongStatements(sqlite3* db, const ConnectionSettings* settings)
{
    sqlite3_progress_handler(db, kProgressInstructions, &onProgress, const_cast<ConnectionSettings*>(settings));
}

void waitForLocksAsReadsDo(sqlite3* db, const ConnectionSettings* settings)
{
    sqlite3_busy_handler(db, &onBusy, const_cast<ConnectionSettings*>(settings));
}

std::optional<LockWaitEnd> takeLockWaitEnd() { return std::exchange(t_waitEnd, std::nullopt); }

int endWaitForReplacedFile(const QString& file)
{
    t_waitEnd = LockWaitEnd{LockWaitEnd::Why::FileReplaced, file};
    return 0;
}

} // namespace vty::dao::detail
