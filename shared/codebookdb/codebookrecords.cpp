/*
 * Reads study, part and variable rows with SQL built here. readAll walks a forward-only recordset
 * and hands each row to studyOf or partOf, which take their fields through fieldText and
 * fieldValue, so the records outlive the recordset. Table names cannot be bound as parameters, so
 * tree suffixes pass through studyTableName before they enter a statement, while study numbers and
 * variable names are bound. openVariableRow differs in that it returns the open recordset itself.
 */
#include "codebookrecords.h"

#include "dao.h"
#include "runtimeerror.h"
#include "viewtable.h"

namespace vty::codebookdb {

namespace {

// Looks the field up first, so a missing column gives an invalid QVariant instead of a failed
// read. Callers that convert directly get the type's default: a part row without id_Part has id 0.
QVariant fieldValue(const vty::dao::Recordset& rs, const char* field)
{
    const QString name = QString::fromLatin1(field);
    return rs.fields().contains(name) ? rs.value(name) : QVariant();
}

StudyRecord studyOf(const vty::dao::Recordset& rs)
{
    StudyRecord s;
    s.number = textOf(fieldText(rs, "id_StudyNo"));
    s.title = fieldText(rs, "dt_StudyTitle");
    s.titleEnglish = fieldText(rs, "dt_EnStudyTitle");
    s.parent = textOf(fieldText(rs, "fid"));
    s.description = textOf(fieldText(rs, "dt_StudyDescription"));
    s.descriptionEnglish = textOf(fieldText(rs, "dt_EnStudyDescription"));
    s.year = fieldValue(rs, "dt_Year");
    s.weightHH = textOf(fieldText(rs, "dt_WeightHH"));
    s.weightRE = textOf(fieldText(rs, "dt_WeightRE"));
    s.query = textOf(fieldText(rs, "dt_query"));
    // Any nonzero number counts as a group, so -1 and 1 both do; Null or a missing column means a
    // study.
    const QVariant group = fieldValue(rs, "dt_IsGroup");
    s.isGroup = group.isValid() && !group.isNull() && group.toLongLong() != 0;
    return s;
}

PartRecord partOf(const vty::dao::Recordset& rs)
{
    PartRecord p;
    p.studyNo = textOf(fieldText(rs, "fi_StudyNo"));
    p.partNo = fieldText(rs, "dt_PartNo");
    p.name = textOf(fieldText(rs, "dt_PartName"));
    p.nameEnglish = textOf(fieldText(rs, "dt_EnPartName"));
    p.id = fieldValue(rs, "id_Part").toLongLong();
    p.selectionVariable = fieldText(rs, "dt_SelectionVariable");
    p.criterion = fieldText(rs, "dt_SelectionCriteria");
    return p;
}

template <class Record, class Read>
std::vector<Record> readAll(vty::dao::Database& database, const QString& source, const QVariantList& parameters, Read read)
{
    std::vector<Record> records;
    auto rs = database.openRecordset(source, parameters, vty::dao::dbOpenForwardOnly);
    // Testing eof before the first read makes an empty result an empty vector.
    for (; !rs->eof(); rs->moveNext())
        records.push_back(read(*rs));
    return records;
}

// "tkey_" + T, or run-time error 3078 when T cannot be part of a table name.
QString studyTableName(const QString& suffix)
{
    // Built before the check so that the error can name the whole table.
    const QString table = QStringLiteral("tkey_") + suffix;
    if (!isPlainTableSuffix(suffix))
        throw vty::ui::RuntimeError(vty::dao::err::InputTableNotFound, vty::dao::errorText(vty::dao::err::InputTableNotFound, table));
    return table;
}

// The study list's parts, each narrowed by ‹condition›.
QString studyListOf(const QStringList& studyTables, const QString& condition)
{
    // Suffixes A and B give "Select * from tkey_A Where dt_IsGroup = 0 UNION Select * from tkey_B
    // Where dt_IsGroup = 0". The condition goes into every part, so it must begin with " AND".
    // UNION also drops identical rows and needs the same number of columns from each tree.
    QStringList parts;
    for (const QString& suffix : studyTables)
        parts << QStringLiteral("Select * from ") + studyTableName(suffix) + QStringLiteral(" Where dt_IsGroup = 0") + condition;
    return parts.join(QStringLiteral(" UNION "));
}

} // namespace

FieldText fieldText(const vty::dao::Recordset& rs, const char* field)
{
    const QVariant value = fieldValue(rs, field);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return vty::dao::jetCStr(value);
}

QString StudyRecord::yearText() const
{
    return vty::dao::jetCStr(year);
}

std::optional<QString> StudyRecord::caseQuery() const
{
    // Trimming serves the test only; a query that is not blank is returned with its spaces.
    if (query.trimmed().isEmpty())
        return std::nullopt;
    return query;
}

QString studyListSql(const QStringList& studyTables)
{
    const QString sql = studyListOf(studyTables, QString());
    // No trees must stay an empty string, not a lone ";", because readStudies takes empty to mean
    // there is nothing to run.
    return sql.isEmpty() ? sql : sql + QLatin1Char(';');
}

std::vector<StudyRecord> readStudies(vty::dao::Database& database, const QStringList& studyTables)
{
    const QString sql = studyListSql(studyTables);
    if (sql.isEmpty())
        return {};
    return readAll<StudyRecord>(database, sql, {}, studyOf);
}

std::optional<StudyRecord> readStudy(vty::dao::Database& database, const QStringList& studyTables, const QString& number)
{
    // The column compares without regard to case, as the comparison below does.
    const QString sql = studyListOf(studyTables, QStringLiteral(" AND id_StudyNo = ?"));
    if (sql.isEmpty())
        return std::nullopt;
    // Each tree's part has its own placeholder, so the number is bound once per tree: three
    // suffixes need three copies.
    const QVariantList numbers(studyTables.size(), number);
    for (StudyRecord& s : readAll<StudyRecord>(database, sql, numbers, studyOf))
        if (s.number.compare(number, Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

std::optional<StudyRecord> readStudyRow(vty::dao::Database& database, const QString& studyTable, const QString& number)
{
    // Unlike the study list, this has no dt_IsGroup condition, which is how groups are found too.
    // If several rows match, the first one read is returned.
    auto rows = readAll<StudyRecord>(
        database, QStringLiteral("SELECT * FROM %1 WHERE id_StudyNo = ?").arg(vty::dao::bracketIdentifier(studyTableName(studyTable))),
        {number}, studyOf);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

bool hasParts(vty::dao::Database& database)
{
    return database.tableDefs().contains(QStringLiteral("tkey_Parts"));
}

std::vector<PartRecord> readParts(vty::dao::Database& database)
{
    if (!hasParts(database))
        return {};
    return readAll<PartRecord>(database, QStringLiteral("tkey_Parts"), {}, partOf);
}

std::vector<PartRecord> readSeparateAnalysisParts(vty::dao::Database& database, const QString& study)
{
    if (!hasParts(database))
        return {};
    // Val orders criteria as numbers, so "9" comes before "10", which sorting as text would
    // reverse. True is stored as -1.
    return readAll<PartRecord>(database,
                               QStringLiteral("SELECT * FROM [tkey_Parts] WHERE [fi_StudyNo] = ? AND [dt_SeparateAnalysisOnly] = -1 "
                                              "ORDER BY dt_SelectionVariable, Val([dt_SelectionCriteria])"),
                               {study}, partOf);
}

std::unique_ptr<vty::dao::Recordset> openVariableRow(vty::dao::Database& database, const QString& study, const QString& name,
                                                     const QString& selectItems, vty::dao::RecordsetType type)
{
    // selectItems goes into the statement as it stands, so it must be column text built by the
    // caller and not a value. The caller must test eof, as the variable may not exist.
    return database.openRecordset(QStringLiteral("SELECT %1 FROM tkey_Variable WHERE fi_StudyNo = ? AND id_VarName = ?").arg(selectItems),
                                  {study, name}, type);
}

} // namespace vty::codebookdb
