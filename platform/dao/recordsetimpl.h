#pragma once
// The state behind a Recordset.

#include "connection.h"
#include "recordset.h"
#include "rowstore.h"

#include <map>

namespace vty::dao::detail {

struct ColumnMeta {
    QString name;
    QString sourceTable;
    QString sourceField;
    ColumnInfo info;
};

class RecordsetImpl {
public:
    RecordsetImpl(std::shared_ptr<Connection> connection, QString source, QVariantList params, RecordsetType type);

    void open(); // runs the source
    void requireOpen() const;
    void requireCurrent() const; // 3021 / 3167
    void requireScrollable() const; // 3251 on a forward-only recordset
    // Rows of the recordset; for a forward-only one, the rows read so far.
    int size() const;
    bool hasCurrent() const { return !m_currentDeleted && m_pos >= 0 && m_pos < size(); }

    QVariant valueAt(int column) const;
    void setValueAt(int column, const QVariant& value);
    int columnIndex(const QString& name) const; // -1 when unknown
    const ColumnMeta& column(int index) const;
    int columnCount() const { return static_cast<int>(m_columns.size()); }

    void moveTo(int pos);
    void moveNext();
    void movePrevious();

    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void deleteCurrent();

    bool find(const Criteria& criteria, int start, int step);

    std::shared_ptr<Connection> m_connection;
    QString m_source;
    QVariantList m_params;
    RecordsetType m_type;
    QString m_selectSql;
    QString m_table;  // keyset: the base table
    bool m_keyset = false;
    bool m_open = false;
    bool m_forwardOnly = false;
    std::vector<ColumnMeta> m_columns;
    std::vector<qint64> m_keys;                  // keyset rows
    RowStore m_store;                            // fixed copy; base rowids (see m_baseRows) after the columns
    std::vector<QString> m_baseRows;             // read-only dynaset over a join: base tables whose rowids end each row
    Statement m_stream;                          // forward-only: stands on the current row until the end
    int m_visited = 0;                           // forward-only: rows read so far
    std::vector<int> m_untypedColumns;           // forward-only: expression columns not yet typed by a value
    int m_pos = -1;
    bool m_currentDeleted = false;
    bool m_noMatch = false;
    Bookmark m_lastModified = -1;
    QString m_sort;
    enum class Mode { None, Edit, Add } m_mode = Mode::None;
    std::map<int, QVariant> m_buffer;

private:
    void resolveSource();
    void describe(sqlite3_stmt* stmt);
    void openKeyset(const QString& tail);
    void openCopy();
    void openStream();
    void advanceStream();
    void typeColumnsFromStream();
    QString withBaseRowids(const QString& sql);
    void checkBaseRows() const; // 3167 when a base row of the current copied row went
    const std::vector<QVariant>& currentRow() const; // keyset rows
    QVariant convert(const QVariant& raw, const ColumnInfo& info) const;
    QVariant convertNumber(bool integer, qint64 n, double d, const ColumnInfo& info) const;
    QVariant storedValue(int column, const ColumnInfo& info) const;
    QVariant streamedValue(int column, const ColumnInfo& info) const;
    QVariant storedForm(const QVariant& value, const ColumnInfo& info, const QString& name) const;
    bool matches(const std::vector<QVariant>& row, const Criteria& criteria, const std::vector<int>& columns) const;
    std::vector<QVariant> rowAt(int pos) const; // Null row when deleted
    mutable std::vector<QVariant> m_cache;
    mutable int m_cachePos = -2;
    mutable qint64 m_cacheChanges = -1;
    mutable Statement m_rowStatement;
};

} // namespace vty::dao::detail
