/*
 * Rebuilds the SQL text of a stored query from its attribute rows. buildJetSql passes the rows to
 * rebuild, which takes the kind from the object flags, lets QueryPieces sort the rows in one pass,
 * has buildFrom fold tables and joins into a FROM clause, and then strings the clauses together by
 * kind; a union takes its own short path through unionSql. A query that cannot be rebuilt gives no
 * text and a sentence in `reason`, which must therefore point to a string. QueryPieces holds
 * pointers into the rows, so these must stay in place until the text is done.
 */
#include "jetqueries.h"

#include "daoerror.h"
#include "jetdialect.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace vty::jet {
namespace {

enum Attribute {
    TypeRowAttribute = 1, ParameterAttribute = 2, FlagAttribute = 3, TableAttribute = 5,
    ColumnAttribute = 6, JoinAttribute = 7, WhereAttribute = 8, GroupByAttribute = 9,
    HavingAttribute = 10, OrderByAttribute = 11
};
// The kind of a query, from its MSysObjects flags.
enum QueryType { SelectQuery = 0, CrosstabQuery = 0x10, DeleteQuery = 0x20, UpdateQuery = 0x30,
                 AppendQuery = 0x40, MakeTableQuery = 0x50, DefinitionQuery = 0x60,
                 PassThroughQuery = 0x70, UnionQuery = 0x80 };
// Only bits 4 to 7 give the kind: flags of 0x48 mask to 0x40, an append query.
constexpr std::int64_t kQueryTypeMask = 0xF0;
enum SelectFlag { SelectStar = 0x01, Distinct = 0x02, OwnerAccess = 0x04, DistinctRow = 0x08,
                  Top = 0x10, Percent = 0x20 };
enum JoinKind { InnerJoin = 1, LeftJoin = 2, RightJoin = 3 };
constexpr int UnionDistinct = 0x02;  // in the flags of a union query: UNION, else UNION ALL
// Column rows of a crosstab query: the value, the column heading, the row headings.
enum CrosstabRole { CrosstabValue = 0, CrosstabPivot = 1, CrosstabRowHeading = 2 };

QString kindName(int type)
{
    switch (type) {
    case MakeTableQuery: return QStringLiteral("make-table query");
    case AppendQuery: return QStringLiteral("append query");
    case UpdateQuery: return QStringLiteral("update query");
    case DeleteQuery: return QStringLiteral("delete query");
    case CrosstabQuery: return QStringLiteral("crosstab query");
    case DefinitionQuery: return QStringLiteral("data-definition query");
    case PassThroughQuery: return QStringLiteral("pass-through query");
    case UnionQuery: return QStringLiteral("union query");
    default: return QStringLiteral("query of unknown type %1").arg(type);
    }
}

// Type numbers without a case of their own, 10 among them, are declared as Text.
QString parameterType(int type)
{
    switch (type) {
    case 1: return QStringLiteral("Bit");
    case 2: return QStringLiteral("Byte");
    case 3: return QStringLiteral("Short");
    case 4: return QStringLiteral("Long");
    case 5: return QStringLiteral("Currency");
    case 6: return QStringLiteral("IEEESingle");
    case 7: return QStringLiteral("IEEEDouble");
    case 8: return QStringLiteral("DateTime");
    case 9: return QStringLiteral("Binary");
    case 11: return QStringLiteral("LongBinary");
    case 12: return QStringLiteral("LongText");
    case 15: return QStringLiteral("Guid");
    default: return QStringLiteral("Text");
    }
}

// A source in the FROM clause and the table names (or aliases) it covers.
struct Source {
    QString text;
    QStringList names;
    // Set once the text holds a JOIN, which then needs parentheses as an operand of the next one.
    bool isJoin = false;
};

// Starts with one source per table row and lets each join row merge two of them. For tables A, B
// and C with joins A-B and B-C, the first leaves "A JOIN B" and C; the second finds B inside the
// merged source and gives "(A JOIN B) JOIN C". Sources that no join touches are listed with
// commas, and no table rows at all give an empty string, not a failure.
std::optional<QString> buildFrom(const std::vector<QueryPart>& parts, QString* reason)
{
    std::vector<Source> sources;
    for (const QueryPart& part : parts) {
        if (part.attribute != TableAttribute)
            continue;
        if (part.name1.isEmpty()) {
            *reason = QStringLiteral("it reads from a subquery");
            return std::nullopt;
        }
        Source source;
        source.text = dao::bracketIdentifier(part.name1);
        if (!part.expression.isEmpty())
            source.text += QStringLiteral(" IN '%1'").arg(part.expression);
        if (!part.name2.isEmpty())
            source.text += QStringLiteral(" AS ") + dao::bracketIdentifier(part.name2);
        // An alias replaces the table name here, because join rows are matched against these
        // names; a table used twice is told apart this way.
        source.names << (part.name2.isEmpty() ? part.name1 : part.name2);
        sources.push_back(source);
    }
    auto find = [&](const QString& name) -> int {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (sources[i].names.contains(name, Qt::CaseInsensitive))
                return static_cast<int>(i);
        }
        return -1;
    };
    for (const QueryPart& part : parts) {
        if (part.attribute != JoinAttribute)
            continue;
        const int left = find(part.name1);
        const int right = find(part.name2);
        // Equal indexes mean that both names already sit in one merged source, as when a second
        // join row links the same two tables. Nothing is left to merge then, so the query is
        // refused.
        if (left < 0 || right < 0 || left == right) {
            *reason = QStringLiteral("its joins cannot be rebuilt");
            return std::nullopt;
        }
        const char* kind = part.flag == LeftJoin ? " LEFT JOIN " : part.flag == RightJoin ? " RIGHT JOIN " : " INNER JOIN ";
        auto operand = [](const Source& s) {
            return s.isJoin ? QLatin1Char('(') + s.text + QLatin1Char(')') : s.text;
        };
        Source joined;
        joined.text = operand(sources[static_cast<std::size_t>(left)]) + QLatin1String(kind)
            + operand(sources[static_cast<std::size_t>(right)]) + QStringLiteral(" ON ")
            + part.expression;
        joined.names = sources[static_cast<std::size_t>(left)].names
            + sources[static_cast<std::size_t>(right)].names;
        joined.isJoin = true;
        // The merged source takes the lower index before the higher one is erased, so neither
        // index shifts in between: merging 0 and 2 of three sources leaves the result at 0 and the
        // untouched one at 1.
        sources[static_cast<std::size_t>(std::min(left, right))] = joined;
        sources.erase(sources.begin() + std::max(left, right));
    }
    QStringList from;
    for (const Source& source : sources)
        from << source.text;
    return from.join(QStringLiteral(", "));
}

// The pieces every kind of query shares, read once from its parts.
struct QueryPieces {
    int flags = 0;
    QString topCount;
    QStringList parameters;
    std::vector<const QueryPart*> columns;
    std::vector<const QueryPart*> groupBy;
    QStringList orderBy;
    QString where;
    QString having;
    const QueryPart* typeRow = nullptr;

    explicit QueryPieces(const std::vector<QueryPart>& parts)
    {
        for (const QueryPart& part : parts) {
            switch (part.attribute) {
            case TypeRowAttribute: typeRow = &part; break;
            // The flag row also carries the TOP count, in its first name.
            case FlagAttribute: flags = part.flag; topCount = part.name1; break;
            case ParameterAttribute:
                parameters << dao::bracketIdentifier(part.name1) + QLatin1Char(' ') + parameterType(part.flag);
                break;
            case ColumnAttribute: columns.push_back(&part); break;
            case GroupByAttribute: groupBy.push_back(&part); break;
            // Assigned, not appended: should several such rows occur, the last one counts.
            case WhereAttribute: where = part.expression; break;
            case HavingAttribute: having = part.expression; break;
            // The first name holds the direction: D in either case sorts descending, anything else
            // leaves the default ascending order.
            case OrderByAttribute:
                orderBy << part.expression
                        + (part.name1.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral(" DESC") : QString());
                break;
            default: break;
            }
        }
    }

    QString parameterClause() const
    {
        return parameters.isEmpty() ? QString()
            : QStringLiteral("PARAMETERS ") + parameters.join(QStringLiteral(", ")) + QStringLiteral(";\n");
    }

    // DISTINCTROW wins when both distinct flags are set. Flags of 0x32 with a count of 10 give
    // "DISTINCT TOP 10 PERCENT "; the trailing space lets the column list follow directly.
    QString predicate() const
    {
        QString text;
        if (flags & DistinctRow)
            text += QStringLiteral("DISTINCTROW ");
        else if (flags & Distinct)
            text += QStringLiteral("DISTINCT ");
        if (flags & Top)
            text += QStringLiteral("TOP %1%2 ").arg(topCount, (flags & Percent) ? QStringLiteral(" PERCENT") : QString());
        return text;
    }

    // The column list; `keep` picks the column rows that belong to it.
    QString columnList(const std::function<bool(const QueryPart&)>& keep, bool withAliases = true) const
    {
        QStringList list;
        // The star is a flag, not a column row, so it goes in whatever `keep` says.
        if (flags & SelectStar)
            list << QStringLiteral("*");
        for (const QueryPart* part : columns) {
            if (!keep(*part))
                continue;
            list << ((part->name1.isEmpty() || !withAliases)
                         ? part->expression
                         : part->expression + QStringLiteral(" AS ") + dao::bracketIdentifier(part->name1));
        }
        return list.join(QStringLiteral(", "));
    }

    // Appends the clauses in the order SQL demands and leaves out empty ones. `keepGroup` lets the
    // crosstab case drop the grouping row that PIVOT replaces.
    QString tail(const QString& from, const std::function<bool(const QueryPart&)>& keepGroup) const
    {
        QString text;
        if (!from.isEmpty())
            text += QStringLiteral("\nFROM ") + from;
        if (!where.isEmpty())
            text += QStringLiteral("\nWHERE ") + where;
        QStringList groups;
        for (const QueryPart* part : groupBy) {
            if (keepGroup(*part))
                groups << part->expression;
        }
        if (!groups.isEmpty())
            text += QStringLiteral("\nGROUP BY ") + groups.join(QStringLiteral(", "));
        if (!having.isEmpty())
            text += QStringLiteral("\nHAVING ") + having;
        if (!orderBy.isEmpty())
            text += QStringLiteral("\nORDER BY ") + orderBy.join(QStringLiteral(", "));
        return text;
    }

    QString ownerAccess() const
    {
        return (flags & OwnerAccess) ? QStringLiteral("\nWITH OWNERACCESS OPTION") : QString();
    }
};

const auto kAll = [](const QueryPart&) { return true; };

// Each half of a union is stored as SQL in the expression of a table row, told apart by the marker
// in the second name. Both must be there; table rows with other second names are passed over.
std::optional<QString> unionSql(const std::vector<QueryPart>& parts, const QueryPieces& pieces,
                                QString* reason)
{
    QString first;
    QString second;
    for (const QueryPart& part : parts) {
        if (part.attribute != TableAttribute)
            continue;
        QString text = part.expression.trimmed();
        // A run of carriage returns and line feeds becomes one line feed, which also removes empty
        // lines.
        text.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral("\n"));
        if (part.name2 == QLatin1String("X7YZ_____1"))
            first = text;
        else if (part.name2 == QLatin1String("X7YZ_____2"))
            second = text;
    }
    if (first.isEmpty() || second.isEmpty()) {
        *reason = QStringLiteral("the parts of the union query are missing");
        return std::nullopt;
    }
    // Plain UNION drops duplicate rows; ALL keeps them.
    QString sql = first + QStringLiteral("\nUNION ") + ((pieces.flags & UnionDistinct) ? QString() : QStringLiteral("ALL "))
        + second;
    if (!pieces.orderBy.isEmpty())
        sql += QStringLiteral("\nORDER BY ") + pieces.orderBy.join(QStringLiteral(", "));
    return sql + QLatin1Char(';');
}

std::optional<QString> rebuild(const std::vector<QueryPart>& parts, std::int64_t objectFlags, QString* reason)
{
    const int type = static_cast<int>(objectFlags & kQueryTypeMask);
    const QueryPieces pieces(parts);
    if (type == UnionQuery)
        return unionSql(parts, pieces, reason);
    if (type != SelectQuery && type != CrosstabQuery && type != UpdateQuery && type != DeleteQuery
        && type != AppendQuery && type != MakeTableQuery) {
        *reason = QStringLiteral("a %1 cannot be rebuilt").arg(kindName(type));
        return std::nullopt;
    }
    const auto from = buildFrom(parts, reason);
    if (!from)
        return std::nullopt;
    // For append and make-table queries the type row names the table written to; without that row
    // the target stays empty and the query is refused below.
    const QString target = pieces.typeRow ? pieces.typeRow->name1 : QString();
    if ((type == AppendQuery || type == MakeTableQuery) && target.isEmpty()) {
        *reason = QStringLiteral("the target table of the %1 is missing").arg(kindName(type));
        return std::nullopt;
    }
    // An update uses its columns as assignments and has its own check for having none.
    if (type != UpdateQuery && pieces.columnList(kAll).isEmpty()) {
        *reason = QStringLiteral("it selects no fields");
        return std::nullopt;
    }

    QString sql = pieces.parameterClause();
    switch (type) {
    case CrosstabQuery: {
        const auto valueColumn = [](const QueryPart& p) { return p.flag == CrosstabValue; };
        const auto rowColumn = [](const QueryPart& p) { return p.flag == CrosstabRowHeading; };
        const auto pivotColumn = [](const QueryPart& p) { return p.flag == CrosstabPivot; };
        QueryPieces plain = pieces;
        // With the star flag left on, each of the three lists below would begin with "*", and the
        // test for a missing value or column heading could never fire.
        plain.flags &= ~SelectStar;
        const QString value = plain.columnList(valueColumn);
        const QString pivot = plain.columnList(pivotColumn, false);
        if (value.isEmpty() || pivot.isEmpty()) {
            *reason = QStringLiteral("the crosstab query has no value or no column heading");
            return std::nullopt;
        }
        // PIVOT itself groups by the column heading, so its row is kept out of GROUP BY.
        sql += QStringLiteral("TRANSFORM ") + value + QStringLiteral("\nSELECT ") + plain.predicate()
            + plain.columnList(rowColumn)
            + plain.tail(*from, [](const QueryPart& p) { return p.flag != CrosstabPivot; })
            + QStringLiteral("\nPIVOT ") + pivot;
        break;
    }
    case UpdateQuery: {
        // In an update query the second name of a column row is the field to set, and the
        // expression is its new value.
        QStringList assignments;
        for (const QueryPart* part : pieces.columns)
            assignments << dao::bracketIdentifier(part->name2) + QStringLiteral(" = ") + part->expression;
        if (assignments.isEmpty()) {
            *reason = QStringLiteral("the update query sets no fields");
            return std::nullopt;
        }
        sql += QStringLiteral("UPDATE ") + *from + QStringLiteral("\nSET ")
            + assignments.join(QStringLiteral(", "));
        // Only WHERE is taken over here, not the whole tail: an UPDATE has no grouping, and its
        // tables already stand before SET.
        if (!pieces.where.isEmpty())
            sql += QStringLiteral("\nWHERE ") + pieces.where;
        break;
    }
    case DeleteQuery:
        sql += QStringLiteral("DELETE ") + pieces.predicate() + pieces.columnList(kAll)
            + pieces.tail(*from, kAll);
        break;
    case AppendQuery:
        sql += QStringLiteral("INSERT INTO ") + dao::bracketIdentifier(target) + QStringLiteral("\nSELECT ")
            + pieces.predicate() + pieces.columnList(kAll) + pieces.tail(*from, kAll);
        break;
    case MakeTableQuery:
        sql += QStringLiteral("SELECT ") + pieces.predicate() + pieces.columnList(kAll)
            + QStringLiteral(" INTO ") + dao::bracketIdentifier(target) + pieces.tail(*from, kAll);
        break;
    default:
        sql += QStringLiteral("SELECT ") + pieces.predicate() + pieces.columnList(kAll)
            + pieces.tail(*from, kAll);
        break;
    }
    return sql + pieces.ownerAccess() + QLatin1Char(';');
}

} // namespace

std::optional<QString> buildJetSql(const std::vector<QueryPart>& parts, std::int64_t objectFlags,
                                   QString* reason)
{
    // Bracketing a name can throw a DaoError; caught here, it becomes a refusal with a reason like
    // the others.
    try {
        return rebuild(parts, objectFlags, reason);
    } catch (const dao::DaoError&) {
        *reason = QStringLiteral("a name in it cannot be written in brackets");
        return std::nullopt;
    }
}

bool isRecreatedQuery(const QString& name)
{
    // The first three must match as a whole, in any case: "Q" and "STAT2" count, "q1" and "stat3"
    // do not. The last needs only the beginning.
    return name.compare(QLatin1String("q"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("stat"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("stat2"), Qt::CaseInsensitive) == 0
        || name.startsWith(QLatin1String("~sq_"), Qt::CaseInsensitive);
}

} // namespace vty::jet
