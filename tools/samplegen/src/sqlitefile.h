#pragma once
// The files the generator writes: one SQLite connection with the Jet
// collation and functions; tables and stored queries go in through the
// database layer's catalogue writer, which declares the columns and records
// what the layer reads of them, rows through the layer's statements.

#include "catalog.h"
#include "connection.h"
#include "daoerror.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace vty::samplegen {

// Any failure while generating: the message names what was being written.
class SampleError : public std::runtime_error {
public:
    explicit SampleError(const QString& message);
};

// The database layer's statement: binds are 1-based, as in SQLite; run()
// writes a row and makes it ready for the next; a failure throws the
// layer's DaoError.
using vty::dao::detail::Statement;

// An optional value as a bound value: Null when there is none.
QVariant orNull(const std::optional<QString>& text);
QVariant orNull(const std::optional<qint64>& value);

// A field of a table the generator writes, as the layer records it: files
// written without the layer give fixed-width types Jet's size.
vty::dao::FieldDef field(const QString& name, vty::dao::DataType type, int textSize = 0);

// One SQLite file the generator writes from scratch.
class SqliteFile {
public:
    // Removes an existing file of that name first: the generator always writes anew.
    explicit SqliteFile(const QString& path);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return m_db; }
    qint64 lastInsertId() const;
    void exec(const QString& sql);
    void begin() { exec(QStringLiteral("BEGIN")); }
    void commit() { exec(QStringLiteral("COMMIT")); }
    Statement prepare(const QString& sql) const;

    // Creates the table with its catalogue rows, last in the creation order;
    // constraints are table constraints such as "PRIMARY KEY(a, b)".
    void createTable(const QString& name, const std::vector<vty::dao::FieldDef>& fields, const QString& constraints = {});
    // Stores a query in Jet SQL, as the database layer keeps stored queries.
    void storeQuery(const QString& name, const QString& jetSql);

private:
    sqlite3* m_db = nullptr;
};

} // namespace vty::samplegen
