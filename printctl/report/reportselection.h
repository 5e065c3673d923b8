#pragma once
// The selection texts of the report dialog: the items of "@a@b@", an item
// split into id and name at its first blank, and the items of a
// several-nodes report sorted by name.

#include "reportkind.h"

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

// The items of a selection (ids, without names) that the codebook does not
// hold: study numbers of which the study view ‹table› (tkey_‹table›) has no
// row, for the kinds made from a study view; node ids of which the category
// table has no node (an id that is no number among them), for the others.
// A table without rows holds none of them. Nothing is looked up for the
// kinds that print no item of a tree (the database description, the raw
// strings) nor where the table is not in the codebook (the report says so
// itself).
QStringList itemsNotInCodebook(dao::Database& database, ReportKind kind, const QString& table, const QStringList& items);

// The columns of the tree's stored query that a node report's query names
// in its condition and its order: a stored query without one of them
// cannot be read (codebookdb::variableQueryFailure names the one it lacks).
QStringList nodeQueryColumns();

// The queries that depend on what the codebook holds (the node reports'
// stored query or its SQL, the several-studies report's optional groups, the
// description reports' tables), made once the codebook is open for the
// report.
void completeQueries(ReportState& state, dao::Database& database);

} // namespace vty::printctl
