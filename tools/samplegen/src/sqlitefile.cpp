/*
 * Opens a new SQLite file, prepares it for the database layer and passes tables, queries and
 * statements on to that layer. Failures of SQLite calls made here become a SampleError carrying
 * SQLite's own text.
 */
#include "sqlitefile.h"

#include <QFile>
#include <sqlite3.h>

#include "cataloguewriter.h"
#include "daoerror.h"
#include "jetsql.h"

namespace vty::samplegen {

SampleError::SampleError(const QString& message) : std::runtime_error(message.toStdString()) {}

QVariant orNull(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
QVariant orNull(const std::optional<qint64>& value) { return value ? QVariant(*value) : QVariant(); }

vty::dao::FieldDef field(const QString& name, vty::dao::DataType type, int textSize)
{
    // The caller's size counts for text fields only; other types take the layer's fixed size.
    return vty::dao::FieldDef(name, type, type == vty::dao::dbText ? textSize : vty::dao::fixedFieldSize(type));
}

SqliteFile::SqliteFile(const QString& path)
{
    QFile::remove(path);
    const QByteArray name = path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails: it holds the message and
        // still has to be closed, after the text is copied.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        throw SampleError(QStringLiteral("cannot create %1: %2").arg(path, message));
    }
    // Functions and collations belong to a connection, not to the file, so they are registered
    // each time one is opened.
    vty::dao::registerJetSql(m_db);
    // A fresh file written in one go: a crash leaves a file that is rewritten anyway.
    exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    // With the journal off SQLite cannot roll back, so a transaction here only groups writes.
    exec(QStringLiteral("PRAGMA synchronous=OFF"));
    if (vty::dao::createCatalogueTables(m_db) != SQLITE_OK)
        throw SampleError(QStringLiteral("cannot create the catalogue tables: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
}

// Statements on this connection must be finalized first, else sqlite3_close refuses and leaves it
// open.
SqliteFile::~SqliteFile() { sqlite3_close(m_db); }

qint64 SqliteFile::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

void SqliteFile::exec(const QString& sql)
{
    char* message = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString error = QString::fromUtf8(message ? message : "unknown error");
        // SQLite allocated the message, so its own function frees it, once copied.
        sqlite3_free(message);
        throw SampleError(QStringLiteral("%1: %2").arg(error, sql.left(200)));
    }
}

Statement SqliteFile::prepare(const QString& sql) const
{
    return Statement(m_db, sql, vty::dao::source::Database);
}

void SqliteFile::createTable(const QString& name, const std::vector<vty::dao::FieldDef>& fields, const QString& constraints)
{
    vty::dao::CatalogueWriter(m_db).createTable(name, fields, {constraints, vty::dao::RequiredFields::NotNull});
}

void SqliteFile::storeQuery(const QString& name, const QString& jetSql)
{
    vty::dao::CatalogueWriter(m_db, vty::dao::source::QueryDefs).addQuery(name, jetSql);
}

} // namespace vty::samplegen
