/*
 * Builds the SQL for one pass out of column names, a filter and the study's case query. Names are
 * checked first, then the tables are gathered, and then one of two statements is written: a direct
 * read of the case query's own table, or a read of "q" with the data tables joined to it. Both
 * branches fill the same list of conditions, which becomes the WHERE clause at the end. A step
 * that cannot be done ends the planning with a PlanError.
 */
#include "passplan.h"

#include "jetdialect.h"
#include "sqltokens.h"

namespace vty::analysis {

using dao::detail::SqlToken;

namespace {

bool sameTable(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void addTable(QStringList& tables, const QString& table)
{
    // Compares without regard to case and keeps the first spelling, so "D1" followed by "d1" leads
    // to one join, not two.
    if (!table.isEmpty() && std::none_of(tables.begin(), tables.end(), [&](const QString& t) { return sameTable(t, table); }))
        tables.append(table);
}

bool hasFrom(const QString& jetSql)
{
    try {
        for (const SqlToken& t : dao::detail::tokenizeSql(jetSql, true))
            if (t.isWord("from"))
                return true;
    } catch (const std::exception&) {
    }
    // SQL that cannot be split into tokens ends here too, and so counts as having no FROM.
    return false;
}

// The statement's FROM: the base table, then each further table joined on
// the case number.
QString fromClause(const QString& base, const QString& caseNumber, const QStringList& others)
{
    QString from = QStringLiteral(" FROM ") + base;
    for (const QString& table : others) {
        const QString name = *dao::jetName(table);
        // Both places are filled by one arg call, so a "%2" inside a table name stays as it is. T2
        // with q.ID gives "INNER JOIN T2 ON T2.dt_CaseID = q.ID".
        from += QStringLiteral(" INNER JOIN %1 ON %1.dt_CaseID = %2").arg(name, caseNumber);
    }
    return from;
}

} // namespace

QStringList tablesOfQuery(const QString& jetSql)
{
    QStringList tables;
    std::vector<SqlToken> tokens;
    try {
        // Blanks are dropped so that the token after FROM or JOIN is the name itself. With a
        // parenthesis there nothing is added, and the loop goes on to a FROM inside it.
        for (SqlToken& t : dao::detail::tokenizeSql(jetSql, true))
            if (t.kind != SqlToken::Space)
                tokens.push_back(std::move(t));
    } catch (const std::exception&) {
        return tables;
    }
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (!tokens[i].isWord("from") && !tokens[i].isWord("join"))
            continue;
        const SqlToken& next = tokens[i + 1];
        if ((next.kind == SqlToken::Word || next.kind == SqlToken::Quoted) && !next.isWord("select"))
            addTable(tables, next.name);
    }
    return tables;
}

std::variant<PassPlan, PlanError> planPass(const PassPlanInput& in)
{
    PassPlan plan;
    plan.weighted = in.weight.has_value();
    plan.hasSecond = in.second.has_value() && !in.second->field.isEmpty();
    // Tested before the case query is built, so that a missing FROM is reported as such and not as
    // a name that cannot be written.
    if (plan.weighted && !hasFrom(in.baseQuery))
        return PlanError{PlanError::Kind::NoFrom, in.baseQuery};
    const auto caseQuery = buildCaseQuery(in.baseQuery, in.weight);
    if (!caseQuery)
        return PlanError{PlanError::Kind::Unnamed, in.weight ? in.weight->table + QLatin1Char('.') + in.weight->field : QString()};
    plan.caseQuery = *caseQuery;
    plan.baseTables = tablesOfQuery(in.baseQuery);

    const auto variable = sqlColumn(in.variable.table, in.variable.field);
    // A column the pass does not use gets an empty string, which leaves nullopt to mean only that
    // a name cannot be written.
    const auto second = plan.hasSecond ? sqlColumn(in.second->table, in.second->field) : std::optional<QString>(QString());
    const auto weight = plan.weighted ? sqlColumn(in.weight->table, in.weight->field) : std::optional<QString>(QString());
    if (!variable || !second || !weight)
        return PlanError{PlanError::Kind::Unnamed, in.variable.table + QLatin1Char('.') + in.variable.field};

    // The tables the statement joins: the analysed, the second and the
    // filter's tables; the weight's table is read by "q" (and linked).
    QStringList joined;
    addTable(joined, in.variable.table);
    if (plan.hasSecond)
        addTable(joined, in.second->table);
    if (in.filter)
        for (const QString& table : in.filter->joins)
            addTable(joined, table);
    plan.tables = joined;
    if (plan.weighted)
        addTable(plan.tables, in.weight->table);

    QStringList conditions;
    // The parentheses hold an OR in the filter together: without them "a=1 OR b=2" followed by an
    // AND condition would let through rows with a=1 that fail that condition.
    if (in.filter && !in.filter->condition.isEmpty())
        conditions << QLatin1Char('(') + in.filter->condition + QLatin1Char(')');
    QString select = QStringLiteral("SELECT ") + *variable;
    const auto plain = plainCaseQuery(in.baseQuery);
    if (plain && dao::jetName(plain->table)) {
        // The case query's table is read directly; the others are joined to it.
        const QString base = *dao::jetName(plain->table);
        const QString caseNumber = base + QStringLiteral(".dt_CaseID");
        QStringList others;
        // Starts from plan.tables, which includes the weight's table, because this branch reads
        // the weight from its own column; the "q" branch takes W2 from "q" and joins without that
        // table.
        for (const QString& table : plan.tables)
            if (!sameTable(table, plain->table))
                others << table;
        if (plan.weighted)
            select += QStringLiteral(", ") + *weight;
        if (plan.hasSecond)
            select += QStringLiteral(", ") + *second;
        if (in.partCriterion) {
            // "q" is not part of this statement, so the criterion is compared with the table field
            // that stands behind SE.
            const QString field = plain->fieldOf(QStringLiteral("SE"));
            const auto column = field.isEmpty() ? std::nullopt : sqlColumn(plain->table, field);
            if (!column)
                return PlanError{PlanError::Kind::NoPartColumn, QStringLiteral("SE")};
            conditions << *column + QStringLiteral(" = ?");
            plan.parameters << *in.partCriterion;
        }
        // Must be worked out after the filter and part conditions are in and before the weight
        // condition is added. A join or a condition could hide cases without a weight, so the
        // statement can find them only when it has neither.
        plan.findsMissingWeights = plan.weighted && others.isEmpty() && conditions.isEmpty();
        if (others.isEmpty() && conditions.isEmpty()) {
            QStringList fields{in.variable.field};
            if (plan.weighted)
                fields << in.weight->field;
            if (plan.hasSecond)
                fields << in.second->field;
            plan.wholeTable = TableColumns{plain->table, fields};
        }
        // Going in front does not disturb the parameters, since this condition has no "?".
        if (plan.weighted && !plan.findsMissingWeights)
            conditions.prepend(*weight + QStringLiteral(" Is Not Null"));
        plan.read = select + fromClause(base, caseNumber, others);
    } else {
        // Any other case query is read as "q", joined to the data tables.
        plan.defineCaseQuery = true;
        if (plan.weighted)
            select += QStringLiteral(", q.W2");
        if (plan.hasSecond)
            select += QStringLiteral(", ") + *second;
        if (in.partCriterion) {
            conditions << QStringLiteral("q.SE = ?");
            plan.parameters << *in.partCriterion;
        }
        plan.read = select + fromClause(QStringLiteral("q"), QStringLiteral("q.ID"), joined);
    }
    if (plan.weighted && !plan.findsMissingWeights)
        plan.probe = plan.caseQuery.probe;
    if (!conditions.isEmpty())
        plan.read += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return plan;
}

} // namespace vty::analysis
