#include "transactionlevels.h"

#include "daoerror.h"
#include "statement.h"
#include "lockwait.h"

#include <sqlite3.h>

namespace vty::dao::detail {

TransactionLevels::TransactionLevels(std::function<void()> rolledBack) : m_rolledBack(std::move(rolledBack)) {}

void TransactionLevels::watch(sqlite3* db)
{
    m_db = db;
    sqlite3_rollback_hook(m_db, &TransactionLevels::onRollback, this);
}

void TransactionLevels::close()
{
    rollBackEverything();
    m_db = nullptr;
}

void TransactionLevels::run(const char* sql)
{
    // As every statement of the layer: on an open connection, after what a
    // failing disk left is settled.
    if (!m_db)
        raiseStandard(err::ObjectInvalid, source::Workspace);
    settle();
    Statement statement(m_db, QString::fromLatin1(sql), source::Workspace);
    while (statement.step()) {
    }
}

void TransactionLevels::onRollback(void* context)
{
    auto* self = static_cast<TransactionLevels*>(context);
    // Our own rollbacks of the whole transaction clear the levels themselves;
    // any other one is SQLite giving up the transaction after a failed write.
    if (self->m_depth > 0 && !self->m_rollingBackAll)
        self->m_transactionLost = true;
}

void TransactionLevels::settle()
{
    if (!m_db)
        return;
    if (m_transactionLost) {
        // SQLite gave up the transaction after a failed write; when its own
        // rollback failed as well, the transaction is still open and must go.
        m_transactionLost = false;
        if (m_depth > 0)
            doom();
        m_pendingRollback = m_pendingRollback || !sqlite3_get_autocommit(m_db);
    }
    if (m_pendingRollback) {
        m_rollingBackAll = true;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_rollingBackAll = false;
        m_transactionLost = false;
        m_pendingRollback = !sqlite3_get_autocommit(m_db);
        if (m_pendingRollback) // the disk still fails: nothing may run inside the old transaction
            raiseStandard(err::DiskError, source::Database);
        m_rolledBack();
    }
    // The levels the callers still have open are opened again, so that
    // nothing written before they end reaches the file; the outermost
    // commit then refuses (its start is gone).
    if (m_doomed && m_depth > 0 && sqlite3_get_autocommit(m_db))
        reopenLevels();
}

void TransactionLevels::reopenLevels()
{
    m_outermostBegun = false;
    for (int level = 0; level < m_depth; ++level)
        sqlite3_exec(m_db, "SAVEPOINT vty_trans", nullptr, nullptr, nullptr);
}

void TransactionLevels::doom()
{
    if (m_doomed)
        return;
    m_doomed = true;
    m_doomError = lastStatementError() != 0 ? lastStatementError() : err::DiskError;
}

void TransactionLevels::rollBackEverything()
{
    m_rollingBackAll = true;
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_rollingBackAll = false;
    m_pendingRollback = !sqlite3_get_autocommit(m_db);
    m_transactionLost = false;
    m_depth = 0;
    m_doomed = false;
    m_outermostBegun = false;
}

void TransactionLevels::begin()
{
    settle();
    if (takesWriteLockFirst())
        beginWithWriteLock();
    else
        run("SAVEPOINT vty_trans");
    ++m_depth;
}

bool TransactionLevels::takesWriteLockFirst() const
{
    return WaitingWrite::isOpen() && m_db && !m_doomed && sqlite3_db_readonly(m_db, "main") == 0
        && sqlite3_txn_state(m_db, nullptr) == SQLITE_TXN_NONE;
}

void TransactionLevels::beginWithWriteLock()
{
    // The levels open so far have read and written nothing: ending them
    // ends nothing, and they open again inside the new transaction.
    if (m_depth > 0)
        run("COMMIT");
    try {
        run("BEGIN IMMEDIATE");
    } catch (const DaoError&) {
        reopenLevels(); // the wait ended without the lock: the levels stay as they were
        throw;
    }
    m_outermostBegun = true;
    for (int level = 0; level < m_depth; ++level)
        run("SAVEPOINT vty_trans");
}

int TransactionLevels::undoLevel()
{
    if (m_depth > 1 || !m_outermostBegun)
        return sqlite3_exec(m_db, "ROLLBACK TO vty_trans; RELEASE vty_trans", nullptr, nullptr, nullptr);
    // The outermost level begun by BEGIN is the whole transaction.
    m_rollingBackAll = true;
    const int rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_rollingBackAll = false;
    return rc;
}

void TransactionLevels::endLevel()
{
    --m_depth;
    if (m_depth == 0) {
        m_doomed = false;
        m_outermostBegun = false;
    }
}

void TransactionLevels::release()
{
    if (m_depth == 0)
        return;
    try {
        settle();
    } catch (const DaoError&) {
        endLevel();
        throw;
    }
    if (m_doomed && m_depth == 1) {
        // What the transaction wrote before SQLite gave it up is gone: the
        // rest must not reach the file on its own.
        const int number = m_doomError;
        rollBackEverything();
        m_rolledBack();
        raiseStandard(number, source::Workspace);
    }
    try {
        run(m_depth == 1 && m_outermostBegun ? "COMMIT" : "RELEASE vty_trans");
    } catch (const DaoError&) {
        // The level ends either way, with nothing of it written.
        endFailedLevel();
        throw;
    }
    endLevel();
}

void TransactionLevels::endFailedLevel()
{
    if (m_transactionLost || sqlite3_get_autocommit(m_db)) {
        // The whole transaction went (or is going) with the level.
        m_transactionLost = false;
        m_pendingRollback = !sqlite3_get_autocommit(m_db);
        if (m_depth > 1)
            doom();
    } else if (undoLevel() != SQLITE_OK) {
        // The level cannot be undone on its own: the whole transaction goes.
        m_pendingRollback = !sqlite3_get_autocommit(m_db);
        if (m_depth > 1)
            doom();
    }
    endLevel();
    try {
        settle();
    } catch (const DaoError&) {
        // Done before the next statement.
    }
    m_rolledBack();
}

void TransactionLevels::rollback()
{
    if (m_depth == 0)
        return;
    // A rollback never fails to its caller (it runs where a failure is being
    // handled): when SQLite cannot undo the level, the whole transaction
    // goes and the outer levels can no longer commit.
    try {
        settle();
    } catch (const DaoError&) {
        endLevel();
        return;
    }
    if (undoLevel() == SQLITE_OK) {
        endLevel();
        m_rolledBack();
        return;
    }
    endFailedLevel();
}

// -------------------------------------------------------------- catalogue

} // namespace vty::dao::detail
