#pragma once
// The workspace's transactions on one connection: nested savepoints, and
// what is done when SQLite gives a whole transaction up after a failed write
// (a full disk, an I/O error). Before the next statement the open levels are
// opened again and marked, so that the outermost commit rolls back and
// raises the error that cost the transaction: nothing of a half-done
// transaction reaches the file. A commit that fails ends its level anyway;
// a rollback never fails to its caller; a rollback the disk refused is done
// before the next statement (3043 while the disk still refuses it).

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
};

} // namespace vty::dao::detail
