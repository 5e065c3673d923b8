#include "sqlitefile.h"

#include <QFile>
#include <sqlite3.h>

#include "cataloguewriter.h"
#include "jetsql.h"

namespace vty::samplegen {

namespace {

constexpr int kFixedField = 1;
constexpr int kVariableField = 2;
constexpr int kAutoIncrField = 16;

int defaultSize(DaoType type)
{
    switch (type) {
    case DaoType::Boolean: return 1;
    case DaoType::Integer: return 2;
    case DaoType::Long: return 4;
    case DaoType::Double: return 8;
    case DaoType::Text: return 255;
    case DaoType::LongBinary:
    case DaoType::Memo: return 0;
    }
    return 0;
}

bool isTextual(DaoType type) { return type == DaoType::Text || type == DaoType::Memo; }

int fieldAttributes(const FieldDefinition& field)
{
    if (field.autoIncrement)
        return kFixedField | kAutoIncrField;
    if (isTextual(field.type) || field.type == DaoType::LongBinary)
        return kVariableField;
    return kFixedField;
}

} // namespace

SampleError::SampleError(const QString& message) : std::runtime_error(message.toStdString()) {}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    check(sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr), text.constData());
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::check(int rc, const char* what) const
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw SampleError(QStringLiteral("%1: %2").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), QString::fromUtf8(what)));
}

void Statement::bindNull(int index) { check(sqlite3_bind_null(m_stmt, index), "bind"); }
void Statement::bind(int index, qint64 value) { check(sqlite3_bind_int64(m_stmt, index, value), "bind"); }
void Statement::bind(int index, double value) { check(sqlite3_bind_double(m_stmt, index, value), "bind"); }

void Statement::bind(int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    check(sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT), "bind");
}

void Statement::bind(int index, const QByteArray& bytes)
{
    check(sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT), "bind");
}

void Statement::bindOptional(int index, const std::optional<QString>& text)
{
    if (text)
        bind(index, *text);
    else
        bindNull(index);
}

void Statement::bindOptional(int index, const std::optional<qint64>& value)
{
    if (value)
        bind(index, *value);
    else
        bindNull(index);
}

void Statement::execute()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        check(rc, sqlite3_sql(m_stmt));
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QString columnDeclaration(const FieldDefinition& field)
{
    QString declaration = SqliteFile::quoted(field.name) + QLatin1Char(' ');
    if (field.autoIncrement)
        return declaration + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (field.type) {
    case DaoType::Boolean:
    case DaoType::Integer:
    case DaoType::Long: declaration += QStringLiteral("INTEGER"); break;
    case DaoType::Double: declaration += QStringLiteral("REAL"); break;
    case DaoType::LongBinary: declaration += QStringLiteral("BLOB"); break;
    case DaoType::Text:
    case DaoType::Memo: declaration += QStringLiteral("TEXT COLLATE NOCASE"); break;
    }
    if (field.required)
        declaration += QStringLiteral(" NOT NULL");
    if (!field.defaultValue.isEmpty())
        declaration += QStringLiteral(" DEFAULT ") + field.defaultValue;
    return declaration;
}

SqliteFile::SqliteFile(const QString& path)
{
    QFile::remove(path);
    const QByteArray name = path.toUtf8();
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        throw SampleError(QStringLiteral("cannot create %1: %2").arg(path, message));
    }
    vty::dao::registerJetSql(m_db);
    // A fresh file written in one go: a crash leaves a file that is rewritten anyway.
    exec(QStringLiteral("PRAGMA journal_mode=OFF"));
    exec(QStringLiteral("PRAGMA synchronous=OFF"));
    createCatalogue();
}

SqliteFile::~SqliteFile() { sqlite3_close(m_db); }

qint64 SqliteFile::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

void SqliteFile::exec(const QString& sql)
{
    char* message = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString error = QString::fromUtf8(message ? message : "unknown error");
        sqlite3_free(message);
        throw SampleError(QStringLiteral("%1: %2").arg(error, sql.left(200)));
    }
}

QString SqliteFile::quoted(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void SqliteFile::createCatalogue()
{
    if (vty::dao::createCatalogueTables(m_db) != SQLITE_OK)
        throw SampleError(QStringLiteral("cannot create the catalogue tables: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void SqliteFile::createTable(const TableDefinition& table)
{
    QStringList columns;
    for (const FieldDefinition& field : table.fields)
        columns << columnDeclaration(field);
    if (!table.constraints.isEmpty())
        columns << table.constraints;
    exec(QStringLiteral("CREATE TABLE %1(%2)").arg(quoted(table.name), columns.join(QStringLiteral(", "))));

    Statement tableRow(m_db, QStringLiteral("INSERT INTO MSysVtyTables(Name, Seq, Attributes) VALUES(?1, ?2, 0)"));
    tableRow.bind(1, table.name);
    tableRow.bind(2, qint64(++m_tableSeq));
    tableRow.execute();

    Statement fieldRow(m_db, QStringLiteral(
        "INSERT INTO MSysVtyFields(TableName, Name, Ordinal, Type, Size, Attributes, Required, AllowZeroLength)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
    qint64 ordinal = 0;
    for (const FieldDefinition& field : table.fields) {
        fieldRow.bind(1, table.name);
        fieldRow.bind(2, field.name);
        fieldRow.bind(3, ordinal++);
        fieldRow.bind(4, qint64(field.type));
        fieldRow.bind(5, qint64(field.size > 0 ? field.size : defaultSize(field.type)));
        fieldRow.bind(6, qint64(fieldAttributes(field)));
        fieldRow.bind(7, qint64(field.required || field.autoIncrement ? 1 : 0));
        fieldRow.bind(8, qint64(isTextual(field.type) && field.allowZeroLength ? 1 : 0));
        fieldRow.execute();
    }
}

void SqliteFile::storeQuery(const QString& name, const QString& jetSql)
{
    Statement row(m_db, QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES(?1, ?2, ?3)"));
    row.bind(1, name);
    row.bind(2, qint64(++m_querySeq));
    row.bind(3, jetSql);
    row.execute();
}

} // namespace vty::samplegen
