/*
 * Reads studies, variables, value labels, parts and variable groups from a codebook database into
 * plain records. Nearly every query goes through readAll(), which walks a snapshot and turns each
 * row into a record with a reader such as studyOf() or variableOf(). The readers tolerate absent
 * columns, and tables that a codebook may lack are looked for before they are queried, so
 * codebooks of differing structure can be read. Values travel as query parameters, while the names
 * of the study tables become part of the SQL text and are therefore checked first. Nothing is
 * cached: each call queries the database again.
 */
#include "codebookcatalog.h"

#include "dao.h"

namespace vty::analysis {

namespace {

// A column that the recordset does not have yields an empty text, so a SELECT * on a codebook
// without it still fills the record.
QString textOf(const dao::Recordset& rs, const char* field)
{
    const QString name = QString::fromLatin1(field);
    if (!rs.fields().contains(name))
        return {};
    return dao::jetCStr(rs.value(name));
}

// Keeps apart what textOf() merges: an absent column or a Null gives nothing, whereas an empty
// text in the field comes back as an empty text.
std::optional<QString> optionalText(const dao::Recordset& rs, const char* field)
{
    const QString name = QString::fromLatin1(field);
    if (!rs.fields().contains(name) || rs.field(name).isNull())
        return std::nullopt;
    return dao::jetCStr(rs.value(name));
}

// The type of the column decides, not the content: "5" from a text column stays the text "5", and
// a numeric column gives the number 5. Types other than text and bytes are converted to a double.
engines::Value valueOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return engines::Value::null();
    switch (v.typeId()) {
    case QMetaType::QString:
        return engines::Value::text(v.toString());
    case QMetaType::QByteArray:
        return engines::Value::text(QString::fromUtf8(v.toByteArray()));
    default:
        return engines::Value::number(v.toDouble());
    }
}

// The label of a row whose code and label are the fields from `first` on.
engines::ValueLabel labelOf(const dao::Recordset& rs, int first)
{
    engines::ValueLabel label;
    label.code = valueOf(rs.value(first));
    // A Null label leaves the member as it was created, while an empty text is stored as a label.
    if (!rs.field(first + 1).isNull())
        label.label = rs.value(first + 1).toString();
    return label;
}

StudyRecord studyOf(const dao::Recordset& rs)
{
    StudyRecord s;
    s.number = textOf(rs, "id_StudyNo");
    s.title = textOf(rs, "dt_StudyTitle");
    s.titleEnglish = textOf(rs, "dt_EnStudyTitle");
    s.year = textOf(rs, "dt_Year");
    s.weightHH = textOf(rs, "dt_WeightHH");
    s.weightRE = textOf(rs, "dt_WeightRE");
    s.caseQuery = optionalText(rs, "dt_query");
    // A query of nothing but blanks counts as no query, so callers need to test just whether the
    // optional is set.
    if (s.caseQuery && s.caseQuery->trimmed().isEmpty())
        s.caseQuery.reset();
    return s;
}

// Fills the record from a full row of tkey_Variable; all the variable queries here use SELECT * so
// that this one reader serves them.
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
    // The group is read as text and then parsed, which works for text and number columns alike; a
    // text that is no whole number leaves the group untouched.
    if (const auto group = optionalText(rs, "dt_VarGroup")) {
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

// Runs a query and returns one record per row, in the order of the query. The entries of params
// fill the question marks by position, so their order must follow the SQL. The reader receives the
// recordset on the current row and must not move it; no rows give an empty vector.
template <class Record, class Read>
std::vector<Record> readAll(dao::Database& db, const QString& sql, const QVariantList& params, Read read)
{
    std::vector<Record> out;
    auto rs = db.openRecordset(sql, params, dao::dbOpenSnapshot);
    while (!rs->eof()) {
        out.push_back(read(*rs));
        rs->moveNext();
    }
    return out;
}

} // namespace

// Shares ownership of the database, which thus stays alive as long as the catalog. The table names
// are kept as given and checked wherever SQL is built from them.
CodebookCatalog::CodebookCatalog(std::shared_ptr<dao::Database> codebook, QStringList studyTables)
    : m_db(std::move(codebook)), m_studyTables(std::move(studyTables))
{
}

// Joins one SELECT per study table, so "A" and "B" give "Select * from tkey_A Where dt_IsGroup = 0
// UNION Select * from tkey_B Where dt_IsGroup = 0;". A table name cannot be a query parameter,
// hence the check for a plain identifier; names that fail it are skipped. UNION drops rows that
// are equal in all columns. With no usable name the text is empty, and studies() then runs no
// query.
QString CodebookCatalog::studyListSql(const QStringList& studyTables)
{
    QStringList parts;
    for (const QString& table : studyTables)
        if (dao::isPlainIdentifier(table))
            parts << QStringLiteral("Select * from tkey_") + table + QStringLiteral(" Where dt_IsGroup = 0");
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(" UNION ")) + QLatin1Char(';');
}

std::vector<StudyRecord> CodebookCatalog::studies() const
{
    const QString sql = studyListSql(m_studyTables);
    if (sql.isEmpty())
        return {};
    return readAll<StudyRecord>(*m_db, sql, {}, studyOf);
}

std::optional<StudyRecord> CodebookCatalog::study(const QString& number) const
{
    // The study list narrowed to the number in each of its parts (the
    // column compares without regard to case, as the comparison below does).
    QStringList parts;
    QVariantList numbers;
    for (const QString& table : m_studyTables)
        if (dao::isPlainIdentifier(table)) {
            // Each part brings its own question mark, so the number is added once per part: two
            // tables need two equal parameters. Adding it outside this condition would upset the
            // count when a name is skipped.
            parts << QStringLiteral("Select * from tkey_") + table + QStringLiteral(" Where dt_IsGroup = 0 AND id_StudyNo = ?");
            numbers << number;
        }
    if (parts.isEmpty())
        return std::nullopt;
    // The first match in the order of the result wins.
    for (StudyRecord& s : readAll<StudyRecord>(*m_db, parts.join(QStringLiteral(" UNION ")), numbers, studyOf))
        if (s.number.compare(number, Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

std::vector<VariableRecord> CodebookCatalog::variables(const QString& study) const
{
    return readAll<VariableRecord>(*m_db, QStringLiteral("SELECT * FROM [tkey_Variable] WHERE [fi_StudyNo] = ? ORDER BY dt_Position"),
                                   {study}, variableOf);
}

// Nothing comes back when the study has no variable of that name; if several rows match, the first
// one is taken, and the query sets no order among them.
std::optional<VariableRecord> CodebookCatalog::variable(const QString& study, const QString& name) const
{
    auto found = readAll<VariableRecord>(*m_db, QStringLiteral("SELECT * FROM tkey_Variable WHERE fi_StudyNo = ? AND id_VarName = ?"),
                                         {study, name}, variableOf);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

// Looks across all studies; the study member of each record tells the hits apart.
std::vector<VariableRecord> CodebookCatalog::variablesNamed(const QString& name) const
{
    return readAll<VariableRecord>(*m_db, QStringLiteral("SELECT * FROM tkey_Variable WHERE id_VarName = ?"), {name}, variableOf);
}

// labelOf() reads by position, so dt_Value and dt_Label must stay the first two columns, in this
// order.
std::vector<engines::ValueLabel> CodebookCatalog::valueLabels(const QString& study, const QString& variable) const
{
    return readAll<engines::ValueLabel>(
        *m_db, QStringLiteral("SELECT dt_Value, dt_Label FROM tkey_Value WHERE fi_StudyNo = ? AND fi_VarName = ? ORDER BY dt_Value ASC"),
        {study, variable}, [](const dao::Recordset& rs) { return labelOf(rs, 0); });
}

// The study number stands third, at index 2, to leave the first two columns to labelOf(). The rows
// are ordered by value and not by study, so the labels of different studies are interleaved.
std::vector<std::pair<QString, engines::ValueLabel>> CodebookCatalog::valueLabelsNamed(const QString& variable) const
{
    return readAll<std::pair<QString, engines::ValueLabel>>(
        *m_db, QStringLiteral("SELECT dt_Value, dt_Label, fi_StudyNo FROM tkey_Value WHERE fi_VarName = ? ORDER BY dt_Value ASC"),
        {variable}, [](const dao::Recordset& rs) { return std::pair(dao::jetCStr(rs.value(2)), labelOf(rs, 0)); });
}

bool CodebookCatalog::hasTable(const QString& name) const { return m_db->tableDefs().contains(name); }

bool CodebookCatalog::hasParts() const { return hasTable(QStringLiteral("tkey_Parts")); }

// Returns the parts marked for separate analysis; -1 is how Jet stores True. Val() orders the
// criteria as numbers, which puts "9" before "10", where text order would do the reverse. A
// codebook without the parts table gives an empty list instead of a failing query.
std::vector<PartRecord> CodebookCatalog::parts(const QString& study) const
{
    if (!hasParts())
        return {};
    return readAll<PartRecord>(*m_db,
                               QStringLiteral("SELECT * FROM [tkey_Parts] WHERE [fi_StudyNo] = ? AND [dt_SeparateAnalysisOnly] = -1 "
                                              "ORDER BY dt_SelectionVariable, Val([dt_SelectionCriteria])"),
                               {study}, [](const dao::Recordset& rs) {
                                   PartRecord p;
                                   p.id = rs.value(QStringLiteral("id_Part")).toLongLong();
                                   p.name = textOf(rs, "dt_PartName");
                                   p.nameEnglish = textOf(rs, "dt_EnPartName");
                                   p.selectionVariable = optionalText(rs, "dt_SelectionVariable");
                                   p.criterion = optionalText(rs, "dt_SelectionCriteria");
                                   return p;
                               });
}

// An empty name can mean that the table, the group or the column of the chosen language is absent;
// the other language is not tried.
QString CodebookCatalog::groupName(qint64 group, bool english) const
{
    if (!hasTable(QStringLiteral("tkey_VarGroups")))
        return {};
    const auto names = readAll<QString>(*m_db, QStringLiteral("SELECT * FROM tkey_VarGroups WHERE id_VarGroup = ?"), {group},
                                        [english](const dao::Recordset& rs) {
                                            return textOf(rs, english ? "dt_VarGroupNameEn" : "dt_VarGroupName");
                                        });
    return names.empty() ? QString() : names.front();
}

bool CodebookCatalog::hasCreationFields() const
{
    if (!hasTable(QStringLiteral("tkey_Variable")))
        return false;
    // The condition is never true, so no row is read, yet the recordset still describes the
    // columns.
    auto rs = m_db->openRecordset(QStringLiteral("SELECT * FROM tkey_Variable WHERE 1 = 0"), dao::dbOpenSnapshot);
    QStringList names;
    for (int i = 0; i < rs->fields().count(); ++i)
        names << rs->field(i).name();
    // All five columns must be there, and their names must match in upper and lower case as well.
    for (const char* field : {"dt_Instruction", "dt_Table", "dt_TableLayout", "dt_Graph", "dt_GraphLayout"})
        if (!names.contains(QString::fromLatin1(field), Qt::CaseSensitive))
            return false;
    return true;
}

} // namespace vty::analysis
