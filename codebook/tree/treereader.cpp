/*
 * Reads tree rows and variable lists from the database and returns failures as a ReadError beside
 * the rows. Table names are built from a checked suffix by quotedTableName, and a bad suffix ends
 * the read before its query is sent. readTreeRows composes its one query itself; readListRows
 * first looks whether the variable groups table exists, lets buildListQuery write the SQL and then
 * maps the columns. Both run the query through readRows, which turns a DaoError into an error
 * result. The row mappers read columns by position, so a SELECT list and its mapper must change
 * together.
 */
#include "treereader.h"

#include "dao.h"
#include "dboptions.h"
#include "texttable.h"

#include <QRegularExpression>

namespace vty::tree {

namespace {

// Run-time error numbers of the checks made before a query is sent; the
// database engine's own errors keep their numbers (3000 and up).
constexpr int kInvalidCall = 5;
// Given for a category id that is not a whole number.
constexpr int kTypeMismatch = 13;

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

ReadError errorFrom(const vty::dao::DaoError& e)
{
    return {e.number(), e.description()};
}

ReadError badSuffix(const QString& prefix, const QString& suffix)
{
    return {kInvalidCall, vty::services::GetText(QStringLiteral("Der Tabellenname '%1%2' ist nicht zulässig.")).arg(prefix, suffix)};
}

// Runs one query and turns each row into a Row; on a database error the
// result has no rows and the error.
template <typename Row, typename MakeRow>
std::pair<std::vector<Row>, std::optional<ReadError>> readRows(vty::dao::Database& db, const QString& sql,
                                                               const QVariantList& parameters, MakeRow makeRow)
{
    std::vector<Row> rows;
    try {
        // The record count only sizes the vector; the loop itself ends at eof, so a count that
        // differs does no harm to the result.
        auto rs = db.openRecordset(sql, parameters, vty::dao::dbOpenSnapshot);
        rows.reserve(static_cast<size_t>(rs->recordCount()));
        while (!rs->eof()) {
            rows.push_back(makeRow(*rs));
            rs->moveNext();
        }
    } catch (const vty::dao::DaoError& e) {
        // Rows read before the error are dropped, so a caller never gets part of a table.
        return {{}, errorFrom(e)};
    }
    return {std::move(rows), std::nullopt};
}

} // namespace

std::optional<QString> quotedTableName(const QString& prefix, const QString& suffix)
{
    // A table name cannot be bound as a parameter, so this check is what keeps other SQL out of
    // the statement.
    if (!vty::services::isPlainTableSuffix(suffix))
        return std::nullopt;
    return QStringLiteral("[%1%2]").arg(prefix, suffix);
}

TreeReadResult readTreeRows(vty::dao::Database& db, const QString& suffix, bool isStudy, bool english)
{
    TreeReadResult result;
    const auto table = quotedTableName(QStringLiteral("tkey_"), suffix);
    if (!table) {
        result.error = badSuffix(QStringLiteral("tkey_"), suffix);
        return result;
    }
    // The column names come from these fixed literals, so they can go into the SQL text as they
    // are.
    const QString id = isStudy ? QStringLiteral("id_StudyNo") : QStringLiteral("id");
    QString name;
    QString description;
    if (isStudy) {
        name = english ? QStringLiteral("dt_EnStudyTitle") : QStringLiteral("dt_StudyTitle");
        description = english ? QStringLiteral("dt_EnStudyDescription") : QStringLiteral("dt_StudyDescription");
    } else {
        name = english ? QStringLiteral("dt_EnIndicatorName") : QStringLiteral("dt_IndicatorName");
        description = english ? QStringLiteral("dt_EnIndicatorDescription") : QStringLiteral("dt_IndicatorDescription");
    }
    const QString sql = QStringLiteral("SELECT %1, [fid], %2, %3 FROM %4 ORDER BY [fid], [order] ASC")
                            .arg(id, name, description, *table);
    auto [rows, error] = readRows<TreeRow>(db, sql, {}, [](const vty::dao::Recordset& rs) {
        TreeRow row;
        const QVariant idValue = rs.value(0);
        const QVariant parentValue = rs.value(1);
        // Null has to be noted before text() turns it into an empty string: buildTree leaves out a
        // row with a Null parent but puts one with an empty parent under the root.
        row.idNull = idValue.isNull();
        row.parentNull = parentValue.isNull();
        row.id = text(idValue);
        row.parentId = text(parentValue);
        row.name = text(rs.value(2));
        row.description = text(rs.value(3));
        return row;
    });
    result.rows = std::move(rows);
    // An empty table gives no rows and no error, so callers must look at the error, not at the
    // number of rows, to see a failure.
    result.error = error;
    return result;
}

QString listCellText(const ListRow& row, const QString& key, bool englishTree)
{
    if (key == QLatin1String("SN")) return row.studyNo;
    if (key == QLatin1String("VL")) return row.varLabel;
    if (key == QLatin1String("ST")) return row.studyTitle;
    if (key == QLatin1String("QT")) return row.questionText;
    if (key == QLatin1String("SY")) return row.year;
    if (key == QLatin1String("EQ")) return row.enQuestionText;
    if (key == QLatin1String("EL")) return row.enVarLabel;
    // The only key whose text follows the tree's language; question text and variable label have
    // separate keys for English (EQ, EL).
    if (key == QLatin1String("WE")) return englishTree ? row.groupNameEn : row.groupName;
    return {};
}

ListQueryResult buildListQuery(bool isStudy, const QString& suffix, const QString& studySuffix, bool withVarGroups,
                               const QString& nodeId)
{
    ListQueryResult result;
    // Without the groups table two empty constants take their place, so the group names stay at
    // columns 9 and 10 and the mapper needs no second case.
    const QString groupColumns = withVarGroups ? QStringLiteral("g.dt_VarGroupName, g.dt_VarGroupNameEn")
                                               : QStringLiteral("'' AS dt_VarGroupName, '' AS dt_VarGroupNameEn");
    const QString groupJoin =
        QStringLiteral(" LEFT JOIN tkey_VarGroups AS g ON v.dt_VarGroup = g.id_VarGroup");
    if (isStudy) {
        const auto studyTable = quotedTableName(QStringLiteral("tkey_"), suffix);
        if (!studyTable) {
            result.error = badSuffix(QStringLiteral("tkey_"), suffix);
            return result;
        }
        QString from = QStringLiteral("(tkey_Variable AS v LEFT JOIN %1 AS s ON v.fi_StudyNo = s.id_StudyNo)").arg(*studyTable);
        if (withVarGroups)
            from += groupJoin;
        const QString sql = QStringLiteral(
            "SELECT v.id_VarName AS fi_VariableNo, v.fi_StudyNo, v.dt_VarLabel, v.dt_QuestionText, "
            "s.dt_StudyTitle, s.dt_Year, v.dt_Position, v.dt_EnVarLabel, v.dt_EnQuestionText, %1 "
            "FROM %2 WHERE v.fi_StudyNo = ? ORDER BY v.fi_StudyNo, v.dt_Position")
            .arg(groupColumns, from);
        // The study number is bound as text, unlike the category id below, which is bound as a
        // number.
        result.query = ListQuery{sql, {nodeId}};
        return result;
    }
    // The study table is checked first, so when both suffixes are bad the error names this one.
    const auto studyTable = quotedTableName(QStringLiteral("tkey_"), studySuffix);
    if (!studyTable) {
        result.error = badSuffix(QStringLiteral("tkey_"), studySuffix);
        return result;
    }
    const auto relTable = quotedTableName(QStringLiteral("trel_Variable"), suffix);
    if (!relTable) {
        result.error = badSuffix(QStringLiteral("trel_Variable"), suffix);
        return result;
    }
    bool numeric = false;
    // The whole text must be a number: "12" is bound as 12, while "12a" gives error 13 and no
    // query.
    const qlonglong id = nodeId.toLongLong(&numeric);
    if (!numeric) {
        result.error = ReadError{kTypeMismatch,
                                 vty::services::GetText(QStringLiteral("Die Kategorie '%1' hat keine gültige Nummer.")).arg(nodeId)};
        return result;
    }
    QString from = QStringLiteral("(tkey_Variable AS v LEFT JOIN %1 AS s ON v.fi_StudyNo = s.id_StudyNo)").arg(*studyTable);
    if (withVarGroups)
        from = QStringLiteral("(") + from + groupJoin + QStringLiteral(")");
    // A variable belongs to a study, so both its name and its study number must match. The join
    // keeps variables without an assignment, but r.fid is Null there and the WHERE below drops
    // them.
    from += QStringLiteral(" LEFT JOIN %1 AS r ON (v.id_VarName = r.fi_VariableNo) AND (v.fi_StudyNo = r.fi_StudyNo)")
                .arg(*relTable);
    const QString sql = QStringLiteral(
        "SELECT r.fid, r.fi_VariableNo, r.fi_StudyNo, v.dt_VarLabel, v.dt_QuestionText, s.dt_Year, v.dt_Position, "
        "v.dt_EnVarLabel, v.dt_EnQuestionText, %1 "
        "FROM %2 WHERE r.fid = ? ORDER BY r.fid, r.fi_StudyNo, v.dt_Position")
        .arg(groupColumns, from);
    result.query = ListQuery{sql, {id}};
    return result;
}

ListReadResult readListRows(vty::dao::Database& db, bool isStudy, const QString& suffix, const QString& studySuffix,
                            const QString& nodeId)
{
    ListReadResult result;
    bool withVarGroups = false;
    try {
        // Runs outside readRows, so a database error here needs its own catch.
        withVarGroups = db.tableDefs().contains(QStringLiteral("tkey_VarGroups"));
    } catch (const vty::dao::DaoError& e) {
        result.error = errorFrom(e);
        return result;
    }
    const ListQueryResult built = buildListQuery(isStudy, suffix, studySuffix, withVarGroups, nodeId);
    if (!built.query) {
        result.error = built.error;
        return result;
    }
    // The category query starts with r.fid, which moves the next columns up by one: the label is
    // column 2 for a study and 3 for a category, with the question text right after it (3 or 4).
    // From column 5, the year, both queries agree.
    const int cVar = isStudy ? 0 : 1;
    const int cStudy = isStudy ? 1 : 2;
    const int cLabel = isStudy ? 2 : 3;
    // The category query has no study title; -1 leaves the field empty, since column 4 holds the
    // question text there.
    const int cTitle = isStudy ? 4 : -1;
    auto [rows, error] = readRows<ListRow>(db, built.query->sql, built.query->parameters, [&](const vty::dao::Recordset& rs) {
        ListRow row;
        row.variable = text(rs.value(cVar));
        row.studyNo = text(rs.value(cStudy));
        row.varLabel = text(rs.value(cLabel));
        row.questionText = text(rs.value(cLabel + 1));
        if (cTitle >= 0)
            row.studyTitle = text(rs.value(cTitle));
        row.year = text(rs.value(5));
        row.enVarLabel = text(rs.value(7));
        row.enQuestionText = text(rs.value(8));
        row.groupName = text(rs.value(9));
        row.groupNameEn = text(rs.value(10));
        return row;
    });
    result.rows = std::move(rows);
    result.error = error;
    return result;
}

} // namespace vty::tree
