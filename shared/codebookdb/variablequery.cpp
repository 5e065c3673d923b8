#include "variablequery.h"

#include "dao.h"
#include "jetdialect.h"
#include "sqltokens.h"

#include <QDir>
#include <QSet>
#include <QStringList>

namespace vty::codebookdb {

namespace {

struct Column {
    const char* table; // "rel", "var", "study" or "group": the role of the table
    const char* name;
};

// In the order the query delivers them.
constexpr Column kColumns[] = {
    {"rel", "fid"},
    {"rel", "fi_StudyNo"},
    {"rel", "fi_VariableNo"},
    {"var", "id_VarName"},
    {"var", "dt_Position"},
    {"var", "dt_VarLabel"},
    {"var", "dt_EnVarLabel"},
    {"var", "dt_QuestionText"},
    {"var", "dt_EnQuestionText"},
    {"study", "dt_Year"},
    {"group", "dt_VarGroupName"},
    {"group", "dt_VarGroupNameEn"},
    {"var", "dt_FileNameShowCard"},
    {"var", "dt_FileNameEnShowCard"},
    {"var", "dt_Table"},
    {"var", "dt_TableLayout"},
    {"var", "dt_Graph"},
    {"var", "dt_GraphLayout"},
};

bool hasField(vty::dao::Database& db, const QString& table, const QString& column)
{
    if (!db.tableDefs().contains(table))
        return false;
    if (column.isEmpty())
        return true;
    const auto definition = db.tableDefs().item(table);
    const auto& fields = definition->fields();
    for (int i = 0; i < fields.count(); ++i)
        if (fields.item(i)->name().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The SELECT of qry_<T>Variable without its closing ";".
QString variableQuerySelect(const QString& treeTable, const QString& studyTable, const ColumnCheck& has)
{
    const QString rel = QStringLiteral("trel_Variable") + treeTable;
    const QString study = QStringLiteral("tkey_") + studyTable;
    const QString var = QStringLiteral("tkey_Variable");
    const QString group = QStringLiteral("tkey_VarGroups");
    const bool withStudy = has(study, QStringLiteral("id_StudyNo"));
    const bool withGroup = hasVariableGroups(has);
    const auto tableOf = [&](const QString& role) {
        return role == QLatin1String("rel") ? rel : role == QLatin1String("var") ? var : role == QLatin1String("study") ? study : group;
    };
    QStringList columns;
    for (const Column& column : kColumns) {
        const QString role = QLatin1String(column.table);
        const QString name = QLatin1String(column.name);
        const bool joined = (role != QLatin1String("study") || withStudy) && (role != QLatin1String("group") || withGroup);
        columns << columnOrNull(has, tableOf(role), name, joined);
    }
    QString from = QStringLiteral("(%1 INNER JOIN %2 ON (%1.fi_VariableNo = %2.id_VarName) AND (%1.fi_StudyNo = %2.fi_StudyNo))")
                       .arg(rel, var);
    if (withStudy)
        from = QStringLiteral("(%1 LEFT JOIN %2 ON %3.fi_StudyNo = %2.id_StudyNo)").arg(from, study, var);
    if (withGroup)
        from = QStringLiteral("(%1 LEFT JOIN %2 ON %3.dt_VarGroup = %2.id_VarGroup)").arg(from, group, var);
    if (from.startsWith(QLatin1Char('(')) && from.endsWith(QLatin1Char(')')))
        from = from.mid(1, from.size() - 2);
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), from);
}

} // namespace

ColumnCheck columnsOf(vty::dao::Database& db)
{
    return [&db](const QString& table, const QString& column) { return hasField(db, table, column); };
}

bool hasVariableGroups(const ColumnCheck& has)
{
    return has(QStringLiteral("tkey_VarGroups"), QStringLiteral("id_VarGroup"))
           && has(QStringLiteral("tkey_Variable"), QStringLiteral("dt_VarGroup"));
}

QString columnOrNull(const ColumnCheck& has, const QString& table, const QString& column, bool joined)
{
    return joined && has(table, column) ? table + QLatin1Char('.') + column : QStringLiteral("Null AS ") + column;
}

QString variableQueryName(const QString& treeTable)
{
    return QStringLiteral("qry_") + treeTable + QStringLiteral("Variable");
}

QString variableQuerySql(const QString& treeTable, const QString& studyTable, const ColumnCheck& has)
{
    return variableQuerySelect(treeTable, studyTable, has) + QLatin1Char(';');
}

QString variableQuerySource(vty::dao::Database& db, const QString& treeTable, const QString& studyTable)
{
    const QString name = variableQueryName(treeTable);
    const QString relation = QStringLiteral("trel_Variable") + treeTable;
    const QString study = QStringLiteral("tkey_") + studyTable;
    const bool plainNames = vty::dao::isPlainIdentifier(relation) && vty::dao::isPlainIdentifier(study);
    if (db.queryDefs().contains(name) || !plainNames || !db.tableDefs().contains(relation)
        || !db.tableDefs().contains(QStringLiteral("tkey_Variable")))
        return vty::dao::bracketIdentifier(name);
    return QStringLiteral("(%1) AS %2")
        .arg(variableQuerySelect(treeTable, studyTable, columnsOf(db)), vty::dao::bracketIdentifier(name));
}

namespace {

namespace err = vty::dao::err;

// The name among those the query's SQL holds that the failure's text names:
// the one with which the layer's usual text of that failure is the
// failure's (a table not found, a function it lacks).
std::optional<QString> nameInFailure(const QString& jetSql, const vty::dao::DaoError& failure)
{
    for (const vty::dao::detail::SqlToken& token : vty::dao::detail::tokenizeSql(jetSql, true))
        if ((token.kind == vty::dao::detail::SqlToken::Word || token.kind == vty::dao::detail::SqlToken::Quoted)
            && vty::dao::errorText(failure.number(), token.name) == failure.description())
            return token.name;
    return std::nullopt;
}

// The first of `columns` the stored query does not give; nothing where it
// gives them all or cannot be read to tell.
std::optional<QString> columnLacking(vty::dao::Database& db, const QString& query, const QStringList& columns)
{
    if (columns.isEmpty())
        return std::nullopt; // nothing to look for: the query is not read
    try {
        const auto probe = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(vty::dao::bracketIdentifier(query)),
                                            vty::dao::dbOpenSnapshot);
        return firstColumnLacking(probe->fields(), columns);
    } catch (const vty::dao::DaoError&) {
    }
    return std::nullopt;
}

// Whether the engine found the query reading itself, directly or through
// other stored queries (SQLite's view that is circularly defined).
bool readsItself(const vty::dao::DaoError& failure)
{
    return failure.number() == err::EngineError && failure.description().contains(QLatin1String("circularly defined"));
}

// A column of `column`'s name lacking, said after the query's name.
StoredQueryFault withoutColumn(const QString& column)
{
    return {QStringLiteral(" without the column %1, which the report reads").arg(column),
            QStringLiteral(" ohne die Spalte %1, die der Bericht liest").arg(column)};
}

} // namespace

std::optional<QString> firstColumnLacking(const vty::dao::Fields& fields, const QStringList& columns)
{
    for (const QString& column : columns)
        if (!fields.contains(column))
            return column;
    return std::nullopt;
}

namespace {

// Whether the failure is no fault of the query: a wait for another
// program's lock that ended, the user's Cancel, the disk, a file another
// program replaced, and a table it reads that the layer refuses naming it
// (one sorted by a collation the program lacks, one that is a view of its
// file's own).
bool noFaultOfTheQuery(const vty::dao::DaoError& failure)
{
    switch (failure.number()) {
    case err::UnknownCollation:
    case err::NotAPlainTable:
    case err::PathTooLong:
    case err::CannotLock:
    case err::Cancelled:
    case err::DiskFull:
    case err::DiskError:
    case err::FileReplaced:
    case err::FileLocked:
    case err::QueryTooLarge:
        return true;
    default:
        return false;
    }
}

// Whether the stored query reads itself through the stored queries it
// reads (at any depth).
bool reachesItself(vty::dao::Database& db, const QString& query)
{
    QStringList pending = db.storedQueriesReadBy(query);
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString read = pending.takeLast();
        if (read.compare(query, Qt::CaseInsensitive) == 0)
            return true;
        if (!seen.contains(read.toLower())) {
            seen.insert(read.toLower());
            pending << db.storedQueriesReadBy(read);
        }
    }
    return false;
}

// Whether the failure is the query's own whatever the queries it reads:
// it holds no SQL, is no select query, or reads itself.
bool failsOnItsOwn(vty::dao::Database& db, const QString& query, const QString& sql, const vty::dao::DaoError& failure)
{
    return sql.trimmed().isEmpty() || (readsItself(failure) && reachesItself(db, query))
           || (failure.number() == err::InputTableNotFound && vty::dao::errorText(err::InputTableNotFound, query) == failure.description());
}

// Why the query fails, of its own.
std::optional<StoredQueryFault> ownFault(vty::dao::Database& db, const QString& query, const QString& sql, const QStringList& columnsRead,
                                         const vty::dao::DaoError& failure)
{
    if (noFaultOfTheQuery(failure))
        return std::nullopt;
    const auto fault = [](const QString& english, const QString& german, const QString& named = QString()) {
        return StoredQueryFault{named.isNull() ? english : english.arg(named), named.isNull() ? german : german.arg(named)};
    };
    if (sql.trimmed().isEmpty())
        return fault(QStringLiteral(" without SQL"), QStringLiteral(" ohne SQL"));
    if (readsItself(failure))
        return fault(QStringLiteral(", which reads itself (directly or through another stored query)"),
                     QStringLiteral(", die sich selbst liest (unmittelbar oder über eine andere gespeicherte Abfrage)"));
    switch (failure.number()) {
    case err::InputTableNotFound: {
        // Not found itself: the layer reads only a select query's rows.
        if (vty::dao::errorText(err::InputTableNotFound, query) == failure.description())
            return fault(QStringLiteral(", whose SQL is no select query"), QStringLiteral(", deren SQL keine Auswahlabfrage ist"));
        if (const std::optional<QString> missing = nameInFailure(sql, failure))
            return fault(QStringLiteral(", which reads %1, a table or query that the codebook database does not hold"),
                         QStringLiteral(", die %1 liest, eine Tabelle oder Abfrage, die die Codebook-Datenbank nicht enthält"), *missing);
        return fault(QStringLiteral(", which reads a table or query that the codebook database does not hold"),
                     QStringLiteral(", die eine Tabelle oder Abfrage liest, die die Codebook-Datenbank nicht enthält"));
    }
    case err::TooFewParameters:
    case err::UnknownName:
        if (const std::optional<QString> column = columnLacking(db, query, columnsRead))
            return withoutColumn(*column);
        return fault(QStringLiteral(", which names a field that none of its tables has"),
                     QStringLiteral(", die ein Feld nennt, das keine ihrer Tabellen hat"));
    case err::SyntaxErrorInExpression:
    case err::CriteriaSyntax:
    case err::CharactersAfterEnd:
        return fault(QStringLiteral(", whose SQL is not valid"), QStringLiteral(", deren SQL nicht gültig ist"));
    case err::TypeMismatch:
        return fault(QStringLiteral(", which reads a value as what it is not (a text that is no date as a date, say)"),
                     QStringLiteral(", die einen Wert als etwas liest, das er nicht ist (etwa einen Text, der kein Datum ist, als "
                                    "Datum)"));
    case err::UndefinedFunction:
        if (const std::optional<QString> function = nameInFailure(sql, failure))
            return fault(QStringLiteral(", which calls %1, a function the program does not have"),
                         QStringLiteral(", die %1 aufruft, eine Funktion, die das Programm nicht hat"), *function);
        return fault(QStringLiteral(", which calls a function the program does not have"),
                     QStringLiteral(", die eine Funktion aufruft, die das Programm nicht hat"));
    default:
        return fault(QStringLiteral(", which the database engine cannot read"), QStringLiteral(", die das Datenbankmodul nicht lesen kann"));
    }
}

// A stored query that a query reads, at any depth, and that fails of its
// own: the queries through which it is read (`through`, outermost first),
// its name and its fault.
struct FailingRead {
    QStringList through;
    QString query;
    StoredQueryFault fault;
};

// The first stored query that `query` reads (in the order its text names
// them, each made ready on its own) whose failure is a fault of its own, or
// of one it reads in turn; each query judged once (`judged`, in lower case).
std::optional<FailingRead> failingRead(vty::dao::Database& db, const QString& query, QSet<QString>& judged)
{
    for (const QString& read : db.storedQueriesReadBy(query)) {
        if (judged.contains(read.toLower()))
            continue;
        judged.insert(read.toLower());
        try {
            db.prepareStoredQuery(read);
        } catch (const vty::dao::DaoError& e) {
            if (vty::dao::waitEnded(e))
                throw;
            if (noFaultOfTheQuery(e))
                continue;
            const QString sql = db.queryDefs().item(read)->sql();
            if (!failsOnItsOwn(db, read, sql, e))
                if (std::optional<FailingRead> deeper = failingRead(db, read, judged)) {
                    deeper->through.prepend(read);
                    return deeper;
                }
            if (const std::optional<StoredQueryFault> fault = ownFault(db, read, sql, {}, e))
                return FailingRead{{}, read, *fault};
        }
    }
    return std::nullopt;
}

// "A", "A and B", "A, B and C", the last joined by `and`.
QString listed(const QStringList& names, const QString& and_)
{
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + and_ + names.last();
}

// The fault of a query that reads `failing`: the clause naming it, read
// through the queries between, with its own fault.
StoredQueryFault readingFault(const FailingRead& failing)
{
    const bool through = !failing.through.isEmpty();
    const QString english = QStringLiteral(", which reads")
                            + (through ? QStringLiteral(", through ") + listed(failing.through, QStringLiteral(" and ")) + QLatin1Char(',') : QString())
                            + QStringLiteral(" the stored query ") + failing.query + failing.fault.english;
    // The clause of the failing query closes before the verb that ends the
    // clause of the one that reads it.
    const QString german = QStringLiteral(", die ")
                           + (through ? QStringLiteral("über ") + listed(failing.through, QStringLiteral(" und ")) + QLatin1Char(' ') : QString())
                           + QStringLiteral("die gespeicherte Abfrage ") + failing.query + failing.fault.german
                           + (failing.fault.german.startsWith(QLatin1Char(',')) ? QStringLiteral(",") : QString()) + QStringLiteral(" liest");
    return {english, german};
}

} // namespace

std::optional<StoredQueryFault> storedQueryFault(vty::dao::Database& db, const QString& query, const QString& sql,
                                                 const QStringList& columnsRead, const vty::dao::DaoError& failure)
{
    if (noFaultOfTheQuery(failure))
        return std::nullopt;
    // A stored query it reads that fails of its own is named with its own
    // fault, however deep it is read: the query read is the one to mend.
    if (!failsOnItsOwn(db, query, sql, failure)) {
        QSet<QString> judged{query.toLower()};
        if (const std::optional<FailingRead> failing = failingRead(db, query, judged))
            return readingFault(*failing);
    }
    return ownFault(db, query, sql, columnsRead, failure);
}

namespace {

// The sentence of a report whose tree's stored query cannot give it its
// rows: the query and the codebook named, and why (`fault`).
QString reportRefusal(const QString& fileName, const QString& query, const StoredQueryFault& fault, ui::Language language)
{
    return ui::byLanguage(language,
                          QStringLiteral("The codebook database %1 holds the stored query %2") + fault.english
                              + QStringLiteral(", and the report cannot be made."),
                          QStringLiteral("Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage %2") + fault.german
                              + QStringLiteral(", und der Bericht kann nicht erstellt werden."))
        .arg(QDir::toNativeSeparators(fileName), query);
}

// The stored query of the tree with its stored spelling and SQL; nothing
// where the codebook holds none.
std::optional<std::pair<QString, QString>> storedVariableQuery(vty::dao::Database& db, const QString& treeTable)
{
    try {
        vty::dao::QueryDefs& queries = db.queryDefs();
        const QString name = variableQueryName(treeTable);
        if (!queries.contains(name))
            return std::nullopt;
        const auto query = queries.item(name);
        return std::pair(query->name(), query->sql());
    } catch (const vty::dao::DaoError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> variableQueryFailure(vty::dao::Database& db, const QString& treeTable, const QStringList& columnsRead,
                                            const vty::dao::DaoError& failure, const QString& fileName, ui::Language language)
{
    const std::optional<std::pair<QString, QString>> stored = storedVariableQuery(db, treeTable);
    if (!stored)
        return std::nullopt;
    const std::optional<StoredQueryFault> fault = storedQueryFault(db, stored->first, stored->second, columnsRead, failure);
    if (!fault)
        return std::nullopt;
    return reportRefusal(fileName, stored->first, *fault, language);
}

std::optional<QString> variableQueryLacking(vty::dao::Database& db, const QString& treeTable, const vty::dao::Fields& given,
                                            const QStringList& columnsRead, const QString& fileName, ui::Language language)
{
    const std::optional<QString> column = firstColumnLacking(given, columnsRead);
    if (!column)
        return std::nullopt;
    const QString query = storedVariableQuery(db, treeTable).value_or(std::pair(variableQueryName(treeTable), QString())).first;
    return reportRefusal(fileName, query, withoutColumn(*column), language);
}

bool ensureVariableQuery(vty::dao::Database& db, const QString& treeTable, const QString& studyTable)
{
    const QString name = variableQueryName(treeTable);
    try {
        if (db.queryDefs().contains(name))
            return true;
        if (!db.updatable() || !db.tableDefs().contains(QStringLiteral("trel_Variable") + treeTable)
            || !db.tableDefs().contains(QStringLiteral("tkey_Variable")))
            return false;
        db.createQueryDef(name, variableQuerySql(treeTable, studyTable, columnsOf(db)));
        return true;
    } catch (const vty::dao::DaoError&) {
        return false;
    }
}

} // namespace vty::codebookdb
