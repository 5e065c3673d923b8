#pragma once
// The system database "Vy.mdb" (UI texts, control texts, the stored
// settings) through the database layer: the one way its users (the text
// table, the settings, the control texts) open it and tell a missing file
// from one that cannot be opened; queries and stored queries give their rows
// as plain values, action statements the rows they changed; values always
// travel as bound parameters. A failure is a result with its text, never an
// exception.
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

// How opening the system database ended.
enum class SystemDatabaseOpening { Opened, NotFound, CannotOpen };

// Jet's "cannot open database": the number a refused open is reported with.
inline constexpr int kSystemDatabaseCannotOpen = 3049;

// What its users say when the file is missing: German, or English when the
// UI language is exactly 1.
QString systemDatabaseNotFoundText(const QString& path);
// What the text table and the control texts say when the file cannot be
// opened (the settings report it as a run-time error of their procedure).
QString systemDatabaseCannotOpenText(const QString& path);

// What each user of the system database (the text table, the settings, the
// control texts) tells its caller: the file it opens (set before any other
// call), the status of its last work (0 done, -1 failed) and the text of
// the failure. Message is always empty: nothing sets it.
class SystemDatabaseStatus {
public:
    QString Message() const { return {}; }
    qint16 Status() const { return m_status; }
    QString ErrorMessage() const { return m_errorMessage; }
    void setDatabaseName(const QString& path) { m_databaseName = path; }
    QString DatabaseName() const { return m_databaseName; }

protected:
    // Work starts: status 0, no failure text.
    void clearStatus()
    {
        m_status = 0;
        m_errorMessage.clear();
    }
    // The work failed with this text: status -1.
    void setFailed(const QString& message)
    {
        m_errorMessage = message;
        m_status = -1;
    }

private:
    QString m_databaseName;
    QString m_errorMessage;
    qint16 m_status = 0;
};

class SystemDatabase {
public:
    SystemDatabase() = default;
    ~SystemDatabase();
    SystemDatabase(const SystemDatabase&) = delete;
    SystemDatabase& operator=(const SystemDatabase&) = delete;

    // The name is not empty and names a file.
    static bool exists(const QString& path);
    // Opens the file: NotFound when it does not exist (nothing is opened),
    // CannotOpen when the layer refuses it (no database, damaged, locked),
    // with lastError() saying why.
    SystemDatabaseOpening open(const QString& path, bool writable);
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
