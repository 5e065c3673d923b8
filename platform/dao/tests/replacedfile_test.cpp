// A database whose file another program replaced under its name (wrote a
// changed copy and renamed it over the file, as editors, restores and sync
// tools do). Its next use outside a transaction opens the file the name
// leads to now and tells the engine's replaced-file handler once that use
// has ended; reads then see the new file, writes go into it, no descriptor
// of the gone file is left, and the program keeps its locks on the new
// file's companions. A transaction keeps the file it began on, and nothing
// of it is written once the file is no longer the one the name leads to,
// also where the write waited for another program's lock meanwhile. A name
// that leads to no file, to a folder or to a file that is no database keeps
// the file that is open for reading (its links too), is told once, and
// refuses every write.
#include "fileidentity.h"
#include "companions.h"
#include "connection.h"
#include "filepermissions.h"
#include "fixture.h"
#include "handoverseam.h"
#include "hangguard.h"
#include "librarydescriptors.h"
#include "messagelanguage.h"
#include "readsession.h"
#include "regularfile.h"
#include "sqlpeer.h"
#include "testenv.h"
#include "vfsshim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <cerrno>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <optional>
#include <string_view>
#include <signal.h>
#include <utility>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <tuple>
#include <unistd.h>

using namespace vty::dao;
using fixture::errorOf;

namespace {

// The names the engine's replaced-file handler is told while it lives, and
// what was put in each one's place.
class ToldNames {
public:
    ToldNames()
    {
        DBEngine::instance().setReplacedFileHandler([this](const QString& path, Replacement what) {
            names << path;
            found.push_back(what);
        });
    }
    ~ToldNames() { DBEngine::instance().setReplacedFileHandler({}); }
    QStringList names;
    std::vector<Replacement> found;
};

using vty::test::SqlPeer;

QString studyTitle(Database& db, const QString& study)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT dt_StudyTitle FROM tkey_Study WHERE id_StudyNo = ?"), {study});
    return rs->eof() ? QString() : rs->value(0).toString();
}

// The title as the file the name leads to holds it, read by another program.
QString titleInTheFile(const QString& path, const QString& study)
{
    const QStringList rows =
        vty::test::SqlPeer(path).sql(QStringLiteral("SELECT dt_StudyTitle FROM tkey_Study WHERE id_StudyNo = '%1'").arg(study));
    return rows.value(0);
}

} // namespace

TEST(ReplacedFile, TheNextUseOfTheDatabaseOpensTheFileItsNameLeadsToNow)
{
    // The copy renames a study, adds a table and drops a stored query.
    const QString change = QStringLiteral(
        "UPDATE tkey_Study SET dt_StudyTitle = 'Neue Bärenstudie' WHERE id_StudyNo = 'QK1919'; "
        "CREATE TABLE tkey_Neu(id INTEGER); "
        "INSERT INTO MSysVtyTables(Name, Seq, Attributes) VALUES('tkey_Neu', 1000, 0); "
        "DELETE FROM MSysVtyQueries WHERE Name = 'stat2'");
    struct Case {
        const char* use;
        // The use; then what the file holds after it (empty: nothing to check).
        std::function<void(Database&)> run;
        std::function<void(Database&, const QString& path)> check;
    };
    const Case cases[] = {
        {"a read", [](Database& db) { EXPECT_EQ(studyTitle(db, QStringLiteral("QK1919")), QStringLiteral("Neue Bärenstudie")); }, {}},
        {"a write",
         [](Database& db) { db.execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'Geschrieben' WHERE id_StudyNo = 'QK2000'")); },
         [](Database& db, const QString& path) {
             EXPECT_EQ(db.recordsAffected(), 1);
             EXPECT_EQ(titleInTheFile(path, QStringLiteral("QK2000")), QStringLiteral("Geschrieben"));
             EXPECT_EQ(titleInTheFile(path, QStringLiteral("QK1919")), QStringLiteral("Neue Bärenstudie"));
         }},
        {"the table definitions", [](Database& db) { EXPECT_TRUE(db.tableDefs().contains(QStringLiteral("tkey_Neu"))); }, {}},
        {"the query definitions", [](Database& db) { EXPECT_FALSE(db.queryDefs().contains(QStringLiteral("stat2"))); }, {}},
        {"a transaction",
         [](Database& db) {
             Workspace& ws = DBEngine::instance().workspace();
             ws.beginTrans();
             db.execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'Im Ganzen' WHERE id_StudyNo = 'QK2000'"));
             ws.commitTrans();
         },
         [](Database&, const QString& path) { EXPECT_EQ(titleInTheFile(path, QStringLiteral("QK2000")), QStringLiteral("Im Ganzen")); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        auto db = fixture::codebook(QStringLiteral("replaced%1").arg(++n));
        const QString path = db->name();
        ASSERT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
        ToldNames told;
        vty::test::replaceByRename(path, change);
        EXPECT_EQ(vty::test::openHandlesToReplaced(path), 1);
        c.run(*db);
        EXPECT_EQ(told.names.join(u'|').toStdString(), path.toStdString());
        if (c.check)
            c.check(*db, path);
        EXPECT_EQ(vty::test::openHandlesToReplaced(path), 0);
        // Told once: the file is the database's own now.
        EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Neue Bärenstudie"));
        EXPECT_EQ(told.names.size(), 1);
        db->close();
    }
}

namespace {

// How the codebook keeps its journal: a rollback journal, or a write-ahead
// log (switched by another program, with the log left empty).
enum class Journal { Rollback, WriteAheadLog };

const char* describe(Journal journal) { return journal == Journal::Rollback ? "rollback journal" : "write-ahead log"; }

std::shared_ptr<Database> codebookWith(const QString& folderName, Journal journal)
{
    auto db = fixture::codebook(folderName);
    if (journal == Journal::WriteAheadLog) {
        EXPECT_EQ(SqlPeer(db->name()).sql(QStringLiteral("PRAGMA journal_mode=WAL")), QStringList{QStringLiteral("wal")});
        EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
    }
    return db;
}

// Runs a test on a fresh codebook kept with each journal in turn, and closes it.
void inEachJournal(const QString& folderName, const std::function<void(Database& db, const QString& path)>& test)
{
    for (const Journal journal : {Journal::Rollback, Journal::WriteAheadLog}) {
        SCOPED_TRACE(describe(journal));
        auto db = codebookWith(folderName, journal);
        test(*db, db->name());
        db->close();
    }
}

// Whether the file the name leads to is whole, as another program reads it.
QString integrityOf(const QString& path) { return SqlPeer(path).sql(QStringLiteral("PRAGMA integrity_check")).join(u'|'); }

// A use refused (3197) because another program replaced the file, and what
// its error says of what the use did not do, in the language asked.
struct Refused {
    vty::ui::Language language;
    bool write;
    const char* said;
    const char* notSaid;
};

// Runs `use` with messages in the language `refused` asks for, and expects
// it refused saying so.
void expectRefusedSaying(const Refused& refused, const std::function<void()>& use)
{
    vty::ui::setMessageLanguage([language = refused.language] { return language; });
    const auto guard = qScopeGuard([] { vty::ui::setMessageLanguage({}); });
    try {
        use();
        ADD_FAILURE() << "it went through";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), err::FileReplaced);
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(refused.said))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QString::fromUtf8(refused.notSaid))) << e.description().toStdString();
    }
}

constexpr auto kCopyRenamesAStudy = "UPDATE tkey_Study SET dt_StudyTitle = 'Neu' WHERE id_StudyNo = 'QK1919'";
constexpr auto kWriteATitle = "UPDATE tkey_Study SET dt_StudyTitle = 'Geschrieben' WHERE id_StudyNo = 'QK2000'";

// While it lives, statements are timed by a clock that moves on half a
// second at every look, so that a wait for another program's lock reaches
// the long-statement handler at once; the handler runs `look` with the
// number of its call and goes on.
class LooksWhileWaiting {
public:
    explicit LooksWhileWaiting(std::function<void(int call)> look)
    {
        DBEngine& engine = DBEngine::instance();
        engine.setStatementClock([now = qint64(0)]() mutable { return now += 500; });
        engine.setLongStatementHandler([this, look = std::move(look)](qint64) {
            look(++calls);
            return goesOn;
        });
    }
    ~LooksWhileWaiting()
    {
        DBEngine::instance().setLongStatementHandler({});
        DBEngine::instance().setStatementClock({});
    }
    int calls = 0;
    bool goesOn = true; // false: the wait ends at the look, as the user's Cancel ends it
};

} // namespace

// A transaction keeps the file it began on: a write into a file that is no
// longer the one the name leads to is refused before anything is written;
// the use after the transaction opens the new file. A name that leads to
// no file keeps the open one for reading, and says so.
TEST(ReplacedFile, ATransactionKeepsItsFileAndANameOfNoFileKeepsTheOpenOne)
{
    inEachJournal(QStringLiteral("replacedintransaction"), [](Database& db, const QString& path) {
        ToldNames told;
        Workspace& ws = DBEngine::instance().workspace();
        ws.beginTrans();
        EXPECT_EQ(studyTitle(db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
        vty::test::replaceByRename(path, QString::fromLatin1(kCopyRenamesAStudy));
        EXPECT_EQ(studyTitle(db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
        EXPECT_EQ(errorOf([&] { db.execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'Verloren'")); }), err::FileReplaced);
        ws.rollback();
        EXPECT_EQ(told.names.join(u'|').toStdString(), "");
        EXPECT_EQ(integrityOf(path), QStringLiteral("ok"));
        EXPECT_EQ(studyTitle(db, QStringLiteral("QK1919")), QStringLiteral("Neu"));
        EXPECT_EQ(told.names.join(u'|').toStdString(), path.toStdString());

        ASSERT_TRUE(QFile::remove(path));
        EXPECT_EQ(studyTitle(db, QStringLiteral("QK1919")), QStringLiteral("Neu"));
        EXPECT_EQ(told.found, (std::vector{Replacement::Database, Replacement::Nothing}));
    });
}

// The user saves while another program holds its write lock on the file,
// and meanwhile a third renames a changed copy over it (the log left empty):
// the wait ends at its next look, and nothing is written into the gone file
// nor into the log beside the name, which belongs to the new file now. The
// new file stays whole; the next use opens it, and a write goes into it.
TEST(ReplacedFile, AWriteThatWaitsWritesNothingOnceAnotherFileIsPutInItsPlace)
{
    inEachJournal(QStringLiteral("replacedwhilewaiting"), [](Database& db, const QString& path) {
        ToldNames told;
        SqlPeer other(path);
        other.sql(QStringLiteral("BEGIN EXCLUSIVE; UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle"));
        {
            // Replaced at the first look; at the second the lock ends.
            const LooksWhileWaiting looks([&](int call) {
                if (call == 1)
                    vty::test::replaceByRename(path, QString::fromLatin1(kCopyRenamesAStudy));
                else if (call == 2)
                    other.sql(QStringLiteral("ROLLBACK"));
            });
            const WaitingWrite userWaits;
            EXPECT_EQ(errorOf([&] { db.execute(QString::fromLatin1(kWriteATitle)); }), err::FileReplaced);
            EXPECT_EQ(looks.calls, 1) << "the wait ends at its next look";
        }
        other.close();
        EXPECT_EQ(integrityOf(path), QStringLiteral("ok"));
        EXPECT_EQ(titleInTheFile(path, QStringLiteral("QK2000")), QStringLiteral("Wahlstudie"));
        EXPECT_EQ(told.names.join(u'|').toStdString(), "");
        db.execute(QString::fromLatin1(kWriteATitle));
        EXPECT_EQ(told.found, std::vector{Replacement::Database});
        EXPECT_EQ(titleInTheFile(path, QStringLiteral("QK2000")), QStringLiteral("Geschrieben"));
        EXPECT_EQ(titleInTheFile(path, QStringLiteral("QK1919")), QStringLiteral("Neu"));
        EXPECT_EQ(integrityOf(path), QStringLiteral("ok"));
    });
}

// The file is replaced after a transaction's first write (its lock granted,
// its pages changed in memory), while the edit goes on. Kept with a log, its
// commit would go into the log beside the name, which is the new file's: it
// is refused and rolls back. Kept with a rollback journal, opened while the
// name led to the file, it goes into the old file as SQLite's commit does
// (its journal ends as a rollback would end it too). Nothing reaches the new
// file either way.
TEST(ReplacedFile, ACommitIntoAFileReplacedSinceTheTransactionsFirstWriteReachesNoOtherFile)
{
    for (const Journal journal : {Journal::Rollback, Journal::WriteAheadLog}) {
        SCOPED_TRACE(describe(journal));
        auto db = codebookWith(QStringLiteral("replacedbeforecommit"), journal);
        const QString path = db->name();
        const QString old = path + QStringLiteral(".old");
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()), 0);
        Workspace& ws = DBEngine::instance().workspace();
        ws.beginTrans();
        db->execute(QString::fromLatin1(kWriteATitle));
        vty::test::replaceByRename(path, QString::fromLatin1(kCopyRenamesAStudy));
        EXPECT_EQ(errorOf([&] { ws.commitTrans(); }), journal == Journal::WriteAheadLog ? err::FileReplaced : 0);
        EXPECT_EQ(ws.transactionDepth(), 0);
        EXPECT_EQ(db->transactionDepth(), 0);
        EXPECT_EQ(integrityOf(path), QStringLiteral("ok"));
        EXPECT_EQ(titleInTheFile(path, QStringLiteral("QK2000")), QStringLiteral("Wahlstudie"));
        EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Neu"));
        db->close();
        EXPECT_EQ(integrityOf(old), QStringLiteral("ok"));
        EXPECT_EQ(titleInTheFile(old, QStringLiteral("QK2000")),
                  journal == Journal::WriteAheadLog ? QStringLiteral("Wahlstudie") : QStringLiteral("Geschrieben"));
        QFile::remove(old);
    }
}

// The file removed under the database's name: reads go on in the file that
// is open, the name of no file is told once, and every write is refused
// before anything is written into the removed file (or its log, left beside
// the name) and told again, naming where the file was.
TEST(ReplacedFile, AFileRemovedIsToldAndNeverWrittenInto)
{
    inEachJournal(QStringLiteral("removed"), [](Database& db, const QString& path) {
        ToldNames told;
        ASSERT_TRUE(QFile::remove(path));
        const qint64 logSize = QFileInfo(vty::files::companionPath(path, vty::files::Companion::Log)).size();
        EXPECT_EQ(studyTitle(db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
        EXPECT_EQ(studyTitle(db, QStringLiteral("QK2000")), QStringLiteral("Wahlstudie"));
        EXPECT_EQ(told.found, std::vector{Replacement::Nothing}) << "told once";
        for (int time = 1; time <= 2; ++time) {
            EXPECT_EQ(errorOf([&] { db.execute(QString::fromLatin1(kWriteATitle)); }), err::FileReplaced);
            DBEngine::instance().workspace().followReplacedFiles();
            EXPECT_EQ(told.names, QStringList(time + 1, path));
        }
        EXPECT_EQ(QFileInfo(vty::files::companionPath(path, vty::files::Companion::Log)).size(), logSize);
        EXPECT_FALSE(QFileInfo::exists(vty::files::companionPath(path, vty::files::Companion::Journal)));
        EXPECT_EQ(studyTitle(db, QStringLiteral("QK2000")), QStringLiteral("Wahlstudie"));
    });
}

// Something that is no database in the file's place (a text, a folder, a
// pipe, made after the file was removed or renamed over it; a file the user
// may not read; a database of another kind than it takes in its place):
// reads go on in the file that is open, what is there is told once (a pipe
// is never waited on), writes are refused, and the gone file's log and
// shared memory leave the name with it.
TEST(ReplacedFile, SomethingThatIsNoDatabaseInItsPlaceIsToldOnceAndReadsGoOn)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> put;
        Replacement told;
        bool obeyPermissions = false; // file permissions bind the layer, root too
    };
    // A file this user may not read may be read by another program through
    // the log beside its name: the log stays there.
    const Case cases[] = {
        {"a database of another kind renamed over it",
         [](const QString& path) {
             auto other = DBEngine::instance().createDatabase(path + QStringLiteral(".other"));
             other->execute(QStringLiteral("CREATE TABLE QK1919_1 (v1 INTEGER)"));
             other->close();
             ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".other")).constData(), QFile::encodeName(path).constData()), 0);
         },
         Replacement::OtherDatabase},
        {"a file this user may not read renamed over it",
         [](const QString& path) {
             ASSERT_TRUE(QFile::copy(path, path + QStringLiteral(".copy")));
             ASSERT_TRUE(QFile::setPermissions(path + QStringLiteral(".copy"), QFileDevice::WriteOwner));
             ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".copy")).constData(), QFile::encodeName(path).constData()), 0);
         },
         Replacement::Unreadable, true},
        {"a text renamed over it",
         [](const QString& path) {
             vty::test::writeFile(path + QStringLiteral(".txt"), "Liebe Kolleginnen und Kollegen,\n");
             ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".txt")).constData(), QFile::encodeName(path).constData()), 0);
         },
         Replacement::NotADatabase},
        {"a folder",
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkdir(path));
         },
         Replacement::Folder},
        {"a pipe",
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         Replacement::NotADatabase},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = codebookWith(QStringLiteral("notadatabase%1").arg(++n), Journal::WriteAheadLog);
        // It takes only a database with a study table in its place.
        db->takeInPlaceOnly([](Database& inPlace) { return inPlace.tableDefs().contains(QStringLiteral("tkey_Study")); });
        const QString path = db->name();
        ToldNames told;
        ASSERT_NO_FATAL_FAILURE(c.put(path));
        std::optional<vty::test::FilePermissionsHold> permissions;
        if (c.obeyPermissions)
            permissions.emplace();
        EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
        EXPECT_EQ(studyTitle(*db, QStringLiteral("QK2000")), QStringLiteral("Wahlstudie"));
        EXPECT_TRUE(db->tableDefs().contains(QStringLiteral("tkey_Study")));
        EXPECT_EQ(told.names, QStringList{path});
        EXPECT_EQ(told.found, std::vector{c.told});
        EXPECT_EQ(errorOf([&] { db->execute(QString::fromLatin1(kWriteATitle)); }), err::FileReplaced);
        // The gone file's log and its shared memory went from beside the
        // name with it: the program reads on through them, and whatever is
        // put there next is read without them.
        EXPECT_EQ(QFileInfo::exists(vty::files::companionPath(path, vty::files::Companion::SharedMemory)),
                  c.told == Replacement::Unreadable);
        db->close();
    }
}

// A database that the one open does not take in its place (a copy whose
// study table is an endless view): it is judged with that file read on its
// own, so that what it is asked sees the view as a view, not the old file's
// pages in the log the old file left beside the name, which goes from there
// with the file that is read on; a read session is told the same. The file is
// judged once, however often the database is used meanwhile; a copy it
// takes, put there next, is opened.
TEST(ReplacedFile, ADatabaseNotTakenInItsPlaceIsJudgedAloneAndTheOpenFileIsReadOn)
{
    auto db = codebookWith(QStringLiteral("nottaken"), Journal::WriteAheadLog);
    const QString path = db->name();
    // The log holds the old file's catalogue: a table made while another
    // program reads the file, which keeps the checkpoint after the commit
    // from finishing.
    SqlPeer reader(path);
    reader.sql(QStringLiteral("BEGIN; SELECT count(*) FROM tkey_Study"));
    db->execute(QStringLiteral("CREATE TABLE tkey_Neu (id INTEGER)"));
    ASSERT_GT(QFileInfo(vty::files::companionPath(path, vty::files::Companion::Log)).size(), 0);
    const auto log = vty::files::fileIdentity(vty::files::companionPath(path, vty::files::Companion::Log));
    ASSERT_TRUE(log);
    const std::unique_ptr<ReadSession> session = ReadSession::open(path);
    // Another program copies the file as it is (without what the log holds).
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {path, path + QStringLiteral(".good")}), 0);

    struct Seen {
        ObjectKind study = ObjectKind::Nothing;
        bool newTable = false;
    };
    std::vector<Seen> seen;
    const TakesInPlace takesTablesOnly = [&seen](Database& inPlace) {
        seen.push_back({inPlace.objectKind(QStringLiteral("tkey_Study")), inPlace.tableDefs().contains(QStringLiteral("tkey_Neu"))});
        return seen.back().study == ObjectKind::Table;
    };
    db->takeInPlaceOnly(takesTablesOnly);
    ToldNames told;
    vty::test::replaceByRename(path, QStringLiteral("ALTER TABLE tkey_Study RENAME TO tkey_Study_x; CREATE VIEW tkey_Study AS "
                                                    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) "
                                                    "SELECT x.* FROM r, tkey_Study_x x;"));
    for (int use = 0; use < 3; ++use) {
        EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
        EXPECT_TRUE(db->tableDefs().contains(QStringLiteral("tkey_Neu")));
    }
    ASSERT_EQ(seen.size(), 1u) << "judged once";
    EXPECT_EQ(seen[0].study, ObjectKind::View);
    EXPECT_FALSE(seen[0].newTable) << "read through the old file's log";
    EXPECT_EQ(told.found, std::vector{Replacement::OtherDatabase});
    EXPECT_EQ(errorOf([&] { db->execute(QString::fromLatin1(kWriteATitle)); }), err::FileReplaced);
    // What the old file left beside the name went from there with it: the
    // old file is read on through it, and nothing of it lies there.
    EXPECT_FALSE(QFileInfo::exists(vty::files::companionPath(path, vty::files::Companion::Log)));
    EXPECT_FALSE(QFileInfo::exists(vty::files::companionPath(path, vty::files::Companion::SharedMemory)));
    EXPECT_EQ(session->replacedBy(takesTablesOnly), Replacement::OtherDatabase);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].study, ObjectKind::View);
    EXPECT_FALSE(seen[1].newTable);

    // A copy it takes is put there: it is opened at the next use, and the
    // program's commit reaches the old file once the read has ended.
    reader.sql(QStringLiteral("COMMIT"));
    ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".good")).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_EQ(session->replacedBy(takesTablesOnly), Replacement::Database);
    EXPECT_FALSE(db->tableDefs().contains(QStringLiteral("tkey_Neu"))) << "the copy is open";
    EXPECT_EQ(told.found, (std::vector{Replacement::OtherDatabase, Replacement::Database}));
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
    db->close();
}

// More links than files can be attached at once (each to a file of its
// own): a link without a free place is made usable at its use, as a
// temporary view or copy of the connection's own. With the file removed, or
// a text put in its place, every link goes on being read from the file that
// is open, the last ones too, while writes into the file stay refused.
TEST(ReplacedFile, LinksPastTheAttachLimitAreReadOnceTheFileIsRemovedOrAnotherPutInItsPlace)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> put;
    };
    const Case cases[] = {
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
        {"a text renamed over it",
         [](const QString& path) {
             vty::test::writeFile(path + QStringLiteral(".txt"), "Liebe Kolleginnen und Kollegen,\n");
             ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".txt")).constData(), QFile::encodeName(path).constData()), 0);
         }},
    };
    constexpr int kLinks = 12;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = fixture::codebook(QStringLiteral("linkspastthelimit%1").arg(++n));
        const QString path = db->name();
        const QString folder = QFileInfo(path).absolutePath();
        for (int link = 1; link <= kLinks; ++link) {
            const QString data = folder + QStringLiteral("/Daten%1.mdb").arg(link);
            fixture::writeDataFile(data, {QStringLiteral("T%1").arg(link)}, link);
            auto def = db->createTableDef(QStringLiteral("L%1").arg(link));
            def->setConnect(QStringLiteral(";DATABASE=") + data);
            def->setSourceTableName(QStringLiteral("T%1").arg(link));
            db->tableDefs().append(def);
        }
        // Opened anew: the links that find no free place wait for their use.
        db->close();
        db = DBEngine::instance().openDatabase(path);
        ToldNames told;
        ASSERT_NO_FATAL_FAILURE(c.put(path));
        QStringList counted;
        for (int link = 1; link <= kLinks; ++link) {
            QString count;
            const int error = errorOf([&] {
                count = db->openRecordset(QStringLiteral("SELECT max(dt_CaseID) FROM L%1").arg(link), dbOpenSnapshot)->value(0).toString();
            });
            counted << (error ? QStringLiteral("error %1").arg(error) : count);
        }
        EXPECT_EQ(counted.join(u' ').toStdString(), "1 2 3 4 5 6 7 8 9 10 11 12");
        EXPECT_EQ(told.names, QStringList{path});
        EXPECT_EQ(errorOf([&] { db->execute(QString::fromLatin1(kWriteATitle)); }), err::FileReplaced);
        db->close();
    }
}

// The file replaced while the program keeps it in write-ahead-log mode: the
// copy renamed over it leaves the log and its shared memory beside the name,
// which the new file's connection opens too. The gone file's connection is
// closed before (also where a recordset still read it when the replacement
// was first seen), and another connection of the program to the gone file
// (a read session) that closes after the new one has opened closes its
// descriptor of the shared memory last: the program holds its locks on the
// new file and its shared memory, as another program sees them.
TEST(ReplacedFile, OpeningTheNewFileKeepsEveryLock)
{
    enum class Reader { Nothing, Recordset, ReadSession };
    for (const Reader reader : {Reader::Nothing, Reader::Recordset, Reader::ReadSession}) {
        SCOPED_TRACE(reader == Reader::Nothing ? "nothing read the gone file"
                                               : reader == Reader::Recordset ? "a recordset read it" : "a read session read it");
        auto db = codebookWith(QStringLiteral("replacedlocks%1").arg(static_cast<int>(reader)), Journal::WriteAheadLog);
        const QString path = db->name();
        ASSERT_EQ(SqlPeer::lockHolder(vty::files::companionPath(path, vty::files::Companion::SharedMemory)), ::getpid());
        std::unique_ptr<Recordset> reading;
        std::unique_ptr<ReadSession> session;
        if (reader == Reader::Recordset)
            reading = db->openRecordset(QStringLiteral("tkey_Study"));
        if (reader == Reader::ReadSession) {
            session = ReadSession::open(path);
            session->scan(QStringLiteral("SELECT count(*) FROM tkey_Study"), {}, [](const ScanRow&) { return false; });
        }
        vty::test::replaceByRename(path, QString::fromLatin1(kCopyRenamesAStudy));
        if (reading) {
            EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie")) << "the file the recordset reads";
            reading.reset();
        }
        EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Neu"));
        session.reset();
        EXPECT_EQ(vty::test::openHandlesToReplaced(path), 0);
        for (const QString& file : {path, vty::files::companionPath(path, vty::files::Companion::SharedMemory)})
            EXPECT_EQ(SqlPeer::lockHolder(file), ::getpid()) << qPrintable(file);
        db->execute(QString::fromLatin1(kWriteATitle));
        EXPECT_EQ(integrityOf(path), QStringLiteral("ok"));
        db->close();
        EXPECT_EQ(vty::files::parkedDescriptorCount(), 0) << "the parked descriptor goes with the last";
    }
}

// The replaced-file handler is told once the call that noticed the
// replacement has ended, its work done: the program's message shows a
// window in which other handlers reach the layer.
TEST(ReplacedFile, TheHandlerIsToldOnceTheCallThatNoticedItHasEnded)
{
    struct Case {
        const char* call;
        std::function<void(Database&)> run;
        // What the handler finds when it is told.
        std::function<QString(Database&)> seen;
        QString expected;
    };
    const Case cases[] = {
        {"a write", [](Database& db) { db.execute(QString::fromLatin1(kWriteATitle)); },
         [](Database& db) { return studyTitle(db, QStringLiteral("QK2000")); }, QStringLiteral("Geschrieben")},
        {"a transaction begun", [](Database&) { DBEngine::instance().workspace().beginTrans(); },
         [](Database&) { return QString::number(DBEngine::instance().workspace().transactionDepth()); }, QStringLiteral("1")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        auto db = fixture::codebook(QStringLiteral("toldafterthecall%1").arg(++n));
        vty::test::replaceByRename(db->name(), QString::fromLatin1(kCopyRenamesAStudy));
        QStringList seen;
        DBEngine::instance().setReplacedFileHandler([&](const QString&, Replacement) { seen << c.seen(*db); });
        c.run(*db);
        DBEngine::instance().setReplacedFileHandler({});
        EXPECT_EQ(seen, QStringList{c.expected});
        while (DBEngine::instance().workspace().transactionDepth() > 0)
            DBEngine::instance().workspace().rollback();
        db->close();
    }
}

namespace {

// The study titles, ordered by study, as the database reads them and as
// another program reads the file the name leads to.
QString studyTitles(Database& db)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT dt_StudyTitle FROM tkey_Study ORDER BY id_StudyNo"), dbOpenSnapshot);
    QStringList titles;
    for (; !rs->eof(); rs->moveNext())
        titles << rs->value(0).toString();
    return titles.join(QStringLiteral(" | "));
}
QString studyTitlesInTheFile(const QString& path)
{
    return SqlPeer(path).sql(QStringLiteral("SELECT dt_StudyTitle FROM tkey_Study ORDER BY id_StudyNo")).join(QStringLiteral(" | "));
}
QString studyTitles(ReadSession& session)
{
    QStringList titles;
    session.scan(QStringLiteral("SELECT dt_StudyTitle FROM tkey_Study ORDER BY id_StudyNo"), {}, [&](const ScanRow& row) {
        titles << row.text(0);
        return true;
    });
    return titles.join(QStringLiteral(" | "));
}

// The program's own commit, checkpointed into the file right after it in
// write-ahead-log mode; and the copy another program puts in the file's place:
// every study titled anew, and a study more.
// The codebook as it is made, and as a writer that spilled into it and
// never committed leaves it once its journal is rolled back.
constexpr auto kSpilledFileRead = "Bärenstudie | Wahlstudie | Alle Studien";
constexpr auto kOurCommit = "UPDATE tkey_Study SET dt_StudyTitle = 'Unsere' WHERE id_StudyNo = 'QK1919'";
constexpr auto kOldFileRead = "Unsere | Wahlstudie | Alle Studien";
constexpr auto kCopyTitledAnew = "UPDATE tkey_Study SET dt_StudyTitle = 'Neu ' || id_StudyNo; "
                                 "INSERT INTO tkey_Study VALUES('QK2020', 'ROOT', 3, 'Neu QK2020', 0, '', 2020)";
constexpr auto kCopyRead = "Neu QK1919 | Neu QK2000 | Neu QK2020 | Neu ROOT";
constexpr auto kCopyReadAfterOurWrite = "Neu QK1919 | Geschrieben | Neu QK2020 | Neu ROOT";

// What else holds the file while the copy is renamed over it: a read
// session of the program's own, another program.
struct Holders {
    std::unique_ptr<ReadSession> session;
    std::unique_ptr<SqlPeer> other;
};

} // namespace

// The program commits into its codebook (in write-ahead-log mode nothing of
// the commit stays in the log beside the name), and another program renames
// a changed copy over it. The file is opened anew at the next use, and read
// exactly as another program reads it: never through the log or journal the
// old file left beside the name, which SQLite ties to no file. The next
// write goes into it, and it stays whole: every row of the copy is there. So
// also while the program's own read session, or another program, reads or
// writes the old file, or has committed into the old file's log and still
// holds that file; where another program still writes the old file with
// its journal beside the name, or has the new file open while the old
// file's shared memory lies beside it, the old file is read on until that
// has ended (it is said once), and nothing is written meanwhile.
TEST(ReplacedFile, TheNewFileIsNeverReadThroughWhatTheOldOneLeftBesideItsName)
{
    struct Case {
        const char* what;
        Journal journal;
        // Before the copy is renamed over the file (the program's commit made).
        std::function<void(Holders&, const QString& path)> hold;
        // After the copy is in its place: whether the old file is read on
        // until `end` has run; `end` then ends what holds the file.
        bool readOnUntilTheEnd;
        std::function<void(Holders&)> end;
        // Puts the copy in the file's place; the plain rename when empty.
        std::function<void(Holders&, const QString& path)> replace = {};
        bool throughALinkToItsFolder = false; // the database opened so
        // How a write ends while the old file is read on: refused at once,
        // or, where another program holds the old file's write lock with its
        // journal beside the name, after waiting for it as SQLite does.
        int writeEndsWith = err::FileReplaced;
        // Neither file is read until `end` has run (3197), nor is the old
        // file said to be read on.
        bool notReadUntilTheEnd = false;
    };
    const auto sessionReading = [](Holders& h, const QString& path) {
        h.session = ReadSession::open(path);
        EXPECT_EQ(studyTitles(*h.session).toStdString(), kOldFileRead);
    };
    const auto otherProgram = [](const char* statements) {
        return [statements](Holders& h, const QString& path) {
            h.other = std::make_unique<SqlPeer>(path);
            h.other->sql(QString::fromLatin1(statements));
        };
    };
    const auto otherEnds = [](const char* statements) {
        return [statements](Holders& h) {
            if (*statements)
                h.other->sql(QString::fromLatin1(statements));
            h.other.reset();
        };
    };
    const auto nothing = [](Holders&) {};
    // The program's read session reads the old file too.
    const auto andSessionReading = [sessionReading](std::function<void(Holders&, const QString&)> hold) {
        return [sessionReading, hold](Holders& h, const QString& path) {
            if (hold)
                hold(h, path);
            sessionReading(h, path);
        };
    };
    const Case cases[] = {
        {"rollback journal", Journal::Rollback, {}, false, nothing},
        {"write-ahead log", Journal::WriteAheadLog, {}, false, nothing},
        {"write-ahead log, opened through a link to its folder", Journal::WriteAheadLog, {}, false, nothing, {}, true},
        {"write-ahead log, the program's read session reads the old file", Journal::WriteAheadLog, sessionReading, false,
         [](Holders& h) {
             EXPECT_EQ(studyTitles(*h.session).toStdString(), kOldFileRead) << "the session reads the file it opened";
             EXPECT_EQ(h.session->replacedBy(), Replacement::Database);
             h.session.reset();
         }},
        {"write-ahead log, the program's read session opened anew on the new file first", Journal::WriteAheadLog, sessionReading,
         false, nothing,
         [](Holders& h, const QString& path) {
             vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew));
             ASSERT_EQ(h.session->replacedBy(), Replacement::Database);
             h.session = ReadSession::open(path);
             EXPECT_EQ(studyTitles(*h.session).toStdString(), kCopyRead);
         }},
        {"write-ahead log, another program reads the old file", Journal::WriteAheadLog,
         otherProgram("BEGIN; SELECT count(*) FROM tkey_Study"), false, otherEnds("COMMIT")},
        // Its commit into the old file, in the log beside the name since the
        // program's last use, looks as one of a program of the copy would:
        // neither file is read through it (nor is the log taken away) until
        // that program has checkpointed it into the old file, as SQLite
        // alone does at its close; then the copy is opened.
        {"write-ahead log, another program has committed into the log and keeps the old file open",
         Journal::WriteAheadLog,
         andSessionReading(otherProgram("UPDATE tkey_Study SET dt_StudyDescription = 'Anderes' WHERE id_StudyNo = 'QK2000'")), false,
         otherEnds("PRAGMA wal_checkpoint(TRUNCATE)"), {}, false, err::FileReplaced, true},
        {"write-ahead log, another program writes the old file", Journal::WriteAheadLog,
         otherProgram("BEGIN IMMEDIATE; UPDATE tkey_Study SET dt_StudyDescription = 'Anderes' WHERE id_StudyNo = 'QK2000'"), false,
         otherEnds("COMMIT")},
        {"rollback journal, another program reads the old file", Journal::Rollback,
         otherProgram("BEGIN; SELECT count(*) FROM tkey_Study"), false, otherEnds("COMMIT")},
        {"rollback journal, another program writes the old file, its journal beside the name", Journal::Rollback,
         andSessionReading(
             otherProgram("BEGIN IMMEDIATE; UPDATE tkey_Study SET dt_StudyDescription = 'Anderes' WHERE id_StudyNo = 'QK2000'")),
         true, otherEnds("COMMIT"), {}, false, err::FileLocked},
        {"write-ahead log, the program that put the copy there still has it open", Journal::WriteAheadLog, andSessionReading({}), true,
         otherEnds(""),
         [](Holders& h, const QString& path) {
             const QString copy = path + QStringLiteral(".copy");
             ASSERT_TRUE(QFile::copy(path, copy));
             h.other = std::make_unique<SqlPeer>(copy);
             h.other->sql(QString::fromLatin1(kCopyTitledAnew));
             h.other->sql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
         }},
    };
    const auto run = [](const Case& c, const QString& folderName) {
        // A write that waits for the old file's writer waits briefly here.
        const int lockWait = DBEngine::instance().lockWaitMilliseconds();
        DBEngine::instance().setLockWaitMilliseconds(c.writeEndsWith == err::FileLocked ? 300 : lockWait);
        const auto restore = qScopeGuard([lockWait] { DBEngine::instance().setLockWaitMilliseconds(lockWait); });
        auto db = codebookWith(folderName, c.journal);
        if (c.throughALinkToItsFolder) {
            const QString folder = QFileInfo(db->name()).absolutePath();
            const QString link = folder + QStringLiteral("-link");
            db->close();
            QFile::remove(link);
            ASSERT_TRUE(QFile::link(folder, link));
            db = DBEngine::instance().openDatabase(link + QStringLiteral("/") + QFileInfo(db->name()).fileName());
        }
        const QString path = db->name();
        db->execute(QString::fromLatin1(kOurCommit));
        if (c.journal == Journal::WriteAheadLog) {
            EXPECT_EQ(QFileInfo(vty::files::companionPath(path, vty::files::Companion::Log)).size(), 0) << "the commit is in the file, nothing of it in the log";
        }
        ASSERT_EQ(studyTitles(*db).toStdString(), kOldFileRead);
        Holders holders;
        if (c.hold) {
            ASSERT_NO_FATAL_FAILURE(c.hold(holders, path));
        }
        ToldNames told;
        if (c.replace) {
            ASSERT_NO_FATAL_FAILURE(c.replace(holders, path));
        } else {
            ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
        }
        if (c.readOnUntilTheEnd) {
            EXPECT_EQ(studyTitles(*db).toStdString(), kOldFileRead);
            EXPECT_EQ(errorOf([&] { db->execute(QString::fromLatin1(kWriteATitle)); }), c.writeEndsWith);
            EXPECT_EQ(studyTitles(*db).toStdString(), kOldFileRead);
            EXPECT_EQ(told.found, std::vector{Replacement::OldFileInUse}) << "told once";
            // A read session reads on in the old file as well; none opens
            // the new one meanwhile.
            EXPECT_EQ(holders.session->replacedBy(), Replacement::OldFileInUse);
            EXPECT_EQ(studyTitles(*holders.session).toStdString(), kOldFileRead);
            EXPECT_EQ(errorOf([&] { ReadSession::open(path); }), err::FileReplaced);
            c.end(holders);
            EXPECT_EQ(holders.session->replacedBy(), Replacement::Database);
            EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
            EXPECT_EQ(told.found, (std::vector{Replacement::OldFileInUse, Replacement::Database}));
        } else if (c.notReadUntilTheEnd) {
            EXPECT_EQ(errorOf([&] { studyTitles(*db); }), err::FileReplaced);
            EXPECT_EQ(errorOf([&] { db->execute(QString::fromLatin1(kWriteATitle)); }), err::FileReplaced);
            EXPECT_TRUE(told.found.empty()) << "told as the old file read on";
            c.end(holders);
            EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
            EXPECT_EQ(told.found, std::vector{Replacement::Database});
        } else {
            EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
            EXPECT_EQ(told.found, std::vector{Replacement::Database});
            EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead) << "as another program reads it";
            c.end(holders);
        }
        db->execute(QString::fromLatin1(kWriteATitle));
        EXPECT_EQ(studyTitles(*db).toStdString(), kCopyReadAfterOurWrite);
        holders = {};
        db->close();
        EXPECT_EQ(integrityOf(path).toStdString(), "ok");
        EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyReadAfterOurWrite);
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { run(c, QStringLiteral("oldlogbeside%1").arg(++n)); }), 0);
    }
}

// The program closes its codebook (it ends, say) after another program put
// another file under its name, before any use found that: in
// write-ahead-log mode SQLite leaves the log beside the name when it closes
// a file no longer there, and nothing of the program's commit is in it. The
// file put there, now or later, reads as the copy it is, and stays whole.
TEST(ReplacedFile, ADatabaseClosedAfterItsFileWasReplacedLeavesNoLogBesideItsName)
{
    struct Case {
        const char* what;
        // Before the close: the copy made and put there, or kept for later.
        std::function<void(const QString& path, const QString& copy)> beforeTheClose;
        std::function<void(const QString& path, const QString& copy)> afterTheClose;
    };
    const auto makeCopy = [](const QString& path, const QString& copy) {
        ASSERT_TRUE(QFile::copy(path, copy));
        SqlPeer(copy).sql(QString::fromLatin1(kCopyTitledAnew));
    };
    const auto renameOver = [](const QString& path, const QString& copy) {
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    };
    const Case cases[] = {
        {"a copy renamed over it",
         [&](const QString& path, const QString& copy) {
             ASSERT_NO_FATAL_FAILURE(makeCopy(path, copy));
             ASSERT_NO_FATAL_FAILURE(renameOver(path, copy));
         },
         [](const QString&, const QString&) {}},
        {"removed, and a copy put there after the close",
         [&](const QString& path, const QString& copy) {
             ASSERT_NO_FATAL_FAILURE(makeCopy(path, copy));
             ASSERT_TRUE(QFile::remove(path));
         },
         renameOver},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = codebookWith(QStringLiteral("closedafterreplaced%1").arg(++n), Journal::WriteAheadLog);
        const QString path = db->name();
        const QString copy = path + QStringLiteral(".copy");
        db->execute(QString::fromLatin1(kOurCommit));
        EXPECT_EQ(QFileInfo(vty::files::companionPath(path, vty::files::Companion::Log)).size(), 0) << "the commit is in the file, nothing of it in the log";
        ASSERT_NO_FATAL_FAILURE(c.beforeTheClose(path, copy));
        db->close();
        ASSERT_NO_FATAL_FAILURE(c.afterTheClose(path, copy));
        EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead);
        EXPECT_EQ(integrityOf(path).toStdString(), "ok");
    }
}

// After a copy is renamed over the codebook the program holds, another
// program opens the name: it reads the copy through the log beside the
// name, which the program still holds for the old file, and its commit
// stays there (it is killed before its close, or its close cannot
// checkpoint while a reader of the copy holds it). So also where anything
// changes the copy's status afterwards: its status-change time says nothing
// of when it came to the name. Nothing in the log tells
// that commit from the commit of a program that wrote the old file and
// ended after the rename: the program reads neither file through it (3197,
// a read saying that it was not read, a write that nothing was written;
// another connection's open of the name says so too) and does not say that
// it reads on in the old file; following the names after the refusal
// throws nothing; the log is never taken away: the next program that opens
// the copy reads the commit in it.
TEST(ReplacedFile, AnotherProgramsCommitInTheLogBesideTheNameIsKept)
{
    struct Case {
        const char* what;
        bool readerHoldsTheCopy; // while the writer ends; the reader is killed then (a read-only reader's end checkpoints nothing)
        bool writerKilled;
        // Then anything changes the copy's status (its status-change time
        // moves on, past the log's last write): none where empty.
        std::function<int(const QByteArray& copy)> statusChange = {};
    };
    const Case cases[] = {
        {"the writer is killed", false, true},
        {"a reader holds the copy while the writer ends", true, false},
        {"the writer is killed, then the copy's mode is changed", false, true,
         [](const QByteArray& copy) { return ::chmod(copy.constData(), 0600); }},
        {"the writer is killed, then a backup tool links the copy", false, true,
         [](const QByteArray& copy) { return ::link(copy.constData(), (copy + ".backup").constData()); }},
        {"the writer is killed, then the copy's owner is set", false, true,
         [](const QByteArray& copy) { return ::chown(copy.constData(), ::getuid(), ::getgid()); }},
        {"the writer is killed, then the copy is touched", false, true,
         [](const QByteArray& copy) { return ::utimensat(AT_FDCWD, copy.constData(), nullptr, 0); }},
        {"the writer is killed, then the copy gets an extended attribute", false, true,
         [](const QByteArray& copy) { return ::setxattr(copy.constData(), "user.backup", "1", 1, 0); }},
    };
    // Each use refused, saying what it did not do in the language of messages.
    const Refused refusals[] = {
        {vty::ui::Language::English, false, "It was not read.", "written"},
        {vty::ui::Language::English, true, "Nothing was written into it.", "not read"},
        {vty::ui::Language::German, true, "Es wurde nichts in sie geschrieben.", "nicht gelesen"},
        {vty::ui::Language::German, false, "Sie wurde nicht gelesen.", "geschrieben"},
    };
    constexpr auto kTheirCommit = "UPDATE tkey_Study SET dt_StudyTitle = dt_StudyTitle || ' RO2' WHERE id_StudyNo = 'QK2020'";
    constexpr auto kCopyReadWithTheirCommit = "Neu QK1919 | Neu QK2000 | Neu QK2020 RO2 | Neu ROOT";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = codebookWith(QStringLiteral("theircommitkept%1").arg(++n), Journal::WriteAheadLog);
        const QString path = db->name();
        ASSERT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
        // The old file, kept by a second name to be read afterwards.
        const QString old = path + QStringLiteral(".old");
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()), 0);
        ToldNames told;
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
        {
            std::unique_ptr<SqlPeer> reader;
            if (c.readerHoldsTheCopy) {
                reader = std::make_unique<SqlPeer>(path);
                EXPECT_EQ(reader->sql(QStringLiteral("SELECT count(*) FROM tkey_Study")), QStringList{QStringLiteral("4")});
            }
            SqlPeer writer(path);
            writer.sql(QString::fromLatin1(kTheirCommit));
            if (c.writerKilled)
                writer.kill();
            else
                writer.close();
            if (reader)
                reader->kill();
        }
        if (c.statusChange) {
            // The log last written before the status change, by its time too.
            vty::test::setModificationTime(vty::files::companionPath(path, vty::files::Companion::Log), -60);
            ASSERT_EQ(c.statusChange(QFile::encodeName(path)), 0);
        }
        ASSERT_GT(QFileInfo(vty::files::companionPath(path, vty::files::Companion::Log)).size(), 0) << "their commit is in the log";
        for (const Refused& r : refusals) {
            SCOPED_TRACE(r.said);
            expectRefusedSaying(r, [&] {
                if (r.write) {
                    const WaitingWrite edit;
                    DBEngine::instance().workspace().beginTrans();
                } else {
                    studyTitles(*db);
                }
            });
            // As an error handler follows the names after a refused write:
            // it throws nothing, and says that it could not.
            EXPECT_FALSE(DBEngine::instance().workspace().followReplacedFiles());
        }
        EXPECT_EQ(DBEngine::instance().workspace().transactionDepth(), 0);
        EXPECT_TRUE(told.found.empty()) << "told as the old file read on";
        // Another connection's open of the name says the same, never that
        // the file is in use.
        expectRefusedSaying({vty::ui::Language::English, false, "what lies beside its name may hold the pages of another file. It was not read.",
                             "in use"},
                            [&] { ReadSession::open(path); });
        db->close();
        EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyReadWithTheirCommit);
        EXPECT_EQ(integrityOf(path).toStdString(), "ok");
        EXPECT_EQ(studyTitlesInTheFile(old).toStdString(), kSpilledFileRead) << "the copy's commit went into the old file";
        EXPECT_EQ(integrityOf(old).toStdString(), "ok");
    }
}

namespace {

// The program's own process, which commits into the codebook and is killed
// (a crash, a power cut) once a copy is renamed over it.
void commitInAProcessKilledAfterTheRename(const QString& path)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        try {
            auto db = DBEngine::instance().openDatabase(path);
            db->execute(QString::fromLatin1(kOurCommit));
            const char done = 'c';
            if (::write(ready[1], &done, 1) != 1)
                ::_exit(1);
            for (;;) // the database open until the end
                ::pause();
        } catch (...) {
            ::_exit(1);
        }
    }
    ::close(ready[1]);
    char done = 0;
    const bool committed = ::read(ready[0], &done, 1) == 1;
    ::close(ready[0]);
    if (committed)
        vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(committed) << "the program's process committed";
}

} // namespace

namespace {

// The program's commit, which another program's read keeps in the log (its
// checkpoint cannot finish), and the old file kept by a second name to be
// read afterwards.
struct OurCommitWaitsInTheLog {
    std::shared_ptr<Database> db;
    QString path;
    QString old;
    std::unique_ptr<SqlPeer> reader;
};

OurCommitWaitsInTheLog ourCommitWaitsInTheLog(const QString& folderName)
{
    OurCommitWaitsInTheLog held{codebookWith(folderName, Journal::WriteAheadLog), {}, {}, {}};
    held.path = held.db->name();
    held.old = held.path + QStringLiteral(".old");
    held.reader = std::make_unique<SqlPeer>(held.path);
    held.reader->sql(QStringLiteral("BEGIN; SELECT count(*) FROM tkey_Study"));
    held.db->execute(QString::fromLatin1(kOurCommit));
    EXPECT_GT(QFileInfo(vty::files::companionPath(held.path, vty::files::Companion::Log)).size(), 0) << "the commit waits in the log";
    EXPECT_EQ(::link(QFile::encodeName(held.path).constData(), QFile::encodeName(held.old).constData()), 0);
    return held;
}

} // namespace

// The program's commits never outlive their commit in the write-ahead log:
// each is checkpointed into the file right after it and the log emptied.
// So another program that opens a copy renamed over the codebook before
// the program's next use reads the copy as it is (and its close puts
// nothing of the old file into it), and a copy renamed over it while the
// program is killed is read whole by the next program that opens it.
// Where another program's read keeps the checkpoint from finishing, the
// program's commit stays in the log until that read has ended: a copy
// renamed over the file meanwhile is taken at the next use (or opened by a
// read session before it), the log gone from beside the name with the old
// file, and once the read has ended the checkpoint is finished in the old
// file.
TEST(ReplacedFile, NothingOfTheProgramsOwnCommitsStaysInTheLog)
{
    struct Case {
        const char* what;
        std::function<void(const QString& folderName)> run;
    };
    const Case cases[] = {
        {"another program opens the copy before the program's next use, and closes it",
         [](const QString& folderName) {
             auto db = codebookWith(folderName, Journal::WriteAheadLog);
             const QString path = db->name();
             db->execute(QString::fromLatin1(kOurCommit));
             EXPECT_EQ(QFileInfo(vty::files::companionPath(path, vty::files::Companion::Log)).size(), 0) << "nothing of the commit in the log";
             ToldNames told;
             ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
             EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead) << "as another program reads it";
             EXPECT_EQ(integrityOf(path).toStdString(), "ok");
             EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
             EXPECT_EQ(told.found, std::vector{Replacement::Database});
             db->close();
             EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead);
         }},
        {"the program is killed after the rename",
         [](const QString& folderName) {
             auto db = codebookWith(folderName, Journal::WriteAheadLog);
             const QString path = db->name();
             db->close();
             ASSERT_NO_FATAL_FAILURE(commitInAProcessKilledAfterTheRename(path));
             EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead);
             EXPECT_EQ(integrityOf(path).toStdString(), "ok");
         }},
        {"another program's read keeps the checkpoint from finishing",
         [](const QString& folderName) {
             auto [db, path, old, reader] = ourCommitWaitsInTheLog(folderName);
             ToldNames told;
             ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
             // The log goes from beside the name with the old file, also
             // where a read session opens the name before the database's
             // next use, which takes the copy.
             EXPECT_EQ(studyTitles(*ReadSession::open(path)).toStdString(), kCopyRead);
             EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
             EXPECT_EQ(told.found, std::vector{Replacement::Database});
             EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead);
             // Once the read has ended, the commit goes into the old file.
             reader->sql(QStringLiteral("COMMIT"));
             reader.reset();
             db->execute(QString::fromLatin1(kWriteATitle));
             db->close();
             EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyReadAfterOurWrite);
             EXPECT_EQ(integrityOf(path).toStdString(), "ok");
             EXPECT_EQ(studyTitlesInTheFile(old).toStdString(), kOldFileRead);
             EXPECT_EQ(integrityOf(old).toStdString(), "ok");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { c.run(QStringLiteral("owncommits%1").arg(++n)); }), 0);
    }
}

namespace {

// Whether a companion was last written in the same tick of the file
// system's clock as the file at the name came there, or after it: its time
// tells nothing then.
bool writtenNotBeforeTheFileAtTheName(const QString& companion, const QString& path)
{
    struct stat c {};
    struct stat f {};
    if (::stat(QFile::encodeName(companion).constData(), &c) != 0 || ::stat(QFile::encodeName(path).constData(), &f) != 0)
        return false;
    return c.st_mtim.tv_sec > f.st_ctim.tv_sec || (c.st_mtim.tv_sec == f.st_ctim.tv_sec && c.st_mtim.tv_nsec >= f.st_ctim.tv_nsec);
}

} // namespace

namespace {

// A copy of the codebook, every study titled anew, made beside it to be
// renamed over it; and the codebook kept by a second name, to be read
// once the name leads elsewhere.
std::pair<QString, QString> aCopyTitledAnewAndTheOldName(const QString& path)
{
    const QString copy = path + QStringLiteral(".copy");
    EXPECT_TRUE(QFile::copy(path, copy));
    SqlPeer(copy).sql(QString::fromLatin1(kCopyTitledAnew));
    const QString old = path + QStringLiteral(".old");
    EXPECT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()), 0);
    return {copy, old};
}

} // namespace

// A copy renamed over the file while the program's commit, which a reader
// keeps from its checkpoint, waits in the log, the log's time not before
// the copy's status-change time (as in the same tick of the file system's
// clock, or where the clocks of two machines differ: set so here, once the
// commit is in the log and before the layer looks at it): the log's time
// does not tell that it was written before the copy came there, but it is
// as that commit left it, so every frame in it is the old file's: it goes
// from beside the name with the old file, the copy is taken at the next
// use, and the commit reaches the old file once the read has ended.
TEST(ReplacedFile, TheLogAsTheProgramsOwnCommitLeftItIsTheOldFilesWhateverItsTime)
{
    auto db = codebookWith(QStringLiteral("sametick"), Journal::WriteAheadLog);
    const QString path = db->name();
    const auto [copy, old] = aCopyTitledAnewAndTheOldName(path);
    auto reader = std::make_unique<SqlPeer>(path);
    reader->sql(QStringLiteral("BEGIN; SELECT count(*) FROM tkey_Study"));
    const QString log = vty::files::companionPath(path, vty::files::Companion::Log);
    vty::dao::detail::atNamedPoint() = [&log](const char* point) {
        if (std::string_view(point) == "commit.logged")
            vty::test::setModificationTime(log, 60);
    };
    const auto noPoint = qScopeGuard([] { vty::dao::detail::atNamedPoint() = {}; });
    db->execute(QString::fromLatin1(kOurCommit));
    vty::dao::detail::atNamedPoint() = {};
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    ASSERT_GT(QFileInfo(log).size(), 0) << "the commit waits in the log";
    ASSERT_TRUE(writtenNotBeforeTheFileAtTheName(log, path)) << "the log's time tells nothing";
    ToldNames told;
    EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
    EXPECT_EQ(told.found, std::vector{Replacement::Database});
    reader->sql(QStringLiteral("COMMIT"));
    reader.reset();
    db->execute(QString::fromLatin1(kWriteATitle));
    db->close();
    EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyReadAfterOurWrite);
    EXPECT_EQ(studyTitlesInTheFile(old).toStdString(), kOldFileRead);
    EXPECT_EQ(integrityOf(old).toStdString(), "ok");
}

namespace {


// How the other program names the file it writes.
enum class WriterNames {
    TheFileByItsName,      // its journal lies beside the program's name
    TheFileByAnotherName,  // a second name of the file (a hard link): its journal lies beside that one
};

// When the copy is renamed over the file.
enum class CopyPut { Now, Later };

// The program's codebook (rollback journal), read once; another program
// writes it in a transaction that spills into it: the file holds pages of
// the unfinished transaction, and its journal the pages they replaced. Then
// a copy, made before, is renamed over it (now, or at `putTheCopy`); `gone`
// is a second name of the file the program holds.
struct WriterSpillsIntoTheOldFile {
    std::shared_ptr<Database> db;
    QString path;
    QString gone;
    QString copy;
    ToldNames told;
    std::unique_ptr<SqlPeer> writer;

    explicit WriterSpillsIntoTheOldFile(const QString& folderName, WriterNames names = WriterNames::TheFileByItsName,
                                        CopyPut put = CopyPut::Now)
        : db(codebookWith(folderName, Journal::Rollback)), path(db->name()), gone(path + QStringLiteral(".gone")),
          copy(path + QStringLiteral(".copy"))
    {
        EXPECT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
        QFile::remove(copy);
        QFile::remove(gone);
        EXPECT_EQ(QProcess::execute(QStringLiteral("cp"), {path, copy}), 0);
        SqlPeer(copy).sql(QString::fromLatin1(kCopyTitledAnew));
        EXPECT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(gone).constData()), 0);
        const QString writersName = names == WriterNames::TheFileByItsName ? path : gone;
        writer = std::make_unique<SqlPeer>(writersName);
        writer->sql(QStringLiteral("PRAGMA cache_size=2; BEGIN IMMEDIATE; "
                                   "UPDATE tkey_Study SET dt_StudyTitle = 'Halb', dt_StudyDescription = hex(randomblob(1500)); "
                                   "CREATE TABLE tkey_Halb(x); "
                                   "INSERT INTO tkey_Halb SELECT hex(randomblob(500)) FROM "
                                   "(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 400) SELECT i FROM r)"));
        EXPECT_GT(QFileInfo(vty::files::companionPath(writersName, vty::files::Companion::Journal)).size(), 0)
            << "its journal beside the name it writes by";
        if (put == CopyPut::Now)
            putTheCopy();
    }
    void putTheCopy() { EXPECT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0); }
};

} // namespace

// Another program writes the old file (rollback journal) in a transaction
// that spills into it, a copy is renamed over it, and the program reads on
// in the old file (it says so) until that program has ended. The program
// ends without finishing (it is killed): its hot journal beside the name,
// seen as the old file's, is rolled back into the old file by the
// connection that holds it, never into the copy, which is then opened and
// read whole.
TEST(ReplacedFile, AJournalSeenAsTheGoneFilesIsNeverRolledBackIntoTheNewFile)
{
    WriterSpillsIntoTheOldFile other(QStringLiteral("gonejournal"));
    const std::shared_ptr<Database>& db = other.db;
    const QString& path = other.path;
    const ToldNames& told = other.told;
    EXPECT_EQ(errorOf([&] { db->tableDefs(); }), 0);
    EXPECT_EQ(told.found, std::vector{Replacement::OldFileInUse});
    other.writer->kill();
    ASSERT_TRUE(QFileInfo::exists(vty::files::companionPath(path, vty::files::Companion::Journal))) << "the hot journal beside the name";
    EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
    EXPECT_EQ(told.found, (std::vector{Replacement::OldFileInUse, Replacement::Database}));
    EXPECT_FALSE(QFileInfo::exists(vty::files::companionPath(path, vty::files::Companion::Journal)));
    db->execute(QString::fromLatin1(kWriteATitle));
    db->close();
    EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyReadAfterOurWrite);
    EXPECT_EQ(integrityOf(path).toStdString(), "ok");
}

// Another program writes the file the database holds, which another
// program replaced under its name, and its journal lies beside the name: a
// read waits for it as SQLite alone does (the long-statement handler is
// asked). That program dies meanwhile: the read rolls its journal back into
// the old file, whose pages it then reads, and nothing of the journal is left
// beside the name; the next use opens the copy, which stays whole, as does
// the old file.
TEST(ReplacedFile, AReadWaitsForTheGoneFilesWriterWhoseJournalLiesBesideTheName)
{
    WriterSpillsIntoTheOldFile other(QStringLiteral("readwaits"));
    const std::shared_ptr<Database>& db = other.db;
    const QString& path = other.path;
    const QString journal = vty::files::companionPath(path, vty::files::Companion::Journal);
    {
        LooksWhileWaiting waiting([&other, &journal](int call) {
            if (call == 1) {
                ASSERT_TRUE(QFileInfo::exists(journal)) << "the writer's journal beside the name";
                other.writer->kill();
            }
        });
        EXPECT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
        EXPECT_GE(waiting.calls, 1) << "the read waited";
    }
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(other.told.found, std::vector{Replacement::OldFileInUse});
    EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
    EXPECT_EQ(other.told.found, (std::vector{Replacement::OldFileInUse, Replacement::Database}));
    db->execute(QString::fromLatin1(kWriteATitle));
    db->close();
    EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyReadAfterOurWrite);
    EXPECT_EQ(integrityOf(path).toStdString(), "ok");
    EXPECT_EQ(studyTitlesInTheFile(other.gone).toStdString(), kSpilledFileRead);
    EXPECT_EQ(integrityOf(other.gone).toStdString(), "ok");
}

// Another program writes the file in a transaction that spills into it; a
// read of the program, which saw that writer's journal beside the name
// while the name led to the file, waits for it until the user cancels. A
// copy is renamed over, the writer dies, and the program closes without
// another use: the close rolls the journal it saw as the file's own back
// into the old file (SQLite's close reads nothing), never leaving it for
// the copy's next opener.
TEST(ReplacedFile, AJournalSeenAsTheFilesOwnGoesBackIntoItAtTheCloseAfterTheRename)
{
    WriterSpillsIntoTheOldFile other(QStringLiteral("closejournal"), WriterNames::TheFileByItsName, CopyPut::Later);
    {
        LooksWhileWaiting waiting([](int) {});
        waiting.goesOn = false;
        EXPECT_EQ(errorOf([&] { studyTitles(*other.db); }), err::Cancelled);
        EXPECT_EQ(waiting.calls, 1) << "the read waited";
    }
    other.putTheCopy();
    other.writer->kill();
    const QString journal = vty::files::companionPath(other.path, vty::files::Companion::Journal);
    ASSERT_TRUE(QFileInfo::exists(journal)) << "the hot journal beside the name";
    other.db->close();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(studyTitlesInTheFile(other.path).toStdString(), kCopyRead);
    EXPECT_EQ(integrityOf(other.path).toStdString(), "ok");
    EXPECT_EQ(studyTitlesInTheFile(other.gone).toStdString(), kSpilledFileRead);
    EXPECT_EQ(integrityOf(other.gone).toStdString(), "ok");
}

namespace {

// A writer of the file at the name, in journal mode `mode`, writes a
// transaction that spills into the file and is killed: its journal is left
// hot beside the name, and the file holds the pages it spilled.
void aWriterSpillsAndDies(const QString& path, const QString& mode)
{
    SqlPeer writer(path);
    writer.sql(QStringLiteral("PRAGMA journal_mode=%1").arg(mode));
    writer.sql(QStringLiteral("PRAGMA cache_size=2; BEGIN IMMEDIATE; "
                              "UPDATE tkey_Study SET dt_StudyTitle = 'Halb', dt_StudyDescription = hex(randomblob(3000))"));
    EXPECT_GT(QFileInfo(vty::files::companionPath(path, vty::files::Companion::Journal)).size(), 0) << "its journal beside the name";
    writer.kill();
}

} // namespace

// A writer of a copy renamed over the codebook spills into it and dies, in
// each rollback journal mode. Nothing tells whose its journal is (a file's
// times say when it last changed, not when it came to the name; a second
// copy may have been renamed over the first since): at a use the old
// file's connection takes it, as SQLite does at that connection's next
// read, also where a look past the rename saw the copy, and the program
// then reads the file at the name as another program does. At the close,
// where SQLite reads nothing, it is left to the file at the name, also
// after something changed the copy's status.
TEST(ReplacedFile, ACopysDeadWritersJournalGoesWhereSqliteTakesIt)
{
    enum class Then { NextUse, LookedAtTheCopyBefore, ASecondCopyAfter, CloseAfterAChmod };
    int n = 0;
    for (const char* mode : {"DELETE", "TRUNCATE", "PERSIST"})
        for (const Then then : {Then::NextUse, Then::LookedAtTheCopyBefore, Then::ASecondCopyAfter, Then::CloseAfterAChmod}) {
            SCOPED_TRACE(std::string(mode) + " " + std::to_string(static_cast<int>(then)));
            auto db = codebookWith(QStringLiteral("copysjournal%1").arg(++n), Journal::Rollback);
            const QString path = db->name();
            const QString old = path + QStringLiteral(".old");
            const QString second = path + QStringLiteral(".second");
            const QString journal = vty::files::companionPath(path, vty::files::Companion::Journal);
            ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()), 0);
            ToldNames told;
            int judged = 0;
            if (then == Then::LookedAtTheCopyBefore)
                db->takeInPlaceOnly([&judged](Database&) { return ++judged > 1; }); // not taken at the first look
            ASSERT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
            ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
            if (then == Then::ASecondCopyAfter) {
                ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {path, second}), 0);
            }
            if (then == Then::LookedAtTheCopyBefore) {
                EXPECT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
                EXPECT_EQ(told.found, std::vector{Replacement::OtherDatabase});
            }
            vty::test::passStatusChangeTime(path); // the journal begun after the rename, by the clock too
            ASSERT_NO_FATAL_FAILURE(aWriterSpillsAndDies(path, QString::fromLatin1(mode)));
            if (then == Then::ASecondCopyAfter) {
                ASSERT_EQ(::rename(QFile::encodeName(second).constData(), QFile::encodeName(path).constData()), 0);
            }
            if (then == Then::CloseAfterAChmod) {
                // The journal last written before the chmod, by its time too.
                vty::test::setModificationTime(vty::files::companionPath(path, vty::files::Companion::Journal), -60);
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
                db->close();
                EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead);
                EXPECT_EQ(integrityOf(path).toStdString(), "ok");
                EXPECT_EQ(studyTitlesInTheFile(old).toStdString(), kSpilledFileRead);
                EXPECT_EQ(integrityOf(old).toStdString(), "ok");
                continue;
            }
            const std::string read = studyTitles(*db).toStdString();
            EXPECT_EQ(told.found.back(), Replacement::Database);
            const std::optional<QByteArray> left = vty::files::readRegularFile(journal, 1);
            EXPECT_FALSE(left && !left->isEmpty() && left->at(0) != '\0') << "the journal was played back";
            db->close();
            EXPECT_EQ(read, studyTitlesInTheFile(path).toStdString()) << "the program reads the file at the name as another program does";
            if (then == Then::ASecondCopyAfter) {
                EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead) << "the first copy's journal kept from the second";
                EXPECT_EQ(integrityOf(path).toStdString(), "ok");
            }
        }
}

// The old file is kept with a write-ahead log: a rollback journal beside the
// name is never its own (its mode changes only where no other connection
// holds it), and its connection never takes one. A copy kept with a
// rollback journal is renamed over it, and a writer of the copy spills into
// it and dies: nothing tells whose that journal is (a second copy may have
// been renamed over the first since, the journal another file's to it), so
// it is played into no file and left to SQLite's next opener of the file at
// the name. Until then the old file is read on (it is said once) and every
// write refused; once another program has opened the copy (and played the
// journal back), the next use takes the copy whole and reads it. The old
// file is kept as it was.
TEST(ReplacedFile, ACopysDeadWritersJournalBesideALoggedFilesNameIsLeftToTheCopysNextOpener)
{
    int n = 0;
    for (const char* mode : {"DELETE", "TRUNCATE", "PERSIST"}) {
        SCOPED_TRACE(mode);
        auto db = codebookWith(QStringLiteral("loggedcopysjournal%1").arg(++n), Journal::WriteAheadLog);
        const QString path = db->name();
        const QString old = path + QStringLiteral(".old");
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()), 0);
        // The judgement a codebook gets: a copy read with its writer's
        // spilled pages is not taken.
        db->takeInPlaceOnly([](Database& inPlace) { return !studyTitles(inPlace).contains(QStringLiteral("Halb")); });
        ToldNames told;
        ASSERT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
        ASSERT_NO_FATAL_FAILURE(aWriterSpillsAndDies(path, QString::fromLatin1(mode)));
        const QString journal = vty::files::companionPath(path, vty::files::Companion::Journal);
        const auto hot = [&journal] {
            const std::optional<QByteArray> head = vty::files::readRegularFile(journal, 1);
            return head && !head->isEmpty() && head->at(0) != '\0';
        };
        EXPECT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead) << "the old file read on";
        EXPECT_EQ(errorOf([&] { db->execute(QString::fromLatin1(kWriteATitle)); }), err::FileReplaced);
        EXPECT_EQ(told.found, std::vector{Replacement::OldFileInUse});
        EXPECT_TRUE(hot()) << "the journal left to the copy's next opener";
        EXPECT_EQ(integrityOf(path).toStdString(), "ok") << "another program opens the copy, and plays the journal back";
        EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
        EXPECT_EQ(told.found, (std::vector{Replacement::OldFileInUse, Replacement::Database}));
        db->execute(QString::fromLatin1(kWriteATitle));
        db->close();
        EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyReadAfterOurWrite);
        EXPECT_EQ(integrityOf(path).toStdString(), "ok");
        EXPECT_EQ(studyTitlesInTheFile(old).toStdString(), kSpilledFileRead);
        EXPECT_EQ(integrityOf(old).toStdString(), "ok");
    }
}

// A backup restored together with its own log (a commit of its own never
// checkpointed into it) is renamed over the codebook kept with a log, whose
// shared memory the program still maps: that memory indexes another log,
// and whoever opened the name would read and write the copy's log through
// it (a commit there begins the log anew over the copy's). At the
// program's next use the memory goes from beside the name: the program
// reads the copy with its commit, and so does another program, whose own
// commit then keeps it too. The old file keeps the program's commit.
namespace {

// A backup of the codebook as it is now, restored together with its own log
// holding a commit never checkpointed into it (every study titled anew, a
// study more): the log renamed beside the name first, then the copy over it.
void restoreACopyWithItsOwnLog(const QString& path)
{
    vty::test::restoreWithItsOwnLog(path, QString::fromLatin1(kCopyTitledAnew));
}

} // namespace

TEST(ReplacedFile, ACopyRestoredWithItsOwnLogIsReadWithItsCommit)
{
    auto db = codebookWith(QStringLiteral("restoredwithlog"), Journal::WriteAheadLog);
    const QString path = db->name();
    const QString old = path + QStringLiteral(".old");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()), 0);
    db->execute(QString::fromLatin1(kOurCommit));
    ASSERT_NO_FATAL_FAILURE(restoreACopyWithItsOwnLog(path));
    ToldNames told;
    EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
    EXPECT_EQ(told.found, std::vector{Replacement::Database});
    SqlPeer(path).sql(QStringLiteral("UPDATE tkey_Study SET dt_StudyDescription = 'Ein anderes Programm' WHERE id_StudyNo = 'QK2000'"));
    EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
    db->close();
    EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead);
    EXPECT_EQ(SqlPeer(path).sql(QStringLiteral("SELECT dt_StudyDescription FROM tkey_Study WHERE id_StudyNo = 'QK2000'")),
              QStringList{QStringLiteral("Ein anderes Programm")});
    EXPECT_EQ(integrityOf(path).toStdString(), "ok");
    EXPECT_EQ(studyTitlesInTheFile(old).toStdString(), kOldFileRead);
    EXPECT_EQ(integrityOf(old).toStdString(), "ok");
}

// Another program of the old file begins the log anew in the old file's
// shared memory (every frame of the log is in the old file) and is about
// to write the log's header, as a copy has been renamed over the codebook:
// the log's header says other salts than the memory, as a copy's own log's
// does, but the log holds the old file's frames, committed by a program
// since the program's last use. While that program holds the memory's
// write lock the memory is not taken from beside the name (the copy's next
// opener would index the log anew and read the copy with the old file's
// pages), and nothing is read: each use says so.
TEST(ReplacedFile, TheGoneFilesMemoryStaysWhileAWriterBeginsItsLogAnew)
{
    auto db = codebookWith(QStringLiteral("logbegunanew"), Journal::WriteAheadLog);
    const QString path = db->name();
    ASSERT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
    SqlPeer(path).sql(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'Anderes' WHERE id_StudyNo = 'QK1919'; "
                                     "PRAGMA wal_checkpoint(PASSIVE)"));
    SqlPeer writer(path);
    writer.sql(QStringLiteral("SELECT count(*) FROM tkey_Study"));
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
    ASSERT_NO_FATAL_FAILURE(writer.stopWhereTheLogBeginsAnew(QString::fromLatin1(kWriteATitle)));
    ToldNames told;
    EXPECT_EQ(errorOf([&] { studyTitles(*db); }), err::FileReplaced) << "the copy is never read through the old file's frames";
    EXPECT_EQ(writer.goOn(), QString());
    EXPECT_EQ(errorOf([&] { studyTitles(*db); }), err::FileReplaced) << "the log holds another program's commit of the old file";
    EXPECT_TRUE(told.found.empty());
    writer.close();
    db->close();
}

// Another program of the old file is killed inside its truncating
// checkpoint, once it has begun the log anew in the shared memory and
// before it emptied the log; a copy is renamed over the codebook. The log
// holds frames of the old file (all of them in that file) that the memory,
// its first salt one more than the log's, no longer indexes: taken away,
// the memory would leave the copy's next opener to index the log anew and
// read the copy with the old file's pages. It stays, and nothing is read
// meanwhile; another program reads the copy through it, whole, as it does
// with SQLite alone (once no program maps the memory any more, the next
// opener indexes the log anew, on either side).
TEST(ReplacedFile, TheGoneFilesMemoryBegunAnewOverItsLogStaysWhereItsProgramDiedInBetween)
{
    auto db = codebookWith(QStringLiteral("checkpointkilled"), Journal::WriteAheadLog);
    const QString path = db->name();
    ASSERT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
    {
        SqlPeer checkpointer(path);
        checkpointer.sql(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'Anderes' WHERE id_StudyNo = 'QK1919'"));
        ASSERT_NO_FATAL_FAILURE(checkpointer.stopWhereTheLogBeginsAnew(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        checkpointer.kill();
    }
    ASSERT_GT(QFileInfo(vty::files::companionPath(path, vty::files::Companion::Log)).size(), 0);
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
    ToldNames told;
    EXPECT_EQ(errorOf([&] { studyTitles(*db); }), err::FileReplaced) << "the copy is never read through the old file's frames";
    EXPECT_TRUE(told.found.empty());
    EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead);
    EXPECT_EQ(integrityOf(path).toStdString(), "ok");
    db->close();
}

// A trade (README, "A memory begun anew more than once over the gone
// file's log"): two programs of the old file are killed in turn inside
// their truncating checkpoints, each once it has begun the log anew in the
// shared memory and before it emptied the log; a copy is renamed over. The
// memory's first salt is the log's plus two, as it may be of a memory over
// a log a copy came with (a backup of the same codebook restored with its
// log, taken two checkpoints ago): the memory goes from beside the name as
// from beside a copy's own log, and the copy is read through the old
// file's log: SQLite finds it damaged, and the copy is damaged, as it is
// with SQLite alone by the copy's next opener once no program maps the
// memory. Kept, the memory would leave such a restored copy unread by the
// program until the codebook is opened again.
TEST(ReplacedFile, TheGoneFilesMemoryBegunAnewTwiceOverItsLogIsTakenForACopysOwn)
{
    auto db = codebookWith(QStringLiteral("checkpointkilledtwice"), Journal::WriteAheadLog);
    const QString path = db->name();
    ASSERT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
    for (const char* statements : {"UPDATE tkey_Study SET dt_StudyTitle = 'Anderes' WHERE id_StudyNo = 'QK1919'", ""}) {
        SqlPeer checkpointer(path);
        if (*statements)
            checkpointer.sql(QString::fromLatin1(statements));
        ASSERT_NO_FATAL_FAILURE(checkpointer.stopWhereTheLogBeginsAnew(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        checkpointer.kill();
    }
    ASSERT_GT(QFileInfo(vty::files::companionPath(path, vty::files::Companion::Log)).size(), 0);
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
    EXPECT_EQ(errorOf([&] { studyTitles(*db); }), err::CorruptFile) << "the copy read through the old file's log";
    EXPECT_NE(integrityOf(path).toStdString(), "ok") << "the copy damaged, as by any next opener once no program maps the memory";
    db->close();
}

using vty::dao::detail::RemovalsFail;

// The old file's log and shared memory lie beside the name where the user
// may not remove them (a shared folder with the sticky bit whose
// companions another user made, a folder without write permission; here a
// removal made to fail): a removal that fails changed nothing, and is no
// hand-over. The use reads nothing through them (the copy read through the
// old file's log would be read with the old file's pages) and says why, in
// the language of messages, naming what could not be removed (the log
// goes first: with it gone, the shared memory), and what was not done (a
// write, that nothing was written); so does another connection's open of
// the name (a print control opening the codebook by its name), never
// saying that the file is in use; nothing is told. Once they can be
// removed, the next use opens the copy, and the old file keeps the
// program's commit. So also where the copy came with a log of its own (a
// backup restored with it), and the old file's shared memory, which does
// not index that log, cannot be removed: read through it, the copy would
// be read with the old file's pages, and its own commit lost.
TEST(ReplacedFile, ARemovalThatFailsBesideTheNameIsNoHandOver)
{
    using vty::files::Companion;
    using vty::ui::Language;
    enum class Use { Read, Write, OpenOfTheName };
    struct Case {
        Companion failing;
        Language language;
        Use use;
        const char* why;
        const char* notDone;
        bool copyWithItsOwnLog;
    };
    const char* const log[] = {"the old file's log (-wal) beside its name could not be removed",
                               "das Protokoll (-wal) der alten Datei neben ihrem Namen ließ sich nicht entfernen"};
    const char* const memory[] = {"the old file's shared memory (-shm) beside its name could not be removed",
                                  "der gemeinsame Speicher (-shm) der alten Datei neben ihrem Namen ließ sich nicht entfernen"};
    const char* const notRead[] = {"It was not read.", "Sie wurde nicht gelesen."};
    const char* const notWritten[] = {"Nothing was written into it.", "Es wurde nichts in sie geschrieben."};
    const Case cases[] = {
        {Companion::Log, Language::English, Use::Read, log[0], notRead[0], false},
        {Companion::SharedMemory, Language::German, Use::Read, memory[1], notRead[1], false},
        {Companion::SharedMemory, Language::English, Use::Write, memory[0], notWritten[0], false},
        {Companion::Log, Language::German, Use::Write, log[1], notWritten[1], false},
        {Companion::Log, Language::English, Use::OpenOfTheName, log[0], notRead[0], false},
        {Companion::SharedMemory, Language::German, Use::OpenOfTheName, memory[1], notRead[1], false},
        {Companion::SharedMemory, Language::English, Use::Read, memory[0], notRead[0], true},
        {Companion::SharedMemory, Language::German, Use::Write, memory[1], notWritten[1], true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OurCommitWaitsInTheLog held = ourCommitWaitsInTheLog(QStringLiteral("removalfails%1").arg(++n));
        if (c.copyWithItsOwnLog)
            ASSERT_NO_FATAL_FAILURE(restoreACopyWithItsOwnLog(held.path));
        else
            ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(held.path, QString::fromLatin1(kCopyTitledAnew)));
        std::optional<RemovalsFail> removal(std::in_place, held.path, std::vector{c.failing});
        ToldNames told;
        vty::ui::setMessageLanguage([language = c.language] { return language; });
        const auto speakAsBefore = qScopeGuard([] { vty::ui::setMessageLanguage({}); });
        const QString file = QDir::toNativeSeparators(held.path);
        const QString said = (c.language == Language::English
                                  ? QStringLiteral("Another program has replaced or removed the file '%1' while it was open, and %2. %3")
                                  : QStringLiteral("Ein anderes Programm hat die Datei '%1' ersetzt oder entfernt, während sie geöffnet "
                                                   "war, und %2. %3"))
                                 .arg(file, QString::fromUtf8(c.why), QString::fromUtf8(c.notDone));
        try {
            switch (c.use) {
            case Use::Read: studyTitles(*held.db); break;
            case Use::Write: held.db->execute(QString::fromLatin1(kWriteATitle)); break;
            case Use::OpenOfTheName: DBEngine::instance().openDatabase(held.path, false, true); break;
            }
            ADD_FAILURE() << "it went through";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), err::FileReplaced);
            EXPECT_EQ(e.description().toStdString(), said.toStdString());
        }
        EXPECT_TRUE(told.found.empty()) << "told as a hand-over, or as the old file read on";
        vty::ui::setMessageLanguage({});
        removal.reset();
        EXPECT_EQ(studyTitles(*held.db).toStdString(), kCopyRead) << "the next use opens the copy";
        EXPECT_EQ(told.found, std::vector{Replacement::Database});
        held.reader.reset();
        held.db->close();
        EXPECT_EQ(studyTitlesInTheFile(held.path).toStdString(), kCopyRead);
        EXPECT_EQ(integrityOf(held.path).toStdString(), "ok");
        EXPECT_EQ(studyTitlesInTheFile(held.old).toStdString(), kOldFileRead) << "the old file keeps the program's commit";
    }
}

// An open of the name refused because something of the old file beside it
// is still in use says so in the one plain sentence of a replaced file (3197,
// never "in use", 3045), in the language of messages, naming what is in use
// and what ends it: a backup restored with its own log while another
// program holds the old file (its shared memory beside the name, which does
// not index that log, goes at that program's next use or close); another
// program's write of the old file, its journal beside the name (the write's
// end). Once that has ended, the name is opened.
TEST(ReplacedFile, AnOpenOfTheNameSaysWhatOfTheOldFileIsStillInUseThereAndWhatEndsIt)
{
    using vty::ui::Language;
    struct Case {
        const char* what;
        Journal journal;
        const char* why[2]; // English, German
    };
    const Case cases[] = {
        {"a backup restored with its own log while another program holds the old file",
         Journal::WriteAheadLog,
         {"a program that still has the old file open keeps the old file's shared memory (-shm) beside its name until that "
          "program uses the file once more or is closed",
          "ein Programm, das die alte Datei noch geöffnet hat, hält deren gemeinsamen Speicher (-shm) neben ihrem Namen, bis es "
          "die Datei noch einmal benutzt oder geschlossen wird"}},
        {"another program writes the old file, its journal beside the name",
         Journal::Rollback,
         {"another program still writes into the old file, whose journal (-journal) lies beside its name until that write has ended",
          "ein anderes Programm schreibt noch in die alte Datei, deren Journal (-journal) neben ihrem Namen liegt, bis dieses "
          "Schreiben beendet ist"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = codebookWith(QStringLiteral("openrefusedsaying%1").arg(++n), c.journal);
        const QString path = db->name();
        db->execute(QString::fromLatin1(kOurCommit));
        std::unique_ptr<SqlPeer> other;
        if (c.journal == Journal::WriteAheadLog) {
            // The program lets go of the file; another program holds it.
            db->close();
            other = std::make_unique<SqlPeer>(path);
            other->sql(QStringLiteral("SELECT count(*) FROM tkey_Study"));
            ASSERT_NO_FATAL_FAILURE(restoreACopyWithItsOwnLog(path));
        } else {
            other = std::make_unique<SqlPeer>(path);
            other->sql(QStringLiteral("BEGIN IMMEDIATE; UPDATE tkey_Study SET dt_StudyDescription = 'Anderes' WHERE id_StudyNo = 'QK2000'"));
            ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
            ASSERT_EQ(studyTitles(*db).toStdString(), kOldFileRead) << "the program reads on in the old file";
        }
        for (const Language language : {Language::English, Language::German}) {
            vty::ui::setMessageLanguage([language] { return language; });
            const auto speakAsBefore = qScopeGuard([] { vty::ui::setMessageLanguage({}); });
            const bool english = language == Language::English;
            const QString said =
                (english ? QStringLiteral("Another program has replaced or removed the file '%1' while it was open, and %2. It was not read.")
                         : QStringLiteral("Ein anderes Programm hat die Datei '%1' ersetzt oder entfernt, während sie geöffnet war, und "
                                          "%2. Sie wurde nicht gelesen."))
                    .arg(QDir::toNativeSeparators(path), QString::fromUtf8(c.why[english ? 0 : 1]));
            for (const bool session : {false, true}) {
                try {
                    if (session)
                        ReadSession::open(path);
                    else
                        DBEngine::instance().openDatabase(path, false, true);
                    ADD_FAILURE() << "the name was opened";
                } catch (const DaoError& e) {
                    EXPECT_EQ(e.number(), err::FileReplaced);
                    EXPECT_EQ(e.description().toStdString(), said.toStdString());
                }
            }
        }
        if (c.journal == Journal::WriteAheadLog) {
            other->kill(); // its shared memory beside the name is mapped no more
            EXPECT_EQ(studyTitles(*ReadSession::open(path)).toStdString(), kCopyRead);
        } else {
            other->sql(QStringLiteral("COMMIT"));
            EXPECT_EQ(studyTitles(*ReadSession::open(path)).toStdString(), kCopyRead);
            db->close();
        }
    }
}

// The old file's log and shared memory cannot be removed from beside the
// name (as above; or the shared memory alone), and the program's commit
// waits in the log for another program's read. Once the read has ended, a
// use, refused still, puts the commit into the old file, and the log it
// could not remove, which no other program holds the old file to write
// into any more, is emptied there: the program may end at any time after.
// Its close leaves the old file with the commit, and nothing beside the
// name that another program opening the copy reads into it.
TEST(ReplacedFile, AfterARemovalThatFailedTheOldFileKeepsTheCommitAndTheCopyIsReadWhole)
{
    using vty::files::Companion;
    struct Case {
        std::vector<Companion> failing;
        bool useAfterTheRead;
    };
    const Case cases[] = {
        {{Companion::Log, Companion::SharedMemory}, true},
        {{Companion::Log, Companion::SharedMemory}, false},
        {{Companion::SharedMemory}, true},
        {{Companion::SharedMemory}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failing.size() << " failing, a use after the read: " << c.useAfterTheRead);
        OurCommitWaitsInTheLog held = ourCommitWaitsInTheLog(QStringLiteral("closeafterfailedremoval%1").arg(++n));
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(held.path, QString::fromLatin1(kCopyTitledAnew)));
        const RemovalsFail failing(held.path, c.failing);
        EXPECT_EQ(errorOf([&] { studyTitles(*held.db); }), err::FileReplaced);
        held.reader.reset();
        const QString log = vty::files::companionPath(held.path, Companion::Log);
        if (c.useAfterTheRead) {
            EXPECT_EQ(errorOf([&] { studyTitles(*held.db); }), err::FileReplaced);
            EXPECT_EQ(studyTitlesInTheFile(held.old).toStdString(), kOldFileRead) << "the use put the commit into the old file";
            EXPECT_EQ(QFileInfo(log).size(), 0) << "nothing of the old file's log is left beside the name";
        }
        held.db->close();
        EXPECT_EQ(studyTitlesInTheFile(held.old).toStdString(), kOldFileRead) << "the old file keeps the program's commit";
        EXPECT_EQ(QFileInfo(log).size(), 0) << "nothing of the old file's log is left beside the name";
        EXPECT_EQ(studyTitlesInTheFile(held.path).toStdString(), kCopyRead) << "the copy is read whole";
        EXPECT_EQ(integrityOf(held.path).toStdString(), "ok");
    }
}

// A copy is renamed over the codebook kept with a log; another program
// reads it and ends, its close removing the old file's log and shared
// memory from beside the name; a third holds a write on that copy (a
// memory of its own beside the name) as a second copy is renamed over.
// Whoever opened the name now would read the second copy through that
// memory, and through the first copy's pages its commit puts in the log;
// nothing in a log left there tells it from one the second copy came with.
// The program reads the old file on (it says so) while that program maps
// the memory, and while its log lies there once it has ended.
TEST(ReplacedFile, AnotherFilesLogOrMemoryBesideTheNameIsNotReadThroughAtTheHandOver)
{
    auto db = codebookWith(QStringLiteral("anotherfilesmemory"), Journal::WriteAheadLog);
    const QString path = db->name();
    ASSERT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead);
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyRenamesAStudy)));
    SqlPeer(path).sql(QStringLiteral("SELECT count(*) FROM tkey_Study"));
    ASSERT_FALSE(QFileInfo::exists(vty::files::companionPath(path, vty::files::Companion::SharedMemory)))
        << "the other program's close removed the old file's memory";
    SqlPeer writer(path);
    writer.sql(QStringLiteral("BEGIN IMMEDIATE; UPDATE tkey_Study SET dt_StudyTitle = 'Erste Kopie'"));
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
    ToldNames told;
    EXPECT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead) << "the old file is read on";
    writer.sql(QStringLiteral("COMMIT"));
    EXPECT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead) << "the old file is read on";
    writer.close();
    EXPECT_EQ(studyTitles(*db).toStdString(), kSpilledFileRead) << "the old file is read on";
    EXPECT_EQ(told.found, std::vector{Replacement::OldFileInUse});
    db->close();
}

// An edit the user retries (a write the user waits for, kept in its dialog)
// after a use was refused because the old file's log could not be removed
// from beside the name: once it can be, the retry's first use opens the
// copy in the old file's place, and nothing of the edit is written into
// the copy, whose rows the user has not seen. The use is refused (3197,
// saying so and that nothing was written), the program is told that the
// new file is open, and the next edit writes into the copy. So for an
// edit's write, its transaction and its first read. An edit that meets the
// hand-over with no use refused before it writes into the copy, as any
// first use after the rename reads it.
TEST(ReplacedFile, AnEditRetriedThatMeetsTheHandOverWritesNothingIntoTheNewFile)
{
    struct Case {
        const char* edit;
        bool refusedFirst; // a first try refused: the old file's log could not be removed
        std::function<void(Database&)> run;
    };
    const auto write = [](Database& db) { db.execute(QString::fromLatin1(kWriteATitle)); };
    const Case cases[] = {
        {"a write", true, write},
        {"a transaction", true,
         [](Database& db) {
             Workspace& ws = DBEngine::instance().workspace();
             ws.beginTrans();
             db.execute(QString::fromLatin1(kWriteATitle));
             ws.commitTrans();
         }},
        {"a read before its write", true,
         [](Database& db) {
             studyTitles(db);
             db.execute(QString::fromLatin1(kWriteATitle));
         }},
        {"a write never refused before", false, write},
    };
    const QString said = QStringLiteral("the file now at its name has been opened in its place. Nothing was written into it.");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        auto db = codebookWith(QStringLiteral("retriededit%1").arg(++n), Journal::WriteAheadLog);
        const QString path = db->name();
        db->execute(QString::fromLatin1(kOurCommit));
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
        ToldNames told;
        if (c.refusedFirst) {
            const RemovalsFail removal(path, {vty::files::Companion::SharedMemory});
            const WaitingWrite edit;
            EXPECT_EQ(errorOf([&] { c.run(*db); }), err::FileReplaced);
            ASSERT_TRUE(told.found.empty());
        }
        try {
            const WaitingWrite edit;
            c.run(*db);
            EXPECT_FALSE(c.refusedFirst) << "it went through";
        } catch (const DaoError& e) {
            EXPECT_TRUE(c.refusedFirst) << e.description().toStdString();
            EXPECT_EQ(e.number(), err::FileReplaced);
            EXPECT_TRUE(e.description().endsWith(said)) << e.description().toStdString();
        }
        EXPECT_EQ(DBEngine::instance().workspace().transactionDepth(), 0);
        EXPECT_EQ(told.found, std::vector{Replacement::Database}) << "told that the new file is open";
        if (c.refusedFirst) {
            EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead) << "nothing of the edit in the copy";
            const WaitingWrite edit;
            c.run(*db);
        }
        EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyReadAfterOurWrite) << "the next edit writes into the copy";
        db->close();
        EXPECT_EQ(integrityOf(path).toStdString(), "ok");
    }
}

// Another program writes the file the database holds by a name of its own
// (its journal lies beside that one); a read or a write of the program
// waits for it, and meanwhile a copy is renamed over the file: the wait
// ends at once, refused (3197), as it was about a file no name leads to
// and nothing of it lies beside the name. The message says why, and that
// the file was not read, or that nothing was written, in the language of
// messages.
TEST(ReplacedFile, AWaitForTheGoneFilesWriterEndsRefusedSayingWhatWasNotDone)
{
    int n = 0;
    for (const Refused& c : {Refused{vty::ui::Language::English, false, "still writing that file. It was not read.", "written"},
                             Refused{vty::ui::Language::German, false, "schreibt noch in diese Datei. Sie wurde nicht gelesen.", "geschrieben"},
                             Refused{vty::ui::Language::English, true, "still writing that file. Nothing was written", "not read"}}) {
        SCOPED_TRACE(c.said);
        WriterSpillsIntoTheOldFile other(QStringLiteral("waitrefused%1").arg(++n), WriterNames::TheFileByAnotherName, CopyPut::Later);
        LooksWhileWaiting waiting([&other](int call) {
            if (call == 1)
                other.putTheCopy();
        });
        expectRefusedSaying(c, [&] {
            if (c.write) {
                WaitingWrite edit;
                other.db->execute(QString::fromLatin1(kWriteATitle));
            } else {
                studyTitles(*other.db);
            }
        });
        EXPECT_EQ(waiting.calls, 1) << "the wait ended at the look after the rename";
        other.writer->sql(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(studyTitles(*other.db).toStdString(), kCopyRead) << "the next use opens the copy";
    }
}

// The judgement of a file put in the database's place is cut short by a wait
// for another program's lock that the user cancels (or that lasts as long as
// it may): the use that found it ends so, nothing is told, and no verdict is
// kept; the next use judges the file again and, taken, opens it. A read
// session asked says the same.
TEST(ReplacedFile, AJudgementCutShortByAWaitThatEndedIsNoVerdict)
{
    for (const int ended : {err::Cancelled, err::CannotLock}) {
        SCOPED_TRACE(ended);
        auto db = codebookWith(QStringLiteral("cutshort%1").arg(ended), Journal::Rollback);
        const QString path = db->name();
        const std::unique_ptr<ReadSession> session = ReadSession::open(path);
        int judged = 0;
        const TakesInPlace takes = [&](Database& inPlace) {
            if (++judged % 2 == 1)
                raiseStandard(ended, "DAO.Database");
            return inPlace.objectKind(QStringLiteral("tkey_Study")) == ObjectKind::Table;
        };
        db->takeInPlaceOnly(takes);
        ToldNames told;
        vty::test::replaceByRename(path, QString::fromLatin1(kCopyRenamesAStudy));
        EXPECT_EQ(errorOf([&] { studyTitle(*db, QStringLiteral("QK1919")); }), ended);
        EXPECT_TRUE(told.found.empty()) << "told of a file not judged";
        EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Neu")) << "not judged again";
        EXPECT_EQ(judged, 2);
        EXPECT_EQ(told.found, std::vector{Replacement::Database});
        EXPECT_EQ(errorOf([&] { session->replacedBy(takes); }), ended);
        EXPECT_EQ(session->replacedBy(takes), Replacement::Database);
        db->close();
    }
}

// Another program renames a file over the name between the judgement of the
// file put there and its open (a copy whose study table is an endless
// view, after a copy the database takes): nothing of the file opened is
// read (SQLite would play back a journal beside the name into it at its
// first read); the use looks again at once and judges the file there, which
// is not taken and never read, and the gone file is read on; a file taken
// put there later is opened.
TEST(ReplacedFile, TheFileOpenedInItsPlaceIsTheFileJudged)
{
    auto db = codebookWith(QStringLiteral("judgedopened"), Journal::Rollback);
    const QString path = db->name();
    const QString endless = path + QStringLiteral(".endless");
    ASSERT_TRUE(QFile::copy(path, endless));
    SqlPeer(endless).sql(QStringLiteral("ALTER TABLE tkey_Study RENAME TO tkey_Study_x; CREATE VIEW tkey_Study AS WITH RECURSIVE "
                                        "r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT x.* FROM r, tkey_Study_x x;"));
    std::vector<ObjectKind> judged;
    db->takeInPlaceOnly([&judged](Database& inPlace) {
        judged.push_back(inPlace.objectKind(QStringLiteral("tkey_Study")));
        return judged.back() == ObjectKind::Table;
    });
    int ranLong = 0;
    DBEngine::instance().setLongStatementHandler([&ranLong](qint64) {
        ++ranLong;
        return false;
    });
    bool renamed = false;
    vty::dao::detail::beforeOpeningInPlace() = [&] {
        if (!std::exchange(renamed, true))
            ::rename(QFile::encodeName(endless).constData(), QFile::encodeName(path).constData());
    };
    const auto guard = qScopeGuard([] {
        vty::dao::detail::beforeOpeningInPlace() = {};
        DBEngine::instance().setLongStatementHandler({});
    });
    ToldNames told;
    const QString before = studyTitle(*db, QStringLiteral("QK1919"));
    vty::test::replaceByRename(path, QString::fromLatin1(kCopyRenamesAStudy));
    EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), before) << "the gone file read on";
    ASSERT_TRUE(renamed);
    EXPECT_EQ(judged, (std::vector{ObjectKind::Table, ObjectKind::View}));
    EXPECT_EQ(told.found, std::vector{Replacement::OtherDatabase});
    EXPECT_EQ(ranLong, 0) << "the endless view was read";
    EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), before);
    EXPECT_EQ(judged.size(), 2u) << "judged once";
    EXPECT_EQ(ranLong, 0);

    vty::test::replaceByRename(path, QStringLiteral("UPDATE tkey_Study_x SET dt_StudyTitle = 'Wieder' WHERE id_StudyNo = 'QK1919'; "
                                                    "DROP VIEW tkey_Study; ALTER TABLE tkey_Study_x RENAME TO tkey_Study"));
    EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Wieder"));
    EXPECT_EQ(told.found, (std::vector{Replacement::OtherDatabase, Replacement::Database}));
    EXPECT_EQ(ranLong, 0);
    db->close();
}

namespace {

// What runs once at SQLite's next call of that kind (an open, a write) of a
// file that is not temporary, in a file layer in front of SQLite's,
// installed at the first ask for the rest of the test program (before the
// connections it is to see are opened).
std::function<void()>& atSqlitesNext(vty::dao::detail::FileCall::Kind kind)
{
    using vty::dao::detail::FileCall;
    static std::map<FileCall::Kind, std::function<void()>> steps;
    if (!steps.contains(kind)) {
        steps[kind] = {};
        const std::string name = "vty-test-at-" + std::to_string(kind);
        vty::dao::detail::VfsShim::install(name.c_str(), kind, [kind](const FileCall& call) {
            if (!call.temporary && steps[kind])
                std::exchange(steps[kind], {})();
            return SQLITE_OK;
        });
    }
    return steps[kind];
}

} // namespace

// Another program renames a copy over the name between the layer's look at
// the file a connection is to open and SQLite's open of it: the connection
// keeps the identity of the file SQLite opened (it opens once more where a
// rename overtook the look), so that its next use does not take the file it
// reads for one replaced under its name.
TEST(ReplacedFile, AConnectionKnowsTheFileItOpenedWhereARenameOvertakesItsLook)
{
    auto db = codebookWith(QStringLiteral("overtaken"), Journal::Rollback);
    const QString path = db->name();
    db->close();
    const QString copy = path + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(path, copy));
    SqlPeer(copy).sql(QString::fromLatin1(kCopyRenamesAStudy));
    bool renamed = false;
    atSqlitesNext(vty::dao::detail::FileCall::Open) = [&] {
        renamed = ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0;
    };
    ToldNames told;
    db = DBEngine::instance().openDatabase(path);
    ASSERT_TRUE(renamed) << "between the look and the open";
    EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Neu"));
    EXPECT_TRUE(told.found.empty()) << "taken for a file replaced under its name";
    db->execute(QString::fromLatin1(kWriteATitle));
    EXPECT_EQ(titleInTheFile(path, QStringLiteral("QK2000")), QStringLiteral("Geschrieben"));
    db->close();
}

// A checkpoint of a connection whose file another program renamed a copy
// over, while a program of the copy holds the log's write lock: SQLite
// goes on with a checkpoint whose write lock was refused as busy as a
// passive one, which would copy the copy's commit in the log beside the
// name into the gone file and mark it done (the next writer then begins
// the log anew over it, and the copy loses it). The lock is refused with
// an error instead: the checkpoint stops, the gone file stays as it was,
// and the copy keeps the commit.
TEST(ReplacedFile, ACheckpointOfAGoneFileStopsWhereAnotherProgramHoldsTheLogsWriteLock)
{
    auto db = codebookWith(QStringLiteral("busycheckpoint"), Journal::WriteAheadLog);
    const QString path = db->name();
    db->close();
    const auto connection = vty::dao::detail::Connection::open(path, false, false, std::make_shared<vty::dao::ConnectionSettings>());
    connection->exec(QStringLiteral("SELECT count(*) FROM tkey_Study"));
    const QString old = path + QStringLiteral(".old");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()), 0);
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path));
    // A program of the copy commits into the log beside the name, and holds
    // its write lock.
    auto writer = std::make_unique<SqlPeer>(path);
    writer->sql(QString::fromLatin1(kCopyRenamesAStudy));
    writer->sql(QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_FALSE(connection->checkpointLog(true));
    writer->sql(QStringLiteral("COMMIT"));
    writer.reset();
    connection->close();
    EXPECT_NE(titleInTheFile(old, QStringLiteral("QK1919")), QStringLiteral("Neu")) << "the copy's commit went into the gone file";
    EXPECT_EQ(integrityOf(old).toStdString(), "ok");
    EXPECT_EQ(titleInTheFile(path, QStringLiteral("QK1919")), QStringLiteral("Neu")) << "the copy lost its commit";
    EXPECT_EQ(integrityOf(path).toStdString(), "ok");
}

// The open of the copy fails once during the hand-over (the step before it
// fails, as where the copy stays locked longer than the wait), while
// another program's read holds the old file's checkpoint back: the next use
// opens the copy again, reads it and says so, and an edit goes into it; the
// program's commit reaches the old file once that read has ended.
TEST(ReplacedFile, AHandOverWhoseOpenFailedOpensAgainAtTheNextUse)
{
    // Named, not bound: a lambda below takes the database.
    OurCommitWaitsInTheLog waiting = ourCommitWaitsInTheLog(QStringLiteral("openfailed"));
    const std::shared_ptr<Database>& db = waiting.db;
    const QString& path = waiting.path;
    const QString& old = waiting.old;
    std::unique_ptr<SqlPeer>& reader = waiting.reader;
    ToldNames told;
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
    bool failed = false;
    vty::dao::detail::beforeOpeningInPlace() = [&failed] {
        if (!std::exchange(failed, true))
            raiseStandard(err::FileInUse, "DAO.Database");
    };
    const auto guard = qScopeGuard([] { vty::dao::detail::beforeOpeningInPlace() = {}; });
    EXPECT_EQ(errorOf([&] { studyTitles(*db); }), err::FileInUse);
    EXPECT_TRUE(told.found.empty());
    EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead) << "the old file read on without a word";
    EXPECT_EQ(told.found, std::vector{Replacement::Database});
    db->execute(QString::fromLatin1(kWriteATitle));
    reader->sql(QStringLiteral("COMMIT"));
    reader.reset();
    db->close();
    EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyReadAfterOurWrite);
    EXPECT_EQ(integrityOf(path).toStdString(), "ok");
    EXPECT_EQ(studyTitlesInTheFile(old).toStdString(), kOldFileRead);
    EXPECT_EQ(integrityOf(old).toStdString(), "ok");
}

// A copy is renamed over the codebook while the program's own commit writes
// into the log (its write lock taken, the name looked at): the commit goes
// into the log beside the name, through which the copy is read. The program
// looks again at the end of its commit: the log as the commit left it goes
// from beside the name at once, with its shared memory, and the commit into
// the old file. Another program that merely reads the name before the
// program's next use reads the copy as it is, and its end puts nothing of
// the program's commit into it.
TEST(ReplacedFile, ARenameThatOvertakesTheProgramsOwnCommitIsFollowedAtItsEnd)
{
    using vty::dao::detail::FileCall;
    atSqlitesNext(FileCall::Write) = {}; // in front of the connection opened next
    auto db = codebookWith(QStringLiteral("overtakencommit"), Journal::WriteAheadLog);
    const QString path = db->name();
    const std::pair<QString, QString> copyAndOld = aCopyTitledAnewAndTheOldName(path);
    const QString& copy = copyAndOld.first; // named, not bound: a lambda below takes it
    const QString& old = copyAndOld.second;
    bool renamed = false;
    atSqlitesNext(FileCall::Write) = [&] {
        renamed = ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) == 0;
    };
    db->execute(QString::fromLatin1(kOurCommit));
    ASSERT_TRUE(renamed) << "while the commit wrote";
    EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead) << "as another program reads it";
    EXPECT_EQ(integrityOf(path).toStdString(), "ok");
    ToldNames told;
    EXPECT_EQ(studyTitles(*db).toStdString(), kCopyRead);
    EXPECT_EQ(told.found, std::vector{Replacement::Database});
    db->close();
    EXPECT_EQ(studyTitlesInTheFile(path).toStdString(), kCopyRead);
    EXPECT_EQ(studyTitlesInTheFile(old).toStdString(), kOldFileRead) << "the commit reached the old file";
    EXPECT_EQ(integrityOf(old).toStdString(), "ok");
}

namespace {

// A second program of the system on the database: the layer's program of
// the schedules (tests/schedules/layerprogram.cpp), a process of its own,
// driven a command at a time ("open PATH", "read", "commit PROGRAM SEQ",
// "close"), with at most `descriptors` descriptors where given.
class LayerProgram {
public:
    explicit LayerProgram(int descriptors = 0)
    {
        if (descriptors > 0)
            m_process.setChildProcessModifier([descriptors] {
                const rlimit limit{static_cast<rlim_t>(descriptors), static_cast<rlim_t>(descriptors)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        m_process.start(QStringLiteral(VTY_SCHEDULE_LAYER_EXE), {});
        EXPECT_TRUE(m_process.waitForStarted()) << "vty-schedule-layer starts";
    }
    ~LayerProgram()
    {
        m_process.closeWriteChannel();
        // Only a guard against a hang: the program ends once its input does.
        if (!m_process.waitForFinished(vty::test::kHangGuardMilliseconds))
            m_process.kill();
        m_process.waitForFinished();
    }
    LayerProgram(const LayerProgram&) = delete;
    LayerProgram& operator=(const LayerProgram&) = delete;

    // Its answer to the command (what its replaced-file handler is told
    // before it left out).
    QString answer(const QString& command)
    {
        m_process.write((command + u'\n').toUtf8());
        for (;;) {
            while (!m_process.canReadLine())
                if (!m_process.waitForReadyRead(vty::test::kHangGuardMilliseconds)) {
                    ADD_FAILURE() << "no answer to " << command.toStdString() << " (hung)";
                    return {};
                }
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (!line.startsWith(QStringLiteral("told ")))
                return line;
        }
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// A database as the layer's program reads it: its marks say which file it
// is ("A"; a copy's say "B"), in write-ahead-log mode.
QString markedDatabase(const QString& folderName)
{
    const QString path = vty::test::scratchDir(folderName) + QStringLiteral("/marked.db");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; CREATE TABLE marks(id INTEGER PRIMARY KEY, who TEXT, n INTEGER); "
                           "CREATE TABLE commits(prog TEXT, seq INTEGER, file TEXT, lo INTEGER, hi INTEGER, PRIMARY KEY(prog, seq)); "
                           "INSERT INTO marks(who, n) VALUES('A', 0), ('A', 0), ('A', 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return path;
}
constexpr auto kCopyMarkedB = "UPDATE marks SET who = 'B'";

QString marksRead(Database& db)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT group_concat(DISTINCT who) FROM marks"), dbOpenSnapshot);
    return rs->value(0).toString();
}

// How many descriptors a process holds of files no name leads to any more.
int descriptorsOfRemovedFiles(qint64 pid)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    int removed = 0;
    for (const QString& fd : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096] = {};
        const ssize_t length = ::readlink(QFile::encodeName(folder + u'/' + fd).constData(), target, sizeof target - 1);
        if (length > 0 && QByteArray(target, static_cast<int>(length)).endsWith(" (deleted)"))
            ++removed;
    }
    return removed;
}

} // namespace

// Two programs of the system on one codebook in write-ahead-log mode, a new
// file renamed over its name again and again, each program reading the new
// file and one writing it. Each program's connection to a gone file, kept
// for the commits another program may still make into that file's log, is
// no such program to the other: neither keeps the gone files open for the
// other, so what they hold does not grow with the replacements, and no use
// fails for want of descriptors (the second program runs with 48).
TEST(ReplacedFile, WhatTwoProgramsKeepOfReplacedFilesDoesNotGrowWithTheReplacements)
{
    const QString path = markedDatabase(QStringLiteral("twoprograms"));
    const int removedBefore = descriptorsOfRemovedFiles(::getpid());
    auto db = DBEngine::instance().openDatabase(path);
    LayerProgram other(48);
    ASSERT_EQ(other.answer(QStringLiteral("open ") + path), QStringLiteral("ok"));
    ASSERT_EQ(other.answer(QStringLiteral("read")), QStringLiteral("read A"));
    for (int replacement = 1; replacement <= 40; ++replacement) {
        SCOPED_TRACE(replacement);
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(replacement % 2 ? kCopyMarkedB : "UPDATE marks SET who = 'A'")));
        const QString mark = QString::fromLatin1(replacement % 2 ? "B" : "A");
        EXPECT_EQ(marksRead(*db), mark);
        db->execute(QStringLiteral("INSERT INTO commits(prog, seq) VALUES('P', %1)").arg(replacement));
        EXPECT_EQ(other.answer(QStringLiteral("read")), QStringLiteral("read ") + mark);
    }
    EXPECT_LE(descriptorsOfRemovedFiles(::getpid()) - removedBefore, 3) << "at most one gone file kept, with its log and memory";
    EXPECT_LE(descriptorsOfRemovedFiles(other.pid()), 3) << "at most one gone file kept, with its log and memory";
    EXPECT_EQ(SqlPeer(path).sql(QStringLiteral("SELECT count(*) FROM commits")), QStringList{QStringLiteral("40")});
    db->close();
}

// A codebook in write-ahead-log mode that another program holds (it has
// read it); a copy renamed over it, the old file kept by another name; the
// program's use opens the copy and keeps the old file's connection for the
// other program's commits; the program writes the copy; the old file is
// renamed back over the name (a restore undone). SQLite keeps one shared
// memory of a file in a process: a connection opened on the file renamed
// back would index the log at the name through the kept connection's
// memory, which went from beside the name, while every other program
// indexes it through a memory of its own there. The program reads the copy
// on (and writes nothing) until no other program may commit into the old
// file's log; nothing another program commits into the file at the name
// is lost, and every commit the program was told it made is in its file.
TEST(ReplacedFile, AFileRenamedBackIsNeverReadThroughTheMemoryThatWentFromBesideItsName)
{
    auto db = codebookWith(QStringLiteral("renamedback"), Journal::WriteAheadLog);
    const QString path = db->name();
    const QString first = path + QStringLiteral(".first");
    const QString copy = path + QStringLiteral(".copy-kept");
    auto holder = std::make_unique<SqlPeer>(path);
    holder->sql(QStringLiteral("SELECT count(*) FROM tkey_Study"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(first).constData()), 0);
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyTitledAnew)));
    ASSERT_EQ(studyTitles(*db).toStdString(), kCopyRead);
    db->execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'In der Kopie' WHERE id_StudyNo = 'QK2020'"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()), 0);
    ASSERT_EQ(std::rename(QFile::encodeName(first).constData(), QFile::encodeName(path).constData()), 0);

    // Every write the program is told it made, by the file it wrote.
    std::map<QString, QString> written; // study -> file
    const auto write = [&](const QString& study, const QString& title) {
        try {
            db->execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = '%1' WHERE id_StudyNo = '%2'").arg(title, study));
            written[title] = path;
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), err::FileReplaced) << e.description().toStdString();
        }
    };
    EXPECT_EQ(studyTitles(*db).toStdString(), "Neu QK1919 | Neu QK2000 | In der Kopie | Neu ROOT") << "the copy is read on";
    holder->sql(QStringLiteral("BEGIN; SELECT count(*) FROM tkey_Study"));
    write(QStringLiteral("QK1919"), QStringLiteral("P2"));
    SqlPeer(path).sql(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'Q1' WHERE id_StudyNo = 'QK2000'"));
    write(QStringLiteral("ROOT"), QStringLiteral("P3"));
    holder.reset();
    studyTitles(*db);
    db->close();

    EXPECT_EQ(integrityOf(path), QStringLiteral("ok"));
    const QString atTheName = studyTitlesInTheFile(path);
    EXPECT_TRUE(atTheName.contains(QStringLiteral("Q1"))) << "the third program's commit is kept: " << atTheName.toStdString();
    for (const auto& [title, file] : written)
        EXPECT_TRUE(studyTitlesInTheFile(file).contains(title)) << "the program was told it wrote " << title.toStdString();
    EXPECT_TRUE(studyTitlesInTheFile(copy).contains(QStringLiteral("In der Kopie")));
}

// The program holds a codebook in write-ahead-log mode whose last commit
// stays in the log (another user's program reads); a copy, of as many
// pages or of more, is renamed over it. Before the program's next use, the
// shared memory beside the name is another program's memory of a file it
// holds elsewhere, whatever it indexes: a second program of the system
// opening the name is refused (3045), never reads the copy through it (a
// longer copy would be "damaged", 3049, and its close cut the copy to the
// old file's size; one of as many pages read with the old file's page),
// and closes over nothing. Once the program's use has taken the old file's
// log and memory away, the second program opens the copy; the old file
// keeps the program's commit and the copy is whole.
TEST(ReplacedFile, ASecondProgramNeverReadsTheFileAtTheNameThroughAnotherProgramsMemoryOfTheGoneFile)
{
    const std::vector<std::pair<const char*, const char*>> copies = {
        {"of as many pages", kCopyTitledAnew},
        {"of more pages", "UPDATE tkey_Study SET dt_StudyTitle = 'Neu ' || id_StudyNo; CREATE TABLE extra(x); "
                          "INSERT INTO extra VALUES(zeroblob(300000))"},
    };
    int n = 0;
    for (const auto& [what, change] : copies) {
        SCOPED_TRACE(what);
        OurCommitWaitsInTheLog held = ourCommitWaitsInTheLog(QStringLiteral("secondprogram%1").arg(++n));
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(held.path, QString::fromLatin1(change)));
        const qint64 copySize = QFileInfo(held.path).size();
        {
            LayerProgram second;
            const QString refused = second.answer(QStringLiteral("open ") + held.path);
            EXPECT_TRUE(refused.startsWith(QStringLiteral("error 3197 "))) << refused.toStdString();
            EXPECT_TRUE(refused.contains(QStringLiteral("shared memory (-shm)"))) << refused.toStdString();
        }
        EXPECT_EQ(QFileInfo(held.path).size(), copySize) << "the copy is not cut";
        QString read;
        try {
            read = studyTitles(*held.db);
        } catch (const DaoError& e) {
            read = e.description();
        }
        EXPECT_TRUE(read.startsWith(QStringLiteral("Neu QK1919"))) << "the program reads the copy: " << read.toStdString();
        {
            LayerProgram second;
            EXPECT_EQ(second.answer(QStringLiteral("open ") + held.path), QStringLiteral("ok"));
        }
        held.reader.reset();
        held.db->close();
        EXPECT_EQ(integrityOf(held.path), QStringLiteral("ok"));
        EXPECT_EQ(QFileInfo(held.path).size(), copySize);
        EXPECT_TRUE(studyTitlesInTheFile(held.path).startsWith(QStringLiteral("Neu QK1919")));
        EXPECT_EQ(studyTitlesInTheFile(held.old).toStdString(), kOldFileRead) << "the old file keeps the program's commit";
    }
}

// Another program of the system opened the copy renamed over the codebook
// (its use took the old file's log and memory from beside the name): the
// memory beside the name is its own, of the file it holds there, and no
// memory of a file held elsewhere. The program's next use opens the copy
// too, and reads it while the other program holds it.
TEST(ReplacedFile, TheMemoryOfAnotherProgramThatHoldsTheFileAtTheNameIsNoGoneFilesMemory)
{
    const QString path = markedDatabase(QStringLiteral("othersmemory"));
    auto db = DBEngine::instance().openDatabase(path);
    ToldNames told;
    ASSERT_EQ(marksRead(*db), QStringLiteral("A"));
    LayerProgram other;
    ASSERT_EQ(other.answer(QStringLiteral("open ") + path), QStringLiteral("ok"));
    ASSERT_EQ(other.answer(QStringLiteral("read")), QStringLiteral("read A"));
    ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(path, QString::fromLatin1(kCopyMarkedB)));
    ASSERT_EQ(other.answer(QStringLiteral("read")), QStringLiteral("read B"));
    EXPECT_EQ(marksRead(*db), QStringLiteral("B")) << "the copy is read while the other program holds it";
    EXPECT_EQ(told.found, std::vector{Replacement::Database});
    db->close();
}
