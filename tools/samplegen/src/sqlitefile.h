#pragma once
// A thin RAII layer over the SQLite C API for the files the generator writes:
// one connection with the Jet collation, prepared statements with typed binds,
// and the catalogue rows that tell the database layer each column's DAO type.

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vty::samplegen {

// Any failure while generating: the message names what was being written.
class SampleError : public std::runtime_error {
public:
    explicit SampleError(const QString& message);
};

class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds are 1-based, as in SQLite.
    void bindNull(int index);
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bind(int index, const QString& text);
    void bind(int index, const QByteArray& bytes); // a BLOB
    void bindOptional(int index, const std::optional<QString>& text);
    void bindOptional(int index, const std::optional<qint64>& value);

    // Runs an insert or update to its end and makes the statement reusable.
    void execute();

private:
    void check(int rc, const char* what) const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// DAO field types, with the codes the catalogue stores.
enum class DaoType { Boolean = 1, Integer = 3, Long = 4, Double = 7, Text = 10, LongBinary = 11, Memo = 12 };

struct FieldDefinition {
    QString name;
    DaoType type = DaoType::Text;
    int size = 0;                // text: maximum length; 0 = the type's own size
    bool required = false;
    bool allowZeroLength = true; // text and memo only
    bool autoIncrement = false;  // an AutoNumber Long (the table's key)
    QString defaultValue;        // SQL literal, empty = none
};

struct TableDefinition {
    QString name;
    std::vector<FieldDefinition> fields;
    QString constraints; // table constraints such as "PRIMARY KEY(a, b)", without a leading comma
};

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

    // Creates the table and its catalogue rows (MSysVtyTables, MSysVtyFields),
    // in creation order.
    void createTable(const TableDefinition& table);
    // Stores a query in Jet SQL, as the database layer keeps stored queries.
    void storeQuery(const QString& name, const QString& jetSql);

    // Quotes a name as an SQL identifier.
    static QString quoted(const QString& identifier);

private:
    void createCatalogue();
    sqlite3* m_db = nullptr;
    int m_tableSeq = 0;
    int m_querySeq = 0;
};

QString columnDeclaration(const FieldDefinition& field);

} // namespace vty::samplegen
