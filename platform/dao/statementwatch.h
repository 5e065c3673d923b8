#pragma once
// The long-statement watch: how long the statement that runs now has run,
// and the engine's long-statement handler asked while it runs long.

#include "daotypes.h"

#include <QString>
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

// A connection that only reads waits for another connection's lock (another
// program writing the file) as a long statement runs: the statement's time
// goes on, the long-statement handler is asked as above (false ends the
// wait: the statement fails as cancelled), and a lock that stays longer
// than the settings' read lock wait ends it as a file that cannot be
// locked. The settings must outlive the connection.
void waitForLocksAsReadsDo(sqlite3* db, const ConnectionSettings* settings);

// A call of the layer that only reads (a recordset opened or run again,
// the catalogue asked). While one is open on this thread, a connection
// that may write waits for another connection's lock as a read does;
// everything else it does waits as a write, also the reads a write makes
// first (its catalogue, its statement's schema).
class ReadingCall {
public:
    ReadingCall();
    ~ReadingCall();
    ReadingCall(const ReadingCall&) = delete;
    ReadingCall& operator=(const ReadingCall&) = delete;

    static bool isOpen();
};

// One more time of a wait for another connection's lock (`attempt` counts
// from 0): 1 to try again, 0 to give up. A read waits as above; a write
// sleeps a little longer each time until the settings' lock wait is spent,
// as SQLite's busy timeout does.
int waitAsReadsDo(const ConnectionSettings* settings, int attempt);
int waitAsWritesDo(const ConnectionSettings* settings, int attempt);

// Where the last wait of this thread gave up: cancelled, the lock stayed,
// or the file the connection holds is no longer the one its name leads to
// (and the file the wait was about, where known). Taken once, by the
// mapping of the failure it caused.
struct LockWaitEnd {
    enum class Why { Cancelled, LockStayed, FileReplaced };
    Why why = Why::Cancelled;
    QString file;
};
std::optional<LockWaitEnd> takeLockWaitEnd();

// Gives up the wait of a connection whose file another program replaced
// under its name (or removed) meanwhile: what it waited for is a lock on a
// file no name leads to. Returns 0, the busy handler's "give up".
int endWaitForReplacedFile(const QString& file);

} // namespace vty::dao::detail
