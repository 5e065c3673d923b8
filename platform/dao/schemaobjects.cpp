#include "schemaobjects.h"

#include "cataloguewriter.h"
#include "daoerror.h"
#include "jetdialect.h"
#include "jetsql.h"
#include "messagelanguage.h"
#include "statement.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <sqlite3.h>

namespace vty::dao::detail {

// The column order is what schemaObjectOf reads by position, so the two change together. Callers
// append " AND ..." to the text, so it has to end inside its WHERE clause.
QString schemaObjectsSql()
{
    return QStringLiteral("SELECT name, type, rootpage, sql FROM %1.sqlite_master WHERE type IN ('table','view')");
}

SchemaObject schemaObjectOf(const Statement& row)
{
    return {row.column(0).toString(), row.column(1).toString(), row.column(2).toLongLong(), row.column(3).toString()};
}

std::optional<SchemaObject> schemaObject(sqlite3* db, const QString& schema, const QString& name)
{
    // The schema is an identifier and can only be pasted in quoted, while the name is a value and
    // is bound, so it needs no quoting. NOCASE folds the ASCII letters only.
    Statement statement(db, schemaObjectsSql().arg(quoteSqlIdentifier(schema)) + QStringLiteral(" AND name = ?1 COLLATE NOCASE"),
                        source::Database);
    statement.bindValue(1, name);
    if (!statement.step())
        return std::nullopt;
    return schemaObjectOf(statement);
}

ObjectKind kindOf(sqlite3* db, const QString& schema, const SchemaObject& object)
{
    // Views are settled first because they have no root page either and would pass the next test
    // as virtual tables.
    if (object.type == QLatin1String("view"))
        return ObjectKind::View;
    if (object.rootPage <= 0 || !object.sql.simplified().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        return ObjectKind::VirtualTable;
    // A generated column is declared with the keyword AS: a statement in
    // which the word stands nowhere (in no letter case, also not inside a
    // name, a comment or a text) declares none, and its columns need no
    // look. A word boundary here is at least one of SQLite's.
    static const QRegularExpression keywordAs(QStringLiteral("\\bAS\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!object.sql.contains(keywordAs))
        return ObjectKind::Table;
    // In table_xinfo, hidden is 2 for a virtual generated column and 3 for a stored one. A table
    // that merely has a column named "as" gets this far, yields no row and is still a plain table.
    Statement generated(db, QStringLiteral("SELECT 1 FROM pragma_table_xinfo(?1, ?2) WHERE hidden IN (2, 3)"), source::TableDef);
    generated.bindValue(1, object.name);
    generated.bindValue(2, schema);
    return generated.step() ? ObjectKind::GeneratedColumns : ObjectKind::Table;
}

std::optional<NotATable> catalogueNotAPlainTable(sqlite3* db, const QString& schema)
{
    // The three rows (where they are there) of one read of the catalogue.
    Statement rows(db,
                   schemaObjectsSql().arg(quoteSqlIdentifier(schema))
                       + QStringLiteral(" AND lower(name) IN ('msysvtytables', 'msysvtyfields', 'msysvtyqueries')"),
                   source::Database);
    while (rows.step()) {
        const SchemaObject object = schemaObjectOf(rows);
        // The kind is settled before the columns are asked for: table_info on a view or a virtual
        // table would make SQLite resolve the view's query or connect the module.
        if (const ObjectKind kind = kindOf(db, schema, object); kind != ObjectKind::Table)
            return NotATable{object.name, kind};
        // A column it lacks would be taken for a parameter where a row of it
        // is read or written ("too few parameters").
        Statement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2)"), source::Database);
        columns.bindValue(1, object.name);
        columns.bindValue(2, schema);
        QSet<QString> has;
        while (columns.step())
            has.insert(columns.column(0).toString().toLower());
        // Both sides are lowered, so spelling does not matter. Only absences count: further
        // columns in the file's table are accepted.
        for (const QString& column : catalogueColumns().value(object.name.toLower()))
            if (!has.contains(column.toLower()))
                return NotATable{object.name, ObjectKind::Table, column};
    }
    return std::nullopt;
}

bool isPlainTable(sqlite3* db, const QString& schema, const QString& name)
{
    const std::optional<SchemaObject> object = schemaObject(db, schema, name);
    // A name that is not there gives false, and the test of the optional also guards the
    // dereference.
    return object && kindOf(db, schema, *object) == ObjectKind::Table;
}

QString notAPlainTableText(const QString& file, const NotATable& object)
{
    // Both values go in with one arg call, so a file name that itself contains "%2" is not filled
    // in a second time.
    const auto say = [&](const QString& english, const QString& german) {
        return ui::byLanguage(ui::messageLanguage(), english, german).arg(QDir::toNativeSeparators(file), object.name);
    };
    // This has to come before the switch: a table lacking a column has kind Table, which would
    // reach the default branch and be reported as having a generated column.
    if (!object.missingColumn.isEmpty())
        return ui::byLanguage(ui::messageLanguage(), QStringLiteral("The file '%1' holds '%2' without its column '%3', and is not read."),
                              QStringLiteral("Die Datei '%1' enthält '%2' ohne ihre Spalte '%3' und wird nicht gelesen."))
            .arg(QDir::toNativeSeparators(file), object.name, object.missingColumn);
    switch (object.kind) {
    case ObjectKind::View:
    case ObjectKind::LinkedView:
        return say(QStringLiteral("The file '%1' holds '%2' as a view, not as a table, and is not read."),
                   QStringLiteral("Die Datei '%1' enthält '%2' als Sicht, nicht als Tabelle, und wird nicht gelesen."));
    case ObjectKind::VirtualTable:
    case ObjectKind::LinkedVirtualTable:
        return say(QStringLiteral("The file '%1' holds '%2' as a virtual table, not as a table, and is not read."),
                   QStringLiteral("Die Datei '%1' enthält '%2' als virtuelle Tabelle, nicht als Tabelle, und wird nicht gelesen."));
    default:
        return say(QStringLiteral("The file '%1' holds '%2' with a generated column, not as a plain table, and is not read."),
                   QStringLiteral("Die Datei '%1' enthält '%2' mit einer berechneten Spalte, nicht als einfache Tabelle, und wird "
                                  "nicht gelesen."));
    }
}

namespace {

// The schemas of the connection: main, temp and every attached file.
QStringList schemasOf(sqlite3* db)
{
    QStringList schemas;
    // sqlite3_db_name gives null past the last schema, which ends the loop.
    for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i)
        schemas << QString::fromUtf8(name);
    return schemas;
}

// The tables of each schema whose statement or indexes' statements match.
QStringList tablesWhoseStatementMatches(sqlite3* db, const QRegularExpression& pattern)
{
    QStringList tables;
    for (const QString& schema : schemasOf(db)) {
        // For an index row tbl_name is the table it belongs to, so a match in an index reports its
        // table. The indexes SQLite makes for a key or a UNIQUE constraint have a null statement
        // and are left out here.
        Statement rows(db,
                       QStringLiteral("SELECT tbl_name, sql FROM %1.sqlite_master WHERE type IN ('table', 'index') AND sql IS NOT NULL")
                           .arg(quoteSqlIdentifier(schema)),
                       source::Database);
        // A table already listed is not matched again, so one whose own statement and two indexes
        // match appears once.
        while (rows.step())
            if (const QString table = rows.column(0).toString(); !tables.contains(table) && pattern.match(rows.column(1).toString()).hasMatch())
                tables << table;
    }
    return tables;
}

} // namespace

QStringList tablesSortedBy(sqlite3* db, const QString& collation)
{
    QStringList tables;
    for (const QString& schema : schemasOf(db)) {
        // Every index a table has (pragma index_list: its own, its key's, a
        // UNIQUE constraint's, a WITHOUT ROWID table's own order) and the
        // collation of each of its columns; a virtual table has none.
        Statement rows(db,
                       QStringLiteral("SELECT DISTINCT m.name FROM %1.sqlite_master AS m, pragma_index_list(m.name, ?2) AS l, "
                                      "pragma_index_xinfo(l.name, ?2) AS x WHERE m.type = 'table' AND m.rootpage > 0 "
                                      "AND x.coll = ?1 COLLATE NOCASE")
                           .arg(quoteSqlIdentifier(schema)),
                       source::Database);
        rows.bindValue(1, collation);
        rows.bindValue(2, schema);
        while (rows.step())
            tables << rows.column(0).toString();
    }
    return tables;
}

QStringList tablesNamingCollation(sqlite3* db, const QString& collation)
{
    // The name may stand bare or quoted, and the lookahead rejects longer names: for the collation
    // DE, "COLLATE [DE]" matches but "COLLATE DE2" does not. The name is escaped, so its
    // characters are not read as pattern syntax.
    return tablesWhoseStatementMatches(
        db, QRegularExpression(QStringLiteral("\\bCOLLATE\\s+[\"'`\\[]?%1[\"'`\\]]?(?![\\w$])").arg(QRegularExpression::escape(collation)),
                               QRegularExpression::CaseInsensitiveOption));
}

QStringList tablesCalling(sqlite3* db, const QString& function)
{
    // The lookbehind keeps the tail of a longer name from matching: for the function rank, "rank
    // (x)" is found and "myrank(x)" is not.
    return tablesWhoseStatementMatches(
        db, QRegularExpression(QStringLiteral("(?<![\\w$])%1\\s*\\(").arg(QRegularExpression::escape(function)),
                               QRegularExpression::CaseInsensitiveOption));
}

bool suppliesLackingCollation(sqlite3* db, const QString& message)
{
    static const QString noCollation = QStringLiteral("no such collation sequence: ");
    if (!message.startsWith(noCollation))
        return false;
    const QString collation = message.mid(noCollation.size()).trimmed();
    try {
        // An index is stored in the order of its collation. Comparing by another order would make
        // searches miss rows and inserts land in the wrong place, so one such index in any
        // attached file is enough to refuse.
        if (!tablesSortedBy(db, collation).isEmpty())
            return false;
    } catch (const DaoError&) {
        // If the schemas cannot be read, an index on the collation cannot be ruled out, so none is
        // supplied.
        return false;
    }
    // The collation is registered under the name the file uses, on this connection only; a refused
    // registration comes back as false.
    return registerJetCollationAs(db, collation.toUtf8().constData()) == SQLITE_OK;
}

} // namespace vty::dao::detail
