#pragma once
// Another program on a database file: vty-sql-peer, a process of its own
// (locks on files are a process's), driven statement by statement.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vty::test {

class SqlPeer {
public:
    // Opens the file for reading and writing in the other process; a
    // failure fails the test.
    explicit SqlPeer(const QString& file);
    ~SqlPeer(); // the other program closes the file and ends
    SqlPeer(const SqlPeer&) = delete;
    SqlPeer& operator=(const SqlPeer&) = delete;

    // Runs the statements (one line); its rows, each as its cells joined by
    // tabs. A failure fails the test.
    QStringList sql(const QString& statements);
    // The same; the error SQLite gave (empty when none) instead of a failure.
    QString tryOut(const QString& statements);
    // Runs the statements (one line) until SQLite begins the write-ahead log
    // anew and is about to write its header, or to empty it in a truncating
    // checkpoint: the other program stops there (the log's shared memory
    // begun anew, its write lock held) until goOn(), which answers as
    // tryOut, or kill().
    void stopWhereTheLogBeginsAnew(const QString& statements);
    QString goOn();
    // Ends the other program now (its locks go with it).
    void close();
    // Ends the other program at once, as a crash would: a transaction it is
    // in stays unfinished, its journal left beside the file.
    void kill();

    // The process id of a lock a process holds on `file`, as another process
    // sees it (a write lock over the whole file meets it); 0 when none.
    static qint64 lockHolder(const QString& file);

private:
    QString run(const QString& statements, QStringList& rows);
    QProcess m_process;
};

// Another program writes a copy of the database file, changed by the
// statements (one line; none: an unchanged copy), and renames it over the
// file, as editors, restores and sync tools do: the name leads to a new
// file, and the old one is gone. A failure fails the test.
void replaceByRename(const QString& file, const QString& change = {});
// Another program restores a backup of the database file with its own
// log: a copy of the file as it reads it, whose commit of the statements
// (one line) stays in the copy's write-ahead log, renamed over the file's
// -wal and then over the file, as a backup is restored file and log
// together. A failure fails the test.
void restoreWithItsOwnLog(const QString& file, const QString& change);

} // namespace vty::test
