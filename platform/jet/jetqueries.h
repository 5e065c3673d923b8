#pragma once
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vty::jet {

// One row of MSysQueries: Jet keeps a stored query as pieces by attribute
// (type, parameters, flags, tables, columns, joins, WHERE, GROUP BY, HAVING,
// ORDER BY) instead of as text.
struct QueryPart {
    int attribute = 0;
    QString expression;
    int flag = 0;
    QString name1;
    QString name2;
};

// The Jet SQL of a stored query rebuilt from its parts, or nothing when the
// query is of a kind that cannot be rebuilt (then `reason` says why).
// `objectFlags` are the query's flags in MSysObjects, which give its kind.
std::optional<QString> buildJetSql(const std::vector<QueryPart>& parts, std::int64_t objectFlags,
                                   QString* reason);

// Queries the system makes and remakes by itself for each calculation ("q",
// "stat", "stat2") and the hidden record sources of forms and reports: none
// of them is carried over. The variable query of each tree type
// (qry_<T>Variable) is carried over like any other: the reports read it.
bool isRecreatedQuery(const QString& name);

} // namespace vty::jet
