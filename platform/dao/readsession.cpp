/*
 * Runs Jet SELECTs for reading and passes their rows to a callback, on a connection the session
 * either opened itself or shares with a Database. `scan` translates the text, has the objects it
 * names made usable, prepares it under an authorizer and then steps it, with one ScanRow looking
 * at the current row. Links and queries must be set up before the scan that names them. Failures
 * of SQLite are mapped to the layer's errors and thrown, after the statement has been finalized.
 */
#include "readsession.h"

#include "aftercall.h"
#include "connection.h"
#include "daoerror.h"
#include "database.h"
#include "fileidentity.h"
#include "lockwait.h"
#include "messagelanguage.h"
#include "dbengine.h"
#include "jetdialect.h"
#include "handover.h"
#include "safeopen.h"
#include "sqltokens.h"
#include "statement.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <sqlite3.h>

namespace vty::dao {

namespace {

// A scan only reads: tables, views, functions and the common-table
// expressions of one SELECT. Everything else (writes, ATTACH, PRAGMA,
// transactions) is refused while the statement is prepared.
int allowReadingOnly(void*, int action, const char*, const char*, const char*, const char*)
{
    // A denied action fails the whole prepare, so a refused text never reaches its first step. An
    // action code not listed here is denied too.
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// Owns the one statement of a scan. Once constructed it holds a single read-only statement;
// otherwise the constructor has thrown.
class PreparedScan {
public:
    PreparedScan(sqlite3* db, const QString& sqliteSql, const QString& jetSql, const QString& path)
        : m_db(db), m_jetSql(jetSql), m_path(path)
    {
        // Must live until the constructor has looked through `tail`, which points into these
        // bytes.
        const QByteArray text = sqliteSql.toUtf8();
        const char* tail = nullptr;
        int rc = SQLITE_OK;
        const auto prepare = [&] {
            // The lambda may run several times, so the statement of the round before is released
            // first; finalizing null does nothing.
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
            // The authorizer belongs to the connection, not to the statement. It is taken off
            // right after preparing, because a connection shared with a Database must still be
            // able to prepare that database's writes.
            sqlite3_set_authorizer(db, allowReadingOnly, nullptr);
            rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_statement, &tail);
            sqlite3_set_authorizer(db, nullptr, nullptr);
            // Copied at once: later calls on the connection replace its last error, and the loop
            // below needs the message to tell which collation is lacking.
            m_failure = {sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))};
        };
        prepare();
        // A collation the file names that no index sorts by is supplied.
        while (rc != SQLITE_OK && detail::suppliesLackingCollation(db, m_failure.message))
            prepare();
        if (rc != SQLITE_OK)
            fail(m_failure);
        // SQLite reports success with no statement for a text that is empty or holds nothing but
        // comments.
        if (!m_statement)
            raiseStandard(err::SyntaxErrorInExpression, source::Database, jetSql);
        // Only the first statement was prepared. "SELECT 1; ;" passes, while "SELECT 1; SELECT 2"
        // stops at the second S and is refused. The cast keeps bytes above 0x7F from turning
        // negative where char is signed.
        for (; tail && *tail; ++tail)
            if (*tail != ';' && !QChar::isSpace(static_cast<uchar>(*tail)))
                refuse(3142);
        // The authorizer judged the single actions; this asks SQLite about the statement as a
        // whole.
        if (!sqlite3_stmt_readonly(m_statement))
            refuse(err::InvalidOperation);
    }
    ~PreparedScan() { sqlite3_finalize(m_statement); }
    PreparedScan(const PreparedScan&) = delete;
    PreparedScan& operator=(const PreparedScan&) = delete;

    sqlite3_stmt* get() const { return m_statement; }

    bool step()
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        // Anything but a row or the regular end throws, so a false result means that all rows were
        // read, never that reading broke off.
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }

    // The connection's last failure.
    [[noreturn]] void fail() { fail({sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db))}); }

private:
    struct Failure {
        int code = SQLITE_OK;
        QString message;
    };
    [[noreturn]] void fail(const Failure& failure)
    {
        // Finalized before the throw, since this also runs inside the constructor. The null
        // pointer then makes the destructor harmless where it does run. Code and message are
        // copies by now, so finalizing cannot change them.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        const detail::MappedError mapped = detail::mapSqliteError(failure.code, failure.message, m_jetSql, m_path, m_db);
        raise(mapped.number, mapped.description, source::Database, mapped.file);
    }

    // A refused statement is finalized here: the destructor of an object
    // whose constructor throws does not run, and an unfinalized statement
    // would keep the session's connection and its file open for good.
    [[noreturn]] void refuse(int number)
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        raiseStandard(number, source::Database);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    QString m_jetSql;
    QString m_path;
    Failure m_failure; // of the last prepare
};

} // namespace

// ------------------------------------------------------------------- row

ScanCell ScanRow::cell(int column) const
{
    // One call into the connection; the value's accessors need no lock.
    sqlite3_value* value = sqlite3_column_value(m_statement, column);
    // The stored kind decides and nothing is converted: the text '12' is a Text cell with number
    // 0.0. Integers become doubles, exact up to 2^53 in size. For a text cell the caller fetches
    // the value with `text`.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return {ScanCell::Kind::Number, sqlite3_value_double(value)};
    case SQLITE_TEXT:
        return {ScanCell::Kind::Text, 0.0};
    case SQLITE_BLOB:
        return {ScanCell::Kind::Blob, 0.0};
    default:
        return {};
    }
}

int ScanRow::columnCount() const { return sqlite3_column_count(m_statement); }

bool ScanRow::isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

bool ScanRow::isNumber(int column) const
{
    // Ask for the kind before calling `text` on the same cell: SQLite leaves the type undefined
    // once it has converted a value.
    const int type = sqlite3_column_type(m_statement, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// A null cell or a text that is no number gives 0.0 here, so only `isNumber` or `cell` tells a
// real zero from these.
double ScanRow::number(int column) const { return sqlite3_column_double(m_statement, column); }

QString ScanRow::text(int column) const
{
    // The text is asked for before its length: this call settles the UTF-8 form that
    // `sqlite3_column_bytes` then measures. A null cell gives a null pointer and length 0, hence
    // an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

QString ScanRow::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(m_statement, column)); }

int ScanRow::fieldType(int column) const
{
    // Null for an expression such as count(*), and also for a table column declared without a
    // type; both answer 0.
    const char* declared = sqlite3_column_decltype(m_statement, column);
    return declared ? detail::typeFromDeclaration(QString::fromUtf8(declared)) : 0;
}

// --------------------------------------------------------------- session

ReadSession::ReadSession(std::shared_ptr<detail::Connection> connection, bool ownsConnection)
    : m_connection(std::move(connection)), m_ownsConnection(ownsConnection)
{
}

ReadSession::~ReadSession()
{
    // A shared connection stays open, since the Database goes on using it.
    if (m_connection && m_ownsConnection)
        m_connection->close();
}

std::unique_ptr<ReadSession> ReadSession::open(const QString& databasePath)
{
    return std::unique_ptr<ReadSession>(
        new ReadSession(detail::Connection::open(databasePath, false, true, DBEngine::instance().connectionSettings(),
                                                 detail::Callers::OneThread),
                        true));
}

std::unique_ptr<ReadSession> ReadSession::on(Database& database)
{
    const detail::LayerCall call;
    // Comes before the connection is looked at, so that the session shares the one the database
    // holds after this step.
    database.openAnewIfReplaced();
    database.m_connection->requireOpen(source::Database);
    return std::unique_ptr<ReadSession>(new ReadSession(database.m_connection, false));
}

std::unique_ptr<ReadSession> ReadSession::openBeside(Database& database, const TakesInPlace& takes)
{
    const QString path = database.name();
    // Opened first and compared afterwards: a file compared by name before the open could be
    // exchanged in between.
    std::unique_ptr<ReadSession> session = open(path);
    // The database holds its file open: while it does, no other file has
    // that file's device and inode, and the file the session's SQLite opened
    // is that very file where they are equal.
    const std::shared_ptr<detail::Connection>& held = database.m_connection;
    const std::shared_ptr<const files::FileIdentity>& opened = session->m_connection->identity();
    // The held connection must still be open, because equal device and inode prove nothing once
    // the file has been let go. An identity that is lacking on either side counts as another file.
    if (held->isOpen() && opened && held->identity() && *opened == *held->identity())
        return session;
    // Another file lies under the name: judged as the database would judge
    // it in its place, on the connection opened (a wait for another
    // program's lock that ended is no verdict: it raises).
    bool taken = !takes;
    // Without `takes`, `taken` is true already, and whatever database lies under the name is read.
    if (takes) {
        try {
            Database inPlace(session->m_connection, DBEngine::instance().workspace(), Database::Opening{path, false, true, true});
            taken = takes(inPlace);
        } catch (const DaoError& e) {
            // Any other error of the judging leaves `taken` false, so the caller gets FileReplaced
            // and not the error itself.
            if (waitEnded(e))
                throw;
        }
    }
    if (taken)
        return session;
    session.reset();
    raise(err::FileReplaced,
          notReadText(QDir::toNativeSeparators(path), QStringLiteral("what lies there now is not read in its place"),
                      QStringLiteral("was nun dort liegt, wird nicht an ihrer Stelle gelesen")),
          source::Database, QDir::toNativeSeparators(path));
}

QString ReadSession::databasePath() const { return m_connection->path(); }

std::optional<Replacement> ReadSession::replacedBy(const TakesInPlace& takesInPlace) const
{
    if (!m_connection->pathLeadsElsewhere())
        return std::nullopt;
    std::shared_ptr<const Database::Judgement> judged;
    // Only the outcome Database is checked further; the other outcomes are returned as they are.
    // `judged` is filled by the call and not used here.
    const Replacement what = Database::inPlaceOf(m_connection->path(), takesInPlace, DBEngine::instance().connectionSettings(), judged);
    // A new session reads the database there only where what the gone file
    // left beside the name is gone (handover.h).
    return what == Replacement::Database && !detail::besideTheNameIsClear(m_connection->path()) ? Replacement::OldFileInUse : what;
}

std::optional<quint64> ReadSession::rowidSpan(const QString& file, const QString& table)
{
    const std::shared_ptr<const ConnectionSettings> settings = DBEngine::instance().connectionSettings();
    try {
        const detail::SideConnection side(linkedFile(file), settings.get());
        if (!side.db)
            return std::nullopt;
        // A table with rowids of its own, and the name that reaches them (the
        // first of SQLite's three that no column takes).
        detail::Statement declared(side.db,
                                   QStringLiteral("SELECT name, sql, (SELECT group_concat(lower(name), '|') FROM pragma_table_info(name)) "
                                                  "FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?1)"),
                                   source::Database);
        declared.bindValue(1, table);
        if (!declared.step())
            return std::nullopt;
        const QString name = declared.column(0).toString();
        // White space and case are evened out before the text is compared. A virtual table fails
        // the first test, as its text starts with CREATE VIRTUAL TABLE.
        const QString sql = declared.column(1).toString().simplified().toUpper();
        // The query delivers the names in lower case, which the case-sensitive `contains` below
        // relies on.
        const QStringList columns = declared.column(2).toString().split(QLatin1Char('|'));
        if (!sql.startsWith(QLatin1String("CREATE TABLE")) || sql.contains(QLatin1String("WITHOUT ROWID")))
            return std::nullopt;
        QString rowid;
        // With a column called rowid the choice falls on _rowid_; with all three names taken the
        // rowids cannot be reached, and there is no answer.
        for (const QString& candidate : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")})
            if (rowid.isEmpty() && !columns.contains(candidate))
                rowid = candidate;
        if (rowid.isEmpty())
            return std::nullopt;
        // A table name cannot be bound as a parameter, so it is quoted into the text. The
        // two-argument `arg` fills both places in one pass, which leaves a "%1" inside the name
        // alone.
        const QString quoted = quoteSqlIdentifier(name);
        // Rowids 5, 6 and 9 give 9 - 5 + 1 = 5, an upper bound for the three rows. Each end has
        // its own subselect because SQLite looks up a lone min or max directly but scans the table
        // when both stand in one SELECT.
        detail::Statement span(side.db,
                               QStringLiteral("SELECT (SELECT max(%1) FROM %2) - (SELECT min(%1) FROM %2) + 1").arg(rowid, quoted),
                               source::Database);
        if (!span.step())
            return std::nullopt;
        const QVariant rows = span.column(0);
        // Read as a double, since SQLite turns an integer sum that overflows into a real. An
        // invalid value counts as no rows.
        return rows.isValid() ? static_cast<quint64>(std::max(0.0, rows.toDouble())) : quint64(0);
    } catch (const DaoError& e) {
        if (e.number() == err::Cancelled || e.number() == err::CannotLock)
            throw;
        return std::nullopt;
    }
}

QString ReadSession::linkedFile(const QString& dataFile)
{
    return detail::sqliteFileFor(files::cleanAbsoluteName(dataFile), ForeignFileUse::LinkedData, source::Database,
                                 DBEngine::instance().connectionSettings()->foreignFileHandler);
}

bool ReadSession::hasObject(const QString& name) const
{
    // An entry found here decides alone: a link answers false without a look at the queries or the
    // schema.
    if (const auto table = m_connection->findTable(name))
        return table->local;
    return m_connection->findQuery(name) || m_connection->hasTable(QStringLiteral("main"), name);
}

void ReadSession::link(const QString& name, const QString& dataFile)
{
    detail::TableEntry entry;
    entry.name = name;
    entry.attributes = dbAttachedTable;
    // The absolute name keeps the link on the same file whatever the working directory is later.
    entry.connect = QStringLiteral(";DATABASE=") + files::cleanAbsoluteName(dataFile);
    entry.sourceTableName = name;
    entry.local = false;
    m_connection->linkOwn(entry);
}

void ReadSession::defineQuery(const QString& name, const QString& jetSql)
{
    // The translation serves only the check of the first keyword; the query is kept as its Jet
    // text.
    QString sql = translateJetSql(jetSql);
    if (detail::firstKeyword(sql) != QLatin1String("select"))
        raiseStandard(err::SyntaxErrorInExpression, source::QueryDef, jetSql);
    m_connection->defineOwnQuery(name, jetSql);
}

qint64 ReadSession::scan(const QString& jetSql, const QVariantList& parameters, const std::function<bool(const ScanRow&)>& row)
{
    m_connection->requireOpen(source::Database);
    const QString sqliteSql = translateJetSql(jetSql);
    // Must come before preparing, which looks up the tables and views the text names.
    m_connection->makeObjectsUsable(sqliteSql);
    PreparedScan statement(m_connection->handle(), m_connection->datesComparedAsJet(sqliteSql), jetSql, m_connection->path());
    // The counts must be equal: three values for two "?" raise this error just as one value does,
    // and its text carries the expected count, 2.
    if (sqlite3_bind_parameter_count(statement.get()) != parameters.size())
        raiseStandard(err::TooFewParameters, source::Database, QString::number(sqlite3_bind_parameter_count(statement.get())));
    for (int i = 0; i < parameters.size(); ++i) {
        const QVariant& value = parameters.at(i);
        int rc = SQLITE_OK;
        if (!value.isValid() || value.isNull()) {
            rc = sqlite3_bind_null(statement.get(), i + 1);
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            rc = sqlite3_bind_double(statement.get(), i + 1, value.toDouble());
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            // Only these two integer types are bound as integers. Other types go in below as their
            // string form, a bool for instance as "true".
            rc = sqlite3_bind_int64(statement.get(), i + 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as `text` is gone before the first
            // step.
            rc = sqlite3_bind_text64(statement.get(), i + 1, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK)
            statement.fail();
    }
    // Holds just the statement, so this one object shows whichever row was stepped to last.
    const ScanRow current(statement.get());
    qint64 count = 0;
    // The whole scan is one statement to the long-statement handler, however
    // its time divides between its steps and the caller's work on each row.
    const detail::StatementWatch watch;
    while (statement.step()) {
        // Counted before the callback runs: one that returns false on the first row still gives 1.
        // If the callback throws, the destructor of `statement` finalizes it.
        ++count;
        if (!row(current))
            break;
    }
    return count;
}

} // namespace vty::dao
