/*
 * Writes tables, links, queries and indexes into a SQLite file over one connection. The
 * constructor opens and prepares the file and leaves a transaction open for the work that follows.
 * For each table createTable comes first, then beginRows, insertRow for each row and endRows;
 * finish commits and closes. The insert statement is shared state, so tables are filled one after
 * another. Errors from SQLite and the DAO layer reach the caller as JetError of kind WriteFailed.
 */
#include "sqlitetarget.h"

#include "cataloguewriter.h"
#include "daoerror.h"
#include "jetdialect.h"
#include "jeterror.h"
#include "jetsql.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace vty::jet {
namespace {

constexpr int kRowsPerTransaction = 5000;

// Codes other than these two are passed on unchanged as DAO types.
int daoType(int jetType)
{
    switch (jetType) {
    case JetNumeric: return vty::dao::dbDecimal;
    case JetComplex: return vty::dao::dbLong;
    default: return jetType;
    }
}

vty::dao::FieldDef fieldDef(const JetColumn& column)
{
    const int type = daoType(column.type);
    // Only text and binary fields bring a size of their own; for the rest it follows from the DAO
    // type.
    const bool ownSize = column.type == JetText || column.type == JetBinary;
    vty::dao::FieldDef field(column.name, type, ownSize ? column.size : vty::dao::fixedFieldSize(type));
    field.setAttributes(column.autoNumber ? vty::dao::dbAutoIncrField : 0);
    field.setRequired(column.required);
    field.setAllowZeroLength(column.allowZeroLength);
    return field;
}

// Binds whichever alternative the variant holds, with monostate ending up as NULL. Parameter
// numbers count from 1.
void bindCell(vty::dao::detail::Statement& statement, int index, const JetValue& value)
{
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        statement.bindInteger(index, *integer);
    else if (const auto* real = std::get_if<double>(&value))
        statement.bindReal(index, *real);
    else if (const auto* text = std::get_if<QString>(&value))
        statement.bindText(index, *text);
    else if (const auto* bytes = std::get_if<QByteArray>(&value))
        statement.bindBlob(index, *bytes);
    else
        statement.bindNull(index);
}

// Key and reference fields of codebook tables, and the case number every
// survey data table is joined by.
bool isKeyFieldName(const QString& name)
{
    return name.startsWith(QLatin1String("id_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("fi_"), Qt::CaseInsensitive)
        || name.compare(QLatin1String("dt_CaseID"), Qt::CaseInsensitive) == 0;
}

} // namespace

SqliteTarget::SqliteTarget(const QString& path) : m_path(path)
{
    try {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            fail(QStringLiteral("cannot create the database"));
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // Views, triggers and other schema code may then call only functions registered as
        // innocuous.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        if (vty::dao::registerJetSql(m_db) != SQLITE_OK)
            fail(QStringLiteral("cannot prepare the connection"));
        // The file is new and removed again on any failure: no journal needed.
        execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        // Opens the transaction that insertRow renews and finish commits.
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
    // The statement goes first, because sqlite3_close refuses while one is still open. After
    // finish m_db is null, which sqlite3_close accepts.
    m_insert = {};
    sqlite3_close(m_db);
}

// Reads SQLite's message at once, before another call on the connection can replace it.
void SqliteTarget::fail(const QString& what) const
{
    fail(what, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString());
}

void SqliteTarget::fail(const QString& what, const QString& detail) const
{
    throw JetError(JetErrorKind::WriteFailed, m_path,
                   detail.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, detail));
}

// Runs one step and turns a DaoError into a JetError that names what was being done; other
// exceptions pass through.
template <typename Write>
void SqliteTarget::writing(const QString& what, Write&& write)
{
    try {
        write();
    } catch (const vty::dao::DaoError& error) {
        fail(what, error.description());
    }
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

void SqliteTarget::createTable(const QString& name, const std::vector<JetColumn>& columns)
{
    std::vector<vty::dao::FieldDef> fields;
    for (const JetColumn& column : columns)
        fields.push_back(fieldDef(column));
    // Jet keeps rows that were there before a field was made required.
    writing(QStringLiteral("cannot create table \"%1\"").arg(name), [&] {
        vty::dao::CatalogueWriter(m_db).createTable(name, fields, {{}, vty::dao::RequiredFields::RecordedOnly});
    });
}

void SqliteTarget::addLink(const QString& name, const QString& connect, const QString& sourceTable)
{
    writing(QStringLiteral("cannot record link \"%1\"").arg(name),
            [&] { vty::dao::CatalogueWriter(m_db).addLink(name, vty::dao::dbAttachedTable, connect, sourceTable); });
}

void SqliteTarget::addQuery(const QString& name, const QString& sql)
{
    writing(QStringLiteral("cannot record query \"%1\"").arg(name), [&] { vty::dao::CatalogueWriter(m_db).addQuery(name, sql); });
}

// Values go in by position, so each row must follow the column order given to createTable. Three
// columns give VALUES (?1,?2,?3).
void SqliteTarget::beginRows(const QString& table, std::size_t columnCount)
{
    QStringList marks;
    for (std::size_t i = 1; i <= columnCount; ++i)
        marks << QStringLiteral("?%1").arg(i);
    m_insert = {};
    writing(QStringLiteral("cannot prepare a statement"), [&] {
        m_insert = vty::dao::detail::Statement(
            m_db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(vty::dao::quoteSqlIdentifier(table), marks.join(QLatin1Char(','))),
            vty::dao::source::TableDefs);
    });
}

void SqliteTarget::insertRow(const JetRow& row)
{
    writing(QStringLiteral("cannot write a row"), [&] {
        for (std::size_t i = 0; i < row.size(); ++i)
            bindCell(m_insert, static_cast<int>(i) + 1, row[i]);
        m_insert.run();
    });
    // A new transaction begins in the same step as the commit, so that finish still has one to
    // commit. The count runs on from table to table.
    if (++m_pendingRows >= kRowsPerTransaction) {
        execute("COMMIT; BEGIN");
        m_pendingRows = 0;
    }
}

void SqliteTarget::endRows()
{
    m_insert = {};
}

// Recreates Jet's indexes, then adds plain ones for key fields that none of them starts with.
// Positions in an index refer to `columns`, and an index must have at least one, since front() is
// taken.
void SqliteTarget::createIndexes(const QString& table, const std::vector<JetColumn>& columns,
                                 const std::vector<JetIndex>& indexes)
{
    // Jet names hold no ".", so "<table>.<index>" cannot clash between
    // tables, nor with "<table>.<field>.key" for the key fields.
    const auto quote = vty::dao::quoteSqlIdentifier;
    // Fields that come first in an index. SQLite can look a field up through such an index, so no
    // separate key index is needed.
    QSet<int> leading;
    auto create = [&](const QString& indexName, const QStringList& keys, bool unique) {
        const QString on = QStringLiteral("INDEX %1 ON %2 (%3)")
                               .arg(quote(table + QLatin1Char('.') + indexName), quote(table),
                                    keys.join(QLatin1String(", ")));
        if (unique) {
            // Jet enforced the key; keep it when the rows still agree with it.
            const QByteArray sql = (QStringLiteral("CREATE UNIQUE ") + on).toUtf8();
            // If this fails, for instance because of duplicate keys, a plain index of the same
            // name is made instead; only a failure of that one throws.
            if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                return;
        }
        execute(QStringLiteral("CREATE ") + on);
    };
    for (const JetIndex& index : indexes) {
        QStringList keys;
        for (int position : index.columns)
            keys << quote(columns[static_cast<std::size_t>(position)].name);
        const JetColumn& first = columns[static_cast<std::size_t>(index.columns.front())];
        if (index.columns.size() == 1 && first.autoNumber)
            continue;  // already the rowid
        leading.insert(index.columns.front());
        create(index.name, keys, index.unique);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int position = static_cast<int>(i);
        // A field fi_Person gets its own index unless one already starts with it; standing second
        // in another index is not enough. Autonumber fields are tested again because the loop
        // above skips their single-field indexes without noting them in leading.
        if (isKeyFieldName(columns[i].name) && !leading.contains(position) && !columns[i].autoNumber)
            create(columns[i].name + QStringLiteral(".key"), {quote(columns[i].name)}, false);
    }
}

// Commits, then releases the statement, which would keep sqlite3_close from succeeding. m_db is
// cleared only after a successful close, so that on failure the message can still be read and the
// destructor tries again. No other writing method may follow.
void SqliteTarget::finish()
{
    execute("COMMIT");
    m_insert = {};
    if (sqlite3_close(m_db) != SQLITE_OK)
        fail(QStringLiteral("cannot close the database"));
    m_db = nullptr;
}

} // namespace vty::jet
