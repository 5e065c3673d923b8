#pragma once
// Waiting for another program's lock on a file the layer reads or writes:
// how each call waits, and how a wait ended. The one home of the waits; the
// connection installs them (its busy handler asks `waitForLock`), a read
// session's and a side connection's open installs `waitForLocksAsReadsDo`,
// and the failure a wait caused is mapped by `sqliteerror.h`. A read waits
// as a long statement runs (`statementwatch.h`: the long-statement handler
// asked after a second, Cancel at every look, `fileWaitedFor` naming the
// file meanwhile), a write the time SQLite's own busy timeout would.

#include "daotypes.h"

#include <QString>
#include <optional>

struct sqlite3;

namespace vty::dao {

namespace detail {

// The calls of the layer that decide how a connection that may write waits.
enum class CallKind {
    Reading,              // a call that only reads
    WriteTheUserWaitsFor, // an edit saved from its dialog
};

// How many calls of that kind are open on this thread.
int& openCalls(CallKind kind);

// A scope in which a call of that kind is open on this thread.
template <CallKind kind>
class OpenCall {
public:
    OpenCall() { ++openCalls(kind); }
    ~OpenCall() { --openCalls(kind); }
    OpenCall(const OpenCall&) = delete;
    OpenCall& operator=(const OpenCall&) = delete;

    static bool isOpen() { return openCalls(kind) > 0; }
};

} // namespace detail

// A write the user waits for (an edit saved from its dialog). While one is
// open on this thread, everything a connection that may write does, the
// write itself and what it reads first, waits for another program's lock as
// a read does: the long-statement handler is asked (the program's progress
// window with Cancel; Cancel fails the write with 3059), and a lock that
// stays longer than the read lock wait fails it with 3050, whose
// ErrorInfo::file names the file. Nothing is written then. A transaction
// begun inside one takes its write lock first, so that it is waited for so
// even where the transaction reads before it writes (transactionlevels.h).
// Any other write waits the lock wait and fails as locked (3260), asking
// nobody.
using WaitingWrite = detail::OpenCall<detail::CallKind::WriteTheUserWaitsFor>;

// While the long-statement handler is asked from a wait for another
// program's lock: the file that program holds, named as an error names it
// (ErrorInfo::file), so that the progress window can say what it waits for.
// Nothing while a statement of the program's own runs long.
std::optional<QString> fileWaitedFor();

class DaoError;
// Whether an error is the end of a wait for another program's lock: the
// user cancelled it (3059), or it lasted as long as it may (3050). It says
// nothing of the file waited for.
bool waitEnded(const DaoError& error);

namespace detail {

// A call of the layer that only reads (a recordset opened or run again,
// the catalogue asked). While one is open on this thread, a connection
// that may write waits for another connection's lock as a read does;
// everything else it does waits as a write, also the reads a write makes
// first (its catalogue, its statement's schema).
using ReadingCall = OpenCall<CallKind::Reading>;

// A connection that only reads waits for another connection's lock (another
// program writing the file) as a long statement runs: the statement's time
// goes on, the long-statement handler is asked (false ends the wait: the
// statement fails as cancelled), and a lock that stays longer than the
// settings' read lock wait ends it as a file that cannot be locked. The
// settings must outlive the connection.
void waitForLocksAsReadsDo(sqlite3* db, const ConnectionSettings* settings);

// One more time of a wait of a connection that may write (`attempt` counts
// from 0): 1 to try again, 0 to give up. Inside a write the user waits for,
// and in a reading call outside a transaction that has written, it waits
// as a read does; else it sleeps a little longer each time until the
// settings' lock wait is spent, as SQLite's busy timeout does.
int waitForLock(sqlite3* db, const ConnectionSettings* settings, int attempt);

// Gives up the wait of a connection whose file another program replaced
// under its name (or removed) meanwhile: what it waited for is a lock on a
// file no name leads to. `reading`: the wait was a read's (nothing of the
// file was read), not a write's. Returns 0, the busy handler's "give up".
int endWaitForReplacedFile(const QString& file, bool reading);

// Where the last wait of this thread gave up: cancelled, the lock stayed,
// or the file the connection holds is no longer the one its name leads to
// (and the file the wait was about, where known). Taken once, by the
// mapping of the failure it caused; forgotten when a new statement starts
// (a wait of an earlier statement is no failure of the next).
struct LockWaitEnd {
    enum class Why { Cancelled, LockStayed, FileReplaced };
    Why why = Why::Cancelled;
    QString file;
    bool reading = false; // FileReplaced: the wait was a read's
};
std::optional<LockWaitEnd> takeLockWaitEnd();
void forgetLockWaitEnd();

} // namespace detail

} // namespace vty::dao
