#pragma once
// Direct access to the system database "Vy.mdb" (an SQLite file kept in the
// layer's layout): stored queries are read from the query catalogue and run
// as written; values always travel as bound parameters.
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

struct sqlite3;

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

    // Runs a statement and returns its rows; nullopt on failure.
    std::optional<std::vector<SqlRow>> query(const QString& sql, const std::vector<QVariant>& params = {});
    // Runs the stored query of that name (from the query catalogue).
    std::optional<std::vector<SqlRow>> storedQuery(const QString& name);
    // Runs an action statement; the number of rows changed, -1 on failure.
    int execute(const QString& sql, const std::vector<QVariant>& params = {});

    QString lastError() const { return m_lastError; }

private:
    sqlite3* m_db = nullptr;
    QString m_lastError;
};

} // namespace vty::services
