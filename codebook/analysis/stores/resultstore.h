#pragma once
// The stored results of a variable in the codebook: its table (dt_Table,
// dt_TableLayout) and its chart (dt_Graph, dt_GraphLayout) in its row of
// tkey_Variable. Each write sets both fields of a pair in one statement, so
// a failure leaves the earlier result as it was; a delete sets both to Null.
// A write is the user's, who waits for it: another program's lock on the
// codebook is waited for as reads wait (dao::WaitingWrite).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace vty::dao {
class Database;
}

namespace vty::analysis {

// The variable's row: its study and name.
struct VariableKey {
    QString study;
    QString variable;
};

struct StoredTable {
    QString content; // empty: no table stored
    QString layout;
};

struct StoredGraph {
    QVariant picture;              // bytes, or text of the older form; Null: none
    QString layout;                // empty when missing or Null
    bool empty() const;            // no chart stored (Null or nothing in it)
};

class ResultStore {
public:
    explicit ResultStore(vty::dao::Database& db);

    // The stored table's pair and the stored chart's pair of tkey_Variable.
    static const QStringList& tableFields();
    static const QStringList& graphFields();
    // Which of `fields` tkey_Variable lacks (compared by exact name, as the
    // optional fields are tested before use): an older codebook has none.
    QStringList missingFields(const QStringList& fields) const;

    // Whether the variable has its row; reads none of the optional fields.
    bool hasRow(const VariableKey& key) const;

    // The stored table and chart of the variable; nothing when the variable
    // has no row. Database errors (a codebook without the columns) raise.
    std::optional<StoredTable> table(const VariableKey& key) const;
    std::optional<StoredGraph> graph(const VariableKey& key) const;

    // Write both fields of the pair; false when the variable has no row.
    bool writeTable(const VariableKey& key, const QString& content, const QString& layout);
    bool clearTable(const VariableKey& key);
    bool writeGraph(const VariableKey& key, const QByteArray& picture, const QString& layout);
    bool clearGraph(const VariableKey& key);

private:
    bool update(const QString& assignments, const QVariant& first, const QVariant& second, const VariableKey& key);

    vty::dao::Database& m_db;
};

} // namespace vty::analysis
