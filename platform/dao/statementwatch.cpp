#include "statementwatch.h"

#include "lockwait.h"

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

} // namespace

bool lockWaitGoesOn(const ConnectionSettings* settings, qint64 now, qint64 waitStart, bool waitBegins)
{
    if (waitBegins && !t_stepStart)
        t_lastHandlerCall = 0;
    return goesOn(settings->longStatementHandler, now - t_stepStart.value_or(waitStart));
}

StatementWatch::StatementWatch() : m_outerStart(t_stepStart), m_outerLastCall(t_lastHandlerCall), m_outerOpen(t_watchOpen)
{
    if (!t_watchOpen)
        forgetLockWaitEnd(); // a wait of an earlier statement is no failure of this one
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

} // namespace vty::dao::detail
