// Names of database field types (the type codes and attribute bits that the
// import keeps for every survey column) and the numeric test of the
// descriptive statistics.
#pragma once

#include <QString>

namespace vty::engines {

// The fixed English name of a field type code; attribute bits 16
// (auto-increment), 1 (fixed-width text) and 32768 (hyperlink) refine
// codes 4, 10 and 12. Unknown codes give "Field type <code> unknown".
QString FieldTypeName(int typeCode, long attributes = 0);

// True exactly for "Integer", "Long Integer", "Numeric", "Currency",
// "Single" and "Double".
bool isNumericTypeName(const QString& typeName);

} // namespace vty::engines
