#pragma once
// What a failure of SQLite means in Jet's terms: the error number and text
// the layer raises for SQLite's result code and message.

#include <QString>

struct sqlite3;

namespace vty::dao::detail {

// The Jet error (number, text) for the connection's last SQLite failure.
struct MappedError {
    int number;
    QString description;
    QString file = {}; // the file it is about, where known (3050)
};
// `db`, where given, is asked which of its files a failure is about (a file
// left with a hot journal by a writer that stopped).
MappedError mapSqliteError(int extendedCode, const QString& message, const QString& sql, const QString& path,
                           sqlite3* db = nullptr);

// The table SQLite's "no such table: <name>" message names, without the
// schema it was looked for in.
QString missingTableName(const QString& message);

} // namespace vty::dao::detail
