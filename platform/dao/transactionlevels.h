#pragma once
// The workspace's transactions on one connection: nested savepoints, and
// what is done when SQLite gives a whole transaction up after a failed write
// (a full disk, an I/O error). Before the next statement the open levels are
// opened again and marked, so that the outermost commit rolls back and
// raises the error that cost the transaction: nothing of a half-done
// transaction reaches the file. A commit that fails ends its level anyway;
// a rollback never fails to its caller; a rollback the disk refused is done
// before the next statement (3043 while the disk still refuses it).
//
// A level begun inside a write the user waits for (WaitingWrite), on a
// connection that may write and whose transaction has touched no file yet,
// takes the write lock before anything else (BEGIN IMMEDIATE as the
// outermost level; levels open but untouched begin again on top of it).
// SQLite asks the busy handler only for a lock taken from none: a
// transaction that has read would get its write lock refused at once while
// another program is about to write (holds the reserved lock, or the write
// lock of a write-ahead log), and in write-ahead-log mode for good once
// another program committed after that read. Taken first, the lock is
// waited for as the write's wait says (the progress window with Cancel).

#include <functional>

struct sqlite3;

namespace vty::dao::detail {

class TransactionLevels {
public:
    // `rolledBack` is told whenever data went back: what the connection
    // remembers of the catalogue and its temporary views went with it.
    explicit TransactionLevels(std::function<void()> rolledBack);
    TransactionLevels(const TransactionLevels&) = delete;
    TransactionLevels& operator=(const TransactionLevels&) = delete;

    // The connection's handle, watched for the rollbacks SQLite does itself.
    void watch(sqlite3* db);
    // Rolls every open level back; the handle is closed next.
    void close();

    int depth() const { return m_depth; }
    bool doomed() const { return m_doomed; }
    void begin();
    void release();  // the outermost one of a doomed transaction raises
    void rollback(); // never raises
    // Run before every statement of the connection.
    void settle();

private:
    static void onRollback(void* context);
    void run(const char* sql);
    bool takesWriteLockFirst() const;
    void beginWithWriteLock();
    void reopenLevels();
    int undoLevel();
    void rollBackEverything();
    void endFailedLevel();
    void endLevel();
    void doom();

    sqlite3* m_db = nullptr;
    std::function<void()> m_rolledBack;
    int m_depth = 0;
    bool m_transactionLost = false; // SQLite rolled back all open levels
    bool m_rollingBackAll = false;  // our own rollback of the whole transaction
    bool m_pendingRollback = false; // a rollback the disk refused, done before the next statement
    bool m_doomed = false;          // the open levels can only roll back
    int m_doomError = 0;            // the error that cost the transaction
    bool m_outermostBegun = false;  // the outermost level is BEGIN IMMEDIATE, not a savepoint
};

} // namespace vty::dao::detail
