#include "sqlitetarget.h"

#include "jeterror.h"
#include "jetsql.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace vty::jet {
namespace {

constexpr int kRowsPerTransaction = 5000;
constexpr int kFixedField = 1;
constexpr int kVariableField = 2;
constexpr int kAutoIncrementField = 16;
constexpr int kUpdatableField = 32;
constexpr std::int64_t kLinkAttribute = 0x40000000;
constexpr int kDecimalType = 20;


bool isFixedType(int type)
{
    switch (type) {
    case JetText: case JetMemo: case JetBinary: case JetLongBinary:
        return false;
    default:
        return true;
    }
}

QString declaration(const JetColumn& column)
{
    switch (column.type) {
    case JetBoolean: case JetByte: case JetInteger: case JetComplex:
        return QStringLiteral("INTEGER");
    case JetLong:
        return column.autoNumber ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                 : QStringLiteral("INTEGER");
    case JetCurrency: case JetSingle: case JetDouble: case JetNumeric:
        return QStringLiteral("REAL");
    case JetBinary: case JetLongBinary:
        return QStringLiteral("BLOB");
    case JetDate: case JetGuid:
        return QStringLiteral("TEXT");
    default:
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
}

int daoType(int jetType)
{
    switch (jetType) {
    case JetNumeric: return kDecimalType;
    case JetComplex: return JetLong;
    default: return jetType;
    }
}

int daoSize(const JetColumn& column)
{
    switch (column.type) {
    case JetBoolean: case JetByte: return 1;
    case JetInteger: return 2;
    case JetLong: case JetSingle: case JetComplex: return 4;
    case JetCurrency: case JetDouble: case JetDate: return 8;
    case JetGuid: return 16;
    case JetText: case JetBinary: return column.size;
    default: return 0;
    }
}

int daoAttributes(const JetColumn& column)
{
    int attributes = isFixedType(column.type) ? kFixedField : kVariableField;
    attributes |= column.autoNumber ? kAutoIncrementField : kUpdatableField;
    return attributes;
}

// Key and reference fields of codebook tables, and the case number every
// survey data table is joined by.
bool isKeyFieldName(const QString& name)
{
    return name.startsWith(QLatin1String("id_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("fi_"), Qt::CaseInsensitive)
        || name.compare(QLatin1String("dt_CaseID"), Qt::CaseInsensitive) == 0;
}

struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

} // namespace

SqliteTarget::SqliteTarget(const QString& path) : m_path(path)
{
    try {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            fail(QStringLiteral("cannot create the database"));
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        if (vty::dao::registerJetSql(m_db) != SQLITE_OK)
            fail(QStringLiteral("cannot prepare the connection"));
        // The file is new and removed again on any failure: no journal needed.
        execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        execute("BEGIN");
        if (vty::dao::createCatalogueTables(m_db) != SQLITE_OK)
            fail(QStringLiteral("cannot write the database"));
    } catch (...) {
        // No destructor runs for a constructor that throws: the connection
        // (and the file it holds open) is closed here.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteTarget::~SqliteTarget()
{
    sqlite3_finalize(m_insert);
    sqlite3_close(m_db);
}

QString SqliteTarget::quoted(const QString& identifier)
{
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void SqliteTarget::fail(const QString& what) const
{
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    throw JetError(JetErrorKind::WriteFailed, m_path,
                   detail.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, detail));
}

void SqliteTarget::execute(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot write the database"));
}

void SqliteTarget::execute(const QString& sql)
{
    execute(sql.toUtf8().constData());
}

sqlite3_stmt* SqliteTarget::prepare(const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &statement,
                           nullptr)
        != SQLITE_OK)
        fail(QStringLiteral("cannot prepare a statement"));
    return statement;
}

void SqliteTarget::createTable(const QString& name, const std::vector<JetColumn>& columns)
{
    QStringList parts;
    for (const JetColumn& column : columns)
        parts << quoted(column.name) + QLatin1Char(' ') + declaration(column);
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(name), parts.join(QLatin1String(", "))));

    Statement table{prepare(QStringLiteral(
        "INSERT INTO MSysVtyTables(Name, Seq, Attributes) VALUES (?1, ?2, 0)"))};
    const QByteArray tableName = name.toUtf8();
    sqlite3_bind_text(table.handle, 1, tableName.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(table.handle, 2, ++m_tableSeq);
    if (sqlite3_step(table.handle) != SQLITE_DONE)
        fail(QStringLiteral("cannot record table \"%1\"").arg(name));

    Statement field{prepare(QStringLiteral(
        "INSERT INTO MSysVtyFields(TableName, Name, Ordinal, Type, Size, Attributes, Required, "
        "AllowZeroLength) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"))};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const JetColumn& column = columns[i];
        const QByteArray fieldName = column.name.toUtf8();
        sqlite3_reset(field.handle);
        sqlite3_bind_text(field.handle, 1, tableName.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(field.handle, 2, fieldName.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(field.handle, 3, static_cast<int>(i));
        sqlite3_bind_int(field.handle, 4, daoType(column.type));
        sqlite3_bind_int(field.handle, 5, daoSize(column));
        sqlite3_bind_int(field.handle, 6, daoAttributes(column));
        sqlite3_bind_int(field.handle, 7, column.required ? -1 : 0);
        sqlite3_bind_int(field.handle, 8, column.allowZeroLength ? -1 : 0);
        if (sqlite3_step(field.handle) != SQLITE_DONE)
            fail(QStringLiteral("cannot record field \"%1\" of table \"%2\"").arg(column.name, name));
    }
}

void SqliteTarget::addLink(const QString& name, const QString& connect, const QString& sourceTable)
{
    Statement link{prepare(QStringLiteral(
        "INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) "
        "VALUES (?1, ?2, ?3, ?4, ?5)"))};
    const QByteArray utf8Name = name.toUtf8();
    const QByteArray utf8Connect = connect.toUtf8();
    const QByteArray utf8Source = sourceTable.toUtf8();
    sqlite3_bind_text(link.handle, 1, utf8Name.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(link.handle, 2, ++m_tableSeq);
    sqlite3_bind_int64(link.handle, 3, kLinkAttribute);
    sqlite3_bind_text(link.handle, 4, utf8Connect.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(link.handle, 5, utf8Source.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(link.handle) != SQLITE_DONE)
        fail(QStringLiteral("cannot record link \"%1\"").arg(name));
}

void SqliteTarget::addQuery(const QString& name, const QString& sql)
{
    Statement query{prepare(QStringLiteral(
        "INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES (?1, ?2, ?3)"))};
    const QByteArray utf8Name = name.toUtf8();
    const QByteArray utf8Sql = sql.toUtf8();
    sqlite3_bind_text(query.handle, 1, utf8Name.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(query.handle, 2, ++m_querySeq);
    sqlite3_bind_text(query.handle, 3, utf8Sql.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(query.handle) != SQLITE_DONE)
        fail(QStringLiteral("cannot record query \"%1\"").arg(name));
}

void SqliteTarget::beginRows(const QString& table, std::size_t columnCount)
{
    QStringList marks;
    for (std::size_t i = 1; i <= columnCount; ++i)
        marks << QStringLiteral("?%1").arg(i);
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    m_insert = prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                           .arg(quoted(table), marks.join(QLatin1Char(','))));
}

void SqliteTarget::insertRow(const JetRow& row)
{
    sqlite3_reset(m_insert);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        const JetValue& value = row[i];
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(m_insert, slot, *integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            sqlite3_bind_double(m_insert, slot, *real);
        } else if (const auto* text = std::get_if<QString>(&value)) {
            const QByteArray utf8 = text->toUtf8();
            sqlite3_bind_text64(m_insert, slot, utf8.constData(), utf8.size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
        } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
            sqlite3_bind_blob64(m_insert, slot, bytes->constData(),
                                static_cast<sqlite3_uint64>(bytes->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(m_insert, slot);
        }
    }
    if (sqlite3_step(m_insert) != SQLITE_DONE)
        fail(QStringLiteral("cannot write a row"));
    if (++m_pendingRows >= kRowsPerTransaction) {
        execute("COMMIT; BEGIN");
        m_pendingRows = 0;
    }
}

void SqliteTarget::endRows()
{
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
}

void SqliteTarget::createIndexes(const QString& table, const std::vector<JetColumn>& columns,
                                 const std::vector<JetIndex>& indexes)
{
    // Jet names hold no ".", so "<table>.<index>" cannot clash between
    // tables, nor with "<table>.<field>.key" for the key fields.
    QSet<int> leading;
    auto create = [&](const QString& indexName, const QStringList& keys, bool unique) {
        const QString on = QStringLiteral("INDEX %1 ON %2 (%3)")
                               .arg(quoted(table + QLatin1Char('.') + indexName), quoted(table),
                                    keys.join(QLatin1String(", ")));
        if (unique) {
            // Jet enforced the key; keep it when the rows still agree with it.
            const QByteArray sql = (QStringLiteral("CREATE UNIQUE ") + on).toUtf8();
            if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                return;
        }
        execute(QStringLiteral("CREATE ") + on);
    };
    for (const JetIndex& index : indexes) {
        QStringList keys;
        for (int position : index.columns)
            keys << quoted(columns[static_cast<std::size_t>(position)].name);
        const JetColumn& first = columns[static_cast<std::size_t>(index.columns.front())];
        if (index.columns.size() == 1 && first.autoNumber)
            continue;  // already the rowid
        leading.insert(index.columns.front());
        create(index.name, keys, index.unique);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int position = static_cast<int>(i);
        if (isKeyFieldName(columns[i].name) && !leading.contains(position) && !columns[i].autoNumber)
            create(columns[i].name + QStringLiteral(".key"), {quoted(columns[i].name)}, false);
    }
}

void SqliteTarget::finish()
{
    execute("COMMIT");
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    if (sqlite3_close(m_db) != SQLITE_OK)
        fail(QStringLiteral("cannot close the database"));
    m_db = nullptr;
}

} // namespace vty::jet
