#pragma once
// What a file's catalogue records of a table's fields, and the same fields
// made again through the database layer: a file written without the layer
// (the Jet reader, the sample generator, the system database tool) must
// record each field as the layer records the same field.

#include <QString>
#include <QStringList>

namespace vty::dao {
class Database;
}

namespace vty::test {

// One "Name:Type:Size:Attributes:Required:AllowZeroLength" per field of the
// table, in field order, as the catalogue holds them.
QStringList recordedFields(vty::dao::Database& db, const QString& table);

// Creates the table `copy` through TableDefs with the fields of `table` as
// the layer reads them back (type, size, attributes, rules).
void remakeThroughLayer(vty::dao::Database& db, const QString& table, const QString& copy);

} // namespace vty::test
