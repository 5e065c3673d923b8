#pragma once
// The layer's one wrapper of an SQLite statement: prepared, bound, stepped
// and read by storage class; a failure raises the Jet error it means.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace vty::dao::detail {

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const QString& sql, const char* sourceName, const QString& jetSql = {});
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }
    void bind(const QVariantList& values);
    void bindValue(int index, const QVariant& value); // 1-based
    // Typed binds, for rows written in bulk without a QVariant a value.
    void bindNull(int index);
    void bindInteger(int index, qint64 value);
    void bindReal(int index, double value);
    void bindText(int index, const QString& text);
    void bindBlob(int index, const QByteArray& bytes);
    bool step();  // true: a row; false: done. Throws.
    void reset();
    // Steps to the end (an insert, an update, DDL) and resets, ready for the
    // next row's binds. Throws.
    void run();
    int columnCount() const;
    QVariant column(int index) const; // by storage class; Null = QVariant()

private:
    [[noreturn]] void fail(int rc);
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    const char* m_source = nullptr;
    QString m_sql;
};

// The error of the last statement that failed on this thread: the one that
// cost a transaction SQLite gave up after it (0: none yet).
int lastStatementError();

} // namespace vty::dao::detail
