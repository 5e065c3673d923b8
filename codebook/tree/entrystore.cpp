/*
 * Puts the reads and writes of tree entries, assignments and study variables into SQL for the
 * codebook database. Nearly all of it runs through rows() for queries and execute() for changes,
 * with scalar() on top of rows() for single values; study() instead uses the codebook's shared
 * record reader. Table names come from the context by tree type, and values are bound. No
 * transaction is opened here, so a caller that needs several calls to succeed or fail together,
 * such as copying and then deleting, must put them into one.
 */
#include "entrystore.h"

#include "database.h"
#include "editcontext.h"
#include "recordset.h"

namespace vty::tree {

namespace {
// A default QVariant is Null to the database, and isEmpty() is true for a null QString as well as
// for "".
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

// For callers that store a typed text. insertCategory does not apply it: there Null and "" are
// written as they come.
QVariant nullWhenEmpty(const QString& text)
{
    return textOrNull(text);
}

EntryStore::EntryStore(const EditContext& context) : m_context(context) {}

std::vector<QVariantList> EntryStore::rows(const QString& sql, const QVariantList& values) const
{
    // A snapshot is enough, since the rows are only read; changes go through execute().
    auto rs = m_context.db().openRecordset(sql, values, dao::dbOpenSnapshot);
    std::vector<QVariantList> result;
    const int columns = rs->fields().count();
    while (!rs->eof()) {
        QVariantList row;
        row.reserve(columns);
        // The values are copied into plain lists, so the result can be used after the recordset is
        // gone.
        for (int c = 0; c < columns; ++c)
            row.append(rs->value(c));
        result.push_back(std::move(row));
        rs->moveNext();
    }
    return result;
}

// No row and a Null in the first column both give a Null QVariant, so callers need only one test.
// Converted to a number, that Null is 0.
QVariant EntryStore::scalar(const QString& sql, const QVariantList& values) const
{
    const auto result = rows(sql, values);
    return result.empty() || result.front().isEmpty() ? QVariant() : result.front().front();
}

int EntryStore::execute(const QString& sql, const QVariantList& values) const
{
    // With dbFailOnError a statement that fails is reported as an error and not passed over in
    // silence.
    m_context.db().execute(sql, values, dao::dbFailOnError);
    // The count belongs to the latest statement on this database object, so it must be read before
    // another one runs.
    return m_context.db().recordsAffected();
}

std::optional<CategoryRow> EntryStore::category(int treeType, qint64 id) const
{
    const auto found = rows(QStringLiteral("SELECT id, fid, dt_IndicatorName, dt_IndicatorDescription, dt_EnIndicatorName, "
                                           "dt_EnIndicatorDescription FROM %1 WHERE id = ?")
                                .arg(m_context.entryTable(treeType)),
                            {id});
    if (found.empty())
        return std::nullopt;
    const QVariantList& r = found.front();
    // The positions follow the column order of the SELECT; change both together. A Null fid
    // becomes 0, while the four texts stay QVariants so that Null and "" remain distinct.
    return CategoryRow{r[0].toLongLong(), r[1].toLongLong(), r[2], r[3], r[4], r[5]};
}

std::optional<codebookdb::StudyRecord> EntryStore::study(int treeType, const QString& number) const
{
    return codebookdb::readStudyRow(m_context.db(), m_context.tableSuffix(treeType), number);
}

bool EntryStore::studyExists(int treeType, const QString& number) const
{
    return scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE id_StudyNo = ?").arg(m_context.entryTable(treeType)), {number})
               .toLongLong()
        > 0;
}

qint64 EntryStore::nextCategoryOrder(int treeType, qint64 parent) const
{
    const QVariant last =
        scalar(QStringLiteral("SELECT Max([order]) FROM %1 WHERE fid = ?").arg(m_context.entryTable(treeType)), {parent});
    // Max over no rows is Null, which makes the first child number 1. With children at 1, 2 and 5
    // the next one gets 6: gaps are not filled. The brackets in the query are needed because ORDER
    // is an SQL keyword.
    return last.isNull() ? 1 : last.toLongLong() + 1;
}

// Same rule as for categories, but a study's parent is given by its text number, so the bound
// value is a string.
qint64 EntryStore::nextStudyOrder(int treeType, const QString& parent) const
{
    const QVariant last =
        scalar(QStringLiteral("SELECT Max([order]) FROM %1 WHERE fid = ?").arg(m_context.entryTable(treeType)), {parent});
    return last.isNull() ? 1 : last.toLongLong() + 1;
}

// Of ‹texts› only the four texts are used; its id and fid are ignored, as the database gives the
// id and the parent comes as an argument. A row copied from another place can therefore be passed
// unchanged.
qint64 EntryStore::insertCategory(int treeType, qint64 parent, qint64 order, const CategoryRow& texts) const
{
    const QString table = m_context.entryTable(treeType);
    execute(QStringLiteral("INSERT INTO %1 (fid, [order], dt_IndicatorName, dt_IndicatorDescription, dt_EnIndicatorName, "
                           "dt_EnIndicatorDescription) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(table),
            {parent, order, texts.name, texts.description, texts.nameEnglish, texts.descriptionEnglish});
    // Ids are never reused, so the row just added holds the highest one.
    return scalar(QStringLiteral("SELECT Max(id) FROM %1").arg(table), {}).toLongLong();
}

void EntryStore::insertStudy(int treeType, const codebookdb::StudyRecord& row, qint64 order) const
{
    // Columns and values grow side by side, and each addition must go to both lists. For a row
    // with only a title, the statement names id_StudyNo, fid, [order] and dt_StudyTitle and
    // carries four question marks.
    QStringList columns{QStringLiteral("id_StudyNo"), QStringLiteral("fid"), QStringLiteral("[order]")};
    QVariantList values{row.number, row.parent, order};
    const auto addText = [&](const char* column, const QString& value) {
        // A column left out of the INSERT gets the table's own default and not an empty string.
        if (!value.isEmpty()) {
            columns << QString::fromLatin1(column);
            values << value;
        }
    };
    addText("dt_StudyTitle", codebookdb::textOf(row.title));
    addText("dt_EnStudyTitle", codebookdb::textOf(row.titleEnglish));
    addText("dt_StudyDescription", row.description);
    addText("dt_EnStudyDescription", row.descriptionEnglish);
    // Null is turned into 0 first, so one test leaves out both cases.
    if (const qint64 year = row.year.isNull() ? 0 : row.year.toLongLong(); year != 0) {
        columns << QStringLiteral("dt_Year");
        values << year;
    }
    addText("dt_WeightHH", row.weightHH);
    addText("dt_WeightRE", row.weightRE);
    addText("dt_query", row.query);
    QStringList marks;
    // One mark for each value, counted only after the optional columns are known.
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(m_context.entryTable(treeType), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
}

// Only the parent and the place among its children change. The number stays, so variables stored
// under it in tkey_Variable still belong to the study.
void EntryStore::moveStudy(int treeType, const QString& number, const QString& parent, qint64 order) const
{
    execute(QStringLiteral("UPDATE %1 SET fid = ?, [order] = ? WHERE id_StudyNo = ?").arg(m_context.entryTable(treeType)),
            {parent, order, number});
}

// The statement names only the entry's own row; its assignments have their own call,
// deleteAssignments.
void EntryStore::deleteCategory(int treeType, qint64 id) const
{
    execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(m_context.entryTable(treeType)), {id});
}

void EntryStore::deleteStudy(int treeType, const QString& number) const
{
    execute(QStringLiteral("DELETE FROM %1 WHERE id_StudyNo = ?").arg(m_context.entryTable(treeType)), {number});
}

// In the assignment table fid holds the id of the entry that the variable is assigned to; in the
// entry table the same name means the parent.
int EntryStore::countAssignments(int treeType, qint64 id) const
{
    return scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE fid = ?").arg(m_context.assignmentTable(treeType)), {id})
        .toInt();
}

// The first mark stands in the SELECT list and becomes the new fid, the second picks the source
// rows, hence toId before fromId. Copying from 4 to 9 adds a row with fid 9 for each row with fid
// 4, and those of 4 stay. The result is the number of rows copied.
int EntryStore::copyAssignments(int fromType, qint64 fromId, int toType, qint64 toId) const
{
    return execute(QStringLiteral("INSERT INTO %1 (fid, fi_StudyNo, fi_VariableNo, dt_QuestionNo, dt_PrintSelect) "
                                  "SELECT ?, fi_StudyNo, fi_VariableNo, dt_QuestionNo, dt_PrintSelect FROM %2 WHERE fid = ?")
                       .arg(m_context.assignmentTable(toType), m_context.assignmentTable(fromType)),
                   {toId, fromId});
}

int EntryStore::deleteAssignments(int treeType, qint64 id) const
{
    return execute(QStringLiteral("DELETE FROM %1 WHERE fid = ?").arg(m_context.assignmentTable(treeType)), {id});
}

// Variables hang on the study number alone, so no tree type is needed here or in the next two
// methods.
int EntryStore::countStudyVariables(const QString& number) const
{
    return scalar(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE fi_StudyNo = ?"), {number}).toInt();
}

// As in copyAssignments the target is bound first, against the order of the parameters. The
// variable names are kept; only the study number differs in the copies.
int EntryStore::copyStudyVariables(const QString& from, const QString& to) const
{
    return execute(QStringLiteral("INSERT INTO tkey_Variable (fi_StudyNo, id_VarName, dt_VarLabel, dt_QuestionText, dt_TableName, "
                                  "dt_FieldName, dt_Position, dt_Format, dt_Missing) "
                                  "SELECT ?, id_VarName, dt_VarLabel, dt_QuestionText, dt_TableName, dt_FieldName, dt_Position, "
                                  "dt_Format, dt_Missing FROM tkey_Variable WHERE fi_StudyNo = ?"),
                   {to, from});
}

// Returns how many rows went; a study without variables gives 0 and is no error.
int EntryStore::deleteStudyVariables(const QString& number) const
{
    return execute(QStringLiteral("DELETE FROM tkey_Variable WHERE fi_StudyNo = ?"), {number});
}

} // namespace vty::tree
