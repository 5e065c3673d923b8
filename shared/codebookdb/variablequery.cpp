#include "variablequery.h"

#include "dao.h"
#include "jetdialect.h"
#include "sqltokens.h"

#include <QDir>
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

// The name of what a failure of 3078 did not find, among the names the
// query's SQL holds: the one whose usual text is the failure's.
std::optional<QString> nameNotFound(const QString& jetSql, const vty::dao::DaoError& failure)
{
    for (const vty::dao::detail::SqlToken& token : vty::dao::detail::tokenizeSql(jetSql, true))
        if ((token.kind == vty::dao::detail::SqlToken::Word || token.kind == vty::dao::detail::SqlToken::Quoted)
            && vty::dao::errorText(vty::dao::err::InputTableNotFound, token.name) == failure.description())
            return token.name;
    return std::nullopt;
}

// The first of `columns` the stored query does not give; nothing where it
// gives them all or cannot be read to tell.
std::optional<QString> columnLacking(vty::dao::Database& db, const QString& query, const QStringList& columns)
{
    try {
        const auto probe = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(vty::dao::bracketIdentifier(query)),
                                            vty::dao::dbOpenSnapshot);
        const vty::dao::Fields fields = probe->fields();
        for (const QString& column : columns)
            if (!fields.contains(column))
                return column;
    } catch (const vty::dao::DaoError&) {
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> variableQueryFailure(vty::dao::Database& db, const QString& treeTable, const QStringList& columnsRead,
                                            const vty::dao::DaoError& failure, const QString& fileName, ui::Language language)
{
    namespace err = vty::dao::err;
    const QString name = variableQueryName(treeTable);
    QString stored;
    QString sql;
    try {
        vty::dao::QueryDefs& queries = db.queryDefs();
        if (!queries.contains(name))
            return std::nullopt;
        const auto query = queries.item(name);
        stored = query->name();
        sql = query->sql();
    } catch (const vty::dao::DaoError&) {
        return std::nullopt;
    }
    // The fragments name the object read or the column by %3.
    const auto said = [&](const QString& english, const QString& german, const QString& named = QString()) {
        const QString text = ui::byLanguage(language,
                                            QStringLiteral("The codebook database %1 holds the stored query %2") + english
                                                + QStringLiteral(", and the report cannot be made."),
                                            QStringLiteral("Die Codebook-Datenbank %1 enthält die gespeicherte Abfrage %2") + german
                                                + QStringLiteral(", und der Bericht kann nicht erstellt werden."));
        const QString file = QDir::toNativeSeparators(fileName);
        return named.isNull() ? text.arg(file, stored) : text.arg(file, stored, named);
    };
    if (sql.trimmed().isEmpty())
        return said(QStringLiteral(" without SQL"), QStringLiteral(" ohne SQL"));
    switch (failure.number()) {
    case err::InputTableNotFound: {
        // Not found itself: the layer reads only a select query's rows.
        if (vty::dao::errorText(err::InputTableNotFound, stored) == failure.description())
            return said(QStringLiteral(", whose SQL is no select query"), QStringLiteral(", deren SQL keine Auswahlabfrage ist"));
        const std::optional<QString> missing = nameNotFound(sql, failure);
        if (!missing)
            return said(QStringLiteral(", which reads a table or query that the codebook database does not hold"),
                        QStringLiteral(", die eine Tabelle oder Abfrage liest, die die Codebook-Datenbank nicht enthält"));
        return said(QStringLiteral(", which reads %3, a table or query that the codebook database does not hold"),
                    QStringLiteral(", die %3 liest, eine Tabelle oder Abfrage, die die Codebook-Datenbank nicht enthält"), *missing);
    }
    case err::TooFewParameters:
        if (const std::optional<QString> column = columnLacking(db, stored, columnsRead))
            return said(QStringLiteral(" without the column %3, which the report reads"),
                        QStringLiteral(" ohne die Spalte %3, die der Bericht liest"), *column);
        return std::nullopt;
    default:
        return std::nullopt;
    }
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
