#include "systemdb.h"

#include "jetsql.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace vty::services {

SystemDatabase::~SystemDatabase() { close(); }

bool SystemDatabase::open(const QString& path, bool writable)
{
    close();
    m_lastError.clear();
    if (!QFileInfo(path).isFile()) {
        m_lastError = QStringLiteral("file not found");
        return false;
    }
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        m_lastError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("cannot open");
        close();
        return false;
    }
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_exec(m_db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
    vty::dao::registerJetSql(m_db);
    // A file that is not a database fails here rather than at the first query.
    if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        return false;
    }
    return true;
}

void SystemDatabase::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

namespace {

bool bindAll(sqlite3_stmt* stmt, const std::vector<QVariant>& params)
{
    for (size_t i = 0; i < params.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        const QVariant& value = params[i];
        int rc = SQLITE_OK;
        if (!value.isValid() || value.isNull())
            rc = sqlite3_bind_null(stmt, slot);
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                 || value.typeId() == QMetaType::Short || value.typeId() == QMetaType::Bool)
            rc = sqlite3_bind_int64(stmt, slot, value.toLongLong());
        else {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, slot, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    }
}

} // namespace

std::optional<std::vector<SqlRow>> SystemDatabase::query(const QString& sql, const std::vector<QVariant>& params)
{
    if (!m_db) {
        m_lastError = QStringLiteral("database not open");
        return std::nullopt;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK
        || !bindAll(stmt, params)) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    std::vector<SqlRow> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        SqlRow row;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c)
            row.push_back(columnValue(stmt, c));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    sqlite3_finalize(stmt);
    return rows;
}

std::optional<std::vector<SqlRow>> SystemDatabase::storedQuery(const QString& name)
{
    const auto found = query(QStringLiteral("SELECT SQL FROM MSysVtyQueries WHERE Name = ?"), {name});
    if (!found)
        return std::nullopt;
    if (found->empty() || !found->front().front().isValid()) {
        m_lastError = QStringLiteral("The query '%1' does not exist.").arg(name);
        return std::nullopt;
    }
    QString sql = found->front().front().toString().trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return query(sql);
}

int SystemDatabase::execute(const QString& sql, const std::vector<QVariant>& params)
{
    if (!query(sql, params))
        return -1;
    return sqlite3_changes(m_db);
}

} // namespace vty::services
