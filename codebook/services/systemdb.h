#pragma once
// The system database "Vy.mdb" (UI texts, control texts, the stored
// settings) through the database layer: queries and stored queries give
// their rows as plain values, action statements the rows they changed;
// values always travel as bound parameters. A failure is a result with its
// text, never an exception.
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
}

namespace vty::services {

using SqlRow = std::vector<QVariant>; // a Null value is an invalid QVariant

class SystemDatabase {
public:
    SystemDatabase() = default;
    ~SystemDatabase();
    SystemDatabase(const SystemDatabase&) = delete;
    SystemDatabase& operator=(const SystemDatabase&) = delete;

    // Opens the file (it must exist); false with lastError() set otherwise.
    bool open(const QString& path, bool writable);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs a query (Jet SQL) and returns its rows; nullopt on failure.
    std::optional<std::vector<SqlRow>> query(const QString& sql, const std::vector<QVariant>& params = {});
    // Runs the stored query of that name.
    std::optional<std::vector<SqlRow>> storedQuery(const QString& name);
    // Runs an action statement; the number of rows changed, -1 on failure.
    int execute(const QString& sql, const std::vector<QVariant>& params = {});

    QString lastError() const { return m_lastError; }

private:
    std::shared_ptr<vty::dao::Database> m_db;
    QString m_lastError;
};

} // namespace vty::services
