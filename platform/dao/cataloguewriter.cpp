/*
 * Turns field definitions into SQLite column declarations and keeps the rows of the three
 * catalogue tables, MSysVtyTables, MSysVtyFields and MSysVtyQueries, in step with them.
 * createCatalogueTables must have made those tables before a CatalogueWriter is used, as the
 * writer does not create them. The writer works on a borrowed connection and opens no transaction,
 * so a method of several statements is whole only inside the caller's. Tables and links share one
 * Seq order, queries have their own, and a new entry takes the number after the highest.
 */
#include "cataloguewriter.h"

#include "connection.h"
#include "daoerror.h"
#include "jetdialect.h"
#include "messagelanguage.h"

#include <QStringList>
#include <sqlite3.h>

namespace vty::dao {

namespace {

bool hasVariableWidth(int type)
{
    return type == dbText || type == dbMemo || type == dbBinary || type == dbLongBinary;
}

bool isTextual(int type) { return type == dbText || type == dbMemo; }

// NOCASE makes text compare without regard to case for the letters A to Z only: 'Abc' equals
// 'ABC', but 'Ä' and 'ä' differ. Dates and GUIDs are stored as text without it, so they compare
// byte by byte.
QString sqliteType(int type)
{
    switch (type) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
        return QStringLiteral("INTEGER");
    case dbCurrency:
    case dbSingle:
    case dbDouble:
    case dbDecimal:
        return QStringLiteral("REAL");
    case dbDate:
    case dbGUID:
        return QStringLiteral("TEXT");
    case dbBinary:
    case dbLongBinary:
        return QStringLiteral("BLOB");
    default: // text, memo, and any type a Jet file names that has no other form
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
}

} // namespace

// A null name gives false. MSysVtyFields is not among them: it describes columns and lists no
// table, link or query.
bool holdsCatalogueLists(const char* table)
{
    return table && (sqlite3_stricmp(table, "MSysVtyTables") == 0 || sqlite3_stricmp(table, "MSysVtyQueries") == 0);
}

std::optional<QString> catalogueTableNamed(const QString& name)
{
    for (const QString& table : {QStringLiteral("MSysVtyTables"), QStringLiteral("MSysVtyFields"), QStringLiteral("MSysVtyQueries")})
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return table;
    return std::nullopt;
}

void refuseCatalogueName(const QString& name, const char* sourceName)
{
    if (!catalogueTableNamed(name))
        return;
    // Both texts carry %1, so the name can be filled in after the language is chosen.
    raise(err::ObjectExists,
          ui::byLanguage(ui::messageLanguage(),
                         QStringLiteral("The name '%1' is that of a table of the database's own catalogue: no stored query or link "
                                        "can take it."),
                         QStringLiteral("Der Name '%1' ist der einer Tabelle des eigenen Katalogs der Datenbank: keine gespeicherte "
                                        "Abfrage und keine Verknüpfung kann ihn tragen."))
              .arg(name),
          sourceName);
}

QString catalogueTableKeptText(const QString& table)
{
    return ui::byLanguage(ui::messageLanguage(),
                          QStringLiteral("The table '%1' belongs to the database's own catalogue of its tables, fields and queries: "
                                         "a statement cannot drop, make or alter it."),
                          QStringLiteral("Die Tabelle '%1' gehört zum eigenen Katalog der Datenbank, der ihre Tabellen, Felder und "
                                         "Abfragen verzeichnet: eine Anweisung kann sie weder löschen noch anlegen noch ändern."))
        .arg(table);
}

// Can be run again on a file that has the tables, but IF NOT EXISTS leaves an existing table as it
// is: a column added here does not reach files made earlier. The NOCASE keys stop "Orders" and
// "ORDERS" from both being recorded. Execution stops at the first statement that fails, and tables
// made before it remain unless the caller rolls back.
int createCatalogueTables(sqlite3* db)
{
    static const char* const schema =
        "CREATE TABLE IF NOT EXISTS MSysVtyTables("
        "Name TEXT PRIMARY KEY COLLATE NOCASE, Seq INTEGER NOT NULL, "
        "Attributes INTEGER NOT NULL DEFAULT 0, Connect TEXT, SourceTableName TEXT);"
        "CREATE TABLE IF NOT EXISTS MSysVtyFields("
        "TableName TEXT COLLATE NOCASE, Name TEXT COLLATE NOCASE, Ordinal INTEGER, Type INTEGER, "
        "Size INTEGER, Attributes INTEGER, Required INTEGER, AllowZeroLength INTEGER, "
        "PRIMARY KEY(TableName, Name));"
        "CREATE TABLE IF NOT EXISTS MSysVtyQueries("
        "Name TEXT PRIMARY KEY COLLATE NOCASE, Seq INTEGER NOT NULL, SQL TEXT);";
    return sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
}

// Deriving the columns from the schema itself avoids a second list to keep in step. The key
// "msysvtyqueries" gives Name, Seq, SQL, in declaration order. The result is built once and kept,
// so if the memory database cannot be set up, the empty hash stays for the life of the process.
const QHash<QString, QStringList>& catalogueColumns()
{
    // Read from the tables the one definition makes, in a database of
    // memory, once.
    static const QHash<QString, QStringList> columns = [] {
        QHash<QString, QStringList> made;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK
            && createCatalogueTables(db) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT m.name, c.name FROM sqlite_master AS m, pragma_table_info(m.name) AS c "
                                       "WHERE m.type = 'table' ORDER BY m.name, c.cid",
                                   -1, &statement, nullptr)
                == SQLITE_OK)
                while (sqlite3_step(statement) == SQLITE_ROW)
                    made[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))).toLower()]
                        << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            // The statement must be finalized before the close, which SQLite refuses while one is
            // open. Both calls accept null, so they also serve when preparing or opening failed.
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return made;
    }();
    return columns;
}

// For example, a required dbLong "Qty" without a default becomes its quoted name and INTEGER NOT
// NULL; with RecordedOnly the NOT NULL is left out.
QString columnDeclaration(const FieldDef& field, RequiredFields required)
{
    const QString name = quoteSqlIdentifier(field.name());
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the required rule and the
    // default are passed over here. The column is then the table's primary key, and a PRIMARY KEY
    // among the table constraints would make CREATE TABLE fail.
    if (field.type() == dbLong && (field.attributes() & dbAutoIncrField))
        return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString declaration = name + QLatin1Char(' ') + sqliteType(field.type());
    if (field.required() && required == RequiredFields::NotNull)
        declaration += QStringLiteral(" NOT NULL");
    // SQLite takes an expression as a default only in parentheses; the Jet text is translated
    // first.
    if (!field.defaultValue().isEmpty())
        declaration += QStringLiteral(" DEFAULT (") + translateJetSql(field.defaultValue()) + QLatin1Char(')');
    return declaration;
}

// Plain text gets dbVariableField and dbUpdatableField; a counter gets dbFixedField beside its own
// bit and is not updatable. A width bit already given is kept, so fixed-width text stays fixed.
int recordedAttributes(const FieldDef& field)
{
    int attributes = field.attributes();
    if ((attributes & (dbFixedField | dbVariableField)) == 0)
        attributes |= hasVariableWidth(field.type()) ? dbVariableField : dbFixedField;
    if ((attributes & dbAutoIncrField) == 0)
        attributes |= dbUpdatableField;
    return attributes;
}

int fixedFieldSize(int type)
{
    switch (type) {
    case dbBoolean:
    case dbByte:
        return 1;
    case dbInteger:
        return 2;
    case dbLong:
    case dbSingle:
        return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
        return 8;
    case dbGUID:
        return 16;
    default:
        return 0;
    }
}

// Neither pointer is owned or copied: the connection and the source name must outlive the writer.
CatalogueWriter::CatalogueWriter(sqlite3* db, const char* sourceName) : m_db(db), m_sourceName(sourceName) {}

void CatalogueWriter::run(const QString& sql, const QVariantList& params)
{
    detail::Statement statement(m_db, sql, m_sourceName);
    statement.bind(params);
    statement.run();
}

// An empty table gives 0 + 1 = 1; numbers 1, 2 and 5 give 6, so gaps are not filled. The aggregate
// yields a row even then, which is why step's result is not tested. A table name cannot be a bound
// value, so it is joined in and must be one of the fixed catalogue names.
int CatalogueWriter::nextSeq(const QString& catalogueTable)
{
    detail::Statement statement(m_db, QStringLiteral("SELECT coalesce(max(Seq), 0) + 1 FROM ") + catalogueTable, m_sourceName);
    statement.step();
    return statement.column(0).toInt();
}

// The table is created first, so a declaration SQLite refuses adds no rows. Required is recorded
// in both modes, even where the column is not declared NOT NULL, and AllowZeroLength is recorded
// as 0 for types other than text and memo.
void CatalogueWriter::createTable(const QString& name, const std::vector<FieldDef>& fields, const TableOptions& options)
{
    QStringList declarations;
    for (const FieldDef& field : fields)
        declarations << columnDeclaration(field, options.required);
    if (!options.constraints.isEmpty())
        declarations << options.constraints;
    run(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteSqlIdentifier(name), declarations.join(QStringLiteral(", "))));
    run(QStringLiteral("INSERT INTO MSysVtyTables(Name, Seq, Attributes) VALUES(?1, ?2, 0)"),
        {name, nextSeq(QStringLiteral("MSysVtyTables"))});
    // One prepared statement serves the whole list, bound anew for each field; ordinals count from
    // 0.
    detail::Statement fieldRow(m_db,
                               QStringLiteral("INSERT INTO MSysVtyFields(TableName, Name, Ordinal, Type, Size, Attributes, Required, "
                                              "AllowZeroLength) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                               m_sourceName);
    int ordinal = 0;
    for (const FieldDef& field : fields) {
        fieldRow.bind({name, field.name(), ordinal++, field.type(), field.size(), recordedAttributes(field),
                       field.required() ? 1 : 0, isTextual(field.type()) && field.allowZeroLength() ? 1 : 0});
        fieldRow.run();
    }
}

// Writes the row alone: making the link usable is the Connection's part, and no field rows are
// recorded for it.
void CatalogueWriter::addLink(const QString& name, int attributes, const QString& connect, const QString& sourceTableName)
{
    run(QStringLiteral("INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) VALUES(?1, ?2, ?3, ?4, ?5)"),
        {name, nextSeq(QStringLiteral("MSysVtyTables")), attributes, connect, sourceTableName});
}

// Keeps the link's Seq and Attributes, so its place in the order does not change. A name without a
// row changes nothing and raises no error.
void CatalogueWriter::setLinkSource(const QString& name, const QString& connect, const QString& sourceTableName)
{
    run(QStringLiteral("UPDATE MSysVtyTables SET Connect = ?1, SourceTableName = ?2 WHERE Name = ?3"), {connect, sourceTableName, name});
}

// No foreign key ties the two tables, so both need a delete; for a link the second finds nothing
// that addLink wrote.
void CatalogueWriter::removeTable(const QString& name)
{
    run(QStringLiteral("DELETE FROM MSysVtyTables WHERE Name = ?1"), {name});
    run(QStringLiteral("DELETE FROM MSysVtyFields WHERE TableName = ?1"), {name});
}

// New tables are numbered on from the highest Seq: with 7 recorded, two new ones get 8 and 9. As
// the insert runs before the deletes, a dropped table's number still counts. New tables get no
// rows in MSysVtyFields here. The escape makes the underscore literal, so SQLite's own tables,
// such as sqlite_sequence, stay out.
void CatalogueWriter::recordTablesMadeBySql()
{
    run(QStringLiteral("INSERT INTO MSysVtyTables(Name, Seq, Attributes) "
                       "SELECT name, (SELECT coalesce(max(Seq), 0) FROM MSysVtyTables) + row_number() OVER (ORDER BY rowid), 0 "
                       "FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite^_%' ESCAPE '^' "
                       "AND name NOT LIKE 'MSysVty*' AND name NOT IN (SELECT Name FROM MSysVtyTables)"));
    // Rows with this attribute bit are kept though sqlite_master has no table of their name.
    run(QStringLiteral("DELETE FROM MSysVtyTables WHERE (Attributes & 1073741824) = 0 "
                       "AND Name NOT IN (SELECT name FROM main.sqlite_master WHERE type = 'table')"));
    run(QStringLiteral("DELETE FROM MSysVtyFields WHERE TableName NOT IN (SELECT name FROM main.sqlite_master WHERE type = 'table')"));
}

void CatalogueWriter::addQuery(const QString& name, const QString& jetSql)
{
    run(QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES(?1, ?2, ?3)"),
        {name, nextSeq(QStringLiteral("MSysVtyQueries")), jetSql.isEmpty() ? QVariant() : QVariant(jetSql)});
}

// The count must be read right after the update, before another statement on this connection
// replaces it. SQLite counts matched rows, so saving the same text again still gives true.
bool CatalogueWriter::setQuerySql(const QString& name, const QString& jetSql)
{
    run(QStringLiteral("UPDATE MSysVtyQueries SET SQL = ?1 WHERE Name = ?2"), {jetSql, name});
    return sqlite3_changes(m_db) > 0;
}

// A name that is not stored deletes nothing and raises no error; QueryDefs::remove looks the query
// up beforehand.
void CatalogueWriter::removeQuery(const QString& name)
{
    run(QStringLiteral("DELETE FROM MSysVtyQueries WHERE Name = ?1"), {name});
}

} // namespace vty::dao
