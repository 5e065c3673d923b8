// The read-only session: links and queries of its own that never reach the
// database file, typed rows straight from the statement, and nothing but
// one reading statement.
#include "fixture.h"
#include "readsession.h"
#include "sqlpeer.h"
#include "statementcount.h"
#include "testenv.h"
#include "wholefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <optional>
#include <sqlite3.h>

using namespace vty::dao;

namespace {

QByteArray digestOf(const QString& path)
{
    return QCryptographicHash::hash(vty::test::readFile(path), QCryptographicHash::Sha256);
}

struct Cell {
    bool null = false;
    bool number = false;
    double value = 0;
    QString text;
};

std::vector<std::vector<Cell>> scanAll(ReadSession& session, const QString& sql, const QVariantList& params = {})
{
    std::vector<std::vector<Cell>> rows;
    session.scan(sql, params, [&rows](const ScanRow& row) {
        std::vector<Cell> cells;
        for (int c = 0; c < row.columnCount(); ++c) {
            Cell cell;
            cell.null = row.isNull(c);
            cell.number = row.isNumber(c);
            if (cell.number)
                cell.value = row.number(c);
            else if (!cell.null)
                cell.text = row.text(c);
            cells.push_back(cell);
        }
        rows.push_back(cells);
        return true;
    });
    return rows;
}

// The cases of a table of the survey data, read through the codebook's link.
int scanCount(Database& db)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM QK1919_2"))->recordCount();
}

// Whether a whole-file write of the process refuses the file as one it
// reads.
bool held(const QString& path)
{
    return vty::files::writeTargetProblem(path).kind == vty::files::WriteError::Kind::HeldFile;
}

// The name a refused write gives the file a link leads to.
QString heldThrough(const QString& link, const QString& file)
{
    QFile::remove(link);
    if (!QFile::link(file, link))
        return QStringLiteral("no link");
    return vty::files::writeTargetProblem(link).file;
}

} // namespace

// A database file and the survey data files its links read are files of
// this process as long as the connection is open: no whole-file write of the
// process replaces them (a report or an option file named like one of them).
// Named otherwise (a link), the refusal names each as SQLite opened it.
TEST(ReadSession, TheFilesAConnectionReadsAreHeldWhileItIsOpen)
{
    auto db = fixture::codebook(QStringLiteral("held"));
    const QString codebookPath = db->name();
    const QString dir = QFileInfo(codebookPath).absolutePath();
    const QString data = dir + QStringLiteral("/QK1919.mdb");
    const QString link = dir + QStringLiteral("/report.pdf");
    EXPECT_TRUE(held(codebookPath));
    EXPECT_EQ(heldThrough(link, codebookPath), QFileInfo(codebookPath).canonicalFilePath());
    EXPECT_EQ(scanCount(*db), 6); // reads the linked data file
    EXPECT_TRUE(held(data));
    EXPECT_EQ(heldThrough(link, data), QFileInfo(data).canonicalFilePath());
    db->close();
    EXPECT_FALSE(held(codebookPath));
    EXPECT_FALSE(held(data));
    {
        const QString other = dir + QStringLiteral("/other/QK1919.mdb");
        QDir().mkpath(QFileInfo(other).absolutePath());
        fixture::writeDataFile(other, {QStringLiteral("QK1919_1")}, 9);
        auto session = ReadSession::open(codebookPath);
        session->link(QStringLiteral("QK1919_1"), other);
        EXPECT_TRUE(held(codebookPath));
        EXPECT_TRUE(held(other));
        EXPECT_FALSE(vty::files::writeWholeFile(other, "report"));
        session.reset();
        EXPECT_FALSE(held(other));
    }
}

// A read session keeps at most as many data files attached as SQLite
// attaches (10): a file it no longer has attached is no longer held, and
// once another file has taken its name and it is gone, a new file (which
// the file system may give its freed inode) is written.
TEST(ReadSession, AFileNoLongerAttachedIsNoLongerHeld)
{
    auto db = fixture::codebook(QStringLiteral("heldattached"));
    const QString codebookPath = db->name();
    db->close();
    const QString dir = QFileInfo(codebookPath).absolutePath();
    QStringList files;
    auto session = ReadSession::open(codebookPath);
    for (int n = 1; n <= 12; ++n) {
        const QString table = QStringLiteral("S%1_1").arg(n);
        files << dir + QStringLiteral("/S%1.mdb").arg(n);
        fixture::writeDataFile(files.last(), {table}, n);
        session->link(table, files.last());
    }
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(held(files[n]), n >= 2) << n;
    // The first file replaced by another under its name: its inode is free.
    const QString replacement = dir + QStringLiteral("/replacement.mdb");
    fixture::writeDataFile(replacement, {QStringLiteral("S1_1")}, 5);
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(files[0]).constData()), 0);
    for (int n = 0; n < 20; ++n) {
        const QString report = dir + QStringLiteral("/report%1.pdf").arg(n);
        vty::test::writeFile(report, "an earlier report");
        EXPECT_TRUE(vty::files::writeWholeFile(report, "report")) << n;
    }
}

TEST(ReadSession, LinksAndQueriesOfItsOwnLeaveTheFileAsItWas)
{
    auto db = fixture::codebook(QStringLiteral("session"));
    const QString codebookPath = db->name();
    const QString dir = QFileInfo(codebookPath).absolutePath();
    db->close();
    // Another data file with the same table name and more cases.
    const QString other = dir + QStringLiteral("/other/QK1919.mdb");
    QDir().mkpath(QFileInfo(other).absolutePath());
    fixture::writeDataFile(other, {QStringLiteral("QK1919_1")}, 9);
    const QByteArray before = digestOf(codebookPath);
    const QByteArray dataBefore = digestOf(other);
    {
        auto session = ReadSession::open(codebookPath);
        // The stored links and query work as the file has them.
        EXPECT_EQ(scanAll(*session, QStringLiteral("SELECT Count(*) FROM q")).at(0).at(0).value, 6);
        session->link(QStringLiteral("QK1919_1"), other);
        session->defineQuery(QStringLiteral("q"), QStringLiteral("SELECT QK1919_1.dt_CaseID AS ID FROM QK1919_1 WHERE QK1919_1.W > 1;"));
        const auto rows = scanAll(*session, QStringLiteral("SELECT Count(*), Sum(QK1919_1.W) FROM q INNER JOIN QK1919_1 ON q.ID = QK1919_1.dt_CaseID"));
        EXPECT_EQ(rows.at(0).at(0).value, 7);  // cases 3..9 of the other file
        EXPECT_EQ(rows.at(0).at(1).value, 21); // 0.5 * (3 + ... + 9)
        EXPECT_TRUE(session->hasObject(QStringLiteral("tkey_study")));
        EXPECT_TRUE(session->hasObject(QStringLiteral("stat")));
        EXPECT_FALSE(session->hasObject(QStringLiteral("QK1919_2"))); // a link of the file
        EXPECT_FALSE(session->hasObject(QStringLiteral("nothing")));
    }
    EXPECT_EQ(digestOf(codebookPath), before);
    EXPECT_EQ(digestOf(other), dataBefore);
    // The file keeps its stored link and query as they were.
    auto reopened = DBEngine::instance().openDatabase(codebookPath, false, true);
    EXPECT_EQ(reopened->queryDefs().item(QStringLiteral("q"))->sql(),
              QStringLiteral("SELECT QK1919_1.dt_CaseID AS ID, QK1919_1.W AS W2 FROM QK1919_1;"));
    EXPECT_EQ(reopened->tableDefs().item(QStringLiteral("QK1919_1"))->connect(), QStringLiteral(";DATABASE=") + dir + QStringLiteral("/QK1919.mdb"));
}

TEST(ReadSession, RowsComeAsNumbersTextsAndNulls)
{
    auto db = fixture::codebook(QStringLiteral("sessiontypes"));
    auto session = ReadSession::open(db->name());
    const auto rows = scanAll(*session, QStringLiteral("SELECT dt_Value, dt_Label, 2 AS n FROM tkey_Value WHERE dt_Label <> ? ORDER BY dt_Value"),
                              {QStringLiteral("MISSING")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0][0].number);
    EXPECT_EQ(rows[0][0].value, -1.7976931348623157E308);
    EXPECT_EQ(rows[0][1].text, QStringLiteral("sysmis"));
    EXPECT_EQ(rows[1][0].value, 1.5);
    EXPECT_EQ(rows[1][1].text, QStringLiteral("eins komma fünf"));
    EXPECT_TRUE(rows[1][2].number);
    const auto nulls = scanAll(*session, QStringLiteral("SELECT dt_VarGroup FROM tkey_Variable WHERE id_VarName = 'w'"));
    ASSERT_EQ(nulls.size(), 1u);
    EXPECT_TRUE(nulls[0][0].null);
    // A scan stops when the reader says so.
    int seen = 0;
    EXPECT_EQ(session->scan(QStringLiteral("SELECT * FROM QK1919_1"), {}, [&seen](const ScanRow&) { return ++seen < 2; }), 2);
}

TEST(ReadSession, OnlyOneReadingStatementRuns)
{
    auto db = fixture::codebook(QStringLiteral("sessionguard"));
    const QString path = db->name();
    db->close();
    const QByteArray before = digestOf(path);
    auto session = ReadSession::open(path);
    const auto noop = [](const ScanRow&) { return true; };
    const struct {
        const char* sql;
        int error;
    } cases[] = {
        {"SELECT * FROM sys; DELETE FROM sys", 3142},
        {"SELECT * FROM sys; SELECT 1", 3142},
        {"DELETE FROM sys", err::InvalidOperation},
        {"UPDATE sys SET wert = 'x'", err::InvalidOperation},
        {"PRAGMA writable_schema = 1", err::SyntaxErrorInExpression}, // Jet takes both words for names
        {"ATTACH 'x.db' AS x", err::SyntaxErrorInExpression},
        {"SELECT * FROM sys WHERE 1 = 1; ATTACH 'x.db' AS x", 3142},
        {"CREATE TABLE t(x)", err::InvalidOperation},
        {"SELECT * FROM nosuchtable", err::InputTableNotFound},
        {"SELECT NoSuchFunction(1)", err::UndefinedFunction},
        {"SELECT * FROM sys WHERE wert = ?", err::TooFewParameters},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixture::errorOf([&] { session->scan(QString::fromLatin1(c.sql), {}, noop); }), c.error) << c.sql;
    EXPECT_EQ(fixture::errorOf([&] { session->defineQuery(QStringLiteral("q"), QStringLiteral("DELETE FROM sys")); }),
              err::SyntaxErrorInExpression);
    session.reset();
    EXPECT_EQ(digestOf(path), before);
    // Refused statements leave nothing behind: the session's file is closed.
    EXPECT_EQ(vty::test::openHandlesTo(path), 0);
}

TEST(ReadSession, MissingFilesAndTablesAreNamed)
{
    auto db = fixture::codebook(QStringLiteral("sessionmissing"));
    const QString dir = QFileInfo(db->name()).absolutePath();
    auto session = ReadSession::open(db->name());
    EXPECT_EQ(fixture::errorOf([&] { session->link(QStringLiteral("QK1919_9"), dir + QStringLiteral("/QK1919.mdb")); }), err::ObjectNotFound);
    EXPECT_EQ(fixture::errorOf([&] { session->link(QStringLiteral("QK1919_1"), dir + QStringLiteral("/none.mdb")); }), err::FileNotFound);
    EXPECT_EQ(fixture::errorOf([] { ReadSession::open(QStringLiteral("/no/such/folder/x.mdb")); }), err::InvalidPath);
}

TEST(ReadSession, ScansSeeWhatAnotherConnectionWroteBetweenThem)
{
    auto db = fixture::codebook(QStringLiteral("sessionscans"));
    const QString codebookPath = db->name();
    const QString dir = QFileInfo(codebookPath).absolutePath();
    db->close();
    // A file of a few pages and one of many, which a scan reads in pieces.
    for (const int cases : {6, 30000}) {
        SCOPED_TRACE(cases);
        const QString data = dir + QStringLiteral("/cases%1/QK1919.mdb").arg(cases);
        QDir().mkpath(QFileInfo(data).absolutePath());
        fixture::writeDataFile(data, {QStringLiteral("QK1919_1")}, cases);
        const QString sumQuery = QStringLiteral("SELECT Count(*), Sum(W), Max(dt_CaseID) FROM QK1919_1");
        const double sum = 0.5 * cases * (cases + 1) / 2;

        auto session = ReadSession::open(codebookPath);
        session->link(QStringLiteral("QK1919_1"), data);
        auto rows = scanAll(*session, sumQuery);
        EXPECT_EQ(rows.at(0).at(0).value, cases);
        EXPECT_EQ(rows.at(0).at(1).value, sum);
        EXPECT_EQ(rows.at(0).at(2).value, cases);
        // Every case changes, and one more is added, between two scans.
        {
            auto writer = DBEngine::instance().openDatabase(data, false, false);
            writer->execute(QStringLiteral("UPDATE [QK1919_1] SET W = W + 1"));
            writer->execute(QStringLiteral("INSERT INTO [QK1919_1] VALUES(?, ?, ?)"), {cases + 1, QStringLiteral("a"), 2.0});
            writer->close();
        }
        rows = scanAll(*session, sumQuery);
        EXPECT_EQ(rows.at(0).at(0).value, cases + 1);
        EXPECT_EQ(rows.at(0).at(1).value, sum + cases + 2.0);
        EXPECT_EQ(rows.at(0).at(2).value, cases + 1);
    }
}

namespace {

// Another program writes a file beside `target` and renames it over it, as
// editors, restores and sync tools do: the name leads to a new file, and
// the old one is gone.
void replaceByRename(const QString& target, const std::function<void(const QString&)>& write)
{
    const QString copy = target + QStringLiteral(".new");
    write(copy);
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()), 0);
}

} // namespace

// A file replaced under its name is read anew: a linked data file at its
// next link (a session) or use (a database's stored link); the session's
// own file by a new session, which its caller opens when the session says
// that another database lies under its name.
TEST(ReadSession, AFileReplacedUnderItsNameIsReadAnew)
{
    auto db = fixture::codebook(QStringLiteral("replaced"));
    const QString codebookPath = db->name();
    const QString data = QFileInfo(codebookPath).absolutePath() + QStringLiteral("/QK1919.mdb");
    const QString countQuery = QStringLiteral("SELECT Count(*) FROM QK1919_1");
    const auto writeCases = [](int cases) {
        return [cases](const QString& path) { fixture::writeDataFile(path, {QStringLiteral("QK1919_1"), QStringLiteral("QK1919_2")}, cases); };
    };

    auto session = ReadSession::open(codebookPath);
    session->link(QStringLiteral("QK1919_1"), data);
    EXPECT_EQ(scanAll(*session, countQuery).at(0).at(0).value, 6);
    EXPECT_EQ(scanCount(*db), 6);
    replaceByRename(data, writeCases(9));
    session->link(QStringLiteral("QK1919_1"), data);
    EXPECT_EQ(scanAll(*session, countQuery).at(0).at(0).value, 9);
    EXPECT_EQ(scanCount(*db), 9);
    // A change in place keeps the file: the attachment stays and reads it.
    {
        auto writer = DBEngine::instance().openDatabase(data, false, false);
        writer->execute(QStringLiteral("DELETE FROM [QK1919_1] WHERE dt_CaseID > 7"));
    }
    session->link(QStringLiteral("QK1919_1"), data);
    EXPECT_EQ(scanAll(*session, countQuery).at(0).at(0).value, 7);
    db->close();

    EXPECT_EQ(session->replacedBy(), std::nullopt);
    replaceByRename(codebookPath, [&codebookPath](const QString& path) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("cp"), {codebookPath, path}), 0);
    });
    EXPECT_EQ(session->replacedBy(), Replacement::Database);
    EXPECT_EQ(ReadSession::open(codebookPath)->replacedBy(), std::nullopt);
    // What else may lie under the name is said as it is, never as another
    // database for a new session to open.
    ASSERT_TRUE(QFile::remove(codebookPath));
    EXPECT_EQ(session->replacedBy(), Replacement::Nothing);
    ASSERT_TRUE(QDir().mkdir(codebookPath));
    EXPECT_EQ(session->replacedBy(), Replacement::Folder);
    ASSERT_TRUE(QDir().rmdir(codebookPath));
    vty::test::writeFile(codebookPath, "Kein Codebook");
    EXPECT_EQ(session->replacedBy(), Replacement::NotADatabase);
}

namespace {

// A data file whose table is keyed by the case number: a lookup of one
// case reads the pages on the way to it and nothing else. The table of
// parts comes first, so that the case table's first page does not follow
// the file's first page.
void writeKeyedDataFile(const QString& path, int cases)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = QStringLiteral("CREATE TABLE tkey_Parts(id_Part INTEGER PRIMARY KEY, dt_Name TEXT);"
                                          "CREATE TABLE QK1919_1(dt_CaseID INTEGER PRIMARY KEY, V5 TEXT, W REAL);"
                                          "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                          "INSERT INTO QK1919_1 SELECT i, 'case ' || i, 0.5 * i FROM c;")
                               .arg(cases)
                               .toUtf8();
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

double weightOf(ReadSession& session, int caseNumber)
{
    return scanAll(session, QStringLiteral("SELECT W FROM QK1919_1 WHERE dt_CaseID = ?"), {caseNumber}).at(0).at(0).value;
}

} // namespace

TEST(ReadSession, ALookupAfterAnotherConnectionsWriteSeesTheNewValue)
{
    const QString data = fixture::folder(QStringLiteral("sessionlookup")) + QStringLiteral("/QK1919.mdb");
    const int cases = 20000;
    writeKeyedDataFile(data, cases);
    auto session = ReadSession::open(data);
    // A scan reads the table ahead in pieces, the last of them up to the
    // file's end; the lookups then find the last case's page in that piece.
    EXPECT_EQ(scanAll(*session, QStringLiteral("SELECT Count(*) FROM QK1919_1")).at(0).at(0).value, cases);
    EXPECT_EQ(scanAll(*session, QStringLiteral("SELECT Sum(W) FROM QK1919_1")).at(0).at(0).value, 0.5 * cases * (cases + 1) / 2);
    EXPECT_EQ(weightOf(*session, cases), 0.5 * cases);
    const qint64 size = QFileInfo(data).size();
    {
        // The same size, another value.
        auto writer = DBEngine::instance().openDatabase(data, false, false);
        writer->execute(QStringLiteral("UPDATE QK1919_1 SET W = -1 WHERE dt_CaseID = ?"), QVariantList{cases});
        writer->close();
    }
    ASSERT_EQ(QFileInfo(data).size(), size);
    EXPECT_EQ(weightOf(*session, cases), -1.0);
    EXPECT_EQ(weightOf(*session, cases - 1), 0.5 * (cases - 1));
}

TEST(ReadSession, OnlyReadsInOrderAreReadAhead)
{
    const QString data = fixture::folder(QStringLiteral("sessionreadahead")) + QStringLiteral("/QK1919.mdb");
    const int cases = 100000;
    writeKeyedDataFile(data, cases);
    const qint64 pages = QFileInfo(data).size() / 4096;
    ASSERT_GT(pages, 400);
    auto session = ReadSession::open(data);

    // A scan of the table reads it in pieces: far fewer calls than pages.
    vty::test::ProcessReads before = vty::test::ProcessReads::now();
    EXPECT_EQ(scanAll(*session, QStringLiteral("SELECT Count(V5) FROM QK1919_1")).at(0).at(0).value, cases);
    const vty::test::ProcessReads scan = vty::test::ProcessReads::now() - before;
    EXPECT_LT(scan.calls, pages / 8);

    // Lookups of single cases, each a statement of its own, read their
    // pages and no piece ahead of them.
    before = vty::test::ProcessReads::now();
    const int lookups = 40;
    for (int i = 1; i <= lookups; ++i)
        EXPECT_EQ(weightOf(*session, i * (cases / lookups) - 7), 0.5 * (i * (cases / lookups) - 7));
    const vty::test::ProcessReads lookup = vty::test::ProcessReads::now() - before;
    EXPECT_LT(lookup.bytes, lookups * 5 * 4096);
}

// A writer that stopped halfway (a crash, a pulled plug) leaves its journal
// beside the data file; the file has to be rolled back before anyone reads
// it, which this session, reading only, may not do. The error says so and
// names the file, instead of calling the read an update of a read-only file;
// the file and its journal stay as they are.
TEST(ReadSession, AFileLeftHalfWrittenIsNamedAsNeedingRecovery)
{
    auto db = fixture::codebook(QStringLiteral("sessionhotjournal"));
    const QString codebookPath = db->name();
    const QString dir = QFileInfo(codebookPath).absolutePath();
    db->close();
    const QString written = dir + QStringLiteral("/writer/QK1919.mdb");
    const QString crashed = dir + QStringLiteral("/crashed/QK1919.mdb");
    QDir().mkpath(QFileInfo(written).absolutePath());
    QDir().mkpath(QFileInfo(crashed).absolutePath());
    fixture::writeDataFile(written, {QStringLiteral("QK1919_1")}, 3000);
    // The files as a crash in the middle of a transaction leaves them.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(written).constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN; UPDATE QK1919_1 SET W = W + 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(QFileInfo::exists(written + QStringLiteral("-journal")));
    QFile::remove(crashed);
    QFile::remove(crashed + QStringLiteral("-journal"));
    ASSERT_TRUE(QFile::copy(written, crashed));
    ASSERT_TRUE(QFile::copy(written + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    const QByteArray before = digestOf(crashed);

    auto session = ReadSession::open(codebookPath);
    std::optional<DaoError> failure;
    try {
        session->link(QStringLiteral("QK1919_1"), crashed);
        scanAll(*session, QStringLiteral("SELECT Count(*) FROM QK1919_1"));
    } catch (const DaoError& e) {
        failure = e;
    }
    ASSERT_TRUE(failure.has_value()) << "a file that needs rolling back was read";
    EXPECT_EQ(failure->number(), err::ReadOnly);
    EXPECT_TRUE(failure->description().contains(QStringLiteral("'") + QDir::toNativeSeparators(crashed) + QStringLiteral("' needs recovery")))
        << failure->description().toStdString();
    EXPECT_FALSE(failure->description().contains(QStringLiteral("Cannot update"))) << failure->description().toStdString();
    session.reset();
    EXPECT_EQ(digestOf(crashed), before);
    EXPECT_TRUE(QFileInfo::exists(crashed + QStringLiteral("-journal")));
}

namespace {

// How a statement ended while another program held its write lock on a
// file: the error (none: it went through), the file the error names, how
// often the long-statement handler was asked, and what the layer named as
// the file waited for at each question ("none" where it named none).
struct LockedRun {
    std::optional<DaoError> failure;
    int asked = 0;
    qint64 firstAskedAt = -1; // the statement's time at the handler's first question
    QStringList waitedFor;
    int error() const { return failure ? failure->number() : 0; }
};

// Runs `statement` while another program writes `file` (`change` in a
// transaction begun by `begin`, exclusive unless said, rolled back
// afterwards), the statements timed by a clock that moves on `clockStep` ms
// at every look so the waits take no real seconds, and a read waiting up to
// 5 s. The
// handler's first question lets the other program commit (`commit`), and
// every question answers Cancel (`cancel`) or go on.
LockedRun runWhileLocked(const QString& file, const QString& change, bool commit, bool cancel, const std::function<void()>& statement,
                         const char* begin = "BEGIN EXCLUSIVE", qint64 clockStep = 500)
{
    DBEngine& engine = DBEngine::instance();
    const int savedWait = engine.readLockWaitMilliseconds();
    engine.setReadLockWaitMilliseconds(5000);
    engine.setStatementClock([now = qint64(0), clockStep]() mutable { return now += clockStep; });
    vty::test::SqlPeer writer(file);
    writer.sql(QString::fromLatin1(begin) + QStringLiteral("; ") + change);
    LockedRun run;
    engine.setLongStatementHandler([&](qint64 elapsed) {
        if (run.firstAskedAt < 0)
            run.firstAskedAt = elapsed;
        run.waitedFor << fileWaitedFor().value_or(QStringLiteral("none"));
        if (++run.asked == 1 && commit)
            writer.sql(QStringLiteral("COMMIT"));
        return !cancel;
    });
    try {
        statement();
    } catch (const DaoError& e) {
        run.failure = e;
    }
    engine.setLongStatementHandler({});
    engine.setStatementClock({});
    engine.setReadLockWaitMilliseconds(savedWait);
    writer.tryOut(QStringLiteral("ROLLBACK"));
    return run;
}

struct LockCase {
    const char* what;
    bool commit; // the handler's first question lets the other program commit
    bool cancel; // the handler answers Cancel
    int error;   // 0: the read goes through
};
constexpr LockCase kLockCases[] = {
    {"the other program commits while the read waits", true, false, 0},
    {"the user cancels", false, true, err::Cancelled},
    {"the lock stays", false, false, err::CannotLock},
};

} // namespace

// Another program writes a linked data file (rollback journal: its lock
// keeps every reader out). A read waits for the lock as a long statement
// runs: the long-statement handler is asked, and Cancel ends the read as
// cancelled; a writer that commits meanwhile lets the read go on with its
// change; a lock that stays past the read lock wait fails the read with
// 3050, naming the file.
TEST(ReadSession, AReadWaitsForAnotherProgramsWriteAsALongStatementDoes)
{
    auto db = fixture::codebook(QStringLiteral("sessionwriter"));
    const QString codebookPath = db->name();
    const QString data = QFileInfo(codebookPath).absolutePath() + QStringLiteral("/QK1919.mdb");
    db->close();
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE(c.what);
        double sum = 0;
        const LockedRun run = runWhileLocked(data, QStringLiteral("UPDATE QK1919_1 SET W = W + 1000;"), c.commit, c.cancel, [&] {
            auto session = ReadSession::open(codebookPath);
            session->link(QStringLiteral("QK1919_1"), data);
            sum = scanAll(*session, QStringLiteral("SELECT sum(W) FROM QK1919_1")).at(0).at(0).value;
        });
        EXPECT_EQ(run.error(), c.error) << (run.failure ? run.failure->description().toStdString() : std::string());
        EXPECT_GE(run.asked, 1);
        if (c.error == 0) {
            EXPECT_EQ(sum, 6 * 1000 + 0.5 * 21);
        }
        if (c.error == err::CannotLock) {
            EXPECT_EQ(run.failure->info().file, QDir::toNativeSeparators(data));
            // Asked every 100 ms from the first second on, until the wait's end.
            EXPECT_GE(run.asked, 5000 / 500 - 2 - 1);
        }
        if (c.commit)
            vty::test::SqlPeer(data).sql(QStringLiteral("UPDATE QK1919_1 SET W = W - 1000"));
    }
}

// The codebook as the program keeps it open (a connection that may write),
// while another program writes it (rollback journal). A read waits as a
// read-only connection's read does (the cases above, naming the codebook);
// a write waits no longer than the lock wait and fails as locked (3260),
// asking nobody.
TEST(Database, AReadWaitsForAnotherProgramsWriteAsAReadOnlyConnectionsReadDoes)
{
    auto db = fixture::codebook(QStringLiteral("writablereader"));
    const QString codebookPath = db->name();
    const QString change = QStringLiteral("UPDATE tkey_VarGroups SET dt_VarGroupName = 'neu';");
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE(c.what);
        QStringList names;
        const LockedRun run = runWhileLocked(codebookPath, change, c.commit, c.cancel, [&] {
            for (const QStringList& row : fixture::rowsOf(*db->openRecordset(QStringLiteral("SELECT dt_VarGroupName FROM tkey_VarGroups"))))
                names << row.at(0);
        });
        EXPECT_EQ(run.error(), c.error) << (run.failure ? run.failure->description().toStdString() : std::string());
        EXPECT_GE(run.asked, 1);
        if (c.error == 0) {
            EXPECT_FALSE(names.isEmpty());
            EXPECT_EQ(names.filter(QStringLiteral("neu")).size(), names.size());
        }
        if (c.error == err::CannotLock) {
            EXPECT_EQ(run.failure->info().file, QDir::toNativeSeparators(codebookPath));
        }
    }
    DBEngine& engine = DBEngine::instance();
    const int savedLockWait = engine.lockWaitMilliseconds();
    engine.setLockWaitMilliseconds(50);
    const LockedRun write = runWhileLocked(codebookPath, change, false, false,
                                           [&] { db->execute(QStringLiteral("UPDATE tkey_VarGroups SET dt_VarGroupName = 'eigen'")); });
    engine.setLockWaitMilliseconds(savedLockWait);
    EXPECT_EQ(write.error(), err::FileLocked);
    EXPECT_EQ(write.asked, 0);
}

// A write the user waits for (WaitingWrite: an edit saved from its dialog)
// on the codebook while another program writes it waits as a read does
// (the cases above): it goes through with the other program's change
// underneath once that program commits; Cancel, or a lock that stays,
// fails it and nothing of it is written.
TEST(Database, AWriteTheUserWaitsForWaitsAsAReadDoes)
{
    auto db = fixture::codebook(QStringLiteral("waitingwriter"));
    const QString codebookPath = db->name();
    const QString change = QStringLiteral("INSERT INTO tkey_VarGroups VALUES(2, 'fremd');");
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE(c.what);
        const LockedRun run = runWhileLocked(codebookPath, change, c.commit, c.cancel, [&] {
            const WaitingWrite waiting;
            db->execute(QStringLiteral("UPDATE tkey_VarGroups SET dt_VarGroupName = dt_VarGroupName || ' eigen'"));
        });
        EXPECT_EQ(run.error(), c.error) << (run.failure ? run.failure->description().toStdString() : std::string());
        EXPECT_GE(run.asked, 1);
        QStringList names;
        for (const QStringList& row : fixture::rowsOf(*db->openRecordset(QStringLiteral("SELECT dt_VarGroupName FROM tkey_VarGroups ORDER BY 1"))))
            names << row.at(0);
        EXPECT_EQ(names.join(u'|').toStdString(), c.error == 0 ? "Demografie eigen|fremd eigen" : "Demografie");
        if (c.error == err::CannotLock) {
            EXPECT_EQ(run.failure->info().file, QDir::toNativeSeparators(codebookPath));
        }
        if (c.commit)
            db->execute(QStringLiteral("DELETE FROM tkey_VarGroups WHERE id_VarGroup = 2"));
        db->execute(QStringLiteral("UPDATE tkey_VarGroups SET dt_VarGroupName = 'Demografie'"));
    }
}

// A write the user waits for that reads the codebook before it writes, in a
// transaction (the workspace's levels, or the catalogue's own change), while
// another program is about to write the file (its transaction has written:
// reads still go through) or writing it (its lock keeps reads out; in
// write-ahead-log mode the same as about to write), in either journal mode.
// It waits as a read does (the cases above): with the other program's
// change underneath once that program commits, nothing of it written after
// Cancel or a lock that stays, and no level left open. A write nobody waits
// for, in the same transaction while another program is about to write,
// still fails as locked (3260), asking nobody (its read, a reading call,
// waits as above where the other program keeps reads out).
TEST(Database, AWriteTheUserWaitsForInATransactionWaitsAsAReadDoesThoughItReadsFirst)
{
    struct Write {
        const char* what;
        std::function<void(Database&, const QString& name)> run; // a table or query it makes is given the name
        bool makesObject;    // else it adds a group
        const char* written; // the groups, or the objects of the name, once it has written
        bool userWaits = true;
    };
    const auto insertAfterReading = [](Database& db) {
        const int groups = db.openRecordset(QStringLiteral("SELECT Count(*) FROM tkey_VarGroups"))->value(0).toInt();
        db.execute(QStringLiteral("INSERT INTO tkey_VarGroups VALUES(?, 'eigen')"), QVariantList{groups + 10});
    };
    const auto inTransaction = [insertAfterReading](Database& db, const QString&) {
        Transaction transaction(DBEngine::instance().workspace(0));
        insertAfterReading(db);
        transaction.commit();
    };
    const QString groups = QStringLiteral("SELECT group_concat(dt_VarGroupName, '|') FROM (SELECT dt_VarGroupName FROM tkey_VarGroups ORDER BY 1)");
    const QString objects = QStringLiteral("SELECT (SELECT Count(*) FROM sqlite_master WHERE name = '%1') + (SELECT Count(*) FROM MSysVtyQueries WHERE Name = '%1')");
    // Each reads the codebook before it writes, but for the table made,
    // whose first statement in its transaction writes.
    const Write writes[] = {
        {"a transaction begun for the write",
         [&](Database& db, const QString& name) {
             const WaitingWrite waiting;
             inTransaction(db, name);
         },
         false, "Demografie|eigen|fremd"},
        {"a level of a transaction begun before the wait",
         [&](Database& db, const QString& name) {
             Transaction outer(DBEngine::instance().workspace(0));
             {
                 const WaitingWrite waiting;
                 inTransaction(db, name);
             }
             const WaitingWrite waiting;
             outer.commit();
         },
         false, "Demografie|eigen|fremd"},
        {"a table made outside any transaction",
         [](Database& db, const QString& name) {
             const WaitingWrite waiting;
             auto table = db.createTableDef(name);
             table->fields().append(table->createField(QStringLiteral("Name"), dbText, 50));
             db.tableDefs().append(table);
         },
         true, "1"},
        {"a stored query made outside any transaction (its place in the catalogue read first)",
         [](Database& db, const QString& name) {
             const WaitingWrite waiting;
             db.createQueryDef(name, QStringLiteral("SELECT * FROM tkey_VarGroups"));
         },
         true, "1"},
        {"a transaction nobody waits for", inTransaction, false, "", false},
    };
    struct OtherProgram {
        const char* what;
        const char* begin;
    };
    const OtherProgram others[] = {{"about to write", "BEGIN IMMEDIATE"}, {"writing", "BEGIN EXCLUSIVE"}};
    DBEngine& engine = DBEngine::instance();
    const int savedLockWait = engine.lockWaitMilliseconds();
    engine.setLockWaitMilliseconds(50);
    for (const char* journal : {"DELETE", "WAL"}) {
        auto db = fixture::codebook(QStringLiteral("waitingtransaction%1").arg(QString::fromLatin1(journal)));
        const QString codebookPath = db->name();
        vty::test::SqlPeer reader(codebookPath);
        int made = 0;
        reader.sql(QStringLiteral("PRAGMA journal_mode=%1").arg(QString::fromLatin1(journal)));
        for (const Write& write : writes) {
            for (const OtherProgram& other : others) {
                for (const LockCase& c : kLockCases) {
                    if (!write.userWaits && (&c != kLockCases || &other != others))
                        continue; // asked nothing, it ends alike
                    SCOPED_TRACE(std::string(journal) + ", " + write.what + ", the other program " + other.what + ", " + c.what);
                    const QString name = QStringLiteral("Neu%1").arg(++made);
                    const LockedRun run =
                        runWhileLocked(codebookPath, QStringLiteral("INSERT INTO tkey_VarGroups VALUES(2, 'fremd');"), c.commit, c.cancel,
                                       [&] { write.run(*db, name); }, other.begin);
                    EXPECT_EQ(db->transactionDepth(), 0);
                    EXPECT_EQ(engine.workspace(0).transactionDepth(), 0);
                    const QString held = reader.sql(write.makesObject ? objects.arg(name) : groups).join(u'|');
                    reader.sql(QStringLiteral("DELETE FROM tkey_VarGroups WHERE id_VarGroup <> 1")); // as it was, for the next case
                    if (!write.userWaits) {
                        EXPECT_EQ(run.error(), err::FileLocked);
                        EXPECT_EQ(run.asked, 0);
                        EXPECT_EQ(held.toStdString(), "Demografie");
                        continue;
                    }
                    EXPECT_EQ(run.error(), c.error) << (run.failure ? run.failure->description().toStdString() : std::string());
                    EXPECT_GE(run.asked, 1);
                    if (c.error == 0) {
                        EXPECT_EQ(held.toStdString(), write.written);
                    } else {
                        EXPECT_EQ(held.toStdString(), write.makesObject ? "0" : "Demografie");
                    }
                }
            }
        }
    }
    engine.setLockWaitMilliseconds(savedLockWait);
}

// Every kind of wait for another program's lock is offered to the
// long-statement handler (the progress window with Cancel) once it has
// lasted a second, no sooner and no later, the first wait as much as one
// right after a wait the user cancelled, naming the file that program holds.
TEST(Database, EveryWaitForAnotherProgramsLockIsOfferedAfterASecondAlsoRightAfterACancelledOne)
{
    auto db = fixture::codebook(QStringLiteral("waitasecond"));
    const QString codebookPath = db->name();
    const QString data = QFileInfo(codebookPath).absolutePath() + QStringLiteral("/QK1919.mdb");
    const QString groupsChange = QStringLiteral("UPDATE tkey_VarGroups SET dt_VarGroupName = 'fremd';");
    const QString ownChange = QStringLiteral("UPDATE tkey_VarGroups SET dt_VarGroupName = 'eigen'");
    struct Wait {
        const char* what;
        QString file;   // the file another program writes
        QString change; // what it writes
        std::function<void()> run;
    };
    const Wait waits[] = {
        {"a read session's scan of a data file", data, QStringLiteral("UPDATE QK1919_1 SET W = W + 1000;"),
         [&] {
             auto session = ReadSession::open(codebookPath);
             session->link(QStringLiteral("QK1919_1"), data);
             scanAll(*session, QStringLiteral("SELECT sum(W) FROM QK1919_1"));
         }},
        {"a read of the codebook", codebookPath, groupsChange,
         [&] { db->openRecordset(QStringLiteral("SELECT dt_VarGroupName FROM tkey_VarGroups")); }},
        {"a write the user waits for", codebookPath, groupsChange,
         [&] {
             const WaitingWrite waiting;
             db->execute(ownChange);
         }},
        {"a write the user waits for in a transaction", codebookPath, groupsChange,
         [&] {
             const WaitingWrite waiting;
             Transaction transaction(DBEngine::instance().workspace(0));
             db->execute(ownChange);
             transaction.commit();
         }},
    };
    constexpr qint64 kClockStep = 100;
    for (const Wait& wait : waits) {
        for (const char* when : {"the first wait", "right after a cancelled wait"}) {
            SCOPED_TRACE(std::string(wait.what) + ", " + when);
            const LockedRun run = runWhileLocked(wait.file, wait.change, false, true, wait.run, "BEGIN EXCLUSIVE", kClockStep);
            EXPECT_EQ(run.error(), err::Cancelled) << (run.failure ? run.failure->description().toStdString() : std::string());
            EXPECT_EQ(run.asked, 1);
            EXPECT_GE(run.firstAskedAt, 1000);
            EXPECT_LT(run.firstAskedAt, 1000 + 2 * kClockStep);
            EXPECT_EQ(run.waitedFor.join(u'|').toStdString(), QDir::toNativeSeparators(wait.file).toStdString());
        }
    }
    EXPECT_EQ(fixture::rowsOf(*db->openRecordset(QStringLiteral("SELECT dt_VarGroupName FROM tkey_VarGroups"))).at(0).at(0).toStdString(),
              "Demografie");
}

namespace {

// The number of studies the file's study tree holds, read by a session.
double studiesScanned(ReadSession& session)
{
    return scanAll(session, QStringLiteral("SELECT Count(*) FROM tkey_Study")).at(0).at(0).value;
}

// Another program renames a copy of `codebook` with one study more over it.
void renameACopyWithAStudyMore(const QString& codebook)
{
    replaceByRename(codebook, [&codebook](const QString& path) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("cp"), {codebook, path}), 0);
        auto copy = DBEngine::instance().openDatabase(path, false, false);
        copy->execute(QStringLiteral("INSERT INTO tkey_Study (id_StudyNo, dt_StudyTitle) VALUES ('Z9', 'Renamed over')"));
        copy->close();
    });
}

} // namespace

// A session on a database reads through the database's own connection:
// the file is opened once, and read as the database has it open (the file
// a program judged), also after another program renamed a copy over it,
// for as long as the session lasts.
TEST(ReadSession, ASessionOnADatabaseReadsTheFileTheDatabaseHasOpenThroughItsOneOpen)
{
    auto made = fixture::codebook(QStringLiteral("sessionon"));
    const QString codebook = made->name();
    made->close();
    const vty::test::OpenCount opens(codebook);
    auto db = DBEngine::instance().openDatabase(codebook, false, true);
    auto session = ReadSession::on(*db);
    const double studies = studiesScanned(*session);
    EXPECT_EQ(opens.count(), 1);
    renameACopyWithAStudyMore(codebook);
    EXPECT_EQ(studiesScanned(*session), studies);
    EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT Count(*) FROM tkey_Study"))->value(0).toDouble(), studies);
    // The session's own objects live beside the database's and stay the
    // session's.
    session->defineQuery(QStringLiteral("q_own"), QStringLiteral("SELECT id_StudyNo FROM tkey_Study"));
    EXPECT_EQ(scanAll(*session, QStringLiteral("SELECT Count(*) FROM q_own")).at(0).at(0).value, studies);
}

// A session opened beside a database (for a thread of its own) reads the
// file the database has open, proved by the identity of what SQLite opened;
// another file under the name meanwhile is read only where the database's
// check takes it, asked of the session's own connection, and is otherwise
// not read at all.
TEST(ReadSession, ASessionBesideADatabaseReadsOnlyTheFileJudged)
{
    auto made = fixture::codebook(QStringLiteral("sessionbeside"));
    const QString codebook = made->name();
    made->close();
    auto db = DBEngine::instance().openDatabase(codebook, false, false);
    int judged = 0;
    bool takes = false;
    const TakesInPlace check = [&](Database&) {
        ++judged;
        return takes;
    };
    const double studies = studiesScanned(*ReadSession::openBeside(*db, check));
    EXPECT_EQ(judged, 0) << "the file the database has open is taken unjudged";
    renameACopyWithAStudyMore(codebook);
    try {
        studiesScanned(*ReadSession::openBeside(*db, check));
        ADD_FAILURE() << "a file the check refuses was read";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), err::FileReplaced);
    }
    EXPECT_EQ(judged, 1);
    takes = true;
    EXPECT_EQ(studiesScanned(*ReadSession::openBeside(*db, check)), studies + 1);
    EXPECT_EQ(judged, 2);
}
