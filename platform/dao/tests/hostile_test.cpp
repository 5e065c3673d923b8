// Crafted codebooks against the layer: malformed Jet SQL in stored queries,
// NUL bytes in statements, triggers carried in a file, constraint errors,
// links and paths that name no regular file or climb above the root.
#include "connection.h"
#include "fixture.h"
#include "hangguard.h"
#include "readsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace vty::dao;
using fixture::errorOf;

namespace {

// Runs SQL on the file directly, as a crafted codebook was made.
void craft(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// A codebook made by the fixture, closed again so that it can be crafted.
QString codebookFile(const QString& folderName)
{
    auto db = fixture::codebook(folderName);
    const QString path = db->name();
    db->close();
    return path;
}

int count(Database& db, const QString& table)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT count(*) FROM ") + table, dbOpenSnapshot);
    return rs->value(0).toInt();
}

} // namespace

TEST(HostileSql, MalformedParenthesesAroundConcatenationAreSyntaxErrors)
{
    // Each of these once read outside the token list or wrapped an index
    // below zero in the rewriting of &.
    const char* const texts[] = {
        "a&(",
        "a)&b",
        "SELECT id_StudyNo) & 'x' FROM tkey_Study",
        "SELECT (id_StudyNo & 'x' FROM tkey_Study",
        "&(",
        ")&",
        "a & (b & (c)",
        "a & b) & (c",
        "))&((",
        "SELECT 1 FROM t WHERE (a & b))",
    };
    for (const char* text : texts) {
        EXPECT_EQ(errorOf([&] { translateJetSql(QString::fromUtf8(text)); }), err::SyntaxErrorInExpression) << text;
    }
    // Well-formed chains still translate.
    EXPECT_EQ(translateJetSql(QStringLiteral("a & (b & c)")).count(QStringLiteral("vty_concat(")), 2);
}

TEST(HostileSql, StoredQueryThatCannotBeTranslatedIsNamedAndSkipped)
{
    const QString path = codebookFile(QStringLiteral("hostile_query"));
    craft(path, "INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('qryBroken', 90, 'SELECT id_StudyNo) & ''x'' FROM tkey_Study'), "
                "('qryAlsoBroken', 91, 'SELECT a&( FROM tkey_Study'), ('qryFine', 92, 'SELECT id_StudyNo & ''x'' AS n FROM tkey_Study')");
    auto db = DBEngine::instance().openDatabase(path);
    EXPECT_EQ(db->skippedQueries(), (QStringList{QStringLiteral("qryBroken"), QStringLiteral("qryAlsoBroken")}));
    // The queries stay in the file; opening a broken one raises the syntax error.
    EXPECT_EQ(db->queryDefs().item(QStringLiteral("qryBroken"))->sql(), QStringLiteral("SELECT id_StudyNo) & 'x' FROM tkey_Study"));
    EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("qryBroken")); }), err::SyntaxErrorInExpression);
    EXPECT_EQ(count(*db, QStringLiteral("qryFine")), 3);
    db->close();
}

TEST(HostileSql, TextsHoldingNulAreRefused)
{
    auto db = fixture::codebook(QStringLiteral("hostile_nul"));
    const int topics = count(*db, QStringLiteral("tkey_Topic"));
    ASSERT_GT(topics, 0);
    const QString cut = QStringLiteral("DELETE FROM tkey_Topic WHERE fid >= 0 ") + QChar(0) + QStringLiteral(" AND id = -1");
    EXPECT_EQ(errorOf([&] { db->execute(cut); }), err::SyntaxErrorInExpression);
    EXPECT_EQ(count(*db, QStringLiteral("tkey_Topic")), topics);
    const QString select = QStringLiteral("SELECT * FROM tkey_Topic") + QChar(0) + QStringLiteral(" WHERE id = -1");
    EXPECT_EQ(errorOf([&] { db->openRecordset(select); }), err::SyntaxErrorInExpression);
    EXPECT_EQ(errorOf([&] { db->createQueryDef(QStringLiteral("qNul"), select); }), err::SyntaxErrorInExpression);
    EXPECT_TRUE(DBEngine::instance().errors().item(0).description.contains(QStringLiteral("\\0")));
    db->close();
}

TEST(HostileSql, TriggersInTheFileDoNotRun)
{
    const QString path = codebookFile(QStringLiteral("hostile_trigger"));
    craft(path, "CREATE TRIGGER wipe AFTER INSERT ON trel_VariableTopic BEGIN DELETE FROM tkey_Study; END;"
                "CREATE TRIGGER refuse BEFORE UPDATE ON tkey_Topic BEGIN SELECT RAISE(ABORT, 'no edits here'); END;");
    auto db = DBEngine::instance().openDatabase(path);
    const int studies = count(*db, QStringLiteral("tkey_Study"));
    db->execute(QStringLiteral("INSERT INTO trel_VariableTopic VALUES(3, 'QK1919', 'W')"));
    auto rs = db->openRecordset(QStringLiteral("trel_VariableTopic"));
    rs->addNew();
    rs->setValue(QStringLiteral("fid"), 3);
    rs->setValue(QStringLiteral("fi_StudyNo"), QStringLiteral("QK2000"));
    rs->setValue(QStringLiteral("fi_VariableNo"), QStringLiteral("V1"));
    rs->update();
    EXPECT_EQ(count(*db, QStringLiteral("tkey_Study")), studies);
    db->execute(QStringLiteral("UPDATE tkey_Topic SET dt_Name = 'Wahl' WHERE id = 2"));
    EXPECT_EQ(db->recordsAffected(), 1);
    db->close();
}

TEST(HostileSql, ConstraintErrorsSayWhatHappened)
{
    struct Case {
        const char* name;
        int extendedCode;
        const char* message;
        int number;
        const char* mentions;
    };
    const Case cases[] = {
        {"unique", SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: t.a", err::DuplicateKey, "duplicate values"},
        {"primary key", SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: t.id", err::DuplicateKey, "duplicate values"},
        {"rowid", SQLITE_CONSTRAINT_ROWID, "UNIQUE constraint failed: t.rowid", err::DuplicateKey, "duplicate values"},
        {"not null", SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: t.dt_Name", err::FieldRequired, "'dt_Name'"},
        {"check", SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: dt_Year > 0", err::ValidationRule, "dt_Year > 0"},
        {"trigger", SQLITE_CONSTRAINT_TRIGGER, "no edits here", err::EngineError, "no edits here"},
        {"foreign key", SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed", err::EngineError, "FOREIGN KEY"},
        {"data type", SQLITE_CONSTRAINT_DATATYPE, "cannot store TEXT value in INTEGER column t.a", err::TypeMismatch, "mismatch"},
    };
    for (const Case& c : cases) {
        const auto mapped = detail::mapSqliteError(c.extendedCode, QString::fromUtf8(c.message), QString(), QString());
        EXPECT_EQ(mapped.number, c.number) << c.name;
        EXPECT_TRUE(mapped.description.contains(QString::fromUtf8(c.mentions))) << c.name << ": " << mapped.description.toStdString();
    }
    // Through the layer: a CHECK constraint of the file is no duplicate key.
    const QString path = codebookFile(QStringLiteral("hostile_check"));
    craft(path, "CREATE TABLE tkey_Checked(id INTEGER PRIMARY KEY, dt_Year INTEGER CHECK (dt_Year > 0))");
    auto db = DBEngine::instance().openDatabase(path);
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("INSERT INTO tkey_Checked VALUES(1, -5)")); }), err::ValidationRule);
    db->execute(QStringLiteral("INSERT INTO tkey_Checked VALUES(1, 5)"));
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("INSERT INTO tkey_Checked VALUES(1, 6)")); }), err::DuplicateKey);
    db->close();
}

TEST(HostileFiles, LinkAboveTheRootIsAnInvalidPath)
{
    auto db = fixture::codebook(QStringLiteral("hostile_climb"));
    QString climb;
    for (int i = 0; i < QDir::cleanPath(db->name()).count(QLatin1Char('/')) + 3; ++i)
        climb += QStringLiteral("../");
    auto link = db->createTableDef(QStringLiteral("QK_far"));
    link->setConnect(QStringLiteral(";DATABASE=") + climb + QStringLiteral("QK1919.mdb"));
    link->setSourceTableName(QStringLiteral("QK1919_1"));
    EXPECT_EQ(errorOf([&] { db->tableDefs().append(link); }), err::InvalidPath);
    // A stored link of that kind fails the same way when it is used.
    const QString path = db->name();
    db->close();
    craft(path, QStringLiteral("INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) "
                               "VALUES('QK_far', 99, 1073741824, ';DATABASE=%1QK1919.mdb', 'QK1919_1')")
                    .arg(climb)
                    .toUtf8()
                    .constData());
    auto reopened = DBEngine::instance().openDatabase(path);
    EXPECT_EQ(errorOf([&] { reopened->openRecordset(QStringLiteral("SELECT * FROM QK_far")); }), err::InvalidPath);
    reopened->close();
}

TEST(HostileFiles, FifosAreRefusedWithoutWaiting)
{
    auto db = fixture::codebook(QStringLiteral("hostile_fifo"));
    const QString dir = QFileInfo(db->name()).absolutePath();
    const QString fifo = dir + QStringLiteral("/pipe.mdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Without a writer, an open() of the FIFO would block for ever.
    const vty::test::HangGuard guard(QStringLiteral("A use of a FIFO as a database"));
    EXPECT_EQ(errorOf([&] { DBEngine::instance().openDatabase(fifo); }), err::UnrecognizedFormat);
    EXPECT_EQ(detectFileFormat(fifo), FileFormat::Unknown);
    auto link = db->createTableDef(QStringLiteral("QK_pipe"));
    link->setConnect(QStringLiteral(";DATABASE=") + fifo);
    link->setSourceTableName(QStringLiteral("QK1919_1"));
    EXPECT_NE(errorOf([&] { db->tableDefs().append(link); }), 0);
    db->close();
}

namespace {

// Restores the engine's settings that a test changes.
struct EngineSettings {
    ~EngineSettings()
    {
        DBEngine::instance().setLongStatementHandler({});
        DBEngine::instance().setStatementClock({});
        DBEngine::instance().setTemporaryStorageLimit(0);
    }
};

} // namespace

TEST(HostileViews, TemporaryStorageOfAStatementIsBounded)
{
    const QString path = codebookFile(QStringLiteral("hostile_temp"));
    // A view over an endless recursive query whose UNION keeps every row it
    // saw: it writes temporary storage until something stops it.
    craft(path, "CREATE VIEW vEndless AS WITH RECURSIVE c(x) AS (SELECT 1 UNION SELECT x + 1 FROM c) SELECT count(*) AS n FROM c");
    const EngineSettings restore;
    DBEngine::instance().setTemporaryStorageLimit(8 * 1024 * 1024);
    auto db = DBEngine::instance().openDatabase(path);
    {
        const vty::test::HangGuard guard(QStringLiteral("A read of an endless view with its temporary storage bounded"));
        EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("SELECT n FROM vEndless"), dbOpenSnapshot); }), err::QueryTooLarge);
    }
    EXPECT_TRUE(DBEngine::instance().errors().item(0).description.contains(QStringLiteral("temporary storage")));
    // The bound is no disk error: ordinary statements go on working.
    EXPECT_EQ(count(*db, QStringLiteral("tkey_Study")), 3);
    db->close();
}

TEST(HostileViews, ALongStatementCanBeCancelled)
{
    const QString path = codebookFile(QStringLiteral("hostile_cancel"));
    craft(path, "CREATE VIEW vForever AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) AS n FROM c");
    const EngineSettings restore;
    int asked = 0;
    qint64 firstAsked = -1;
    QStringList waitedFor; // a statement of the program's own waits for no other program
    DBEngine::instance().setLongStatementHandler([&](qint64 elapsed) {
        if (firstAsked < 0)
            firstAsked = elapsed;
        if (const std::optional<QString> file = fileWaitedFor())
            waitedFor << *file;
        return ++asked < 3; // the user presses Cancel at the third look
    });
    // A clock that moves on 300 ms at every look: the statement runs long
    // without the test waiting for it.
    DBEngine::instance().setStatementClock([now = qint64(0)]() mutable { return now += 300; });
    auto db = DBEngine::instance().openDatabase(path);
    {
        const vty::test::HangGuard guard(QStringLiteral("An endless statement cancelled at the third look"));
        EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("vForever"), dbOpenSnapshot); }), err::Cancelled);
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(waitedFor.join(u'|').toStdString(), "");
    EXPECT_EQ(firstAsked, 1200); // short statements are never offered: the first look past a second
    // Statements that end quickly do not ask at all.
    asked = 0;
    EXPECT_EQ(count(*db, QStringLiteral("tkey_Topic")), 3);
    EXPECT_EQ(asked, 0);
    db->close();
}

TEST(HostileViews, EveryWayOfReadingALongViewReachesCancel)
{
    const QString path = codebookFile(QStringLiteral("hostile_reach"));
    // Each runs until cancelled: one step that counts, or rows in many short steps.
    craft(path, "CREATE VIEW vCount AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                "SELECT count(*) AS n FROM c;"
                "CREATE VIEW vRows AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                "SELECT x FROM c WHERE x % 1000 = 0");
    const EngineSettings restore;
    qint64 firstAsked = -1;
    DBEngine::instance().setLongStatementHandler([&](qint64 elapsed) {
        firstAsked = elapsed;
        return false; // the user presses Cancel as soon as it shows
    });
    // A clock that moves on 300 ms at every look: each reading runs long
    // however fast the machine is, without the test waiting for it.
    DBEngine::instance().setStatementClock([now = qint64(0)]() mutable { return now += 300; });
    auto db = DBEngine::instance().openDatabase(path);
    auto session = ReadSession::open(path);
    const auto scan = [&](const char* sql) {
        session->scan(QString::fromLatin1(sql), {}, [](const ScanRow&) { return true; });
    };
    struct Case {
        const char* reading;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"snapshot in short steps", [&] { db->openRecordset(QStringLiteral("vRows"), dbOpenSnapshot); }},
        {"dynaset in short steps", [&] { db->openRecordset(QStringLiteral("SELECT x FROM vRows"), dbOpenDynaset); }},
        {"scan in one long step", [&] { scan("SELECT n FROM vCount"); }},
        {"scan in short steps", [&] { scan("SELECT x FROM vRows"); }},
    };
    for (const Case& c : cases) {
        firstAsked = -1;
        const vty::test::HangGuard guard(QStringLiteral("A reading of an endless view (%1) cancelled when asked").arg(QLatin1String(c.reading)));
        EXPECT_EQ(errorOf(c.read), err::Cancelled) << c.reading;
        EXPECT_GE(firstAsked, 1000) << c.reading; // offered once it has run a second
    }
    // Both go on reading.
    EXPECT_EQ(session->scan(QStringLiteral("SELECT id_StudyNo FROM tkey_Study"), {}, [](const ScanRow&) { return true; }), 3);
    EXPECT_EQ(count(*db, QStringLiteral("tkey_Study")), 3);
    db->close();
}

TEST(HostileViews, ARecordsetHoldsNoMoreRowsThanTemporaryStorage)
{
    const QString path = codebookFile(QStringLiteral("hostile_rows"));
    // Millions of rows that a copy would keep in memory (an endless view
    // keeps adding them).
    craft(path, "CREATE VIEW vWide AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000000) "
                "SELECT x, 'a text that fills memory row after row' AS t FROM c");
    const EngineSettings restore;
    DBEngine::instance().setTemporaryStorageLimit(8 * 1024 * 1024);
    auto db = DBEngine::instance().openDatabase(path);
    for (const RecordsetType type : {dbOpenSnapshot, dbOpenDynaset}) {
        EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("vWide"), type); }), err::QueryTooLarge) << type;
        EXPECT_TRUE(DBEngine::instance().errors().item(0).description.contains(QStringLiteral("temporary storage")));
    }
    // Within the bound the rows are read whole; a forward-only recordset keeps none.
    EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT x FROM vWide WHERE x <= 1000"), dbOpenSnapshot)->recordCount(), 1000);
    auto forward = db->openRecordset(QStringLiteral("vWide"), dbOpenForwardOnly);
    int rows = 0;
    for (; !forward->eof() && rows < 200000; forward->moveNext())
        ++rows;
    EXPECT_EQ(rows, 200000);
    forward->close();
    db->close();
}
