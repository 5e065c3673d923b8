// The case query "q" of a pass: one row per case of the study, with the
// case number as ID and, in a weighted pass, the weight as W2. It starts
// from the study's stored case query (dt_query) or the default one, which
// reads the case numbers of the study's table for part 1.
#pragma once

#include "filtertranslator.h"

#include <QHash>
#include <QString>

#include <optional>

namespace vty::analysis {

// "SELECT <study>_1.dt_CaseID AS ID FROM <study>_1;"; nullopt when the study
// number cannot name a table.
std::optional<QString> defaultCaseQuery(const QString& study);

// A case query that reads the columns of one table and nothing else:
// "SELECT T.a AS ID, T.b AS SE FROM T;". Its columns are then that table's
// fields, so a pass can read them from the table's rows directly.
struct PlainCaseQuery {
    QString table;
    QHash<QString, QString> fields; // column of q (lower case) -> field of the table
    QString fieldOf(const QString& column) const { return fields.value(column.toLower()); }
};
std::optional<PlainCaseQuery> plainCaseQuery(const QString& jetSql);

struct CaseQuery {
    QString text;  // the SQL of "q"
    QString probe; // the cases whose weight is Null (empty without a weight)
};

// "q" of a pass: the base query unchanged without a weight; with one, the
// base query's columns and the weight as W2, for the cases whose weight is
// not Null. A plain base query keeps its table (the weight's table joined in
// front when it is another); any other base query is wrapped whole, so that
// its own conditions, joins and groups stay as they are.
// nullopt when the weight's table or field cannot be named.
std::optional<CaseQuery> buildCaseQuery(const QString& base, const std::optional<DataColumn>& weight);

} // namespace vty::analysis
