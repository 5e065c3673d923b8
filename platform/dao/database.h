#pragma once
// Database: one open SQLite file with Jet's object model and dialect.

#include "catalog.h"
#include "daotypes.h"
#include "recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace vty::files {
struct FileIdentity;
} // namespace vty::files

namespace vty::dao::detail {
class Handover;
} // namespace vty::dao::detail

namespace vty::dao {

class Workspace;

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString name() const;   // the full path as opened
    // Where the open file lies now: its name while that names it, else the
    // path the system gives the file (its folder renamed since, say); empty
    // when no name reaches it any more.
    QString placeNow() const;
    bool isOpen() const;
    bool updatable() const; // false when opened read-only or the file is write-protected
    void close();           // rolls back an open transaction; recordsets become unusable (3420)

    // Source: a table, link or stored query name ([bracketed] allowed), or one
    // Jet SQL SELECT statement. Values reach the SQL as bound parameters (?).
    std::unique_ptr<Recordset> openRecordset(const QString& source, RecordsetType type = dbOpenDynaset);
    std::unique_ptr<Recordset> openRecordset(const QString& source, const QVariantList& parameters,
                                             RecordsetType type = dbOpenDynaset);

    // The stored query `name` made ready to run as a statement naming it
    // would run it, reading no row of it and making no view of it: raises
    // what that statement would raise (its text no SQL that runs, a field
    // none of its tables has, a table it reads missing). Each costs its
    // query's own text: a check of every stored query of a file grows with
    // the queries, not with the queries times the file's objects.
    void prepareStoredQuery(const QString& name);
    // What prepareStoredQuery makes every stored query of the file ready
    // from, as one digest: the file's schema, the layer's catalogue (its
    // tables, fields and stored queries), the code that makes them ready
    // (SQLite's and the layer's, as the files they were loaded from), the
    // regional settings, and every linked file a statement naming one of
    // them may read as SQLite reads it: the file of each link a stored
    // query's text names (its name anywhere in the text, in any letter
    // case), and each linked file attached, whose tables SQLite finds by
    // name; of each its path, its schema and the layer's field rows it
    // holds (a file that cannot be resolved: why). Where it is the same,
    // each stored query is made ready as it was then, or fails as it
    // failed. A link no stored query names, whose file is not attached, is
    // not read, nor are the rows of a linked file. Nothing where the
    // connection holds objects of its own (a read session's), or a linked
    // file cannot be read. Costs a read of the schemas and the catalogue,
    // never a prepare.
    std::optional<QByteArray> storedQueriesDigest();
    // The stored queries the text of the stored query `query` names, each
    // once in the order it names them, as a statement naming it reaches
    // them (a link or the connection's own object of a name hides a stored
    // query of it): what it reads of them, where it fails, is told by
    // preparing each (prepareStoredQuery). None where its text is no Jet SQL
    // or it is no stored query.
    QStringList storedQueriesReadBy(const QString& query);

    // One Jet SQL action statement. A failure changes nothing and raises.
    void execute(const QString& sql, int options = 0);
    void execute(const QString& sql, const QVariantList& parameters, int options = 0);
    int recordsAffected() const;

    TableDefs& tableDefs();
    QueryDefs& queryDefs();
    std::shared_ptr<TableDef> createTableDef(const QString& name); // saved at TableDefs.append
    std::shared_ptr<QueryDef> createQueryDef(const QString& name, const QString& jetSql = {}); // saved at once

    // What the database holds under a name (compared without regard to
    // case), as a statement naming it reads it; for a link, what its file
    // holds under the link's source name.
    ObjectKind objectKind(const QString& name);
    // What the database holds under each of many names, as objectKind says
    // it, from one read of its catalogue (a link's file read when the link
    // is asked): a check of every table a program reads costs what it
    // checks. It answers for the file open when it was made.
    class ObjectKinds {
    public:
        ObjectKind of(const QString& name) const;
        QStringList tableNames() const; // as TableDefs::names() gives them
    private:
        friend class Database;
        ObjectKinds(std::weak_ptr<detail::Connection> connection, std::shared_ptr<const detail::ObjectCatalogue> catalogue)
            : m_connection(std::move(connection)), m_catalogue(std::move(catalogue))
        {
        }
        std::weak_ptr<detail::Connection> m_connection;
        std::shared_ptr<const detail::ObjectCatalogue> m_catalogue;
    };
    ObjectKinds objectKinds();

    // Links: how many linked files are attached right now (SQLite allows ten).
    int attachedFileCount() const;

    // Savepoint depth of this connection (the workspace's transactions).
    int transactionDepth() const;

    // Stored queries of the file whose text is not valid Jet SQL (found when
    // it was opened): they stay in QueryDefs and raise the syntax error when
    // opened; the caller names them to the user.
    QStringList skippedQueries() const;

    // Where another program puts a database in the file's place, the
    // database opens it only when `takes` takes it, asked with that file
    // open on its own (TakesInPlace); any other is told as
    // Replacement::OtherDatabase and the open file is kept for reading, as
    // for a file that is no database. Without it every database is opened
    // there.
    void takeInPlaceOnly(TakesInPlace takes);
    // For a run that reads one file from start to end (a report, a tool's
    // analysis) once it judged it: the database reads the file it has open
    // until it is closed, and takes no file another program puts in its
    // place meanwhile (a read of it would mix two files' rows).
    void keepTheFileOpen() { m_opening.keepsItsFile = true; }

private:
    friend class Workspace;
    friend class ReadSession;
    // How the database was opened, so that it can be opened so again.
    struct Opening {
        QString path; // absolute, as given
        bool exclusive = false;
        bool readOnly = false;
        bool alone = false; // read on its own (TakesInPlace): it keeps the file it opened
        bool keepsItsFile = false; // keepTheFileOpen
    };
    Database(std::shared_ptr<detail::Connection> connection, Workspace& workspace, Opening opening);
    // What became of the last database judged in the file's place: that
    // file as it was then, and whether it was taken.
    struct Judgement;
    // What the name of a file the process has open leads to where that file
    // is no longer there (replacementAt), with a database there that `takes`
    // does not take (or that cannot be read on its own, or that `takes`
    // cannot judge: it raised) told as Replacement::OtherDatabase. A file
    // judged before (`judged`) is not read again while it is as it was
    // then; `judged` becomes what was judged now.
    static Replacement inPlaceOf(const QString& path, const TakesInPlace& takes, const std::shared_ptr<const ConnectionSettings>& settings,
                                 std::shared_ptr<const Judgement>& judged);
    // Before each use outside a transaction: when another program replaced
    // the file under the database's name (wrote a changed copy and renamed
    // it over the file), the file the name leads to now is opened, and the
    // engine's replaced-file handler is told once the call has ended. SQLite
    // would go on reading the file it opened, which is gone, and refuse
    // every write into it. What the gone file left beside the name is
    // settled first (detail::Handover); while a recordset still reads the
    // gone file it is kept until the next use after the recordset ends.
    // Within a transaction the file it began on stays. A name that leads to
    // no file, to a folder or to a file that is no database keeps the file
    // that is open for reading (every write into it is refused, 3197), and
    // the handler is told once of each thing found there; so does a database
    // there while something of the gone file still lies beside the name
    // (Replacement::OldFileInUse). Where the log there may hold another
    // file's pages, or the gone file's log or shared memory could not be
    // removed from beside the name, nothing is read (3197, saying why and
    // what `use` did not do: handoverwords.h).
    // The gone file stays the database's until the file at the name, the
    // very file judged, is open.
    enum class Use { Read, Write };
    void openAnewIfReplaced(Use use = Use::Read);
    // One look at the name and what lies beside it, and the open of the
    // file there where it is taken; false where another file was renamed
    // under the name before the file looked at was open (nothing of it read).
    bool followTheName(Use use);
    // Refuses a use of the gone file (3197), saying why: a read that it was
    // not read, a write that nothing was written.
    [[noreturn]] void refuseTheUse(Use use, const QString& whyEnglish, const QString& whyGerman) const;
    // What was last told of the thing under the name: what it is, and which
    // file (none for nothing there).
    struct Told {
        Replacement what;
        std::shared_ptr<const files::FileIdentity> file;
    };
    void tellAfterTheCall(Replacement what);
    // Tells what is under the name once for each thing found there.
    void tellOnce(Replacement what, const QString& path);

    std::shared_ptr<detail::Connection> m_connection;
    std::unique_ptr<detail::Handover> m_handover; // the file under its name, and the gone one
    Workspace* m_workspace;
    Opening m_opening;
    std::optional<Told> m_told;
    // A use was refused since another file was renamed over the name (the
    // gone file's companions kept the file there from being read), and no
    // file has been opened in its place yet: an edit retried then meets the
    // hand-over, and writes nothing into the file opened.
    bool m_refusedSinceTheRename = false;
    TakesInPlace m_takesInPlace;
    std::shared_ptr<const Judgement> m_judged;
    TableDefs m_tableDefs;
    QueryDefs m_queryDefs;
    int m_recordsAffected = 0;
};

} // namespace vty::dao
