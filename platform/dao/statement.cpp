/*
 * Wraps one prepared SQLite statement from compilation to finalization. A caller binds values,
 * steps through the rows, reads columns after each step that returned true, and resets before
 * binding again. Failures from SQLite's prepare, bind and step calls go through fail(), which
 * turns the connection's error into a Jet error, remembers its number for the thread and raises
 * it. Each object owns its handle alone, so it can be moved but not copied.
 */
#include "statement.h"

#include "daoerror.h"
#include "jetdate.h"
#include "sqliteerror.h"
#include "sqltokens.h"
#include "statementwatch.h"

#include <optional>
#include <sqlite3.h>

namespace vty::dao::detail {

namespace {

// The error of the last statement that failed on this thread: the one that
// cost a transaction SQLite gave up after it.
thread_local int t_lastStatementError = 0;

QByteArray utf8(const QString& s) { return s.toUtf8(); }

} // namespace

int lastStatementError() { return t_lastStatementError; }

Statement::Statement(sqlite3* db, const QString& sql, const char* sourceName, const QString& jetSql)
    : m_db(db), m_source(sourceName), m_sql(jetSql.isEmpty() ? sql : jetSql)
{
    refuseNul(sql, sourceName);
    const QByteArray text = utf8(sql);
    // Only the first statement of the text is compiled, as the tail pointer is not asked for. Text
    // that is blank or just a comment succeeds with a null handle, which operator bool shows as
    // false.
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

// Finalizing a null handle does nothing, so default-constructed and moved-from objects need no
// special case.
Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)), m_source(other.m_source), m_sql(std::move(other.m_sql))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without this test a self-move would finalize the very handle it is about to keep.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_source = other.m_source;
        m_sql = std::move(other.m_sql);
    }
    return *this;
}

void Statement::fail(int)
{
    // The argument is ignored because the connection holds the more precise extended code. Code
    // and message are copied first, before later calls on the same connection can replace them.
    const int ext = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const char* file = sqlite3_db_filename(m_db, "main");
    const MappedError mapped = mapSqliteError(ext, message, m_sql, QString::fromUtf8(file ? file : ""), m_db);
    // Ends the failed execution, so the statement no longer holds the connection busy while the
    // error travels up. The handle is null when preparing failed.
    if (m_stmt)
        sqlite3_reset(m_stmt);
    t_lastStatementError = mapped.number;
    raise(mapped.number, mapped.description, m_source, mapped.file);
}

void Statement::bindValue(int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True is stored as -1, Jet's value for it, not as 1.
        return bindInteger(index, value.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
        return bindInteger(index, value.toLongLong());
    // Unsigned 64-bit values can exceed SQLite's signed integers, so they are bound as reals;
    // above 2^53 they may be rounded, 9007199254740993 to 9007199254740992.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return bindReal(index, value.toDouble());
    case QMetaType::QByteArray:
        return bindBlob(index, value.toByteArray());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return bindText(index, JetDateTime{dt.date(), dt.time()}.text());
    }
    // A date without a time is written as midnight through the same text form as a full date and
    // time.
    case QMetaType::QDate:
        return bindText(index, JetDateTime{value.toDate(), QTime(0, 0)}.text());
    default:
        return bindText(index, value.toString());
    }
}

void Statement::bindNull(int index)
{
    if (const int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindInteger(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindReal(int index, double value)
{
    if (const int rc = sqlite3_bind_double(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindText(int index, const QString& text)
{
    const QByteArray bytes = utf8(text);
    // SQLITE_TRANSIENT makes SQLite take its own copy; `bytes` is gone when this method returns.
    if (const int rc = sqlite3_bind_text64(m_stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindBlob(int index, const QByteArray& bytes)
{
    if (const int rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        fail(rc);
}

void Statement::bind(const QVariantList& values)
{
    // List position 0 goes to parameter 1. Parameters beyond the end of the list keep what they
    // had, which is Null after reset().
    for (int i = 0; i < values.size(); ++i)
        bindValue(i + 1, values.at(i));
}

bool Statement::step()
{
    // Only the steps of statements are watched (never the layer's own
    // rollbacks); inside an open watch they run on its clock.
    std::optional<StatementWatch> watch;
    if (!StatementWatch::isOpen())
        watch.emplace();
    const int rc = sqlite3_step(m_stmt);
    // The watch ends with the step itself, so the error handling below is not timed as part of the
    // statement.
    watch.reset();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

void Statement::reset()
{
    if (m_stmt) {
        // The result code is ignored: it only repeats a failure of the last step, which step() has
        // already raised. Resetting alone would keep the old bindings, hence the second call.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

void Statement::run()
{
    // Rows that come back are discarded. If a step throws, fail() has reset the statement, but its
    // bindings remain.
    while (step()) {
    }
    reset();
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QVariant Statement::column(int index) const
{
    // The index counts from 0, unlike the binds. The type is that of the stored value, so a bound
    // Bool comes back as -1 or 0 and a bound date as text.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index)),
                                          sqlite3_column_bytes(m_stmt, index)));
    case SQLITE_BLOB: {
        // SQLite returns a null pointer for an empty blob; the result is still an empty
        // QByteArray, distinct from the invalid QVariant of a Null.
        const void* data = sqlite3_column_blob(m_stmt, index);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, index)));
    }
    default:
        return QVariant();
    }
}

} // namespace vty::dao::detail
