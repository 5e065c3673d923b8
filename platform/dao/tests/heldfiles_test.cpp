// A database file the layer holds keeps its locks whatever else of the
// process reads it: its format looked at, its bytes read, a second
// database, a read session or a link opened on it. POSIX drops every lock
// of a process on a file when the process closes any descriptor of it; the
// locks are checked from another process, as another program meets them.
#include "craftedsample.h"
#include "fixture.h"
#include "readsession.h"
#include "regularfile.h"
#include "sqlpeer.h"
#include "testenv.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace vty::dao;

namespace {

qint64 countRows(ReadSession& session, const QString& table)
{
    qint64 rows = 0;
    session.scan(QStringLiteral("SELECT count(*) FROM ") + table, {}, [&rows](const ScanRow& row) {
        rows = static_cast<qint64>(row.number(0));
        return false;
    });
    return rows;
}

// How the layer holds the survey data file of the fixture's codebook.
struct Holding {
    const char* what;
    bool writeAheadLog;
    // A read session that has read the file (write-ahead log: its shared
    // lock stays), or a write transaction of the workspace on it.
    bool writing;
};

// What else of the process reads the held file.
struct Path {
    const char* what;
    std::function<void(const QString& data, const QString& codebook)> run;
};

} // namespace

TEST(HeldFiles, NothingThatReadsAHeldDatabaseFileDropsItsLocks)
{
    const std::vector<Holding> holdings = {
        {"a read session, write-ahead log", true, false},
        {"a write transaction, rollback journal", false, true},
    };
    const std::vector<Path> paths = {
        {"its format", [](const QString& data, const QString&) { EXPECT_EQ(detectFileFormat(data), FileFormat::SQLite); }},
        {"its first bytes",
         [](const QString& data, const QString&) {
             const auto head = vty::folders::readRegularFile(data, 100);
             ASSERT_TRUE(head);
             EXPECT_TRUE(head->startsWith("SQLite format 3"));
         }},
        {"a database of its own",
         [](const QString& data, const QString&) {
             auto db = DBEngine::instance().openDatabase(data, false, true);
             EXPECT_EQ(fixture::rowsOf(*db->openRecordset(QStringLiteral("SELECT count(*) FROM QK1919_2"), dbOpenSnapshot)).size(), 1u);
             db->close();
         }},
        {"a read session of its own",
         [](const QString& data, const QString&) { EXPECT_EQ(countRows(*ReadSession::open(data), QStringLiteral("QK1919_2")), 6); }},
        {"the codebook, which links it",
         [](const QString&, const QString& codebook) {
             auto db = DBEngine::instance().openDatabase(codebook, false, true);
             EXPECT_EQ(fixture::rowsOf(*db->openRecordset(QStringLiteral("SELECT * FROM QK1919_3"), dbOpenSnapshot)).size(), 6u);
             db->close();
         }},
        {"a link of a read session",
         [](const QString& data, const QString& codebook) {
             auto session = ReadSession::open(codebook);
             session->link(QStringLiteral("QK1919_2"), data);
             EXPECT_EQ(countRows(*session, QStringLiteral("QK1919_2")), 6);
         }},
    };
    int n = 0;
    for (const Holding& holding : holdings)
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(holding.what) + ", then " + path.what);
            auto db = fixture::codebook(QStringLiteral("held%1").arg(++n));
            const QString codebook = db->name();
            db->close();
            const QString data = QFileInfo(codebook).absolutePath() + QStringLiteral("/QK1919.mdb");
            if (holding.writeAheadLog)
                vty::test::craft(data, QStringLiteral("PRAGMA journal_mode=WAL"));

            std::unique_ptr<ReadSession> reading;
            std::shared_ptr<Database> writing;
            if (holding.writing) {
                writing = DBEngine::instance().openDatabase(data);
                DBEngine::instance().workspace().beginTrans();
                writing->execute(QStringLiteral("UPDATE QK1919_1 SET W = W + 1"));
            } else {
                reading = ReadSession::open(data);
                EXPECT_EQ(countRows(*reading, QStringLiteral("QK1919_1")), 6);
            }
            ASSERT_EQ(vty::test::SqlPeer::lockHolder(data), ::getpid());
            path.run(data, codebook);
            EXPECT_EQ(vty::test::SqlPeer::lockHolder(data), ::getpid());
            if (holding.writing) {
                // Another program cannot write the file meanwhile.
                vty::test::SqlPeer other(data);
                EXPECT_FALSE(other.tryOut(QStringLiteral("UPDATE QK1919_1 SET W = 0")).isEmpty());
                other.close();
                DBEngine::instance().workspace().rollback();
                writing->close();
            }
        }
    EXPECT_EQ(vty::folders::parkedDescriptorCount(), 0);
}
