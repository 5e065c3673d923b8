/*
 * Reads rows of the codebook database into plain records and value labels. The variable, label and
 * group lists go through readAll, which runs one statement with its bound values and hands each
 * row to a small reading function; studies, parts and the single variable row come through the
 * shared codebookdb readers. The object keeps the database and the study table suffixes, but no
 * rows, so its methods can be called in any order. A list without rows comes back empty, a single
 * variable that is not there as nullopt.
 */
#include "codebookcatalog.h"

#include "dao.h"
#include "stores/resultstore.h"

namespace vty::analysis {

namespace {

using codebookdb::fieldText;

// The qualified call picks the codebookdb function that takes the optional text; the records then
// hold plain strings.
QString textOf(const dao::Recordset& rs, const char* field)
{
    return codebookdb::textOf(fieldText(rs, field));
}

engines::Value valueOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return engines::Value::null();
    switch (v.typeId()) {
    case QMetaType::QString:
        return engines::Value::text(v.toString());
    case QMetaType::QByteArray:
        return engines::Value::text(QString::fromUtf8(v.toByteArray()));
    // Every remaining type is read as a double, so an integer 3 and a floating 3.0 give the same
    // code.
    default:
        return engines::Value::number(v.toDouble());
    }
}

// The label of a row whose code and label are the fields from `first` on.
engines::ValueLabel labelOf(const dao::Recordset& rs, int first)
{
    // The label must stand right after the code in the select list; a query that puts a field
    // between them would be read wrongly.
    engines::ValueLabel label;
    label.code = valueOf(rs.value(first));
    if (!rs.field(first + 1).isNull())
        label.label = rs.value(first + 1).toString();
    return label;
}

// Fields are read by name, so the column order of SELECT * does not matter. The recordset must
// stand on a row.
VariableRecord variableOf(const dao::Recordset& rs)
{
    VariableRecord v;
    v.study = textOf(rs, "fi_StudyNo");
    v.name = textOf(rs, "id_VarName");
    v.label = textOf(rs, "dt_VarLabel");
    v.labelEnglish = textOf(rs, "dt_EnVarLabel");
    v.table = textOf(rs, "dt_TableName");
    v.field = textOf(rs, "dt_FieldName");
    v.missing = textOf(rs, "dt_Missing");
    if (const auto group = fieldText(rs, "dt_VarGroup")) {
        // The group stays unset when the text is no whole number: "12" gives group 12, "A" gives
        // none instead of group 0.
        bool ok = false;
        const qint64 id = group->toLongLong(&ok);
        if (ok)
            v.group = id;
    }
    v.instruction = textOf(rs, "dt_Instruction");
    v.storedTable = textOf(rs, "dt_Table");
    v.storedGraph = textOf(rs, "dt_Graph");
    return v;
}

// Record cannot be deduced from the arguments, so callers name it. The read function sees the
// current row and must not move the recordset, because the loop does that.
template <class Record, class Read>
std::vector<Record> readAll(dao::Database& db, const QString& sql, const QVariantList& params, Read read)
{
    std::vector<Record> out;
    auto rs = db.openRecordset(sql, params, dao::dbOpenSnapshot);
    // The end is tested before the first read, so a result without rows gives an empty vector.
    while (!rs->eof()) {
        out.push_back(read(*rs));
        rs->moveNext();
    }
    return out;
}

} // namespace

CodebookCatalog::CodebookCatalog(std::shared_ptr<dao::Database> codebook, QStringList studyTables)
    : m_db(std::move(codebook)), m_studyTables(std::move(studyTables))
{
}

std::vector<StudyRecord> CodebookCatalog::studies() const
{
    return codebookdb::readStudies(*m_db, m_studyTables);
}

std::optional<StudyRecord> CodebookCatalog::study(const QString& number) const
{
    return codebookdb::readStudy(*m_db, m_studyTables, number);
}

std::vector<VariableRecord> CodebookCatalog::variables(const QString& study) const
{
    return readAll<VariableRecord>(*m_db, QStringLiteral("SELECT * FROM [tkey_Variable] WHERE [fi_StudyNo] = ? ORDER BY dt_Position"),
                                   {study}, variableOf);
}

std::optional<VariableRecord> CodebookCatalog::variable(const QString& study, const QString& name) const
{
    // All fields are asked for because variableOf reads the whole record.
    const auto rs = codebookdb::openVariableRow(*m_db, study, name, QStringLiteral("*"), dao::dbOpenSnapshot);
    if (rs->eof())
        return std::nullopt;
    return variableOf(*rs);
}

std::vector<VariableRecord> CodebookCatalog::variablesNamed(const QString& name) const
{
    // No order is asked for, so callers cannot rely on the sequence of the studies.
    return readAll<VariableRecord>(*m_db, QStringLiteral("SELECT * FROM tkey_Variable WHERE id_VarName = ?"), {name}, variableOf);
}

std::vector<engines::ValueLabel> CodebookCatalog::valueLabels(const QString& study, const QString& variable) const
{
    return readAll<engines::ValueLabel>(
        *m_db, QStringLiteral("SELECT dt_Value, dt_Label FROM tkey_Value WHERE fi_StudyNo = ? AND fi_VarName = ? ORDER BY dt_Value ASC"),
        {study, variable}, [](const dao::Recordset& rs) { return labelOf(rs, 0); });
}

std::vector<std::pair<QString, engines::ValueLabel>> CodebookCatalog::valueLabelsNamed(const QString& variable) const
{
    // The study comes third so that labelOf can still read code and label from field 0. Rows are
    // sorted by value alone, so studies interleave: codes 1 and 2 in two studies arrive as 1, 1,
    // 2, 2. A caller has to sort them out by the study in each pair.
    return readAll<std::pair<QString, engines::ValueLabel>>(
        *m_db, QStringLiteral("SELECT dt_Value, dt_Label, fi_StudyNo FROM tkey_Value WHERE fi_VarName = ? ORDER BY dt_Value ASC"),
        {variable}, [](const dao::Recordset& rs) { return std::pair(dao::jetCStr(rs.value(2)), labelOf(rs, 0)); });
}

bool CodebookCatalog::hasTable(const QString& name) const { return m_db->tableDefs().contains(name); }

bool CodebookCatalog::hasParts() const { return codebookdb::hasParts(*m_db); }

std::vector<PartRecord> CodebookCatalog::parts(const QString& study) const
{
    return codebookdb::readSeparateAnalysisParts(*m_db, study);
}

QString CodebookCatalog::groupName(qint64 group, bool english) const
{
    // A codebook may lack this table, and the query would then fail, so it is tested first.
    if (!hasTable(QStringLiteral("tkey_VarGroups")))
        return {};
    const auto names = readAll<QString>(*m_db, QStringLiteral("SELECT * FROM tkey_VarGroups WHERE id_VarGroup = ?"), {group},
                                        [english](const dao::Recordset& rs) {
                                            // The language picks one field; an empty English name
                                            // does not fall back to the other one.
                                            return textOf(rs, english ? "dt_VarGroupNameEn" : "dt_VarGroupName");
                                        });
    return names.empty() ? QString() : names.front();
}

bool CodebookCatalog::hasCreationFields() const
{
    // Without the variable table there are no fields to look for, so this comes before the field
    // check. One missing field is then enough for false.
    if (!hasTable(QStringLiteral("tkey_Variable")))
        return false;
    return ResultStore(*m_db)
        .missingFields(QStringList{QStringLiteral("dt_Instruction")} + ResultStore::tableFields() + ResultStore::graphFields())
        .isEmpty();
}

} // namespace vty::analysis
