#pragma once
#include "jetheader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

struct S_MdbTableDef;

namespace vty::jet {

// One field value as it goes into SQLite.
using JetValue = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;
using JetRow = std::vector<JetValue>;

// Jet field type codes as libmdb and DAO number them.
enum JetType : int {
    JetBoolean = 1, JetByte = 2, JetInteger = 3, JetLong = 4, JetCurrency = 5,
    JetSingle = 6, JetDouble = 7, JetDate = 8, JetBinary = 9, JetText = 10,
    JetLongBinary = 11, JetMemo = 12, JetGuid = 15, JetNumeric = 16, JetComplex = 18
};

struct JetColumn {
    QString name;
    int type = 0;
    int size = 0;
    bool autoNumber = false;
    bool required = false;
    bool allowZeroLength = true;
};

struct JetIndex {
    QString name;
    std::vector<int> columns;  // positions in the table's column list
    bool unique = false;
};

// A row of MSysObjects: the file's own list of tables, links and queries,
// in the order they were written.
struct JetObject {
    std::int64_t id = 0;
    QString name;
    int type = 0;
    std::int64_t flags = 0;
    QString database;
    QString foreignName;
    QString connect;
};

class MdbTableReader;

// An open Jet file (read only). Every failure throws JetError naming it.
class MdbDatabase {
public:
    explicit MdbDatabase(const QString& path);
    ~MdbDatabase();
    MdbDatabase(const MdbDatabase&) = delete;
    MdbDatabase& operator=(const MdbDatabase&) = delete;

    const QString& path() const { return m_path; }
    JetVersion version() const { return m_info.version; }
    std::vector<JetObject> objects();
    std::unique_ptr<MdbTableReader> openTable(const QString& name);

    struct Handle;
    Handle& handle() { return *m_handle; }

private:
    QString m_path;
    JetHeaderInfo m_info;
    std::unique_ptr<Handle> m_handle;
};

// Reads one table row by row, checking every row against the page structure.
class MdbTableReader {
public:
    MdbTableReader(MdbDatabase& database, S_MdbTableDef* table);
    ~MdbTableReader();
    MdbTableReader(const MdbTableReader&) = delete;
    MdbTableReader& operator=(const MdbTableReader&) = delete;

    const std::vector<JetColumn>& columns() const { return m_columns; }
    const std::vector<JetIndex>& indexes() const { return m_indexes; }
    std::int64_t declaredRowCount() const;

    // Fills `row` with the next live row; false at the end. Throws JetError
    // when the table turns out shorter than it says or a value is damaged.
    bool next(JetRow& row);

private:
    bool advanceToRow();
    JetValue readValue(int column, bool isNull, int start, int size);
    QByteArray readLongValue(int start, int size);
    QString textOf(const unsigned char* data, int size, bool memo, QByteArray* binary);
    [[noreturn]] void damaged(const QString& what) const;

    MdbDatabase& m_database;
    S_MdbTableDef* m_table;
    struct FieldSlots;
    std::unique_ptr<FieldSlots> m_fields;  // libmdb's field slots, one per column
    std::vector<JetColumn> m_columns;
    std::vector<JetIndex> m_indexes;
    bool m_started = false;
    bool m_finished = false;
    int m_pageRows = 0;
    int m_nextRow = 0;
    std::int64_t m_rowsRead = 0;
};

} // namespace vty::jet
