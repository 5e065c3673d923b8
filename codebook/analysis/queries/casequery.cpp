/*
 * Builds the SQL text that lists a study's cases, with the weight column added when a weight is
 * chosen. buildCaseQuery lets plainCaseQuery read the base query: a plain list of fields from one
 * table is extended in place, anything else is wrapped whole as a subquery. Names that cannot be
 * turned into SQL names give an empty optional instead of a query. Nothing is kept between calls.
 */
#include "casequery.h"

#include "jetdialect.h"
#include "sqltokens.h"

namespace vty::analysis {

using dao::detail::SqlToken;

namespace {

std::vector<SqlToken> significantTokens(const QString& jetSql)
{
    std::vector<SqlToken> out;
    for (SqlToken& t : dao::detail::tokenizeSql(jetSql, true))
        if (t.kind != SqlToken::Space)
            out.push_back(std::move(t));
    return out;
}

bool isName(const SqlToken& t) { return t.kind == SqlToken::Word || t.kind == SqlToken::Quoted; }

// Keeps a keyword from passing as a field or table name, so that plainCaseQuery refuses a text
// such as SELECT DISTINCT a FROM t.
bool isClauseWord(const SqlToken& t)
{
    for (const char* word : {"select", "from", "where", "as", "group", "order", "having", "union", "join", "inner", "left",
                             "right", "on", "distinct", "distinctrow", "top", "into"})
        if (t.isWord(word))
            return true;
    return false;
}

// The text before the first ";" (the whole text when it has none).
QString withoutSemicolon(const QString& sql)
{
    const qsizetype semicolon = sql.indexOf(QLatin1Char(';'));
    return (semicolon < 0 ? sql : sql.left(semicolon)).trimmed();
}

} // namespace

std::optional<QString> defaultCaseQuery(const QString& study)
{
    const auto table = dao::jetName(study + QStringLiteral("_1"));
    if (!table)
        return std::nullopt;
    return QStringLiteral("SELECT %1.dt_CaseID AS ID FROM %1;").arg(*table);
}

// SELECT T.dt_CaseID AS ID FROM T; gives the table T and the entry id with the field dt_CaseID.
// Conditions, joins, expressions and text the tokenizer throws on give an empty optional.
std::optional<PlainCaseQuery> plainCaseQuery(const QString& jetSql)
{
    std::vector<SqlToken> t;
    try {
        t = significantTokens(jetSql);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // SELECT item {, item} FROM table [;]
    size_t from = 0;
    while (from < t.size() && !t[from].isWord("from"))
        ++from;
    // When FROM is missing, from equals the number of tokens, so the length test catches that too
    // and keeps the reads of t[from + 1] in range.
    if (t.empty() || !t[0].isWord("select") || from + 2 > t.size() || !isName(t[from + 1]) || isClauseWord(t[from + 1]))
        return std::nullopt;
    for (size_t k = from + 2; k < t.size(); ++k)
        if (!t[k].isPunct(";"))
            return std::nullopt;
    PlainCaseQuery plain;
    plain.table = t[from + 1].name;
    size_t k = 1;
    while (k < from) {
        // [table .] field [AS alias]
        if (!isName(t[k]) || isClauseWord(t[k]))
            return std::nullopt;
        QString field = t[k].name;
        ++k;
        if (k + 1 < from && t[k].isPunct(".")) {
            if (field.compare(plain.table, Qt::CaseInsensitive) != 0 || !isName(t[k + 1]))
                return std::nullopt;
            field = t[k + 1].name;
            k += 2;
        }
        QString column = field;
        if (k < from && t[k].isWord("as")) {
            if (k + 1 >= from || !isName(t[k + 1]))
                return std::nullopt;
            column = t[k + 1].name;
            k += 2;
        }
        plain.fields.insert(column.toLower(), field);
        if (k < from) {
            if (!t[k].isPunct(",") || k + 1 == from)
                return std::nullopt;
            ++k;
        }
    }
    if (plain.fields.isEmpty())
        return std::nullopt;
    return plain;
}

// Without a weight the base passes through unchanged and the probe stays empty. With one, a base
// that is not plain must deliver a column named ID, which the join matches with dt_CaseID of the
// weight's table.
std::optional<CaseQuery> buildCaseQuery(const QString& base, const std::optional<DataColumn>& weight)
{
    if (!weight)
        return CaseQuery{base, {}};
    const auto weightColumn = sqlColumn(weight->table, weight->field);
    const auto weightTable = dao::jetName(weight->table);
    if (!weightColumn || !weightTable)
        return std::nullopt;
    QString text;
    if (const auto plain = plainCaseQuery(base)) {
        // The head up to the word FROM, with its blank.
        qsizetype fromAt = 0;
        // The blanks are kept among the tokens here, so the summed lengths give the position of
        // FROM in base itself; the 4 added below skips the word.
        for (const SqlToken& t : dao::detail::tokenizeSql(base, true)) {
            if (t.isWord("from"))
                break;
            fromAt += t.text.size();
        }
        const QString head = base.left(fromAt);
        const QString rest = withoutSemicolon(base.mid(fromAt + 4));
        if (plain->table.compare(weight->table, Qt::CaseInsensitive) == 0) {
            text = QStringLiteral("%1, %2 AS W2 FROM %3 WHERE (%2 Is Not Null)").arg(head, *weightColumn, rest);
        } else {
            text = QStringLiteral("%1, %2 AS W2 FROM %3 INNER JOIN %4 ON %3.dt_CaseID = %4.dt_CaseID WHERE (%2 Is Not Null)")
                       .arg(head, *weightColumn, *weightTable, rest);
        }
    } else {
        // Any other case query is kept whole: its conditions, joins and
        // groups stay as the study has them.
        text = QStringLiteral("SELECT b.*, %1 AS W2 FROM (%2) AS b INNER JOIN %3 ON %3.dt_CaseID = b.ID WHERE (%1 Is Not Null)")
                   .arg(*weightColumn, withoutSemicolon(base), *weightTable);
    }
    // The probe reuses the finished text with the null test turned round, so it selects the cases
    // whose weight is Null.
    QString probe = text;
    probe.replace(QStringLiteral(" Is Not Null)"), QStringLiteral(" Is Null)"));
    return CaseQuery{text, probe};
}

} // namespace vty::analysis
