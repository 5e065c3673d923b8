#pragma once
#include "connection.h"
#include "mdbreader.h"

#include <QString>

#include <cstdint>
#include <vector>

struct sqlite3;

namespace vty::jet {

// A new SQLite file laid out as the database layer expects: tables, links and
// stored queries go in through the layer's catalogue writer (which declares
// the columns and records what SQLite does not know: Jet types, sizes,
// attributes and rules, links, stored queries, table order), rows through
// the layer's statements.
class SqliteTarget {
public:
    explicit SqliteTarget(const QString& path);
    ~SqliteTarget();
    SqliteTarget(const SqliteTarget&) = delete;
    SqliteTarget& operator=(const SqliteTarget&) = delete;

    void createTable(const QString& name, const std::vector<JetColumn>& columns);
    void addLink(const QString& name, const QString& connect, const QString& sourceTable);
    void addQuery(const QString& name, const QString& sql);

    // Rows go in through one prepared statement, committed in batches.
    void beginRows(const QString& table, std::size_t columnCount);
    void insertRow(const JetRow& row);
    void endRows();

    void createIndexes(const QString& table, const std::vector<JetColumn>& columns,
                       const std::vector<JetIndex>& indexes);
    void finish();

private:
    void execute(const char* sql);
    void execute(const QString& sql);
    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] void fail(const QString& what, const QString& detail) const;
    // Runs a write of the layer; its failure becomes the conversion's.
    template <typename Write>
    void writing(const QString& what, Write&& write);

    QString m_path;
    sqlite3* m_db = nullptr;
    vty::dao::detail::Statement m_insert;
    int m_pendingRows = 0;
};

} // namespace vty::jet
