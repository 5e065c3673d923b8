// How one pass reads its cases: the statement that gives each case's value
// (VAR), weight (W2) and second value (VAR2), the data tables it needs, and
// how cases without a weight are found.
//
// The statement gives exactly the rows that the count query groups: the
// cases of "q" joined to the analysed table, the filter's and the second
// variable's tables on the case number, with the filter or the part's
// criterion. The engines count and describe them; nothing is grouped by the
// database. When the case query reads one table plainly (the default one,
// or "SELECT T.dt_CaseID AS ID, T.x AS SE FROM T;"), the statement reads
// that table's rows directly instead of joining it to itself, since each
// survey data table holds one row per case.
#pragma once

#include "analysiskind.h"
#include "casequery.h"
#include "filtertranslator.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <variant>

namespace vty::analysis {

struct PassPlanInput {
    AnalysisKind kind = AnalysisKind::Frequency;
    QString baseQuery;                        // the study's case query
    DataColumn variable;                      // T, F
    std::optional<DataColumn> second;         // T2, F2 (crosstab, grouped descriptives)
    std::optional<DataColumn> weight;         // the weight variable's column
    std::optional<FilterTranslation> filter;  // the user's filter
    std::optional<QVariant> partCriterion;    // compared with q.SE
};

// A pass that reads all rows of one table and nothing else: the case query
// reads that table plainly, value, weight and second value are its fields,
// and no filter or part condition applies. Its columns are all it needs.
struct TableColumns {
    QString table;
    QStringList fields; // as the statement reads them: value [, weight] [, second value]
};

struct PassPlan {
    CaseQuery caseQuery;          // "q" as the pass writes it
    bool defineCaseQuery = false; // the statement reads "q" itself
    QString read;                 // Jet SQL: VAR [, W2] [, VAR2]
    QVariantList parameters;
    bool weighted = false;
    bool hasSecond = false;
    // The statement meets every case of the study and gives W2 also where it
    // is Null (those cases are then left out): it finds cases without a
    // weight by itself, and `probe` is not run.
    bool findsMissingWeights = false;
    QString probe;                // a case without a weight, when there is one
    std::optional<TableColumns> wholeTable; // the statement reads every row of one table
    QStringList tables;           // data tables of the pass's study to link
    QStringList baseTables;       // tables the case query reads
};

struct PlanError {
    enum class Kind { NoFrom, Unnamed, NoPartColumn };
    Kind kind;
    QString subject;
};

std::variant<PassPlan, PlanError> planPass(const PassPlanInput& input);

// The names after FROM and JOIN in a case query (tables and stored queries).
QStringList tablesOfQuery(const QString& jetSql);

} // namespace vty::analysis
