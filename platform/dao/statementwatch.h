#pragma once
// The long-statement watch: how long the statement that runs now has run,
// and the engine's long-statement handler asked while it runs long (or
// waits for another program's lock as long: lockwait.h).

#include "daotypes.h"

#include <QtGlobal>
#include <optional>

struct sqlite3;

namespace vty::dao::detail {

// What the long-statement handler watches: how long the statement that runs
// now has run, from its first step to its end. A statement that hands its
// rows over in many short steps (a recordset that copies an endless view, a
// scan) counts as one: the steps of statements inside an open watch run on
// its clock. A statement stepped outside any watch is watched for that step.
// A watch opened while the handler runs (its event processing) puts the
// outer clock back when it ends.
// The clock statements are timed by, for every connection of the process
// (an empty one: the system's steady clock), and its time now.
void setStatementClock(MillisecondClock clock);
qint64 statementClockMilliseconds();

class StatementWatch {
public:
    StatementWatch();
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // True while a watch is open on this thread.
    static bool isOpen();

private:
    std::optional<qint64> m_outerStart;
    qint64 m_outerLastCall;
    bool m_outerOpen;
};

// Asks the settings' long-statement handler, while a statement of `db` runs
// longer than a second, about every 100 ms whether it goes on (false stops
// it: SQLite interrupts it). The settings must outlive the connection.
void watchLongStatements(sqlite3* db, const ConnectionSettings* settings);

// One look of a wait for another connection's lock, taken `now` on the
// statement clock, as the statement it belongs to runs: whether it goes on
// (the long-statement handler, where the statement has run a second, may
// say no). Inside a watch the wait runs on the statement's clock; outside
// one (a statement stepped alone) from `waitStart`, where the first look
// (`waitBegins`) starts the handler's interval afresh.
bool lockWaitGoesOn(const ConnectionSettings* settings, qint64 now, qint64 waitStart, bool waitBegins);

} // namespace vty::dao::detail
