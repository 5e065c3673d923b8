#pragma once
// The catalogue tables (README.md, "Catalogue tables") and every row written
// into them. The layer's TableDefs and QueryDefs and the files written
// without the layer (the Jet reader, the sample generator, the system
// database tool) all create their tables, links and stored queries here, so
// that every file records the same column alike: its SQLite declaration, its
// Jet type, size, attribute bits and rules.

#include "catalog.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

struct sqlite3;

namespace vty::dao {

// Creates the catalogue tables where they are missing: the one definition of
// their layout. Returns an SQLite result code.
int createCatalogueTables(sqlite3* db);

// The columns of each catalogue table as createCatalogueTables makes them,
// by the table's name in lower case: every one of them the layer reads or
// writes.
const QHash<QString, QStringList>& catalogueColumns();

// How the Required fields of a new table reach SQLite.
enum class RequiredFields {
    NotNull,     // declared NOT NULL: a Null is refused (3314), as Jet refuses it
    RecordedOnly // recorded only: a copy of a Jet table, whose rows may hold Null
                 // where Jet got the rule after them
};

// The SQLite declaration of a column (README.md, "Columns").
QString columnDeclaration(const FieldDef& field, RequiredFields required = RequiredFields::NotNull);

// The attribute bits the catalogue records for a field: those it was given
// (dbAutoIncrField, dbFixedField for fixed-width text, dbHyperlinkField) and
// those Jet gives every field of its type: fixed or variable width, and
// updatable unless it counts itself.
int recordedAttributes(const FieldDef& field);

// The size Jet gives a field of a fixed-width type (Long 4, Double 8, ...);
// 0 for text, memo and binary fields, whose size is their own.
int fixedFieldSize(int type);

// Writes the catalogue rows of one SQLite connection. Every statement fails
// with the layer's error (DaoError) under the given source name; callers that
// need a change whole run these inside their own transaction or savepoint.
class CatalogueWriter {
public:
    explicit CatalogueWriter(sqlite3* db, const char* sourceName = "DAO.TableDefs");

    // CREATE TABLE with the fields' declarations and the table constraints
    // given ("PRIMARY KEY(a, b)"), then the table's catalogue rows, last in
    // the creation order.
    struct TableOptions {
        QString constraints;
        RequiredFields required = RequiredFields::NotNull;
    };
    void createTable(const QString& name, const std::vector<FieldDef>& fields, const TableOptions& options);
    void createTable(const QString& name, const std::vector<FieldDef>& fields) { createTable(name, fields, TableOptions{}); }
    // A link (attributes with dbAttachedTable), last in the creation order.
    void addLink(const QString& name, int attributes, const QString& connect, const QString& sourceTableName);
    void setLinkSource(const QString& name, const QString& connect, const QString& sourceTableName);
    // The rows of a table or link that was dropped.
    void removeTable(const QString& name);
    // Tables created or dropped by SQL statements: new ones join the creation
    // order in SQLite's order, dropped ones leave the catalogue.
    void recordTablesMadeBySql();

    // Stored queries in Jet SQL as written (an empty text is stored as Null).
    void addQuery(const QString& name, const QString& jetSql);
    bool setQuerySql(const QString& name, const QString& jetSql); // false when no such query is stored
    void removeQuery(const QString& name);

private:
    void run(const QString& sql, const QVariantList& params = {});
    int nextSeq(const QString& catalogueTable);

    sqlite3* m_db;
    const char* m_sourceName;
};

// Whether a table of that name (in any letter case) is one the catalogue's
// lists of tables, links and stored queries are read from.
bool holdsCatalogueLists(const char* table);

// The catalogue table that `name` names (in any letter case), spelled as
// the catalogue makes it; nothing for any other name. No stored query or
// link takes such a name: its view would stand in the table's place for
// every statement that names it, the layer's own reads of the catalogue
// among them. A row of the catalogue's lists under such a name (a file
// written by other means) is no query or link: the name is the table's.
std::optional<QString> catalogueTableNamed(const QString& name);

// Refuses a stored query or link given the name of a catalogue table
// (3012, saying so in the language of messages); nothing for any other name.
void refuseCatalogueName(const QString& name, const char* sourceName);

// Why a caller's statement may not drop, make or alter the catalogue table
// (3251 with it), naming it, in the language of messages: its rows are the
// layer's lists of the file's tables, fields and queries, which a file
// without them, or with another table in their place, would lose.
QString catalogueTableKeptText(const QString& table);

} // namespace vty::dao
