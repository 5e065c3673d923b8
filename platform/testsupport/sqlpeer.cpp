/*
 * Talks to a vty-sql-peer process line by line over its standard input and output. run() writes
 * one request and reads until "ok" or "error ..." closes the exchange; sql() fails the test on an
 * error, while tryOut() hands it back. stopWhereTheLogBeginsAnew() leaves an exchange open at
 * "stopped", and goOn() sends "go" and reads its end. The free functions use peers to prepare a
 * copy of a database and then rename it over the original.
 */
#include "sqlpeer.h"

#include "hangguard.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cstdio>

namespace vty::test {

SqlPeer::SqlPeer(const QString& file)
{
    m_process.start(QStringLiteral(VTY_SQL_PEER_EXE), {file});
    EXPECT_TRUE(m_process.waitForStarted(kHangGuardMilliseconds)) << m_process.errorString().toStdString();
}

SqlPeer::~SqlPeer() { close(); }

// Closing the peer's input asks it to end by itself, unlike kill(), which gives it no chance to
// close its database. Both do nothing once it has ended, so the destructor may follow either.
void SqlPeer::close()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    finishes(m_process);
}

void SqlPeer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    finishes(m_process);
}

// Returns the error text, or an empty string on success. Rows are appended to what `rows` already
// holds, including those that came before an error.
QString SqlPeer::run(const QString& statements, QStringList& rows)
{
    m_process.write(statements.toUtf8() + '\n');
    while (true) {
        // One read may bring only part of a line, so the wait repeats until a whole line is there;
        // the guard's time counts anew for each wait.
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(kHangGuardMilliseconds)) {
                const QString what = QStringLiteral("vty-sql-peer gave no answer to ") + statements;
                ADD_FAILURE() << (m_process.state() == QProcess::NotRunning ? what.toStdString() + ", it ended" : hangMessage(what))
                              << ": " << m_process.readAllStandardError().toStdString();
                return QStringLiteral("no answer");
            }
        const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
        if (line == QLatin1String("ok"))
            return {};
        if (line.startsWith(QLatin1String("error ")))
            return line.mid(6);
        // "row 7" adds "7", and a bare "row" adds an empty text.
        if (line.startsWith(QLatin1String("row")))
            rows << line.mid(4);
    }
}

QStringList SqlPeer::sql(const QString& statements)
{
    QStringList rows;
    const QString error = run(statements, rows);
    EXPECT_TRUE(error.isEmpty()) << statements.toStdString() << ": " << error.toStdString();
    return rows;
}

QString SqlPeer::tryOut(const QString& statements)
{
    QStringList rows;
    return run(statements, rows);
}

// The first request arms the stop and gets its own "ok"; only then are the statements sent. Their
// answer stays outstanding after "stopped", so goOn() has to come before the next request.
void SqlPeer::stopWhereTheLogBeginsAnew(const QString& statements)
{
    sql(QStringLiteral("stop where the log begins anew"));
    m_process.write(statements.toUtf8() + '\n');
    while (true) {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(kHangGuardMilliseconds)) {
                const QString what = QStringLiteral("vty-sql-peer gave no answer to ") + statements;
                ADD_FAILURE() << (m_process.state() == QProcess::NotRunning ? what.toStdString() + ", it ended" : hangMessage(what));
                return;
            }
        const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
        if (line == QLatin1String("stopped"))
            return;
        // An answer that closes the exchange means the statements ran to their end, or failed,
        // without reaching the stop. Row lines are passed over.
        if (line == QLatin1String("ok") || line.startsWith(QLatin1String("error "))) {
            ADD_FAILURE() << "vty-sql-peer did not stop where the log begins anew: " << statements.toStdString() << ": " << line.toStdString();
            return;
        }
    }
}

QString SqlPeer::goOn() { return tryOut(QStringLiteral("go")); }

// Gives the number a separate peer prints for the file, or -1 after a recorded failure. A peer of
// its own is used, so an exchange left open in another one is not disturbed.
qint64 SqlPeer::lockHolder(const QString& file)
{
    QProcess probe;
    probe.start(QStringLiteral(VTY_SQL_PEER_EXE), {QStringLiteral("--lock"), file});
    if (!finishes(probe))
        return -1;
    if (probe.exitCode() != 0) {
        ADD_FAILURE() << "vty-sql-peer --lock failed: " << probe.readAllStandardError().toStdString();
        return -1;
    }
    return probe.readAllStandardOutput().trimmed().toLongLong();
}

void replaceByRename(const QString& file, const QString& change)
{
    // The copy lies beside the file, so the rename stays within one file system and swaps the file
    // in one step. A process that has the old file open keeps the old one.
    const QString copy = file + QStringLiteral(".copy");
    QFile::remove(copy);
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {file, copy}), 0);
    // The temporary peer is destroyed at the end of this statement, which waits for its process,
    // so the copy is closed before the rename.
    if (!change.isEmpty())
        SqlPeer(copy).sql(change);
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()), 0);
}

void restoreWithItsOwnLog(const QString& file, const QString& change)
{
    const QString copy = file + QStringLiteral(".backup");
    // VACUUM INTO refuses a target that already has content, and a leftover log would be taken for
    // the new copy's.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(suffix));
    // The copy is a single file that also holds what the original's log had committed.
    SqlPeer(file).sql(QStringLiteral("VACUUM INTO '%1'").arg(copy));
    {
        SqlPeer writer(copy);
        writer.sql(QStringLiteral("PRAGMA journal_mode=WAL"));
        writer.sql(change);
        writer.kill(); // its commit stays in the copy's log
    }
    // The kill above matters here: the last connection to close normally moves the log into the
    // database and deletes it.
    ASSERT_GT(QFileInfo(copy + QStringLiteral("-wal")).size(), 0);
    // SQLite finds a log by the database's name plus "-wal", so the log has to be renamed along
    // with the copy.
    ASSERT_EQ(std::rename(QFile::encodeName(copy + QStringLiteral("-wal")).constData(), QFile::encodeName(file + QStringLiteral("-wal")).constData()), 0);
    // This is only an index of the log, which SQLite can rebuild, so the copy's is not taken
    // along.
    QFile::remove(copy + QStringLiteral("-shm"));
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()), 0);
}

} // namespace vty::test
