/*
 * Wraps one database connection so that callers see results instead of DaoError exceptions. A
 * successful open must come before query, storedQuery or execute; without it they fail at once
 * with "database not open". Rows are copied into plain vectors, so a result stays usable after the
 * connection is closed. Each failure leaves its text in m_lastError, which the next open clears
 * but a later successful query does not.
 */
#include "systemdb.h"

#include "codebooksession.h"
#include "dao.h"
#include "texttable.h"

#include <QFileInfo>

namespace vty::services {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QString systemDatabaseNotFoundText(const QString& path)
{
    if (session().language() == ui::Language::English)
        return QStringLiteral("The Database-File ") + path + kCrLf + QStringLiteral("could not be found!");
    return QStringLiteral("Die Datenbankdatei ") + path + kCrLf + QStringLiteral("konnte nicht gefunden werden!");
}

QString systemDatabaseCannotOpenText(const QString& path)
{
    return QStringLiteral("The Database ") + path + kCrLf + QStringLiteral("could not be opened!");
}

SystemDatabase::~SystemDatabase() { close(); }

bool SystemDatabase::exists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

SystemDatabaseOpening SystemDatabase::open(const QString& path, bool writable)
{
    close();
    m_lastError.clear();
    if (!exists(path)) {
        m_lastError = QStringLiteral("file not found");
        return SystemDatabaseOpening::NotFound;
    }
    try {
        // The arguments after the path are exclusive and read-only: the file is opened shared, and
        // writable only on request.
        m_db = vty::dao::DBEngine::instance().openDatabase(path, false, !writable);
        // A file that is not a database fails here rather than at the first query.
        m_db->tableDefs().count();
    } catch (const vty::dao::DaoError& failure) {
        m_lastError = failure.description();
        // When the count throws, m_db is already set; without this close, isOpen() would report
        // true after a refused open. The error text survives, as close does not touch it.
        close();
        return SystemDatabaseOpening::CannotOpen;
    }
    return SystemDatabaseOpening::Opened;
}

void SystemDatabase::close()
{
    if (m_db) {
        // The destructor runs this too, and an exception leaving a destructor would end the
        // program.
        try {
            m_db->close();
        } catch (const vty::dao::DaoError&) {
            // nothing is open any more either way
        }
    }
    m_db.reset();
}

namespace {

QVariantList parameterList(const std::vector<QVariant>& params)
{
    return QVariantList(params.begin(), params.end());
}

// A query without matches gives an empty vector, which callers can tell from the nullopt of a
// failure.
std::vector<SqlRow> rowsOf(vty::dao::Recordset& recordset)
{
    std::vector<SqlRow> rows;
    const int columns = recordset.fields().count();
    for (; !recordset.eof(); recordset.moveNext()) {
        SqlRow row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const QVariant value = recordset.value(c);
            // A typed null QVariant still counts as valid, so it is replaced by an invalid one;
            // CSys::read recognises Null by isValid() alone.
            row.push_back(value.isNull() ? QVariant() : value);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::optional<std::vector<SqlRow>> SystemDatabase::query(const QString& sql, const std::vector<QVariant>& params)
{
    if (!m_db) {
        m_lastError = QStringLiteral("database not open");
        return std::nullopt;
    }
    try {
        auto recordset = m_db->openRecordset(sql, parameterList(params), vty::dao::dbOpenSnapshot);
        return rowsOf(*recordset);
    } catch (const vty::dao::DaoError& failure) {
        m_lastError = failure.description();
        return std::nullopt;
    }
}

std::optional<std::vector<SqlRow>> SystemDatabase::storedQuery(const QString& name)
{
    if (!m_db) {
        m_lastError = QStringLiteral("database not open");
        return std::nullopt;
    }
    try {
        // Checked first so that an unknown name gets a clear text of its own and is not handed to
        // openRecordset.
        if (!m_db->queryDefs().contains(name)) {
            m_lastError = QStringLiteral("The query '%1' does not exist.").arg(name);
            return std::nullopt;
        }
        auto recordset = m_db->openRecordset(name, vty::dao::dbOpenSnapshot);
        return rowsOf(*recordset);
    } catch (const vty::dao::DaoError& failure) {
        m_lastError = failure.description();
        return std::nullopt;
    }
}

int SystemDatabase::execute(const QString& sql, const std::vector<QVariant>& params)
{
    if (!m_db) {
        m_lastError = QStringLiteral("database not open");
        return -1;
    }
    try {
        // With dbFailOnError a failing statement raises an error, which becomes -1 below; 0 is
        // left to mean that no row matched, the case in which CSys::write adds one.
        m_db->execute(sql, parameterList(params), vty::dao::dbFailOnError);
        return m_db->recordsAffected();
    } catch (const vty::dao::DaoError& failure) {
        m_lastError = failure.description();
        return -1;
    }
}

} // namespace vty::services
