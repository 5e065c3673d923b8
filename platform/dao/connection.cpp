#include "connection.h"

#include "cataloguewriter.h"
#include "codeversion.h"
#include "columninfo.h"
#include "companions.h"
#include "daoerror.h"
#include "datecomparisons.h"
#include "fileidentity.h"
#include "fileversion.h"
#include "heldfiles.h"
#include "jetdialect.h"
#include "jetsql.h"
#include "handover.h"
#include "handoverwords.h"
#include "handoverseam.h"
#include "librarydescriptors.h"
#include "safeopen.h"
#include "sqlitedescriptors.h"
#include "sqliteerror.h"
#include "sqltokens.h"
#include "statement.h"
#include "transactionlevels.h"
#include "tempstorage.h"
#include "vfsshim.h"
#include "lockwait.h"
#include "messagelanguage.h"
#include "namesintexts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace vty::dao::detail {

namespace {

QByteArray utf8(const QString& s) { return s.toUtf8(); }

// What a path gives now (of the file it names, or nothing where it names
// none), kept: null for nothing.
template <class T>
std::shared_ptr<const T> kept(const std::optional<T>& now)
{
    return now ? std::make_shared<const T>(*now) : nullptr;
}

// Whether a path gives now what it gave when `before` was kept.
template <class T>
bool sameAsKept(const std::shared_ptr<const T>& before, const std::optional<T>& now)
{
    return before ? now && *now == *before : !now;
}

// The file a path names now (after links); null when it names none.
std::shared_ptr<const files::FileIdentity> identityOf(const QString& path) { return kept(files::fileIdentity(path)); }

// Whether the path still names the file `named` (one named before, or none).
bool namesFile(const QString& path, const std::shared_ptr<const files::FileIdentity>& named)
{
    return sameAsKept(named, files::fileIdentity(path));
}

} // namespace

// The version of a database's contents, its file's and its log's
// (files::ContentsVersion).
struct ContentsVersion : files::ContentsVersion {
};

// -------------------------------------------------------------- connection

QString databasePathFromConnect(const QString& connect)
{
    for (const QString& part : connect.split(QLatin1Char(';'))) {
        const QString trimmed = part.trimmed();
        if (trimmed.startsWith(QLatin1String("DATABASE="), Qt::CaseInsensitive))
            return trimmed.mid(9);
    }
    return {};
}

Connection::Connection(sqlite3* db, QString path, std::shared_ptr<const ConnectionSettings> settings)
    : m_db(db), m_path(std::move(path)), m_settings(std::move(settings)), m_levels([this] { learnWhatARollbackKept(); })
{
}

Connection::~Connection() { close(); }

namespace {

// A failed sqlite3_open_v2 as the Jet error an open raises.
void raiseIfNotOpened(int rc, sqlite3* db, const QString& file)
{
    if (rc == SQLITE_OK)
        return;
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close(db);
    if ((ext & 0xff) == SQLITE_CANTOPEN)
        raiseStandard(err::FileInUse, source::Workspace, file);
    const MappedError mapped = mapSqliteError(ext, QString(), QString(), file);
    raise(mapped.number, mapped.description, source::Workspace, mapped.file);
}

} // namespace

std::shared_ptr<Connection> Connection::open(const QString& path, bool exclusive, bool readOnly,
                                             std::shared_ptr<const ConnectionSettings> settings, Callers callers,
                                             const files::FileIdentity* only)
{
    watchSqliteDescriptors();
    const QString absolute = files::cleanAbsoluteName(path);
    const QString file = sqliteFileFor(absolute, ForeignFileUse::Database, source::Workspace, settings->foreignFileHandler);
    installTemporaryStorageBound();
    sqlite3* db = nullptr;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI
        | (callers == Callers::OneThread ? SQLITE_OPEN_NOMUTEX : 0);
    // Never through the log or journal that a file another program replaced
    // under the name, which this process or another program still has open,
    // left beside it. Where the database that holds the gone file reads
    // nothing, neither does this open, and it says why alike; else it says
    // what of the gone file is still in use there and what ends that.
    if (Handover::Now why = Handover::Now::Free; !besideTheNameIsClear(file, &why)) {
        if (only)
            return nullptr;
        const RefusalWhy refused = whyTheNameIsNotOpened(why);
        raise(err::FileReplaced, notReadText(QDir::toNativeSeparators(file), refused.english, refused.german), source::Workspace,
              QDir::toNativeSeparators(file));
    }
    // The identity kept is that of the file SQLite opened: where another
    // file was renamed under the name between the look and the open, the
    // open is made again.
    std::shared_ptr<const files::FileIdentity> identity;
    bool opened = false; // the file SQLite opened is the one the identity names
    for (int attempt = 0; !opened; ++attempt) {
        identity = identityOf(file);
        const int rc = sqlite3_open_v2(utf8(file).constData(), &db, flags, nullptr);
        raiseIfNotOpened(rc, db, file);
        int moved = 0;
        opened = sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved == 0 && namesFile(file, identity);
        if (opened || attempt == 2)
            break;
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // SQLite reads no page at its open: the first read (which plays back a
    // journal it takes as hot) comes below.
    if (only && !(opened && identity && *identity == *only)) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::shared_ptr<Connection> connection(new Connection(db, file, std::move(settings)));
    connection->m_identity = identity;
    if (file != absolute)
        connection->m_sourceHold = std::make_shared<const files::FileHold>(absolute);
    connection->configure();
    try {
        connection->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, source::Workspace);
        if (exclusive) {
            connection->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), {}, source::Workspace);
            if (!readOnly) {
                connection->exec(QStringLiteral("BEGIN EXCLUSIVE"), {}, source::Workspace);
                connection->exec(QStringLiteral("COMMIT"), {}, source::Workspace);
            }
        }
    } catch (const DaoError& e) {
        connection->close();
        if (e.number() == err::FileLocked)
            raiseStandard(err::FileInUse, source::Workspace, file);
        if (e.number() == err::CorruptFile || e.number() == err::EngineError)
            raiseStandard(err::CorruptFile, source::Workspace, file);
        throw;
    }
    if (!readOnly)
        connection->waitForLocksByWhatItDoes();
    connection->loadDatabaseObjects();
    return connection;
}

std::shared_ptr<Connection> Connection::openAlone(const QString& path, std::shared_ptr<const ConnectionSettings> settings)
{
    watchSqliteDescriptors();
    installTemporaryStorageBound();
    const QString file = files::cleanAbsoluteName(path);
    if (detectFileFormat(file) != FileFormat::SQLite)
        raiseStandard(err::UnrecognizedFormat, source::Workspace, file);
    refuseTooLongPath(file, source::Workspace);
    // Nothing beside the name is cleared or opened: the file alone is read.
    const std::shared_ptr<const files::FileIdentity> identity = identityOf(file);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(utf8(immutableUri(file)).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    raiseIfNotOpened(rc, db, file);
    std::shared_ptr<Connection> connection(new Connection(db, file, std::move(settings)));
    connection->m_identity = identity;
    connection->m_alone = true;
    connection->configure();
    try {
        connection->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, source::Workspace);
    } catch (const DaoError& e) {
        connection->close();
        if (e.number() == err::EngineError)
            raiseStandard(err::CorruptFile, source::Workspace, file);
        throw;
    }
    connection->loadDatabaseObjects();
    return connection;
}

std::shared_ptr<Connection> Connection::create(const QString& path, std::shared_ptr<const ConnectionSettings> settings)
{
    const QString absolute = files::cleanAbsoluteName(path);
    if (!QFileInfo(files::folderOf(absolute)).isDir())
        raiseStandard(err::InvalidPath, source::Workspace, absolute);
    if (QFileInfo::exists(absolute))
        raiseStandard(err::DatabaseExists, source::Workspace);
    refuseTooLongPath(absolute, source::Workspace);
    watchSqliteDescriptors();
    installTemporaryStorageBound();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(utf8(absolute).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        raiseStandard(err::DiskError, source::Workspace);
    }
    std::shared_ptr<Connection> connection(new Connection(db, absolute, std::move(settings)));
    connection->m_identity = identityOf(absolute); // made by this open, which no file was there for
    connection->configure();
    connection->waitForLocksByWhatItDoes();
    connection->ensureCatalogue();
    connection->m_dataVersion = connection->dataVersion();
    return connection;
}

void Connection::configure()
{
    hardenConnection(m_db, m_settings.get());
    m_levels.watch(m_db);
    watchLongStatements(m_db, m_settings.get());
    sqlite3_update_hook(m_db, &Connection::onRowWritten, this);
}

void Connection::waitForLocksByWhatItDoes()
{
    sqlite3_busy_handler(m_db, &Connection::onBusy, this);
    sqlite3_commit_hook(m_db, &Connection::onCommit, this);
    sqlite3_wal_hook(m_db, &Connection::onLogCommit, this);
}

int Connection::onLogCommit(void* context, sqlite3*, const char* schema, int)
{
    // Called after each commit into a log (SQLite's own checkpoint after
    // so many pages is replaced by it); the linked files are read only.
    if (std::strcmp(schema, "main") == 0) {
        passNamedPoint("commit.logged");
        settleTheOwnCommit(*static_cast<Connection*>(context));
    }
    return SQLITE_OK;
}

bool Connection::checkpointLog(bool truncate)
{
    if (!m_db)
        return true;
    const QScopedValueRollback noWait(m_waitsForLocks, false);
    int frames = 0;
    int checkpointed = 0;
    passNamedPoint("checkpoint");
    const int rc = sqlite3_wal_checkpoint_v2(m_db, "main", truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                                             &frames, &checkpointed);
    passNamedPoint("checkpoint.done");
    forgetLockWaitEnd();
    return rc == SQLITE_OK && checkpointed >= frames;
}

bool Connection::readWithoutWaiting()
{
    if (!m_db)
        return false;
    const QScopedValueRollback noWait(m_waitsForLocks, false);
    const int rc = sqlite3_exec(m_db, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
    forgetLockWaitEnd();
    return rc == SQLITE_OK;
}

bool Connection::keepsALog() const
{
    // The header's versions of the file's format say so (2 for a log, 1 for
    // a rollback journal), read through SQLite's own file.
    sqlite3_file* file = nullptr;
    unsigned char versions[2] = {};
    return m_db && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods
        && file->pMethods->xRead(file, versions, 2, 18) == SQLITE_OK && versions[0] == 2 && versions[1] == 2;
}

bool Connection::waitIsARead() const
{
    // As the wait itself is told (waitForLock): a reading call's, unless it
    // commits, or the write the user waits for.
    return ReadingCall::isOpen() && !WaitingWrite::isOpen() && sqlite3_txn_state(m_db, nullptr) != SQLITE_TXN_WRITE;
}

int Connection::onBusy(void* context, int attempt)
{
    const auto* connection = static_cast<const Connection*>(context);
    if (!connection->m_waitsForLocks)
        return 0;
    // After every wait: a lock on a file that another program has replaced
    // under its name (or removed) meanwhile is waited for no longer; but
    // for the gone file's writer whose journal lies beside the name, as
    // SQLite alone waits: should that writer die, the read that follows
    // rolls its journal back into the gone file, before anything opens the
    // file at the name through it.
    if (connection->pathLeadsElsewhere()) {
        passNamedPoint("wait.look");
        if (!aGoneFilesWriterJournalsBesideTheName(*connection))
            return endWaitForReplacedFile(connection->m_path, connection->waitIsARead());
    }
    return waitForLock(connection->m_db, connection->m_settings.get(), attempt);
}

int Connection::onCommit(void* context)
{
    // The last look before a transaction's pages reach the file (its write
    // lock may have been granted long before, an edit's progress shown
    // meanwhile): a file kept with a log that is no longer the one the name
    // leads to gets nothing committed, as its pages would go into the log
    // beside the name, which is another file's. SQLite rolls the
    // transaction back. With a rollback journal, opened while the name led
    // to the file (SQLite opens none for a file moved from its name), the
    // commit goes into the file as SQLite's does: the journal ends through
    // its descriptor, or by its name as a rollback would end it too. A
    // commit that wrote only the connection's temporary objects (a link
    // made usable as a temporary view or copy) writes nothing into the
    // file: it goes on, and so do the reads of the file that is open.
    const auto* connection = static_cast<const Connection*>(context);
    passNamedPoint("commit.hook");
    const int refused = sqlite3_txn_state(connection->m_db, "main") == SQLITE_TXN_WRITE && connection->pathLeadsElsewhere()
            && connection->keepsALog()
        ? 1
        : 0;
    if (!refused)
        passNamedPoint("commit.approved");
    return refused;
}

void Connection::learnWhatARollbackKept()
{
    // The catalogue, and the temporary objects made inside the levels rolled
    // back, went back with the data. Those made before them are still there,
    // also where a level dropped one (SQLite undid the drop): each is known
    // again, its text no longer, so that a stored query is made anew where
    // it is next named, and a view whose query or link went is dropped there
    // (it would answer for the gone object, and hide a table made under its
    // name). The connection's own objects (a read session's, on a
    // connection that never writes) stay as they were.
    catalogueChanged();
    if (!m_db)
        return;
    QSet<QString> there;
    sqlite3_stmt* names = nullptr;
    bool read = sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_temp_master WHERE type IN ('table', 'view')", -1, &names, nullptr)
        == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (read && (rc = sqlite3_step(names)) == SQLITE_ROW)
        there.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names, 0))).toLower());
    read = read && rc == SQLITE_DONE;
    sqlite3_finalize(names);
    // Where the temporary schema cannot be read, every object made may be
    // there still.
    if (read)
        m_madeObjects.intersect(there);
    for (auto it = m_installedQueries.begin(); it != m_installedQueries.end();) {
        if (m_ownObjects.contains(it.key())) {
            ++it;
        } else if (!m_madeObjects.contains(it.key())) {
            it = m_installedQueries.erase(it); // no view of it is there
        } else {
            *it = std::nullopt;
            ++it;
        }
    }
    for (const QString& name : std::as_const(m_madeObjects))
        if (!m_ownObjects.contains(name) && !m_linkObjects.contains(name))
            m_installedQueries.insert(name, std::nullopt);
}

void Connection::madeTempObject(const QString& name) { m_madeObjects.insert(name.toLower()); }

void Connection::droppedTempObject(const QString& name)
{
    // Inside a transaction a rollback may bring the object back.
    if (m_db && sqlite3_get_autocommit(m_db))
        m_madeObjects.remove(name.toLower());
}

bool Connection::pathLeadsElsewhere() const { return !namesFile(m_path, m_identity); }

bool Connection::readOnly() const
{
    return m_db == nullptr || sqlite3_db_readonly(m_db, "main") == 1;
}

void Connection::requireOpen(const char* sourceName) const
{
    if (!m_db)
        raiseStandard(err::ObjectInvalid, sourceName);
}

void Connection::close()
{
    if (!m_db)
        return;
    passNamedPoint("close");
    m_levels.close();
    m_dataVersionStatement = Statement(); // no statement keeps the file open
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_sourceHold.reset();
    for (LinkedFile& file : m_files)
        file.sourceHold.reset();
}

void Connection::exec(const QString& sql, const QVariantList& params, const char* sourceName)
{
    requireOpen(sourceName);
    settleTransaction();
    Statement statement(m_db, sql, sourceName);
    statement.bind(params);
    while (statement.step()) {
    }
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params, const char* sourceName)
{
    requireOpen(sourceName);
    Statement statement(m_db, sql, sourceName);
    statement.bind(params);
    return statement.step() ? statement.column(0) : QVariant();
}

std::vector<QVariantList> Connection::rows(const QString& sql, const QVariantList& params, const char* sourceName)
{
    requireOpen(sourceName);
    Statement statement(m_db, sql, sourceName);
    statement.bind(params);
    std::vector<QVariantList> result;
    while (statement.step()) {
        QVariantList row;
        for (int i = 0; i < statement.columnCount(); ++i)
            row.append(statement.column(i));
        result.push_back(std::move(row));
    }
    return result;
}

int Connection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

int Connection::transactionState() const { return m_db ? sqlite3_txn_state(m_db, nullptr) : SQLITE_TXN_NONE; }

Statement Connection::prepareUser(const QString& sqliteSql, const QVariantList& params, const char* sourceName, const QString& jetSql,
                                  bool* writesCatalogueLists)
{
    requireOpen(sourceName);
    refuseNul(jetSql, sourceName);
    refuseNul(sqliteSql, sourceName);
    settleTransaction();
    refreshIfChangedElsewhere();
    makeObjectsUsable(sqliteSql);
    const QString sql = datesComparedAsJet(sqliteSql);
    CallerGuard guard{&m_linkObjects};
    prepareGuarded(sql, sourceName, jetSql, guard);
    sqlite3_set_authorizer(m_db, guardCallerStatement, &guard);
    Statement statement = [&] {
        try {
            return Statement(m_db, sql, sourceName, jetSql);
        } catch (...) {
            sqlite3_set_authorizer(m_db, nullptr, nullptr);
            throw;
        }
    }();
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
    const int expected = sqlite3_bind_parameter_count(statement.get());
    if (expected != params.size())
        raiseStandard(err::TooFewParameters, sourceName, QString::number(expected));
    statement.bind(params);
    if (writesCatalogueLists)
        *writesCatalogueLists = guard.writesCatalogueLists;
    return statement;
}

void Connection::prepareStoredQuery(const QString& name)
{
    requireOpen(source::Database);
    settleTransaction();
    refreshIfChangedElsewhere();
    // What a statement naming it reads under the name: a link, or the
    // connection's own query, before a stored query (makeObjectsUsable).
    const Catalogue& catalogue = this->catalogue();
    const TableEntry* link = catalogue.table(name);
    const QueryEntry* query = catalogue.query(name);
    if (!query || (link && !link->local) || m_ownObjects.contains(name.toLower())) {
        prepareUser(QStringLiteral("SELECT * FROM %1").arg(quoteSqlIdentifier(name)), {}, source::Database, name);
        return;
    }
    const QueryEntry stored = *query;
    const QString sql = viewSqlOf(stored.sql);
    if (sql.isEmpty()) // kept as text only: no statement reads it
        raiseStandard(err::InputTableNotFound, source::Database, stored.name);
    refuseNul(sql, source::QueryDef);
    // The stored queries it reads that are no view yet are read as parts of
    // the one statement (WITH), so that a check of many queries that each
    // read another makes no view of any (each view made would cost every
    // view made before it). Where that does not prepare, the queries it
    // reads are made views, as a statement naming it makes them, and what
    // that raises is raised.
    std::vector<QueryEntry> unmade;
    makeObjectsUsable(sql, &unmade);
    if (!unmade.empty() && firstKeyword(sql) == QLatin1String("select")) {
        QStringList parts;
        for (const QueryEntry& read : unmade)
            if (const QString part = [&] {
                    try {
                        return viewSqlOf(read.sql);
                    } catch (const DaoError&) {
                        return QString();
                    }
                }();
                !part.isEmpty())
                parts << QStringLiteral("%1 AS (%2)").arg(quoteSqlIdentifier(read.name), part);
        CallerGuard guard{&m_linkObjects};
        try {
            const QString withParts = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + QLatin1Char(' ') + sql;
            if (!parts.isEmpty() && parts.size() == qsizetype(unmade.size())
                && prepareGuarded(datesComparedAsJet(withParts), source::Database, stored.sql, guard) == 0)
                return;
        } catch (const DaoError& e) {
            if (waitEnded(e))
                throw;
        }
    }
    if (!unmade.empty())
        makeObjectsUsable(sql);
    CallerGuard guard{&m_linkObjects};
    // Its view takes no parameter: a text that asks for one is refused where
    // the view is made (with its dates compared as its view compares them).
    if (prepareGuarded(datesComparedAsJet(sql), source::Database, stored.sql, guard) > 0)
        raiseStandard(err::SyntaxErrorInExpression, source::QueryDef, stored.sql);
}

namespace {

// A part of a digest: its length, then its bytes, so that no two lists of
// parts read as the same bytes.
void addPart(QCryptographicHash& digest, QByteArrayView bytes)
{
    const qint64 size = bytes.size();
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
    digest.addData(bytes);
}

// The statement's text and every row it reads, each value as SQLite reads
// it (its type and its bytes), as parts of a digest.
void addRows(QCryptographicHash& digest, sqlite3* db, const QString& sql)
{
    addPart(digest, utf8(sql));
    Statement rows(db, sql, source::Database);
    while (rows.step()) {
        sqlite3_stmt* row = rows.get();
        for (int column = 0; column < sqlite3_column_count(row); ++column) {
            const char type = char('0' + sqlite3_column_type(row, column));
            digest.addData(QByteArrayView(&type, 1));
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
            addPart(digest, QByteArrayView(bytes, bytes ? sqlite3_column_bytes(row, column) : 0));
        }
    }
}

// What a statement is prepared against in a file's schema `schema`: its
// schema, and the layer's field rows (the Date/Time fields among them)
// where it holds them as a plain table, as parts of a digest.
void addSchemaRows(QCryptographicHash& digest, sqlite3* db, const QString& schema)
{
    const QString quoted = quoteSqlIdentifier(schema);
    addRows(digest, db, QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master").arg(quoted));
    if (isPlainTable(db, schema, QStringLiteral("MSysVtyFields")))
        addRows(digest, db, QStringLiteral("SELECT * FROM %1.MSysVtyFields").arg(quoted));
}

} // namespace

std::optional<QByteArray> Connection::storedQueriesDigest()
{
    requireOpen(source::Database);
    settleTransaction();
    refreshIfChangedElsewhere();
    // What a query reads through the connection's own objects (a read
    // session's queries and links) is not the file's: no digest tells it.
    if (!m_ownObjects.isEmpty())
        return std::nullopt;
    // The code that makes them ready: SQLite's and the layer's own, and the
    // regional settings its dates are read by.
    const std::optional<QByteArray> code = codeVersion(reinterpret_cast<const void*>(&addPart));
    if (!code)
        return std::nullopt;
    // BLAKE2b: a quarter of the instructions of SHA-256 a byte, as sound a digest.
    QCryptographicHash digest(QCryptographicHash::Blake2b_256);
    addPart(digest, sqlite3_sourceid());
    addPart(digest, *code);
    addPart(digest, utf8(QLocale().name() + QLatin1Char('|') + QLocale().dateFormat(QLocale::ShortFormat)));
    // The linked files a statement naming a stored query may read: the file
    // of each link a stored query's text may name (its name anywhere in the
    // text, in any letter case: no query reaches a link, also through other
    // queries, that none of them names), and each file attached now, in
    // which SQLite finds a table by name (the layer's guard lets a statement
    // read it only through a link, but the names it resolves there decide
    // what is said of a field it lacks). Each query's text is read once,
    // for every link's name at the same time, and again only where the
    // catalogue was read again.
    const Catalogue& catalogue = this->catalogue();
    std::vector<TableEntry> links;
    std::vector<QString> linkNames;
    for (const TableEntry& table : catalogue.tables) {
        if (!table.local) {
            links.push_back(table);
            linkNames.push_back(table.name);
        }
    }
    if (!(m_linksNamedRead == m_catalogueRead) || m_linksNamed.size() != links.size()) {
        NamesInTexts linkNamesInQueries(linkNames);
        if (!links.empty())
            for (const QueryEntry& query : catalogue.queries)
                linkNamesInQueries.read(query.sql);
        m_linksNamed = linkNamesInQueries.found();
        m_linksNamedRead = m_catalogueRead;
    }
    const std::vector<bool>& named = m_linksNamed;
    // A link's file that cannot be resolved is told by why: the check finds
    // the same where it stays so.
    QStringList files;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!named[i])
            continue;
        try {
            files << resolveLinkFile(links[i].connect, err::DiskError);
        } catch (const DaoError& e) {
            if (waitEnded(e))
                throw;
            addPart(digest, utf8(links[i].connect + QLatin1Char('|') + QString::number(e.number())));
        }
    }
    for (const LinkedFile& file : m_files)
        if (file.attached)
            files << file.path;
    files.sort();
    files.removeDuplicates();
    try {
        // What the file holds that a statement is prepared against: its
        // schema, and the layer's catalogue (tables, fields, stored queries),
        // each row as SQLite reads it.
        addRows(digest, m_db, QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master"));
        for (const char* table : {"MSysVtyTables", "MSysVtyFields", "MSysVtyQueries"})
            if (hasTable(QStringLiteral("main"), QLatin1String(table)))
                addRows(digest, m_db, QStringLiteral("SELECT * FROM main.%1").arg(QLatin1String(table)));
        // Each linked file as a statement reads it: where it is attached,
        // that file (one replaced under its name since was detached where
        // its link was resolved above); elsewhere the file at its path.
        for (const QString& path : std::as_const(files)) {
            addPart(digest, utf8(path));
            const auto attached =
                std::find_if(m_files.begin(), m_files.end(), [&](const LinkedFile& file) { return file.attached && file.path == path; });
            if (attached != m_files.end()) {
                addSchemaRows(digest, m_db, attached->alias);
                continue;
            }
            const SideConnection side(path, m_settings.get(), readsAlone(path) ? SideConnection::Immutable : SideConnection::Shared);
            if (!side.db)
                return std::nullopt;
            addSchemaRows(digest, side.db, QStringLiteral("main"));
        }
    } catch (const DaoError& e) {
        if (waitEnded(e))
            throw;
        return std::nullopt;
    }
    return digest.result();
}

QStringList Connection::storedQueriesReadBy(const QString& name)
{
    requireOpen(source::Database);
    settleTransaction();
    refreshIfChangedElsewhere();
    const Catalogue& catalogue = this->catalogue();
    const QueryEntry* query = catalogue.query(name);
    if (!query)
        return {};
    std::vector<QString> names;
    try {
        names = identifiersIn(translateJetSql(query->sql));
    } catch (const DaoError&) {
        return {}; // no Jet SQL: it reads nothing
    }
    QStringList read;
    for (const QString& named : names) {
        if (m_ownObjects.contains(named))
            continue;
        if (const TableEntry* table = catalogue.table(named); table && !table->local)
            continue;
        if (const QueryEntry* stored = catalogue.query(named))
            read << stored->name;
    }
    return read;
}

int Connection::prepareGuarded(const QString& sqliteSql, const char* sourceName, const QString& jetSql, CallerGuard& guard)
{
    const QByteArray text = utf8(sqliteSql);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = SQLITE_OK;
    int code = SQLITE_OK;
    QString message;
    const auto prepare = [&] {
        sqlite3_finalize(raw);
        raw = nullptr;
        sqlite3_set_authorizer(m_db, guardCallerStatement, &guard);
        rc = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &raw, &tail);
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        code = sqlite3_extended_errcode(m_db);
        message = QString::fromUtf8(sqlite3_errmsg(m_db));
    };
    prepare();
    // A collation the file names that no index sorts by is supplied.
    while (rc != SQLITE_OK && suppliesLackingCollation(m_db, message))
        prepare();
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        if (!guard.refusedCatalogueTable.isEmpty())
            raise(err::OperationNotSupported, catalogueTableKeptText(guard.refusedCatalogueTable), sourceName);
        const MappedError mapped = mapSqliteError(code, message, jetSql, m_path, m_db);
        // A stored query whose text could not be made usable raises its own
        // error (a syntax error), not "cannot find the input table".
        if (message.startsWith(QLatin1String("no such table:")))
            if (const auto query = findQuery(missingTableName(message)); query && !m_installedQueries.contains(query->name.toLower()))
                installQuery(query->name, query->sql);
        raise(mapped.number, mapped.description, sourceName, mapped.file);
    }
    if (!raw)
        raiseStandard(err::SyntaxErrorInExpression, sourceName, jetSql);
    for (; tail && *tail; ++tail) {
        if (*tail != ';' && !QChar::isSpace(static_cast<uchar>(*tail))) {
            sqlite3_finalize(raw);
            raiseStandard(3142, sourceName);
        }
    }
    const int parameters = sqlite3_bind_parameter_count(raw);
    sqlite3_finalize(raw);
    return parameters;
}

// ------------------------------------------------------------- savepoints

void Connection::beginSavepoint() { m_levels.begin(); }
void Connection::releaseSavepoint() { m_levels.release(); }
void Connection::rollbackSavepoint() { m_levels.rollback(); }
void Connection::settleTransaction() { m_levels.settle(); }

// -------------------------------------------------------------- catalogue

bool Connection::hasTable(const QString& schema, const QString& table) const
{
    if (!m_db)
        return false;
    return sqlite3_table_column_metadata(m_db, utf8(schema).constData(), utf8(table).constData(), nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Connection::ensureCatalogue()
{
    if (hasTable(QStringLiteral("main"), QStringLiteral("MSysVtyTables")) && hasTable(QStringLiteral("main"), QStringLiteral("MSysVtyFields"))
        && hasTable(QStringLiteral("main"), QStringLiteral("MSysVtyQueries")))
        return;
    if (readOnly())
        raiseStandard(err::ReadOnly, source::Database);
    changeCatalogue([this] {
        if (const int rc = createCatalogueTables(m_db); rc != SQLITE_OK) {
            const MappedError mapped = mapSqliteError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), {}, m_path);
            raise(mapped.number, mapped.description, source::Database, mapped.file);
        }
    });
}

namespace {
bool isSystemTableName(const QString& name)
{
    return name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive);
}
} // namespace

std::vector<TableEntry> Connection::readTableEntries()
{
    std::vector<TableEntry> catalogued;
    QSet<QString> listed;
    const auto localTables = rows(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite^_%' ESCAPE '^' ORDER BY rowid"));
    QSet<QString> existing;
    for (const QVariantList& row : localTables)
        existing.insert(row.at(0).toString().toLower());
    if (hasTable(QStringLiteral("main"), QStringLiteral("MSysVtyTables"))) {
        const auto catalogueRows = rows(QStringLiteral("SELECT Name, Attributes, Connect, SourceTableName FROM MSysVtyTables ORDER BY Seq"));
        for (const QVariantList& row : catalogueRows) {
            TableEntry entry;
            entry.name = row.at(0).toString();
            entry.attributes = row.at(1).toInt();
            entry.connect = row.at(2).toString();
            entry.sourceTableName = row.at(3).toString();
            entry.local = (entry.attributes & dbAttachedTable) == 0;
            if (entry.local && !existing.contains(entry.name.toLower()))
                continue; // the table went by other means
            if (catalogueTableNamed(entry.name))
                continue; // the name is the catalogue table's, listed as the file holds it
            listed.insert(entry.name.toLower());
            catalogued.push_back(std::move(entry));
        }
    }
    // Tables the catalogue does not know (made before it, or by other means)
    // come first, in the order SQLite keeps them.
    std::vector<TableEntry> entries;
    for (const QVariantList& row : localTables) {
        const QString name = row.at(0).toString();
        if (listed.contains(name.toLower()))
            continue;
        TableEntry entry;
        entry.name = name;
        entry.attributes = isSystemTableName(name) ? dbSystemObject : 0;
        entries.push_back(std::move(entry));
    }
    entries.insert(entries.end(), std::make_move_iterator(catalogued.begin()), std::make_move_iterator(catalogued.end()));
    return entries;
}

std::vector<QueryEntry> Connection::readQueryEntries()
{
    std::vector<QueryEntry> entries;
    if (!hasTable(QStringLiteral("main"), QStringLiteral("MSysVtyQueries")))
        return entries;
    for (const QVariantList& row : rows(QStringLiteral("SELECT Name, SQL FROM MSysVtyQueries ORDER BY Seq")))
        if (const QString name = row.at(0).toString(); !catalogueTableNamed(name)) // the name is the table's
            entries.push_back({name, row.at(1).toString()});
    return entries;
}

const TableEntry* Connection::Catalogue::table(const QString& name) const
{
    const auto it = tableIndex.constFind(name.toLower());
    return it == tableIndex.constEnd() ? nullptr : &tables[*it];
}

const QueryEntry* Connection::Catalogue::query(const QString& name) const
{
    const auto it = queryIndex.constFind(name.toLower());
    return it == queryIndex.constEnd() ? nullptr : &queries[*it];
}

void Connection::onRowWritten(void* context, int, const char*, const char* table, long long)
{
    // In whichever schema: the catalogue's tables are read by their names.
    if (holdsCatalogueLists(table))
        ++static_cast<Connection*>(context)->m_catalogueGeneration;
}

bool Connection::everyCatalogueRowWriteSeen()
{
    // SQLite tells no row written into a table without row ids, and none
    // that a DELETE without WHERE takes at once: a statement of a caller
    // deletes the catalogue's rows one by one (guardCallerStatement), the
    // layer's own changes tell catalogueChanged, and the file's triggers
    // never run (hardenConnection). (A "without" and a "rowid" in the names
    // of its columns only make the catalogue read after each write.)
    return !scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.sqlite_master WHERE lower(name) IN ('msysvtytables', "
                                  "'msysvtyqueries') AND type = 'table' AND instr(upper(sql), 'WITHOUT') > 0 "
                                  "AND instr(upper(sql), 'ROWID') > 0)"))
                .toBool();
}

const Connection::Catalogue& Connection::catalogue()
{
    requireOpen(source::TableDefs);
    // Another connection's commit (this process's or another program's)
    // changes the data version; this connection's own changes of the
    // catalogue tell catalogueChanged, and each row it writes into the
    // catalogue's tables, by whichever statement, is seen (onRowWritten).
    // Where such a write may go unseen, any row it writes counts: its total
    // changes moved.
    const qint64 dataVersion = this->dataVersion();
    const qint64 changes = sqlite3_total_changes64(m_db);
    if (m_catalogueRead.generation == m_catalogueGeneration && m_catalogueRead.dataVersion == dataVersion
        && (m_catalogueRead.everyRowWriteSeen || m_catalogueRead.changes == changes))
        return m_catalogue;
    const quint64 generation = m_catalogueGeneration;
    Catalogue read;
    read.tables = readTableEntries();
    // The first of two names that differ only in letter case answers, as a
    // look along the list would find it.
    for (std::size_t i = 0; i < read.tables.size(); ++i)
        if (!read.tableIndex.contains(read.tables[i].name.toLower()))
            read.tableIndex.insert(read.tables[i].name.toLower(), i);
    read.queries = readQueryEntries();
    for (std::size_t i = 0; i < read.queries.size(); ++i)
        if (!read.queryIndex.contains(read.queries[i].name.toLower()))
            read.queryIndex.insert(read.queries[i].name.toLower(), i);
    const bool everyRowWriteSeen = everyCatalogueRowWriteSeen();
    m_catalogue = std::move(read);
    m_catalogueRead = {generation, dataVersion, everyRowWriteSeen ? -1 : changes, everyRowWriteSeen};
    return m_catalogue;
}

std::vector<TableEntry> Connection::tableEntries()
{
    requireOpen(source::TableDefs);
    return catalogue().tables;
}

std::vector<QueryEntry> Connection::queryEntries()
{
    requireOpen(source::QueryDefs);
    return catalogue().queries;
}

std::optional<TableEntry> Connection::findTable(const QString& name)
{
    if (const TableEntry* entry = catalogue().table(name))
        return *entry;
    return std::nullopt;
}

std::optional<QueryEntry> Connection::findQuery(const QString& name)
{
    if (const QueryEntry* entry = catalogue().query(name))
        return *entry;
    return std::nullopt;
}

QStringList Connection::skippedQueries()
{
    // Asked where a program names them (once, after it opened the file):
    // an open that does not ask translates none.
    QStringList skipped;
    for (const QueryEntry& query : catalogue().queries) {
        try {
            translateJetSql(query.sql);
        } catch (const DaoError&) {
            skipped << query.name;
        }
    }
    return skipped;
}

QString Connection::existingObject(const QString& name)
{
    if (const auto table = findTable(name))
        return table->name;
    if (const auto query = findQuery(name))
        return query->name;
    const QVariant other = scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE "
                                                 "UNION ALL SELECT name FROM sqlite_temp_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"),
                                  {name});
    return other.toString();
}

ObjectCatalogue Connection::objectCatalogue()
{
    requireOpen(source::Database);
    ObjectCatalogue catalogue;
    const Catalogue& read = this->catalogue();
    for (const QueryEntry& query : read.queries)
        catalogue.queries.insert(query.name.toLower());
    catalogue.tables = read.tables;
    catalogue.tableIndex = read.tableIndex;
    Statement objects(m_db, schemaObjectsSql().arg(QStringLiteral("main")), source::Database);
    while (objects.step()) {
        SchemaObject object = schemaObjectOf(objects);
        catalogue.schema.insert(object.name.toLower(), std::move(object));
    }
    return catalogue;
}

ObjectKind Connection::objectKind(const QString& name) { return objectKind(objectCatalogue(), name); }

ObjectKind Connection::objectKind(const ObjectCatalogue& catalogue, const QString& name)
{
    requireOpen(source::Database);
    // In the order a statement finds them: the connection's temporary views
    // (stored queries, links) before the file's own tables and views.
    const QString key = name.toLower();
    if (catalogue.queries.contains(key))
        return ObjectKind::StoredQuery;
    const auto schemaKind = [&]() {
        const auto object = catalogue.schema.constFind(key);
        return object == catalogue.schema.constEnd() ? ObjectKind::Nothing : kindOf(m_db, QStringLiteral("main"), *object);
    };
    const auto index = catalogue.tableIndex.constFind(key);
    if (index == catalogue.tableIndex.constEnd())
        return schemaKind() == ObjectKind::View ? ObjectKind::View : ObjectKind::Nothing;
    const TableEntry& table = catalogue.tables[*index];
    if (table.local)
        return schemaKind();
    try {
        switch (sourceKind(linkedFile(resolveLinkFile(table.connect, err::FileNotFound)), table.sourceTableName)) {
        case ObjectKind::Table:
            return ObjectKind::LinkedTable;
        case ObjectKind::View:
            return ObjectKind::LinkedView;
        case ObjectKind::VirtualTable:
            return ObjectKind::LinkedVirtualTable;
        case ObjectKind::GeneratedColumns:
            return ObjectKind::LinkedGeneratedColumns;
        default:
            return ObjectKind::LinkedNothing;
        }
    } catch (const DaoError& e) {
        if (e.number() == err::Cancelled || e.number() == err::CannotLock)
            throw;
        return ObjectKind::LinkedNothing;
    }
}

void Connection::registerNewTables()
{
    catalogueChanged();
    if (readOnly() || !hasTable(QStringLiteral("main"), QStringLiteral("MSysVtyTables")))
        return;
    requireOpen(source::Database);
    settleTransaction();
    CatalogueWriter(m_db, source::Database).recordTablesMadeBySql();
}

void Connection::catalogueChanged()
{
    m_mainColumnsLoaded = false;
    m_mainColumns.clear();
    ++m_catalogueGeneration;
}

void Connection::changeCatalogue(const std::function<void()>& change)
{
    if (m_levels.depth() == 0 && WaitingWrite::isOpen()) {
        // Outside any transaction, a change the user waits for is a level of
        // its own, which takes the write lock before the change reads.
        m_levels.begin();
        try {
            changeCatalogue(change);
        } catch (...) {
            m_levels.rollback();
            throw;
        }
        m_levels.release();
        return;
    }
    exec(QStringLiteral("SAVEPOINT vty_catalogue"));
    try {
        change();
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK TO vty_catalogue; RELEASE vty_catalogue", nullptr, nullptr, nullptr);
        learnWhatARollbackKept();
        throw;
    }
    exec(QStringLiteral("RELEASE vty_catalogue"));
    catalogueChanged();
}

QStringList Connection::catalogueNamesTaken()
{
    QStringList taken;
    for (const QString& list : {QStringLiteral("MSysVtyTables"), QStringLiteral("MSysVtyQueries")})
        if (hasTable(QStringLiteral("main"), list))
            for (const QVariantList& row : rows(QStringLiteral("SELECT Name FROM main.%1 WHERE Name COLLATE NOCASE IN "
                                                               "('MSysVtyTables', 'MSysVtyFields', 'MSysVtyQueries')")
                                                    .arg(list)))
                taken << list + QLatin1Char('|') + row.at(0).toString();
    return taken;
}

void Connection::writeCatalogueLists(const std::function<void()>& write, const char* sourceName)
{
    // Compared with what the lists held before: a row a file already holds
    // under such a name (written by other means) is no query or link, and
    // refuses no write of another row.
    const QStringList before = catalogueNamesTaken();
    changeCatalogue([&] {
        write();
        for (const QString& row : catalogueNamesTaken())
            if (!before.contains(row))
                refuseCatalogueName(row.section(QLatin1Char('|'), 1), sourceName);
    });
}

QHash<QString, ColumnInfo> Connection::fieldRowsOf(const QString& schema, const QString& table, QString& keyTable)
{
    keyTable = table.toLower();
    if (schema == QLatin1String("main")) {
        if (!m_mainColumnsLoaded) {
            m_mainColumns = hasTable(QStringLiteral("main"), QStringLiteral("MSysVtyFields"))
                ? readFieldCatalogue(m_db, QStringLiteral("main"), QString()) : QHash<QString, ColumnInfo>();
            m_mainColumnsLoaded = true;
        }
        return m_mainColumns;
    }
    if (schema == QLatin1String("temp")) {
        // A link held as a temporary copy: the file's own catalogue.
        if (const auto link = findTable(table); link && !link->local) {
            keyTable = link->sourceTableName.toLower();
            return fileColumnInfo(resolveLinkFile(link->connect, err::DiskError), link->sourceTableName);
        }
        return {};
    }
    for (const LinkedFile& file : m_files)
        if (file.alias == schema)
            return fileColumnInfo(file.path, table);
    return {};
}

ColumnInfo Connection::columnInfo(const QString& schema, const QString& table, const QString& column, const QString& declaredType)
{
    QString keyTable;
    const QHash<QString, ColumnInfo> known = fieldRowsOf(schema, table, keyTable);
    if (const auto it = known.constFind(keyTable + QLatin1Char('|') + column.toLower()); it != known.constEnd())
        return *it;
    ColumnInfo info = inferredColumnInfo(declaredType);
    if (info.type == dbLong && schema != QLatin1String("temp") && isAutoIncrementColumn(m_db, schema, table, column))
        info.attributes |= dbAutoIncrField;
    return info;
}

std::optional<ObjectFields> Connection::dateFields(const Catalogue& catalogue, const QString& objectSchema, const QString& object)
{
    const QString lower = object.toLower();
    if (objectSchema.isEmpty() && !m_ownObjects.contains(lower)) {
        // A link or a stored query no statement has made usable yet reads
        // nothing: it is not asked.
        const TableEntry* table = catalogue.table(lower);
        const bool query = catalogue.query(lower);
        if (table ? !table->local && !m_linkObjects.contains(lower) : !query || !m_installedQueries.contains(lower))
            return std::nullopt;
    }
    const QString key = objectSchema.toLower() + QLatin1Char('.') + lower;
    if (const auto it = m_dateFields.constFind(key); it != m_dateFields.constEnd())
        return *it;
    // Each column as the statement reads it: through a link or a query to
    // the column it comes from, and what the layer knows of that column.
    const QString qualified = objectSchema.isEmpty() ? quoteSqlIdentifier(object)
                                                     : quoteSqlIdentifier(objectSchema) + QLatin1Char('.') + quoteSqlIdentifier(object);
    const QByteArray sql = utf8(QStringLiteral("SELECT * FROM ") + qualified);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK || !raw) {
        sqlite3_finalize(raw);
        return std::nullopt; // not usable yet: asked again next time
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> shape(raw, sqlite3_finalize);
    const auto text = [](const char* t) { return t ? QString::fromUtf8(t) : QString(); };
    // The catalogue's rows of each table the columns come from, read once.
    struct Source {
        QHash<QString, ColumnInfo> rows;
        QString keyTable;
    };
    QHash<QString, Source> sources;
    ObjectFields fields;
    for (int i = 0; i < sqlite3_column_count(raw); ++i) {
        const QString name = text(sqlite3_column_name(raw, i)).toLower();
        fields.columns.push_back(name);
        const QString schema = text(sqlite3_column_database_name(raw, i));
        const QString table = text(sqlite3_column_table_name(raw, i));
        const QString sourceKey = schema + QLatin1Char('.') + table;
        auto source = sources.find(sourceKey);
        if (source == sources.end()) {
            Source read;
            read.rows = fieldRowsOf(schema, table, read.keyTable);
            source = sources.insert(sourceKey, read);
        }
        const auto row = source->rows.constFind(source->keyTable + QLatin1Char('|') + text(sqlite3_column_origin_name(raw, i)).toLower());
        const int type = row != source->rows.constEnd() ? row->type : typeFromDeclaration(text(sqlite3_column_decltype(raw, i)));
        if (type == dbDate)
            fields.dates.insert(name);
    }
    m_dateFields.insert(key, fields);
    return fields;
}

QString Connection::datesComparedAsJet(const QString& sqliteSql)
{
    // The catalogue is read only where the names of a comparison are
    // looked up: a statement that compares no field with a literal reads
    // nothing.
    const Catalogue* catalogue = nullptr;
    const auto current = [&]() -> const Catalogue& {
        if (!catalogue) {
            catalogue = &this->catalogue();
            // What was found of each object holds while the catalogue is the
            // one read then (and the connection made or dropped no query or
            // link).
            if (m_dateFieldsRead.generation != m_catalogueRead.generation || m_dateFieldsRead.dataVersion != m_catalogueRead.dataVersion
                || m_dateFieldsRead.changes != m_catalogueRead.changes) {
                m_dateFields.clear();
                m_dateFieldsRead = m_catalogueRead;
            }
        }
        return *catalogue;
    };
    return compareDatesAsJet(
        m_db, sqliteSql, [&](const QString& schema, const QString& object) { return dateFields(current(), schema, object); },
        // The names dateFields asks of before it answers with no schema.
        [&](const QString& lowerName) {
            return m_ownObjects.contains(lowerName) || current().tableIndex.contains(lowerName) || current().queryIndex.contains(lowerName);
        });
}

QHash<QString, ColumnInfo> Connection::fileColumnInfo(const QString& filePath, const QString& table)
{
    const QString cacheKey = filePath + QLatin1Char('|') + table.toLower();
    if (const auto it = m_fileColumnCache.constFind(cacheKey); it != m_fileColumnCache.constEnd())
        return *it;
    QHash<QString, ColumnInfo> columns;
    // An attached file is read where it is attached; another through a
    // connection of its own.
    const auto attached = std::find_if(m_files.begin(), m_files.end(), [&](const LinkedFile& f) { return f.attached && f.path == filePath; });
    if (attached != m_files.end()) {
        columns = readFieldCatalogue(m_db, attached->alias, table);
    } else {
        SideConnection side(filePath, m_settings.get(), readsAlone(filePath) ? SideConnection::Immutable : SideConnection::Shared);
        if (side.db)
            columns = readFieldCatalogue(side.db, QStringLiteral("main"), table);
    }
    m_fileColumnCache.insert(cacheKey, columns);
    return columns;
}

// --------------------------------------------------------- stored queries

QString Connection::viewSqlOf(const QString& jetSql)
{
    if (jetSql.trimmed().isEmpty())
        return {};
    QString sql = translateJetSql(jetSql).trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    // Its tokens are read once, for its first keyword and its end.
    const std::vector<SqlToken> tokens = tokenizeSql(sql, false);
    const QString keyword = firstKeyword(tokens);
    if (keyword != QLatin1String("select") && keyword != QLatin1String("transform"))
        return {};
    // One statement only: a second one would be dropped without a word.
    bool ended = false;
    for (const SqlToken& t : tokens) {
        if (t.isPunct(";"))
            ended = true;
        else if (ended && t.kind != SqlToken::Space)
            raiseStandard(3142, source::QueryDef);
    }
    return sql;
}

void Connection::installQuery(const QString& name, const QString& jetSql)
{
    // What it reads is usable first: what it compares and assigns is judged
    // by the columns it reads, also where they are a query's not used yet.
    try {
        makeObjectsUsable(translateJetSql(jetSql));
    } catch (const DaoError& e) {
        if (waitEnded(e))
            throw;
    }
    makeQueryView(name, jetSql);
}

void Connection::makeQueryView(const QString& name, const QString& jetSql)
{
    refuseCatalogueName(name, source::QueryDef);
    dropQueryObject(name);
    QString sql = viewSqlOf(jetSql);
    m_installedQueries.insert(name.toLower(), jetSql);
    if (sql.isEmpty())
        return; // an empty text, or an action query, is kept as text only
    sql = datesComparedAsJet(sql);
    sqlite3_set_authorizer(m_db, denyConfigurationChanges, nullptr);
    try {
        exec(QStringLiteral("CREATE TEMP VIEW %1 AS %2").arg(quoteSqlIdentifier(name), sql), {}, source::QueryDef);
        madeTempObject(name);
    } catch (const DaoError&) {
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        m_installedQueries.remove(name.toLower());
        raiseStandard(err::SyntaxErrorInExpression, source::QueryDef, jetSql);
    }
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
}

void Connection::defineOwnQuery(const QString& name, const QString& jetSql)
{
    installQuery(name, jetSql);
    m_ownObjects.insert(name.toLower());
}

void Connection::linkOwn(const TableEntry& link)
{
    installLink(link, true);
    m_ownObjects.insert(link.name.toLower());
}

bool Connection::tempObjectExists(const QString& name, const char* type) const
{
    const QString sql = type ? QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE name = ?1 COLLATE NOCASE AND type = ?2")
                             : QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE name = ?1 COLLATE NOCASE AND type IN ('table','view')");
    Statement statement(m_db, sql, source::Database);
    statement.bindValue(1, name);
    if (type)
        statement.bindValue(2, QString::fromLatin1(type));
    return statement.step();
}

void Connection::dropQueryObject(const QString& name)
{
    m_dateFields.clear();
    if (tempObjectExists(name, "view"))
        exec(QStringLiteral("DROP VIEW temp.%1").arg(quoteSqlIdentifier(name)));
    if (tempObjectExists(name, "table"))
        exec(QStringLiteral("DROP TABLE temp.%1").arg(quoteSqlIdentifier(name)));
    droppedTempObject(name);
    m_installedQueries.remove(name.toLower());
}

void Connection::loadDatabaseObjects()
{
    // The layer's own catalogue is judged before a row of it is read, as
    // every table a program reads by name is: held as a view, a virtual
    // table or a table with a generated column, it may run without end, or
    // fail with a module this program lacks, where the open reads it. Such
    // a file is not opened.
    if (const std::optional<NotATable> object = catalogueNotAPlainTable(m_db, QStringLiteral("main")))
        raise(err::NotAPlainTable, notAPlainTableText(m_path, *object), source::Workspace, m_path);
    // A stored query becomes a temporary view where a statement first names
    // it (makeObjectsUsable): an open costs what the file's links cost,
    // whatever number of queries it stores.
    for (const TableEntry& entry : tableEntries()) {
        if (entry.local)
            continue;
        try {
            installLink(entry, false);
        } catch (const DaoError& e) {
            // A link whose file is missing fails when it is used; a read that
            // waited for another program's lock on it as long as it may, or
            // that the user cancelled, ends the open.
            if (e.number() == err::Cancelled || e.number() == err::CannotLock)
                throw;
        }
    }
    m_dataVersion = dataVersion();
}

qint64 Connection::dataVersion()
{
    if (!m_dataVersionStatement)
        m_dataVersionStatement = Statement(m_db, QStringLiteral("PRAGMA data_version"), source::Database);
    const qint64 version = m_dataVersionStatement.step() ? m_dataVersionStatement.column(0).toLongLong() : -1;
    m_dataVersionStatement.reset();
    return version;
}

void Connection::refreshIfChangedElsewhere()
{
    const qint64 version = dataVersion();
    if (version == m_dataVersion)
        return;
    m_dataVersion = version;
    catalogueChanged();
    // Stored queries another connection rewrote or removed are made anew,
    // or dropped, where they are next named (makeObjectsUsable). Links:
    // objects of links that went or changed are rebuilt on use; the
    // connection's own stay.
    QSet<QString> links;
    for (const TableEntry& entry : catalogue().tables)
        if (!entry.local)
            links.insert(entry.name.toLower() + QLatin1Char('|') + entry.connect + QLatin1Char('|') + entry.sourceTableName);
    for (auto it = m_linkObjects.begin(); it != m_linkObjects.end();) {
        if (!m_ownObjects.contains(it.key()) && !links.contains(it.key() + QLatin1Char('|') + it.value())) {
            dropQueryObject(it.key());
            it = m_linkObjects.erase(it);
        } else {
            ++it;
        }
    }
}

// ------------------------------------------------------------------ links

QString Connection::resolveLinkFile(const QString& connect, int errorForMissing)
{
    QString path = databasePathFromConnect(connect);
    if (path.isEmpty())
        raiseStandard(err::FileNotFound, source::TableDef, connect);
    if (QFileInfo(path).isRelative())
        path = files::folderOf(m_path) + QLatin1Char('/') + path;
    // A path that climbs above the root names no file anywhere.
    if (const QString clean = QDir::cleanPath(path); clean == QLatin1String("/..") || clean.startsWith(QLatin1String("/../")))
        raiseStandard(err::InvalidPath, source::TableDef, path);
    path = files::cleanAbsoluteName(path);
    // One look at the file: whether it is there, and its version (no local
    // time is asked for, which would look at the system's time zone file).
    struct stat status {};
    const bool found = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    if (errorForMissing == err::DiskError && (!found || S_ISDIR(status.st_mode)))
        raiseStandard(err::DiskError, source::Database);
    // The header is read (and a foreign file handed over) once per version of the file.
    const std::optional<files::FileVersion> version = found ? std::optional(files::FileVersion::of(status)) : std::nullopt;
    if (const auto it = m_resolvedFiles.constFind(path); it != m_resolvedFiles.constEnd() && sameAsKept(it->first, version))
        return it->second;
    const QString resolved = sqliteFileFor(path, ForeignFileUse::LinkedData, source::TableDef, m_settings->foreignFileHandler);
    // The file changed since it was last looked at: a file attached before
    // it was replaced is looked at again at each use until it is detached.
    if (detachIfReplaced(resolved))
        m_resolvedFiles.insert(path, {kept(version), resolved});
    return resolved;
}

bool Connection::detachIfReplaced(const QString& sqlitePath)
{
    for (LinkedFile& file : m_files) {
        if (file.path != sqlitePath || !file.attached || namesFile(sqlitePath, file.identity))
            continue;
        if (sqlite3_exec(m_db, utf8(QStringLiteral("DETACH %1").arg(quoteSqlIdentifier(file.alias))).constData(), nullptr, nullptr,
                         nullptr)
            != SQLITE_OK)
            return false;
        file.attached = false;
        file.sourceHold.reset();
        // What was read of the old file's columns is forgotten with it.
        const QString prefix = sqlitePath + QLatin1Char('|');
        for (auto it = m_fileColumnCache.begin(); it != m_fileColumnCache.end();)
            it = it.key().startsWith(prefix) ? m_fileColumnCache.erase(it) : std::next(it);
        m_dateFields.clear();
    }
    return true;
}

Connection::LinkedFile& Connection::linkedFile(const QString& sqlitePath)
{
    for (LinkedFile& file : m_files)
        if (file.path == sqlitePath)
            return file;
    LinkedFile file;
    file.path = sqlitePath;
    file.alias = QStringLiteral("vty_f%1").arg(m_files.size() + 1);
    m_files.push_back(file);
    return m_files.back();
}

bool Connection::readsAlone(const QString& sqlitePath) const
{
    if (!m_alone)
        return false;
    const auto place = [](const QString& path) {
        return files::placeOf(sqliteName(path));
    };
    const std::optional<files::Place> linked = place(sqlitePath);
    return !linked || linked == place(m_path);
}

int Connection::attachedFileCount() const
{
    return static_cast<int>(std::count_if(m_files.begin(), m_files.end(), [](const LinkedFile& f) { return f.attached; }));
}

bool Connection::attachFile(LinkedFile& file, const std::vector<QString>& keep)
{
    const int limit = sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, -1);
    QSet<QString> busy(keep.begin(), keep.end());
    while (attachedFileCount() >= limit) {
        LinkedFile* oldest = nullptr;
        for (LinkedFile& candidate : m_files)
            if (candidate.attached && !busy.contains(candidate.path) && (!oldest || candidate.lastUse < oldest->lastUse))
                oldest = &candidate;
        if (!oldest)
            return false;
        if (sqlite3_exec(m_db, utf8(QStringLiteral("DETACH %1").arg(quoteSqlIdentifier(oldest->alias))).constData(),
                         nullptr, nullptr, nullptr) == SQLITE_OK) {
            oldest->attached = false;
            oldest->sourceHold.reset();
        } else
            busy.insert(oldest->path); // read inside the open transaction: stays
    }
    Statement attach(m_db, QStringLiteral("ATTACH ?1 AS %1").arg(quoteSqlIdentifier(file.alias)), source::TableDef);
    attach.bindValue(1, readsAlone(file.path) ? immutableUri(file.path) : readOnlyUri(file.path));
    file.identity = identityOf(file.path);
    attach.step();
    file.attached = true;
    // A Jet file is held while its converted copy is attached.
    for (const auto& [linkPath, resolved] : m_resolvedFiles.asKeyValueRange())
        if (resolved.second == file.path && linkPath != file.path)
            file.sourceHold = std::make_shared<const files::FileHold>(linkPath);
    return true;
}

void Connection::copyLinkIntoTemp(const TableEntry& link, const QString& filePath)
{
    SideConnection side(filePath, m_settings.get(), readsAlone(filePath) ? SideConnection::Immutable : SideConnection::Shared);
    if (!side.db)
        raiseStandard(err::DiskError, source::Database);
    Statement info(side.db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"), source::Database);
    info.bindValue(1, link.sourceTableName);
    QStringList columns;
    static const QRegularExpression safeType(QStringLiteral("^[A-Za-z0-9_ (),]*$"));
    const QByteArray source = utf8(link.sourceTableName);
    while (info.step()) {
        const QString name = info.column(0).toString();
        QString type = info.column(1).toString();
        if (!safeType.match(type).hasMatch())
            type.clear();
        const char* collation = nullptr;
        sqlite3_table_column_metadata(side.db, "main", source.constData(), utf8(name).constData(), nullptr, &collation,
                                      nullptr, nullptr, nullptr);
        const QString coll = collation ? QString::fromUtf8(collation).toUpper() : QString();
        columns << QStringLiteral("%1 %2%3").arg(quoteSqlIdentifier(name), type,
                                                 coll == QLatin1String("NOCASE") ? QStringLiteral(" COLLATE NOCASE") : QString());
    }
    if (columns.isEmpty())
        raiseStandard(err::InputTableNotFound, source::Database, link.name);
    dropQueryObject(link.name);
    exec(QStringLiteral("CREATE TEMP TABLE %1(%2)").arg(quoteSqlIdentifier(link.name), columns.join(QStringLiteral(", "))));
    madeTempObject(link.name);
    Statement read(side.db, QStringLiteral("SELECT * FROM %1").arg(quoteSqlIdentifier(link.sourceTableName)), source::Database);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Statement write(m_db, QStringLiteral("INSERT INTO temp.%1 VALUES(%2)").arg(quoteSqlIdentifier(link.name), marks.join(QLatin1Char(','))),
                    source::Database);
    while (read.step()) {
        for (int i = 0; i < columns.size(); ++i)
            sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
        write.step();
        sqlite3_reset(write.get());
    }
}

void Connection::ensureLinkObject(const TableEntry& link)
{
    const QString path = resolveLinkFile(link.connect, err::DiskError);
    LinkedFile& file = linkedFile(path);
    const QString key = link.name.toLower();
    const QString identity = link.connect + QLatin1Char('|') + link.sourceTableName;
    if (m_linkObjects.value(key) != identity)
        dropQueryObject(link.name);
    if (file.attached) {
        if (!tempObjectExists(link.name)) {
            exec(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
                     .arg(quoteSqlIdentifier(link.name), quoteSqlIdentifier(file.alias), quoteSqlIdentifier(link.sourceTableName)));
            madeTempObject(link.name);
        }
    } else {
        // A copy answers only while the file holds what was copied: taken
        // before the copy is read, a version that changes meanwhile makes
        // the next use copy again.
        const ContentsVersion version{files::ContentsVersion::of(path)};
        const std::shared_ptr<const ContentsVersion> copied = m_copiedVersions.value(key);
        if (!tempObjectExists(link.name, "table") || !copied || *copied != version) {
            copyLinkIntoTemp(link, path);
            m_copiedVersions.insert(key, std::make_shared<const ContentsVersion>(version));
        }
    }
    m_linkObjects.insert(key, identity);
}

ObjectKind Connection::sourceKind(const LinkedFile& file, const QString& table)
{
    const auto kindIn = [&](sqlite3* db, const QString& schema) {
        const std::optional<SchemaObject> object = schemaObject(db, schema, table);
        return object ? kindOf(db, schema, *object) : ObjectKind::Nothing;
    };
    if (file.attached)
        return kindIn(m_db, file.alias);
    SideConnection side(file.path, m_settings.get(), readsAlone(file.path) ? SideConnection::Immutable : SideConnection::Shared);
    if (!side.db)
        return ObjectKind::Nothing;
    return kindIn(side.db, QStringLiteral("main"));
}

void Connection::installLink(const TableEntry& link, bool checkSource)
{
    refuseCatalogueName(link.name, source::TableDef);
    const QString path = resolveLinkFile(link.connect, err::FileNotFound);
    LinkedFile& file = linkedFile(path);
    file.lastUse = ++m_useCounter;
    // At open no file is pushed out; a link without a free slot waits for use.
    if (!file.attached && (checkSource || attachedFileCount() < sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, -1))) {
        try {
            attachFile(file, {path});
        } catch (const DaoError& e) {
            // A link whose source is checked is checked through a connection
            // of its own where the file cannot be attached.
            if (!checkSource || e.number() == err::Cancelled || e.number() == err::CannotLock)
                throw;
        }
    }
    // The source is looked for in the attached file: it is opened once. A
    // view the file holds of its own is no table a link reads: what it
    // runs (an endless recursion, a cross join of every table) is the
    // file's, not the data's.
    if (checkSource) {
        const ObjectKind kind = sourceKind(file, link.sourceTableName);
        if (kind == ObjectKind::Nothing)
            raiseStandard(err::ObjectNotFound, source::TableDef, link.sourceTableName);
        if (kind != ObjectKind::Table)
            raise(err::NotAPlainTable, notAPlainTableText(path, {link.sourceTableName, kind}), source::TableDef, path);
    }
    if (file.attached)
        ensureLinkObject(link);
}

void Connection::dropLink(const QString& name)
{
    dropQueryObject(name);
    m_linkObjects.remove(name.toLower());
}

void Connection::makeObjectsUsable(const QString& sqliteSql, std::vector<QueryEntry>* unmade)
{
    // What another connection changed in the catalogue is known
    // (catalogue() looks at the data version).
    std::vector<TableEntry> needed;
    std::vector<QueryEntry> queries; // to make into views (again), each after the queries it reads
    QStringList gone;                // views of stored queries no longer stored
    QStringList goneLinks;           // objects of links no longer in the catalogue (a row of it deleted)
    {
        const Catalogue& catalogue = this->catalogue();
        // The links and stored queries the statement reaches, also through
        // stored queries and the connection's own. A query to make is made
        // after those it reads: an empty name on `pending` below its names
        // marks where they end.
        std::vector<QString> pending = identifiersIn(sqliteSql);
        std::vector<const QueryEntry*> making;
        QSet<QString> seen;
        const auto reachedFrom = [&](const QString& jetSql) {
            try {
                for (const QString& inner : identifiersIn(translateJetSql(jetSql)))
                    pending.push_back(inner);
            } catch (const DaoError&) {
            }
        };
        while (!pending.empty()) {
            const QString name = pending.back();
            pending.pop_back();
            if (name.isEmpty()) {
                queries.push_back(*making.back());
                making.pop_back();
                continue;
            }
            if (seen.contains(name))
                continue;
            seen.insert(name);
            const auto installed = m_installedQueries.constFind(name);
            if (m_ownObjects.contains(name)) {
                if (installed != m_installedQueries.constEnd() && installed->has_value())
                    reachedFrom(**installed);
            } else if (const TableEntry* table = catalogue.table(name); table && !table->local) {
                needed.push_back(*table);
            } else if (const QueryEntry* query = catalogue.query(name)) {
                if (installed == m_installedQueries.constEnd() || *installed != query->sql) {
                    pending.emplace_back();
                    making.push_back(query);
                }
                reachedFrom(query->sql);
            } else if (installed != m_installedQueries.constEnd()) {
                gone << name;
            } else if (m_linkObjects.contains(name)) {
                goneLinks << name;
            }
        }
    }
    for (const QString& name : gone)
        dropQueryObject(name);
    for (const QString& name : goneLinks)
        dropLink(name);
    makeLinksUsable(needed);
    if (unmade) {
        *unmade = std::move(queries);
        return;
    }
    // The queries after the links they read, each after those it reads:
    // what a query compares is judged by the columns it reads
    // (datesComparedAsJet). A text SQLite cannot run fails where the
    // statement is prepared: it raises the query's own error there.
    for (const QueryEntry& query : queries) {
        try {
            makeQueryView(query.name, query.sql);
        } catch (const DaoError&) {
        }
    }
}

void Connection::makeLinksUsable(const std::vector<TableEntry>& needed)
{
    if (needed.empty())
        return;
    std::vector<QString> paths;
    for (const TableEntry& link : needed) {
        const QString path = resolveLinkFile(link.connect, err::DiskError);
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    for (const QString& path : paths)
        linkedFile(path).lastUse = ++m_useCounter;
    for (const QString& path : paths) {
        LinkedFile& file = linkedFile(path);
        if (!file.attached)
            attachFile(file, paths);
    }
    for (const TableEntry& link : needed) {
        const LinkedFile& file = linkedFile(resolveLinkFile(link.connect, err::DiskError));
        // A view over a file that had to be detached becomes a copy.
        if (!file.attached && tempObjectExists(link.name, "view"))
            dropQueryObject(link.name);
        ensureLinkObject(link);
    }
}

} // namespace vty::dao::detail
