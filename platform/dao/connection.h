#pragma once
// The SQLite connection behind a Database: the file opened, the layer's own
// statements and the callers', the catalogue tables, stored-query views and
// links. Its other jobs live in the headers below (safe opening in
// safeopen.h, the transaction levels in transactionlevels.h), which this one
// includes for every user of the layer.

#include "columninfo.h"
#include "datecomparisons.h"
#include "daotypes.h"
#include "lockwait.h"
#include "schemaobjects.h"
#include "sqliteerror.h"
#include "statement.h"
#include "statementwatch.h"
#include "transactionlevels.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vty::files {
class FileHold;
struct FileIdentity;
struct FileVersion;
} // namespace vty::files

namespace vty::dao::detail {

struct TableEntry {
    QString name;
    int attributes = 0;
    QString connect;
    QString sourceTableName;
    bool local = true;
};

struct QueryEntry {
    QString name;
    QString sql;
};

struct ContentsVersion; // of a database: its file's and its write-ahead log's
struct CallerGuard;     // safeopen.h

// The catalogue of a database, read once: its stored queries, its tables
// and links (TableDefs' order), and the tables and views of its file's own
// schema, by name in lower case. What a name is (Connection::objectKind)
// is judged from it without a row of any table read.
struct ObjectCatalogue {
    QSet<QString> queries;
    std::vector<TableEntry> tables;
    QHash<QString, std::size_t> tableIndex; // into tables
    QHash<QString, SchemaObject> schema;
};

// Who calls a connection: any thread (SQLite serialises every call with a
// mutex of the connection), or only the thread that opened it, which then
// calls SQLite without that mutex.
enum class Callers { AnyThread, OneThread };

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // The settings are those of whoever makes the connection (the engine):
    // the connection keeps them and reads them, never the engine itself.
    // With `only`, the open reads nothing of another file: where the name
    // leads to another file than `only` when SQLite opens it, or what a
    // file the process holds left beside the name is still there, nothing
    // is read and the result is null.
    static std::shared_ptr<Connection> open(const QString& path, bool exclusive, bool readOnly,
                                            std::shared_ptr<const ConnectionSettings> settings,
                                            Callers callers = Callers::AnyThread,
                                            const files::FileIdentity* only = nullptr);
    static std::shared_ptr<Connection> create(const QString& path, std::shared_ptr<const ConnectionSettings> settings);
    // The SQLite file at `path` read on its own: read-only and immutable, so
    // that neither a lock nor the -wal, -shm and -journal of its name (those
    // of another file of that name the process may have open) are touched;
    // a link of it into that name reads the file so too. What another
    // program put under the name of a database that is open is judged so
    // before it is taken (Database::takeInPlaceOnly). 3343 for a file that
    // is no SQLite file.
    static std::shared_ptr<Connection> openAlone(const QString& path, std::shared_ptr<const ConnectionSettings> settings);
    ~Connection();

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    // The file the path named when it was opened (null when it named none).
    const std::shared_ptr<const files::FileIdentity>& identity() const { return m_identity; }
    bool isOpen() const { return m_db != nullptr; }
    // Whether the database file's path names another file than the one the
    // connection opened (one renamed over it, or none): the connection
    // reads the file it opened, and only a new one reads what the path names.
    bool pathLeadsElsewhere() const;
    bool readOnly() const;
    void requireOpen(const char* sourceName) const; // 3420 when closed
    void close();
    // Each commit of the connection into a database in write-ahead-log mode
    // is checkpointed into the file right after it, and the log emptied,
    // without waiting: nothing of the program's own stays in the log, which
    // SQLite ties to the name, not to the file (handover.h,
    // settleTheOwnCommit).
    // Checkpoints what the log holds into the file, whoever wrote it,
    // without waiting for another connection's read; `truncate`: and empties
    // the log. True when every frame is in the file (and the log is empty
    // where asked), or the database keeps no log.
    bool checkpointLog(bool truncate);
    // Reads the file once without waiting for another connection's lock:
    // SQLite rolls a hot journal beside the name back into the file this
    // connection holds. True when the read went through.
    bool readWithoutWaiting();
    // Whether the file is kept with a write-ahead log, as its header says. A
    // file kept so has no rollback journal while the connection holds it:
    // its mode changes only where no other connection holds the file.
    bool keepsALog() const;

    // Statements of the layer itself.
    void exec(const QString& sql, const QVariantList& params = {}, const char* sourceName = "DAO.Database");
    QVariant scalar(const QString& sql, const QVariantList& params = {}, const char* sourceName = "DAO.Database");
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& params = {}, const char* sourceName = "DAO.Database");

    // A statement from a caller: Jet SQL already translated; links it names
    // are made usable, one statement only, bound parameters. A drop, a make
    // or an alter of a catalogue table is refused (3251, naming it);
    // `writesCatalogueLists` tells whether it writes rows of the catalogue's
    // lists (run them through writeCatalogueLists).
    Statement prepareUser(const QString& sqliteSql, const QVariantList& params, const char* sourceName, const QString& jetSql,
                          bool* writesCatalogueLists = nullptr);
    // A stored query made ready to run as a statement naming it runs it
    // (what it names made usable), reading no row and making no view of
    // it: its text translated and prepared on its own. Raises what that
    // statement would raise; a text that asks for a parameter, which its
    // view would not take, is refused as where the view is made (3075).
    // Costs the query's own text, whatever the number of queries and views
    // of the connection.
    void prepareStoredQuery(const QString& name);
    // What prepareStoredQuery makes every stored query ready from, as one
    // digest (Database::storedQueriesDigest).
    std::optional<QByteArray> storedQueriesDigest();
    // The stored queries the text of the stored query `name` names, as a
    // statement naming it reaches them (Database::storedQueriesReadBy).
    QStringList storedQueriesReadBy(const QString& name);
    int changes() const;
    int transactionState() const; // 0 none, 1 read, 2 write (SQLITE_TXN_*)

    // Savepoints (the workspace's transactions).
    int depth() const { return m_levels.depth(); }
    void beginSavepoint();
    void releaseSavepoint();
    void rollbackSavepoint();

    // Catalogue.
    bool hasTable(const QString& schema, const QString& table) const;
    void ensureCatalogue();
    // The catalogue as it is: its tables and links in TableDefs' order and
    // its stored queries, each with an index by name (in lower case; of two
    // names that differ only in letter case, the first). Read once, and
    // again only where it may have changed: a row of its tables written by
    // this connection (by the layer or by any statement, seen row by row),
    // a table made or dropped, a rollback, or another connection's commit
    // (as the data version tells at each ask). A write of any other table
    // leaves it as read: a loop over the tables, a look-up of each of many
    // names, or each statement of an edit reads it once. Valid until the
    // connection's next call.
    struct Catalogue {
        std::vector<TableEntry> tables;
        QHash<QString, std::size_t> tableIndex;
        std::vector<QueryEntry> queries;
        QHash<QString, std::size_t> queryIndex;
        const TableEntry* table(const QString& name) const; // null: none of that name
        const QueryEntry* query(const QString& name) const;
    };
    const Catalogue& catalogue();
    std::vector<TableEntry> tableEntries();
    std::vector<QueryEntry> queryEntries();
    std::optional<TableEntry> findTable(const QString& name);
    std::optional<QueryEntry> findQuery(const QString& name);
    QString existingObject(const QString& name); // any table, link, query or view; stored name or empty
    ObjectKind objectKind(const QString& name);
    // The catalogue read once, and what a name is by it (as objectKind):
    // a check of many names reads the catalogue once, a linked file's
    // schema once per link asked.
    ObjectCatalogue objectCatalogue();
    ObjectKind objectKind(const ObjectCatalogue& catalogue, const QString& name);
    ColumnInfo columnInfo(const QString& schema, const QString& table, const QString& column, const QString& declaredType);
    // `sqliteSql` with each comparison of a Date/Time field with a literal
    // made as Jet makes it (compareDatesAsJet); asked after the statement's
    // objects were made usable.
    QString datesComparedAsJet(const QString& sqliteSql);
    void catalogueChanged();
    // Runs a change of the catalogue (its tables, links, queries and their
    // rows) inside a savepoint of its own: all of it or nothing. Either way
    // the catalogue is told, so that a change rolled back leaves nothing of
    // itself in what the connection remembers of the catalogue. Outside any
    // transaction, inside a write the user waits for, it is a transaction
    // level of its own that takes the write lock first (transactionlevels.h).
    void changeCatalogue(const std::function<void()>& change);
    // Runs a caller's write of rows of the catalogue's lists (a statement, a
    // recordset's update) inside a savepoint of its own: where it leaves a
    // row under the name of a catalogue table that was not there before,
    // which no query or link takes (catalogueTableNamed), it is refused
    // (3012, naming it) and nothing of it stays.
    void writeCatalogueLists(const std::function<void()>& write, const char* sourceName);
    // After DDL run as SQL: new tables join the catalogue in creation order,
    // dropped ones leave it.
    void registerNewTables();

    // Stored queries. A stored query is a temporary view of the connection
    // from the first statement that names it on (makeObjectsUsable).
    // Made where it is defined: what it reads is made usable first.
    void installQuery(const QString& name, const QString& jetSql); // throws on a bad text
    // The stored queries whose text is no Jet SQL (they raise their syntax
    // error when they are opened).
    QStringList skippedQueries();
    void dropQueryObject(const QString& name);
    // Makes the stored queries and links a statement names usable, also
    // those it reaches through other queries: each query a view as the
    // catalogue stores it now (a view of one no longer stored goes), each
    // link attached or copied. Given `unmade`, the queries that are no view
    // yet (or one of another text) are put there, each after those it reads,
    // and no view is made of them.
    void makeObjectsUsable(const QString& sqliteSql, std::vector<QueryEntry>* unmade = nullptr);
    // Each link attached (its file) or copied, and its object made.
    void makeLinksUsable(const std::vector<TableEntry>& links);

    // The connection's own query or link (a read session's), never written
    // into the file: it hides a stored object of that name, and nothing
    // the catalogue says changes it.
    void defineOwnQuery(const QString& name, const QString& jetSql);
    void linkOwn(const TableEntry& link);

    // Links.
    void installLink(const TableEntry& link, bool checkSource);
    void dropLink(const QString& name);
    int attachedFileCount() const;

    // SQLite gives up a whole transaction after some failed writes (a full
    // disk, an I/O error). Before the next statement the layer's open levels
    // are opened again and marked, so that the outermost commit rolls back
    // and raises: nothing of a half-done transaction reaches the file. A
    // rollback the failing disk refused is done here first (3043 while the
    // disk still refuses it).
    void settleTransaction();
    bool transactionDoomed() const { return m_levels.doomed(); }

private:
    Connection(sqlite3* db, QString path, std::shared_ptr<const ConnectionSettings> settings);
    void configure();
    // After the open: a reading call (ReadingCall) of this connection that
    // may write, and everything inside a write the user waits for
    // (WaitingWrite), waits for another connection's lock as a read-only
    // connection's read does (the long-statement handler asked, up to the
    // read lock wait), anything else as a write, up to the lock wait. A
    // wait ends, and a commit that writes the database file is refused
    // (3197), once the file is no longer the one the path names
    // (pathLeadsElsewhere).
    void waitForLocksByWhatItDoes();
    static int onBusy(void* context, int attempt);
    static int onCommit(void* context);
    static int onLogCommit(void* context, sqlite3* db, const char* schema, int frames);
    // Whether a wait for another connection's lock is a reading call's.
    bool waitIsARead() const;
    static int onProgress(void* context);
    // Each row any statement of the connection writes into a table: one of
    // the catalogue's tables changes the catalogue.
    static void onRowWritten(void* context, int operation, const char* schema, const char* table, long long rowid);
    // Whether every write of a row of the catalogue's tables is seen row by
    // row (onRowWritten): not where a table of it keeps no row ids, as the
    // file holds them now.
    bool everyCatalogueRowWriteSeen();
    // After a rollback (of the workspace's levels, or of a catalogue change
    // of the layer's own): what SQLite kept of the temporary objects the
    // layer made is known again (learnWhatARollbackKept).
    void learnWhatARollbackKept();
    // The layer made a temporary object of that name, or dropped one.
    void madeTempObject(const QString& name);
    void droppedTempObject(const QString& name);
    // Prepares a caller's statement (already translated) under the guard of
    // callers' statements and finalizes it: raises what it would raise, one
    // statement only. Returns the number of parameters it asks for.
    int prepareGuarded(const QString& sqliteSql, const char* sourceName, const QString& jetSql, CallerGuard& guard);
    // The SQLite text a stored query's view is made of: its Jet text
    // translated, one statement (3142 for a second); empty for a text kept
    // as text only (an empty one, an action query). Raises the translator's
    // error.
    static QString viewSqlOf(const QString& jetSql);
    void loadDatabaseObjects();
    std::vector<TableEntry> readTableEntries();
    std::vector<QueryEntry> readQueryEntries();
    // The rows of the catalogue's lists under the name of a catalogue table,
    // each as "<list>|<name>".
    QStringList catalogueNamesTaken();
    // PRAGMA data_version: another connection's commit into the file
    // changes it. Asked before every statement of a caller and at every look
    // at the catalogue, through one statement prepared once.
    qint64 dataVersion();
    // Before each statement of a caller: after another connection's commit,
    // the catalogue is read again and the link objects that went go.
    void refreshIfChangedElsewhere();
    // The files SQLite opens (the database, each attached file, their
    // -wal, -shm and -journal) are held for writes while they are open
    // (files' heldfiles.h); a Jet file, which SQLite reads as its
    // converted copy, is held by the connection while that copy is open.
    struct LinkedFile {
        QString path;   // the SQLite file actually read
        QString alias;  // schema name while attached
        bool attached = false;
        quint64 lastUse = 0;
        // The file the path named just before it was attached: SQLite reads
        // that one (or, where it was replaced in that moment, the newer one,
        // which is then only attached once more).
        std::shared_ptr<const files::FileIdentity> identity;
        std::shared_ptr<const files::FileHold> sourceHold; // the Jet file while attached
    };
    LinkedFile& linkedFile(const QString& sqlitePath);
    // Whether a linked file is read on its own (immutable): where this
    // connection reads its own file so and the link leads to that name.
    bool readsAlone(const QString& sqlitePath) const;
    // A linked file that another program replaced under its name (wrote a
    // copy and renamed it over the file) since it was attached is detached,
    // so that its next use attaches the file the path names now: SQLite
    // would go on reading the file it opened, which is gone. False when it
    // stays attached because a statement still reads it.
    bool detachIfReplaced(const QString& sqlitePath);
    bool attachFile(LinkedFile& file, const std::vector<QString>& keep);
    // What the linked file holds under that name: a table, a view or nothing.
    ObjectKind sourceKind(const LinkedFile& file, const QString& table);
    void copyLinkIntoTemp(const TableEntry& link, const QString& filePath);
    void ensureLinkObject(const TableEntry& link);
    QString resolveLinkFile(const QString& connect, int errorForMissing);
    bool tempObjectExists(const QString& name, const char* type = nullptr) const;
    QHash<QString, ColumnInfo> fileColumnInfo(const QString& filePath, const QString& table);
    // The catalogue's field rows that tell the columns of `table` in
    // `schema` (the connection's file, a linked file attached or a link's
    // temporary copy), by "table|column" in lower case, the table as
    // `keyTable` is set to; empty where there are none.
    QHash<QString, ColumnInfo> fieldRowsOf(const QString& schema, const QString& table, QString& keyTable);
    // The fields of a table, link or stored query, and which are Date/Time
    // fields, as a statement reads it now: of the object in `schema`, or
    // with none, of the one a statement names so; nullopt where the name is
    // none of these or it cannot be read yet.
    std::optional<ObjectFields> dateFields(const Catalogue& catalogue, const QString& schema, const QString& object);
    // A stored query's view, made of its text as it is (installQuery, once
    // what it reads is usable).
    void makeQueryView(const QString& name, const QString& jetSql);

    sqlite3* m_db = nullptr;
    QString m_path;
    std::shared_ptr<const files::FileIdentity> m_identity; // the file the path named just before it was opened
    std::shared_ptr<const ConnectionSettings> m_settings;
    TransactionLevels m_levels;
    qint64 m_dataVersion = -1;
    Statement m_dataVersionStatement; // dataVersion's
    quint64 m_useCounter = 0;
    std::deque<LinkedFile> m_files; // stable references while it grows
    // Lower name -> the Jet text installed as a view; none for a view that
    // SQLite kept through a rollback, whose text is no longer known (made
    // anew where it is next named, dropped there once its query went).
    QHash<QString, std::optional<QString>> m_installedQueries;
    // Lower names of the temporary tables and views the layer made that may
    // still be there: a drop inside a transaction is undone by its rollback.
    QSet<QString> m_madeObjects;
    QSet<QString> m_ownObjects; // lower names of the connection's own queries and links
    bool m_waitsForLocks = true; // false: another connection's lock fails a statement at once
    bool m_alone = false; // opened by openAlone
    QHash<QString, QHash<QString, ColumnInfo>> m_fileColumnCache;
    QHash<QString, ColumnInfo> m_mainColumns;
    bool m_mainColumnsLoaded = false;
    quint64 m_catalogueGeneration = 1; // counts catalogueChanged() and each row of the catalogue's tables written
    Catalogue m_catalogue;
    struct CatalogueRead {
        quint64 generation = 0;
        qint64 dataVersion = -1; // PRAGMA data_version when it was read
        // Where a write of the catalogue's rows may go unseen: this
        // connection's total changes when it was read, which any row it
        // writes moves. Unused (-1) where every such write is seen.
        qint64 changes = -1;
        bool everyRowWriteSeen = false;
        friend bool operator==(const CatalogueRead&, const CatalogueRead&) = default;
    } m_catalogueRead;
    // Of each link of the catalogue read then, whether a stored query's
    // text names it (storedQueriesDigest): read once per catalogue read.
    std::vector<bool> m_linksNamed;
    CatalogueRead m_linksNamedRead;
    // What dateFields found, while the catalogue is the one read then and
    // no query or link of the connection was made or dropped.
    QHash<QString, ObjectFields> m_dateFields;
    CatalogueRead m_dateFieldsRead;
    QHash<QString, QString> m_linkObjects; // lower link name -> connect|source of its temp object
    QHash<QString, std::shared_ptr<const ContentsVersion>> m_copiedVersions; // lower link name -> its file's contents when its temp copy was made
    // link path -> (version of the file, null where it named none; SQLite file)
    QHash<QString, std::pair<std::shared_ptr<const files::FileVersion>, QString>> m_resolvedFiles;
    std::shared_ptr<const files::FileHold> m_sourceHold; // the Jet file of a converted database
};

// Splits ";DATABASE=<path>" into the path (empty when absent).
QString databasePathFromConnect(const QString& connect);

} // namespace vty::dao::detail
