#pragma once
// DBEngine and its one Workspace: opening and creating databases,
// transactions, the Errors collection, the hook for foreign (Jet) files.

#include "daoerror.h"
#include "daotypes.h"
#include "database.h"

#include <QString>
#include <memory>
#include <vector>

namespace vty::dao {

class Workspace {
public:
    // Opens an existing file shared (or exclusive), read-write (or read-only).
    // 3044 missing folder, 3024 missing file, 3343 not a database, 3049 corrupt,
    // 3045 locked. Nothing is created or changed on disk by a failed open.
    std::shared_ptr<Database> openDatabase(const QString& path, bool exclusive = false, bool readOnly = false);
    // The database of this file that is open in this workspace already (the
    // one connection callers share), or a newly opened one.
    std::shared_ptr<Database> sharedDatabase(const QString& path);
    // Creates a new empty database file; 3204 when the file exists.
    std::shared_ptr<Database> createDatabase(const QString& path);

    // Nested transactions over every database opened in this workspace.
    // Each call ends or begins its level on every database even when one of
    // them fails, so the depth always matches SQLite's. A commit that fails
    // rolls its level back and raises; so does the outermost commit of a
    // transaction that SQLite gave up after a failed write (a full disk).
    // A rollback does not fail.
    void beginTrans();
    void commitTrans();  // 3034 without a transaction
    void rollback();     // ends the innermost level only
    int transactionDepth() const { return m_depth; }

    // After a write refused because a database's name no longer leads to
    // the file it has open (3197: another program replaced or removed the
    // file): outside a transaction every database opens the file its name
    // leads to now, and the replaced-file handler is told what is there,
    // also where it was told before. Within a transaction nothing changes:
    // its next use after the transaction ends does so. It is called from
    // error handlers and never throws: false where a database could not
    // follow its name (it reads nothing there, or its open failed), which
    // the handler was not told; the refused write's own error says it.
    bool followReplacedFiles() noexcept;

private:
    friend class DBEngine;
    friend class Database; // a database opened anew joins the workspace's transactions
    explicit Workspace(std::shared_ptr<const ConnectionSettings> settings) : m_settings(std::move(settings)) {}
    std::shared_ptr<Database> registerDatabase(std::shared_ptr<Database> db);
    // Outside a transaction: each database opens the file its name leads to now.
    void followFileNames();
    std::vector<std::weak_ptr<detail::Connection>> liveConnections();
    std::shared_ptr<const ConnectionSettings> m_settings; // given to every connection it opens
    std::vector<std::weak_ptr<detail::Connection>> m_connections;
    std::vector<std::weak_ptr<Database>> m_databases;
    int m_depth = 0;
};

class DBEngine {
public:
    static DBEngine& instance(); // the one engine of the process
    Workspace& workspace(int index = 0); // only workspace 0 exists (else 3265)
    std::shared_ptr<Database> openDatabase(const QString& path, bool exclusive = false, bool readOnly = false)
    {
        return workspace().openDatabase(path, exclusive, readOnly);
    }
    std::shared_ptr<Database> createDatabase(const QString& path) { return workspace().createDatabase(path); }
    Errors& errors() { return m_errors; }

    // The settings every connection of the engine is given when it is made
    // (the workspace's databases and every ReadSession); the setters below
    // change them.
    std::shared_ptr<const ConnectionSettings> connectionSettings() const { return m_settings; }

    // How long a statement waits for another connection's lock before it
    // fails with 3260 (an open: 3045); connections opened afterwards wait so
    // long. Default 5000 ms.
    void setLockWaitMilliseconds(int milliseconds) { m_settings->lockWaitMilliseconds = milliseconds; }
    int lockWaitMilliseconds() const { return m_settings->lockWaitMilliseconds; }
    // How long a connection that only reads (a read session, a database
    // opened read-only) waits for another program's lock on a file, on the
    // statement clock: the statement runs on meanwhile, so the
    // long-statement handler is asked (Cancel: 3059); a lock that stays
    // longer fails the read with 3050, naming the file (ErrorInfo::file).
    // Default 60,000 ms, as it is when a read waits.
    void setReadLockWaitMilliseconds(int milliseconds) { m_settings->readLockWaitMilliseconds = milliseconds; }
    int readLockWaitMilliseconds() const { return m_settings->readLockWaitMilliseconds; }

    void setForeignFileHandler(ForeignFileHandler handler);
    const ForeignFileHandler& foreignFileHandler() const { return m_settings->foreignFileHandler; }

    // Called about every 100 ms while one statement runs longer than a
    // second, with the time it has run; returning false stops it (3059).
    // A statement's time runs from its first step to its end: a recordset's
    // reading of its rows and a read session's scan count as one. It is
    // called on the thread that steps the statement. The user interface
    // shows its progress window with Cancel here.
    void setLongStatementHandler(LongStatementHandler handler) { m_settings->longStatementHandler = std::move(handler); }
    const LongStatementHandler& longStatementHandler() const { return m_settings->longStatementHandler; }
    // Told the name of a database of the workspace whose file another
    // program replaced under that name, and what it put there (at the
    // database's first use after the replacement outside a transaction,
    // once that call has ended): another database (a changed copy renamed
    // over it), which the database has opened in the file's place; or
    // nothing, a folder or a file that is no database, each told once,
    // while the database keeps the file it has open for reading and every
    // write into it is refused (3197). The program says so.
    void setReplacedFileHandler(ReplacedFileHandler handler) { m_settings->replacedFileHandler = std::move(handler); }
    const ReplacedFileHandler& replacedFileHandler() const { return m_settings->replacedFileHandler; }
    // The clock statements are timed by; an empty one: the system's steady
    // clock (the default).
    void setStatementClock(MillisecondClock clock);
    qint64 statementClockMilliseconds() const;

    // The most a statement may write into one temporary file (sorting,
    // grouping, recursive queries), and the most a recordset may hold of its
    // rows in memory; past it the statement fails with 3183. Default 2 GiB.
    void setTemporaryStorageLimit(qint64 bytes);
    qint64 temporaryStorageLimit() const;

private:
    DBEngine();
    std::shared_ptr<ConnectionSettings> m_settings;
    Workspace m_workspace;
    Errors m_errors;
};

} // namespace vty::dao
