/*
 * Builds the SQL of a pass in fixed steps: select list, joins, from clause, condition and
 * grouping. Table and field names are turned into SQL names first, and one that cannot be named
 * ends the build with nullopt. The part's criterion is the one value bound as a parameter; the
 * filter's condition and the missing values are written into the text. The opening parentheses and
 * the join chain are kept in two strings that must grow together.
 */
#include "countquery.h"

#include "jetdialect.h"
#include "missingvalues.h"

namespace vty::analysis {

// Blanks around a number are ignored, so " 2 " becomes 2.0, while a text such as "A " is returned
// with its blanks.
QVariant criterionValue(const QString& criterion)
{
    bool ok = false;
    const double number = criterion.trimmed().toDouble(&ok);
    if (ok)
        return number;
    return criterion;
}

std::optional<CountQuery> buildCountQuery(const CountQueryInput& in)
{
    const auto t = dao::jetName(in.variable.table);
    const auto tf = sqlColumn(in.variable.table, in.variable.field);
    if (!t || !tf)
        return std::nullopt;
    const bool crosstab = in.kind == AnalysisKind::Crosstab;
    const bool secondNeeded = crosstab || (in.kind == AnalysisKind::Descriptives && in.grouped);
    std::optional<QString> t2;
    std::optional<QString> t2f2;
    // An empty second field leaves both names unset. Grouped descriptives then go on without VAR2,
    // but a crosstab is refused in the select list below.
    if (secondNeeded && !in.second.field.isEmpty()) {
        t2 = dao::jetName(in.second.table);
        t2f2 = sqlColumn(in.second.table, in.second.field);
        if (!t2 || !t2f2)
            return std::nullopt;
    }
    // Cases with the weights 0.5, 1 and 2 count as 3.5 when weighted and as 3 when not.
    const QString aggregate = in.weighted ? QStringLiteral(" Sum(q.W2) AS Count") : QStringLiteral(" Count(q.ID) AS Count");

    CountQuery query;
    QString& q = query.text;
    // 1. The select list.
    switch (in.kind) {
    case AnalysisKind::Frequency:
    case AnalysisKind::Comparison:
        q = QStringLiteral("SELECT %1 AS [Value],").arg(*tf) + aggregate;
        break;
    case AnalysisKind::Descriptives:
        // The rows are not aggregated: each keeps all columns of q, with the value beside them as
        // VAR.
        q = QStringLiteral("SELECT q.*, %1 AS VAR ").arg(*tf);
        if (in.grouped && t2f2)
            q += QStringLiteral(", %1 AS VAR2 ").arg(*t2f2);
        break;
    case AnalysisKind::Crosstab: {
        // The variable names become column names of the result, so they must be usable in SQL just
        // as the fields are.
        if (!dao::jetName(in.variableName) || !dao::jetName(in.secondName) || !t2f2)
            return std::nullopt;
        const QString first = QStringLiteral("%1 AS %2").arg(*tf, dao::bracketIdentifier(in.variableName));
        const QString second = QStringLiteral("%1 AS %2").arg(*t2f2, dao::bracketIdentifier(in.secondName));
        // Flipping swaps the columns of the result only; grouping and sorting below still begin
        // with the first variable.
        q = QStringLiteral("SELECT ") + (in.flipped ? second + QStringLiteral(", ") + first : first + QStringLiteral(", ") + second)
            + QLatin1Char(',') + aggregate;
        break;
    }
    }
    // 2. The second variable's table, when it is not joined already.
    QString parentheses = in.filter ? in.filter->parentheses() : QString();
    QString joins = in.filter ? in.filter->joinChain() : QString();
    if (secondNeeded && t2 && in.second.table.compare(in.variable.table, Qt::CaseInsensitive) != 0) {
        // The filter may have joined this table for a variable of its own; a second join would
        // bring the same table name in twice.
        const bool joined = in.filter && std::any_of(in.filter->joins.begin(), in.filter->joins.end(), [&](const QString& table) {
                                return table.compare(in.second.table, Qt::CaseInsensitive) == 0;
                            });
        if (!joined) {
            // Each join closes one parenthesis, so one more must open in front: "((q INNER JOIN T
            // ON ...)INNER JOIN T2 ON ...)".
            parentheses.prepend(QLatin1Char('('));
            joins += QStringLiteral("INNER JOIN %1 ON q.ID = %1.dt_CaseID)").arg(*t2);
        }
    }
    // 3. The from clause.
    q += QStringLiteral(" FROM %1(q INNER JOIN %2 ON q.ID = %2.dt_CaseID)").arg(parentheses, *t) + joins;
    // 4. The dataset part or the user's filter.
    if (in.partCriterion) {
        // A part's criterion takes precedence over the filter's condition, though the filter's
        // joins stay in the from clause. The case query must supply the column SE.
        q += QStringLiteral(" WHERE q.SE=?");
        query.parameters.append(*in.partCriterion);
    } else if (in.filter && !in.filter->condition.isEmpty()) {
        q += QStringLiteral(" WHERE ") + in.filter->condition;
    }
    // 5. The crosstab's missing values, with a condition only.
    if (crosstab && !in.missingDefinition.isEmpty() && !in.includeNinXTabPercent && q.contains(QLatin1String("WHERE"))) {
        // The condition tests the first variable's field only. An empty one is skipped, as "AND
        // ()" would not be valid SQL.
        const engines::SqlCondition condition = engines::MissingDefinitionToSql(*tf, in.missingDefinition);
        if (!condition.sql.isEmpty())
            q += QStringLiteral(" AND (") + condition.sql + QStringLiteral(") ");
    }
    // 6. The grouping.
    switch (in.kind) {
    case AnalysisKind::Frequency:
    case AnalysisKind::Comparison:
        // The grouped expression is the selected one, giving one row per distinct value in
        // ascending order.
        q += QStringLiteral(" GROUP BY %1 ORDER BY %1;").arg(*tf);
        break;
    case AnalysisKind::Crosstab:
        q += QStringLiteral(" GROUP BY %1, %2 ORDER BY %1, %2;").arg(*tf, *t2f2);
        break;
    // Descriptives need the single cases, so nothing is grouped or sorted.
    case AnalysisKind::Descriptives:
        break;
    }
    return query;
}

} // namespace vty::analysis
