#pragma once
// The selection texts of the report dialog: the items of "@a@b@", an item
// split into id and name at its first blank, and the items of a
// several-nodes report sorted by name.

#include <QString>
#include <QStringList>
#include <utility>

namespace vty::dao {
class Database;
}

namespace vty::printctl {

struct ReportState;

// The items of a selection text, in their order ("@a@b@" gives a, b).
QStringList selectionItems(const QString& selection);
// An item split at its first blank into id and name; the name is empty
// when there is no blank.
std::pair<QString, QString> splitSelectionItem(const QString& item);
// The selection rebuilt with its items in order of their names (character
// codes), as "@" id " " name "@" ...
QString sortedByName(const QString& selection);

// The queries that depend on what the codebook holds (the node reports'
// stored query or its SQL, the several-studies report's optional groups, the
// description reports' tables), made once the codebook is open for the
// report.
void completeQueries(ReportState& state, dao::Database& database);

} // namespace vty::printctl
