/*
 * Checks a search request and builds the SELECT text for a tree type's table or for tkey_Variable.
 * Both builders make their conditions with termGroup, which writes each "?" and appends its
 * pattern to the statement's parameters in the same step, so placeholders and values stay in the
 * same order. They do not check the request again and need one that checkRequest found Ready: an
 * empty first term would give the pattern "**", and a missing connector would be read as AND. No
 * state is kept between calls.
 */
#include "searchrequest.h"

#include "dao.h"

namespace vty::search {

namespace {

// None gives AND as well. The blanks around the word are needed because it is joined straight
// between a "?" and the next field name.
QString connectorWord(Connector connector)
{
    return connector == Connector::Or ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
}

// "(field LIKE ?)" or "(field LIKE ? AND|OR field LIKE ?)", with the patterns.
QString termGroup(const QString& field, const SearchRequest& request, QVariantList& parameters)
{
    // The brackets hold a two-term condition together when variableStatement joins several groups
    // with OR.
    QString group = QLatin1Char('(') + field + QStringLiteral(" LIKE ?");
    parameters << likePattern(request.term1);
    if (request.twoTerms()) {
        group += connectorWord(request.connector) + field + QStringLiteral(" LIKE ?");
        parameters << likePattern(request.term2);
    }
    return group + QLatin1Char(')');
}

} // namespace

SearchScope SearchScope::all()
{
    SearchScope scope;
    scope.names.fill(true);
    scope.descriptions.fill(true);
    scope.variableNames = scope.variableLabels = scope.questionTexts = true;
    return scope;
}

RequestCheck checkRequest(const SearchRequest& request)
{
    if (request.term1.isEmpty())
        return RequestCheck::NoTerm;
    if (request.twoTerms() && request.connector == Connector::None)
        return RequestCheck::NoConnector;
    return RequestCheck::Ready;
}

QString likePattern(const QString& term)
{
    return QLatin1Char('*') + term + QLatin1Char('*');
}

QString treeField(const ViewRow& row, bool descriptions, bool english)
{
    if (row.isStudyTree()) {
        if (descriptions)
            return english ? QStringLiteral("dt_EnStudyDescription") : QStringLiteral("dt_StudyDescription");
        return english ? QStringLiteral("dt_EnStudyTitle") : QStringLiteral("dt_StudyTitle");
    }
    if (descriptions)
        return english ? QStringLiteral("dt_EnIndicatorDescription") : QStringLiteral("dt_IndicatorDescription");
    return english ? QStringLiteral("dt_EnIndicatorName") : QStringLiteral("dt_IndicatorName");
}

std::optional<SearchStatement> treeStatement(const ViewRow& row, bool descriptions, const SearchRequest& request)
{
    const QString table = QStringLiteral("tkey_") + row.table;
    // A parameter can stand for a value but not for a table name, so the name is checked before it
    // becomes part of the SQL text.
    if (!vty::dao::isPlainIdentifier(table))
        return std::nullopt;
    const QString id = row.isStudyTree() ? QStringLiteral("id_StudyNo") : QStringLiteral("id");
    const QString field = treeField(row, descriptions, request.english());
    SearchStatement statement;
    // termGroup fills statement.parameters while the text is put together. With the terms "a" and
    // "b", And, and the names of a category table: WHERE (dt_IndicatorName LIKE ? AND
    // dt_IndicatorName LIKE ?), with the parameters *a* and *b*.
    statement.sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1;")
                        .arg(id, field, table, termGroup(field, request, statement.parameters));
    return statement;
}

SearchStatement variableStatement(const SearchRequest& request)
{
    const QString label = request.english() ? QStringLiteral("dt_EnVarLabel") : QStringLiteral("dt_VarLabel");
    const QString question = request.english() ? QStringLiteral("dt_EnQuestionText") : QStringLiteral("dt_QuestionText");
    SearchStatement statement;
    QStringList columns{QStringLiteral("id_VarName"), QStringLiteral("fi_StudyNo")};
    QStringList groups;
    // The label comes before the question text in the columns, and the groups are added in the
    // order label, name, question, which is also the order of the parameters. The name box adds no
    // column because id_VarName is already selected.
    if (request.scope.variableLabels) {
        columns << label;
        groups << termGroup(label, request, statement.parameters);
    }
    if (request.scope.variableNames)
        groups << termGroup(QStringLiteral("id_VarName"), request, statement.parameters);
    if (request.scope.questionTexts) {
        columns << question;
        groups << termGroup(question, request, statement.parameters);
    }
    // Without a ticked variable box the groups would be empty and "WHERE ()" is not valid SQL.
    statement.sql = QStringLiteral("SELECT %1 FROM tkey_Variable WHERE (%2) ORDER BY fi_StudyNo, dt_Position;")
                        .arg(columns.join(QStringLiteral(", ")), groups.join(QStringLiteral(" OR ")));
    return statement;
}

} // namespace vty::search
