#pragma once
// What a table or view of a file's schema is, judged from its catalogue row
// (sqlite_schema) and, for a table with pages of its own, from the columns
// its statement declares (table_xinfo reads the parsed schema): never from a
// row of it, and a virtual table's module (which may be missing, or give
// rows without end) is never asked. The layer reads only plain tables as
// tables: a link's source, and its own catalogue tables before a row of
// them is read (a file whose catalogue is another kind of object is not
// opened).

#include "daotypes.h"

#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

namespace vty::dao::detail {

class Statement;

// A table or view of a file's schema as its catalogue row has it.
struct SchemaObject {
    QString name;
    QString type; // "table" or "view"
    qint64 rootPage = 0;
    QString sql;
};

// The statement that reads every table and view of a schema's catalogue
// (%1: the schema, quoted): one read, no row of any of them. Its rows are
// read with schemaObjectOf.
QString schemaObjectsSql();
SchemaObject schemaObjectOf(const Statement& row);

// The table or view of that name (compared without regard to case) in the
// schema, or nothing.
std::optional<SchemaObject> schemaObject(sqlite3* db, const QString& schema, const QString& name);

// What the object is: a view, a virtual table (no pages of its own, no
// CREATE TABLE statement), a table with a generated column, or a table.
ObjectKind kindOf(sqlite3* db, const QString& schema, const SchemaObject& object);

// A table the layer reads by name, held as another kind of object, or as a
// plain table (kind Table) without a column the layer reads.
struct NotATable {
    QString name; // as the file spells it
    ObjectKind kind;
    QString missingColumn = {};
};

// The first of the layer's catalogue tables (MSysVtyTables, MSysVtyFields,
// MSysVtyQueries) that the schema holds as a view, a virtual table or a
// table with a generated column, or as a table without one of the columns
// the layer makes it with (catalogueColumns); nothing when each is a plain
// table with its columns or is not there.
std::optional<NotATable> catalogueNotAPlainTable(sqlite3* db, const QString& schema);

// Whether the schema holds `name` as a plain table the layer may read.
bool isPlainTable(sqlite3* db, const QString& schema, const QString& name);

// The message for a table of `file` that the layer does not read, being
// another kind of object (View, VirtualTable, GeneratedColumns) or lacking
// a column, in the language of messages.
QString notAPlainTableText(const QString& file, const NotATable& object);

// The tables of every file of the connection (each schema) with an index
// (one of their own, or one their key or a UNIQUE constraint makes) that
// sorts by the collation: asked of the schemas, no row read.
QStringList tablesSortedBy(sqlite3* db, const QString& collation);

// The tables of every file of the connection whose statement, or one of
// whose indexes, names the collation or calls the function.
QStringList tablesNamingCollation(sqlite3* db, const QString& collation);
QStringList tablesCalling(sqlite3* db, const QString& function);

// After a statement's prepare failed for a collation its file names that
// this program does not know (`message`, SQLite's): where no index of the
// connection's files sorts by it, the collation is supplied, compared as
// Jet compares text, and true comes back (prepare again): such a table is
// read and written as the layer's own text columns are. False for any other
// failure, and for a collation an index sorts by (said naming the table,
// mapSqliteError).
bool suppliesLackingCollation(sqlite3* db, const QString& message);

} // namespace vty::dao::detail
