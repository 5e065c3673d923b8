#include "jetqueries.h"

#include <QRegularExpression>
#include <QStringList>

namespace vty::jet {
namespace {

enum Attribute {
    ParameterAttribute = 2, FlagAttribute = 3, TableAttribute = 5,
    ColumnAttribute = 6, JoinAttribute = 7, WhereAttribute = 8, GroupByAttribute = 9,
    HavingAttribute = 10, OrderByAttribute = 11
};
// The kind of a query, from its MSysObjects flags.
enum QueryType { SelectQuery = 0, CrosstabQuery = 0x10, DeleteQuery = 0x20, UpdateQuery = 0x30,
                 AppendQuery = 0x40, MakeTableQuery = 0x50, DefinitionQuery = 0x60,
                 PassThroughQuery = 0x70, UnionQuery = 0x80 };
constexpr std::int64_t kQueryTypeMask = 0xF0;
enum SelectFlag { SelectStar = 0x01, Distinct = 0x02, OwnerAccess = 0x04, DistinctRow = 0x08,
                  Top = 0x10, Percent = 0x20 };
enum JoinKind { InnerJoin = 1, LeftJoin = 2, RightJoin = 3 };

QString bracketed(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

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
    bool isJoin = false;
};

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
        source.text = bracketed(part.name1);
        if (!part.expression.isEmpty())
            source.text += QStringLiteral(" IN '%1'").arg(part.expression);
        if (!part.name2.isEmpty())
            source.text += QStringLiteral(" AS ") + bracketed(part.name2);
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
        sources[static_cast<std::size_t>(std::min(left, right))] = joined;
        sources.erase(sources.begin() + std::max(left, right));
    }
    QStringList from;
    for (const Source& source : sources)
        from << source.text;
    return from.join(QStringLiteral(", "));
}

QStringList expressions(const std::vector<QueryPart>& parts, int attribute)
{
    QStringList list;
    for (const QueryPart& part : parts) {
        if (part.attribute == attribute)
            list << part.expression;
    }
    return list;
}

} // namespace

std::optional<QString> buildJetSql(const std::vector<QueryPart>& parts, std::int64_t objectFlags,
                                   QString* reason)
{
    const int type = static_cast<int>(objectFlags & kQueryTypeMask);
    int flags = 0;
    QString topCount;
    QStringList parameters;
    QStringList columns;
    QStringList orderBy;
    QString where;
    QString having;
    for (const QueryPart& part : parts) {
        switch (part.attribute) {
        case FlagAttribute: flags = part.flag; topCount = part.name1; break;
        case ParameterAttribute:
            parameters << bracketed(part.name1) + QLatin1Char(' ') + parameterType(part.flag);
            break;
        case ColumnAttribute:
            columns << (part.name1.isEmpty() ? part.expression
                                             : part.expression + QStringLiteral(" AS ")
                                                   + bracketed(part.name1));
            break;
        case WhereAttribute: where = part.expression; break;
        case HavingAttribute: having = part.expression; break;
        case OrderByAttribute:
            orderBy << part.expression
                    + (part.name1.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral(" DESC") : QString());
            break;
        default: break;
        }
    }
    if (type != SelectQuery) {
        *reason = QStringLiteral("a %1 cannot be rebuilt").arg(kindName(type));
        return std::nullopt;
    }
    const auto from = buildFrom(parts, reason);
    if (!from)
        return std::nullopt;
    if (flags & SelectStar)
        columns.prepend(QStringLiteral("*"));
    if (columns.isEmpty()) {
        *reason = QStringLiteral("it selects no fields");
        return std::nullopt;
    }

    QString sql;
    if (!parameters.isEmpty())
        sql += QStringLiteral("PARAMETERS ") + parameters.join(QStringLiteral(", "))
            + QStringLiteral(";\n");
    sql += QStringLiteral("SELECT ");
    if (flags & DistinctRow)
        sql += QStringLiteral("DISTINCTROW ");
    else if (flags & Distinct)
        sql += QStringLiteral("DISTINCT ");
    if (flags & Top)
        sql += QStringLiteral("TOP %1%2 ").arg(topCount, (flags & Percent) ? QStringLiteral(" PERCENT") : QString());
    sql += columns.join(QStringLiteral(", "));
    if (!from->isEmpty())
        sql += QStringLiteral("\nFROM ") + *from;
    if (!where.isEmpty())
        sql += QStringLiteral("\nWHERE ") + where;
    const QStringList groupBy = expressions(parts, GroupByAttribute);
    if (!groupBy.isEmpty())
        sql += QStringLiteral("\nGROUP BY ") + groupBy.join(QStringLiteral(", "));
    if (!having.isEmpty())
        sql += QStringLiteral("\nHAVING ") + having;
    if (!orderBy.isEmpty())
        sql += QStringLiteral("\nORDER BY ") + orderBy.join(QStringLiteral(", "));
    if (flags & OwnerAccess)
        sql += QStringLiteral("\nWITH OWNERACCESS OPTION");
    return sql + QLatin1Char(';');
}

bool isRecreatedQuery(const QString& name)
{
    static const QRegularExpression variableQuery(QStringLiteral("^qry_.*Variable$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    return name.compare(QLatin1String("q"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("stat"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("stat2"), Qt::CaseInsensitive) == 0
        || name.startsWith(QLatin1String("~sq_"), Qt::CaseInsensitive)
        || variableQuery.match(name).hasMatch();
}

} // namespace vty::jet
