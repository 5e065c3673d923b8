#pragma once
#include "mdbreader.h"

#include <QString>

#include <cstdint>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vty::jet {

// A new SQLite file laid out as the database layer expects: tables with the
// declared types of their Jet fields, and the catalogue tables that keep what
// SQLite does not know (field types, links, stored queries, table order).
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

    static QString quoted(const QString& identifier);

private:
    void execute(const char* sql);
    void execute(const QString& sql);
    [[noreturn]] void fail(const QString& what) const;
    sqlite3_stmt* prepare(const QString& sql);

    QString m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    int m_pendingRows = 0;
    int m_tableSeq = 0;
    int m_querySeq = 0;
};

} // namespace vty::jet
