/*
 * Keeps a variable's table and chart as pairs of columns in its row. Reads go through
 * openVariableRow and tell a missing row (nullopt) from an empty result; the four writes and
 * clears share update, which reports whether a row was hit. Codebooks may lack the optional
 * columns, so missingFields is the check to make before table or graph, which raise an error
 * without them.
 */
#include "resultstore.h"

#include "codebookrecords.h"
#include "dao.h"

namespace vty::analysis {

namespace {

// The row a stored result is written to (read through codebookdb::openVariableRow).
const QString kWhere = QStringLiteral(" WHERE fi_StudyNo = ? AND id_VarName = ?");

// Null and an empty text become the same here.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

bool StoredGraph::empty() const
{
    if (picture.isNull())
        return true;
    // The picture may be bytes or text, and each form is tested as its own type. A value that is
    // not Null but has length zero also counts as no chart.
    if (picture.typeId() == QMetaType::QByteArray)
        return picture.toByteArray().isEmpty();
    return picture.toString().isEmpty();
}

ResultStore::ResultStore(vty::dao::Database& db) : m_db(db) {}

const QStringList& ResultStore::tableFields()
{
    static const QStringList fields = {QStringLiteral("dt_Table"), QStringLiteral("dt_TableLayout")};
    return fields;
}

const QStringList& ResultStore::graphFields()
{
    static const QStringList fields = {QStringLiteral("dt_Graph"), QStringLiteral("dt_GraphLayout")};
    return fields;
}

QStringList ResultStore::missingFields(const QStringList& fields) const
{
    // The condition is never true, so no row is read; the recordset serves only for its column
    // names.
    auto rs = m_db.openRecordset(QStringLiteral("SELECT * FROM tkey_Variable WHERE 1 = 0"), vty::dao::dbOpenSnapshot);
    QStringList present;
    for (int i = 0; i < rs->fields().count(); ++i)
        present << rs->field(i).name();
    QStringList missing;
    for (const QString& field : fields)
        if (!present.contains(field, Qt::CaseSensitive))
            missing << field;
    return missing;
}

bool ResultStore::hasRow(const VariableKey& key) const
{
    // Selects the key column, so the question can be asked of a codebook without the result
    // columns.
    auto rs = vty::codebookdb::openVariableRow(m_db, key.study, key.variable, QStringLiteral("id_VarName"));
    return !rs->eof();
}

std::optional<StoredTable> ResultStore::table(const VariableKey& key) const
{
    auto rs = vty::codebookdb::openVariableRow(m_db, key.study, key.variable, QStringLiteral("dt_Table, dt_TableLayout"));
    if (rs->eof())
        return std::nullopt;
    return StoredTable{text(rs->value(0)), text(rs->value(1))};
}

std::optional<StoredGraph> ResultStore::graph(const VariableKey& key) const
{
    auto rs = vty::codebookdb::openVariableRow(m_db, key.study, key.variable, QStringLiteral("dt_Graph, dt_GraphLayout"));
    if (rs->eof())
        return std::nullopt;
    return StoredGraph{rs->value(0), text(rs->value(1))};
}

// The assignments must hold exactly two placeholders, since the values are bound by position:
// first, second, then the study and variable of kWhere. They are joined into the SQL as they
// stand, so they must stay fixed texts like those passed below.
bool ResultStore::update(const QString& assignments, const QVariant& first, const QVariant& second,
                         const VariableKey& key)
{
    const vty::dao::WaitingWrite userWaits;
    m_db.execute(QStringLiteral("UPDATE tkey_Variable SET ") + assignments + kWhere,
                 {first, second, key.study, key.variable});
    // Read directly after the statement, before another one can replace the count. Zero means that
    // no row has this key.
    return m_db.recordsAffected() > 0;
}

bool ResultStore::writeTable(const VariableKey& key, const QString& content, const QString& layout)
{
    return update(QStringLiteral("dt_Table = ?, dt_TableLayout = ?"), content, layout, key);
}

bool ResultStore::clearTable(const VariableKey& key)
{
    return update(QStringLiteral("dt_Table = ?, dt_TableLayout = ?"), QVariant(), QVariant(), key);
}

bool ResultStore::writeGraph(const VariableKey& key, const QByteArray& picture, const QString& layout)
{
    return update(QStringLiteral("dt_Graph = ?, dt_GraphLayout = ?"), picture, layout, key);
}

bool ResultStore::clearGraph(const VariableKey& key)
{
    return update(QStringLiteral("dt_Graph = ?, dt_GraphLayout = ?"), QVariant(), QVariant(), key);
}

} // namespace vty::analysis
