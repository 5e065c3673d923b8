#pragma once
// What the layer knows of a column beyond SQLite's schema: read from the
// catalogue's field rows where a file has them, told from the declared
// column type where it has not.

#include "daotypes.h"

#include <QHash>
#include <QString>

struct sqlite3;

namespace vty::dao::detail {

// What the layer knows of a column beyond SQLite's schema.
struct ColumnInfo {
    int type = dbText;
    int attributes = 0;
    int size = 0;
    bool required = false;
    bool allowZeroLength = true;
    bool known = false;  // from the catalogue (rules enforced) or inferred
    bool typed = false;  // a type could be told at all
};
int typeFromDeclaration(const QString& declaredType);

// The column of a declared type the catalogue does not know: its DAO type
// (Double when the declaration names none of the others, Text when there is
// none at all) and, for text, the size the declaration gives.
ColumnInfo inferredColumnInfo(const QString& declaredType);

// The field rows of `schema`'s catalogue (of one table, or of all when
// `tableFilter` is empty), by "table|column" in lower case; empty when the
// file has no field rows.
QHash<QString, ColumnInfo> readFieldCatalogue(sqlite3* db, const QString& schema, const QString& tableFilter);

// Whether the column is its table's AUTOINCREMENT key.
bool isAutoIncrementColumn(sqlite3* db, const QString& schema, const QString& table, const QString& column);

} // namespace vty::dao::detail
