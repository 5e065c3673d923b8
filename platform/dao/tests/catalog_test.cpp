// Table definitions, links and stored queries: creation, enumeration,
// deletion, persistence, and links to more files than SQLite attaches.
#include "fixture.h"
#include "messagelanguage.h"
#include "readsession.h"
#include "statementcount.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <set>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vty::dao;
using fixture::errorOf;

namespace {

QStringList tableNames(Database& db)
{
    QStringList names;
    TableDefs& defs = db.tableDefs();
    for (int i = 0; i < defs.count(); ++i)
        names << defs.item(i)->name();
    return names;
}

QStringList sqliteTables(Database& db)
{
    QStringList names;
    auto rs = db.openRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), dbOpenSnapshot);
    for (; !rs->eof(); rs->moveNext())
        names << rs->value(0).toString();
    return names;
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Links the table S<k>_1 of each data file `fileOf(k)`, k = 1 … files, and
// gives the statement that sums W of every one of them, joined on the case:
// a statement that needs more files than SQLite attaches where files > 10.
QString linkAndSumEveryTable(Database& db, int files, const std::function<QString(int)>& fileOf)
{
    QString from = QStringLiteral("S1_1");
    QStringList sums;
    for (int k = 1; k <= files; ++k) {
        const QString table = QStringLiteral("S%1_1").arg(k);
        auto link = db.createTableDef(table);
        link->setConnect(QStringLiteral(";DATABASE=") + fileOf(k));
        link->setSourceTableName(table);
        db.tableDefs().append(link);
        if (k > 1)
            from = QStringLiteral("(%1 INNER JOIN %2 ON S1_1.dt_CaseID = %2.dt_CaseID)").arg(from, table);
        sums << QStringLiteral("Sum(%1.W)").arg(table);
    }
    return QStringLiteral("SELECT %1 FROM %2").arg(sums.join(QStringLiteral(", ")), from);
}

// The sums that statement reads, table by table.
std::vector<double> sumsRead(Database& db, const QString& sql, int files)
{
    auto rs = db.openRecordset(sql);
    std::vector<double> read;
    for (int k = 0; k < files; ++k)
        read.push_back(rs->value(k).toDouble());
    return read;
}

} // namespace

TEST(Catalog, TableDefsInCreationOrderWithLinksAndSystemTables)
{
    auto db = fixture::codebook(QStringLiteral("catalog_order"));
    const QStringList names = tableNames(*db);
    const QStringList expected = {
        QStringLiteral("MSysVtyTables"), QStringLiteral("MSysVtyFields"), QStringLiteral("MSysVtyQueries"),
        QStringLiteral("tkey_Study"), QStringLiteral("tkey_Topic"), QStringLiteral("trel_VariableTopic"), QStringLiteral("tkey_Variable"),
        QStringLiteral("tkey_VarGroups"), QStringLiteral("tkey_Value"), QStringLiteral("tsys_Options"), QStringLiteral("tsys_Comparison"),
        QStringLiteral("sys"), QStringLiteral("QK1919_1"), QStringLiteral("QK1919_2"), QStringLiteral("QK1919_3"),
    };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(db->tableDefs().item(QStringLiteral("TSYS_OPTIONS"))->name(), QStringLiteral("tsys_Options"));
    EXPECT_EQ(db->tableDefs().item(QStringLiteral("MSysVtyTables"))->attributes(), dbSystemObject);
    EXPECT_EQ(db->tableDefs().item(QStringLiteral("tkey_Study"))->attributes(), 0);

    // A created table joins at the end and is visible at once.
    auto def = db->createTableDef(QStringLiteral("tmp"));
    def->fields().append(def->createField(QStringLiteral("fi_Varname"), dbText, 255));
    def->fields().append(def->createField(QStringLiteral("dt_ReportSort"), dbLong));
    EXPECT_FALSE(db->tableDefs().contains(QStringLiteral("tmp")));
    db->tableDefs().append(def);
    EXPECT_EQ(tableNames(*db).constLast(), QStringLiteral("tmp"));
    EXPECT_EQ(db->openRecordset(QStringLiteral("tmp"))->recordCount(), 0);
    auto fields = db->tableDefs().item(QStringLiteral("tmp"));
    ASSERT_EQ(fields->fields().count(), 2);
    EXPECT_EQ(fields->fields().item(0)->type(), dbText);
    EXPECT_EQ(fields->fields().item(0)->size(), 255);
    EXPECT_EQ(fields->fields().item(1)->type(), dbLong);
    db->tableDefs().remove(QStringLiteral("TMP"));
    EXPECT_FALSE(db->tableDefs().contains(QStringLiteral("tmp")));
    db->tableDefs().refresh();
}

// The names of every table and every stored query come from one read of
// the catalogue, and so does a loop over count() and item(i): the catalogue
// is read again only after it changed (here by another connection's commit).
TEST(Catalog, TheNamesOfTheTablesAndQueriesAreReadInOneReadOfTheCatalogue)
{
    struct Case {
        const char* listing;
        std::function<QStringList(Database&)> names;
        std::function<QStringList(Database&)> itemByItem;
    };
    const Case cases[] = {
        {vty::test::kTableListing, [](Database& db) { return db.tableDefs().names(); }, tableNames},
        {"FROM MSysVtyQueries ORDER BY Seq", [](Database& db) { return db.queryDefs().names(); },
         [](Database& db) {
             QStringList names;
             for (int i = 0; i < db.queryDefs().count(); ++i)
                 names << db.queryDefs().item(i)->name();
             return names;
         }},
    };
    for (const Case& c : cases) {
        vty::test::StatementCount reads{QByteArray(c.listing)};
        auto db = fixture::codebook(QStringLiteral("catalog_names"));
        reads.reset();
        const QStringList expected = c.itemByItem(*db);
        ASSERT_GE(expected.size(), 4) << c.listing;
        EXPECT_EQ(c.names(*db), expected) << c.listing;
        EXPECT_EQ(reads.count(), 1) << c.listing;
        auto other = DBEngine::instance().openDatabase(db->name());
        other->createQueryDef(QStringLiteral("q_other"), QStringLiteral("SELECT 1"));
        other->close();
        reads.reset();
        EXPECT_EQ(c.names(*db).size(), expected.size() + (c.listing == vty::test::kTableListing ? 0 : 1)) << c.listing;
        EXPECT_EQ(reads.count(), 1) << c.listing;
        db->close();
    }
}

TEST(Catalog, LinksReportAttachedAttributeAndConnectExactly)
{
    auto db = fixture::codebook(QStringLiteral("catalog_links"));
    auto link = db->tableDefs().item(QStringLiteral("QK1919_2"));
    EXPECT_EQ(link->attributes(), dbAttachedTable);
    const QString connect = QStringLiteral(";DATABASE=") + QFileInfo(db->name()).absolutePath() + QStringLiteral("/QK1919.mdb");
    EXPECT_EQ(link->connect(), connect);
    EXPECT_EQ(link->sourceTableName(), QStringLiteral("QK1919_2"));
    ASSERT_EQ(link->fields().count(), 3);
    EXPECT_EQ(link->fields().item(QStringLiteral("v5"))->type(), dbText);
    EXPECT_EQ(link->fields().item(QStringLiteral("v5"))->size(), 20);
    EXPECT_EQ(link->fields().item(0)->name(), QStringLiteral("dt_CaseID"));

    // Rewriting and refreshing a link; a missing source table is 3011.
    link->setSourceTableName(QStringLiteral("QK1919_3"));
    link->refreshLink();
    EXPECT_EQ(db->tableDefs().item(QStringLiteral("QK1919_2"))->sourceTableName(), QStringLiteral("QK1919_3"));
    link->setSourceTableName(QStringLiteral("QK1919_9"));
    EXPECT_EQ(errorOf([&] { link->refreshLink(); }), err::ObjectNotFound);
    EXPECT_EQ(db->tableDefs().item(QStringLiteral("QK1919_2"))->sourceTableName(), QStringLiteral("QK1919_3"));

    auto missing = db->createTableDef(QStringLiteral("QK1919_9"));
    missing->setConnect(connect);
    missing->setSourceTableName(QStringLiteral("QK1919_9"));
    EXPECT_EQ(errorOf([&] { db->tableDefs().append(missing); }), err::ObjectNotFound);
    EXPECT_FALSE(db->tableDefs().contains(QStringLiteral("QK1919_9")));
    EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("SELECT * FROM QK1919_9")); }), err::InputTableNotFound);

    // Deleting links one by one, rescanning from the start after each.
    const QString dataFile = QFileInfo(db->name()).absolutePath() + QStringLiteral("/QK1919.mdb");
    const QByteArray before = digest(dataFile);
    bool deleted = true;
    while (deleted) {
        deleted = false;
        for (int i = 0; i < db->tableDefs().count(); ++i) {
            auto t = db->tableDefs().item(i);
            if (t->attributes() == dbAttachedTable) {
                db->tableDefs().remove(t->name());
                deleted = true;
                break;
            }
        }
    }
    EXPECT_FALSE(db->tableDefs().contains(QStringLiteral("QK1919_1")));
    EXPECT_EQ(digest(dataFile), before);
    EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("q")); }), err::InputTableNotFound);
}

TEST(Catalog, AStoredQueryRefusedForItsTextLeavesNothingOfItselfInTheCatalogue)
{
    auto db = fixture::codebook(QStringLiteral("catalog_refused_query"));
    const int queries = db->queryDefs().count();
    // The catalogue row is written first; the text fails after it.
    EXPECT_EQ(errorOf([&] { db->createQueryDef(QStringLiteral("half"), QStringLiteral("SELECT * FROM tkey_Study WHERE")); }),
              err::SyntaxErrorInExpression);
    EXPECT_EQ(db->queryDefs().count(), queries);
    EXPECT_FALSE(db->queryDefs().contains(QStringLiteral("half")));
    // The name is free again.
    db->createQueryDef(QStringLiteral("half"), QStringLiteral("SELECT * FROM tkey_Study"));
    EXPECT_EQ(db->queryDefs().count(), queries + 1);
    EXPECT_TRUE(db->queryDefs().contains(QStringLiteral("half")));
}

TEST(Catalog, QueryDefsShareOneCaseInsensitiveNamespace)
{
    auto db = fixture::codebook(QStringLiteral("catalog_queries"));
    db->queryDefs().remove(QStringLiteral("q"));
    db->createQueryDef(QStringLiteral("Q"));
    EXPECT_EQ(errorOf([&] { db->createQueryDef(QStringLiteral("q")); }), err::ObjectExists);
    EXPECT_EQ(errorOf([&] { db->createQueryDef(QStringLiteral("TKEY_STUDY")); }), err::ObjectExists);
    auto t = db->createTableDef(QStringLiteral("stat"));
    t->fields().append(t->createField(QStringLiteral("x"), dbLong));
    EXPECT_EQ(errorOf([&] { db->tableDefs().append(t); }), err::ObjectExists);

    // Saved at once without SQL, then given its text.
    auto q = db->queryDefs().item(QStringLiteral("q"));
    EXPECT_EQ(q->name(), QStringLiteral("Q"));
    q->setSql(QStringLiteral("SELECT QK1919_1.dt_CaseID AS ID FROM QK1919_1 WHERE QK1919_1.V5 = 'a';"));
    EXPECT_EQ(db->openRecordset(QStringLiteral("stat"))->recordCount(), 4);
    EXPECT_EQ(errorOf([&] { q->setSql(QStringLiteral("SELECT FROM WHERE")); }), err::SyntaxErrorInExpression);
    EXPECT_EQ(errorOf([&] { q->setSql(QStringLiteral("SELECT * FROM QK1919_1; DELETE FROM tkey_Study")); }), 3142);
    EXPECT_EQ(db->openRecordset(QStringLiteral("tkey_Study"))->recordCount(), 3);
    EXPECT_EQ(q->sql(), QStringLiteral("SELECT QK1919_1.dt_CaseID AS ID FROM QK1919_1 WHERE QK1919_1.V5 = 'a';"));

    QStringList names;
    for (int i = 0; i < db->queryDefs().count(); ++i)
        names << db->queryDefs().item(i)->name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("stat"), QStringLiteral("stat2"), QStringLiteral("qry_TopicVariable"), QStringLiteral("Q")}));
    db->queryDefs().remove(QStringLiteral("STAT2"));
    EXPECT_EQ(db->queryDefs().count(), 3);
    EXPECT_EQ(errorOf([&] { db->queryDefs().remove(QStringLiteral("stat2")); }), err::ItemNotFound);
    db->queryDefs().refresh();
}

TEST(Catalog, QueriesAndLinksPersistAcrossReopen)
{
    auto db = fixture::codebook(QStringLiteral("catalog_persist"));
    const QString path = db->name();
    db->close();
    auto again = DBEngine::instance().openDatabase(path);
    EXPECT_TRUE(again->queryDefs().contains(QStringLiteral("q")));
    EXPECT_EQ(again->tableDefs().item(QStringLiteral("QK1919_1"))->attributes(), dbAttachedTable);
    auto rs = again->openRecordset(QStringLiteral("SELECT COUNT(VAR) AS COUNT, VAR FROM stat GROUP BY VAR ORDER BY COUNT(VAR) DESC, VAR ASC;"));
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("count")).toInt(), 4);
}

TEST(Catalog, AnotherConnectionSeesRewrittenQueries)
{
    auto main = fixture::codebook(QStringLiteral("catalog_second"));
    auto reader = DBEngine::instance().openDatabase(main->name());
    EXPECT_EQ(reader->openRecordset(QStringLiteral("q"))->recordCount(), 6);
    auto open = reader->openRecordset(QStringLiteral("SELECT * FROM tkey_Variable"));
    main->queryDefs().item(QStringLiteral("q"))->setSql(QStringLiteral("SELECT dt_CaseID AS ID FROM QK1919_1 WHERE dt_CaseID < 3"));
    main->queryDefs().remove(QStringLiteral("stat"));
    EXPECT_EQ(reader->openRecordset(QStringLiteral("q"))->recordCount(), 2);
    EXPECT_EQ(errorOf([&] { reader->openRecordset(QStringLiteral("stat")); }), err::InputTableNotFound);
    // The second connection writes a work table while the first holds recordsets.
    auto t = reader->createTableDef(QStringLiteral("tmp"));
    t->fields().append(t->createField(QStringLiteral("fi_Varname"), dbText, 255));
    reader->tableDefs().append(t);
    reader->execute(QStringLiteral("INSERT INTO tmp VALUES('V1')"));
    reader->tableDefs().remove(QStringLiteral("tmp"));
    EXPECT_EQ(open->recordCount(), 3);
}

TEST(Catalog, MoreLinkedFilesThanSQLiteAttaches)
{
    const QString dir = fixture::folder(QStringLiteral("catalog_many"));
    auto db = DBEngine::instance().createDatabase(dir + QStringLiteral("/codebook.mdb"));
    const int files = 13;
    QString from = QStringLiteral("S1_1");
    for (int k = 1; k <= files; ++k) {
        const QString table = QStringLiteral("S%1_1").arg(k);
        fixture::writeDataFile(dir + QStringLiteral("/S%1.mdb").arg(k), {table}, 3 + k);
        auto link = db->createTableDef(table);
        link->setConnect(QStringLiteral(";DATABASE=") + dir + QStringLiteral("/S%1.mdb").arg(k));
        link->setSourceTableName(table);
        db->tableDefs().append(link);
        if (k > 1)
            from = QStringLiteral("(%1 INNER JOIN %2 ON S1_1.dt_CaseID = %2.dt_CaseID)").arg(from, table);
        EXPECT_LE(db->attachedFileCount(), 10);
    }
    const QString sql = QStringLiteral("SELECT Count(*) AS n, Sum(S13_1.W) AS w FROM ") + from;
    auto rs = db->openRecordset(sql);
    EXPECT_EQ(rs->value(0).toInt(), 4);
    EXPECT_DOUBLE_EQ(rs->value(1).toDouble(), 5.0);
    EXPECT_LE(db->attachedFileCount(), 10);
    db->createQueryDef(QStringLiteral("all13"), sql);
    const QString path = db->name();
    db->close();

    auto again = DBEngine::instance().openDatabase(path);
    EXPECT_EQ(again->openRecordset(QStringLiteral("all13"))->value(0).toInt(), 4);
    for (int k = 1; k <= files; ++k)
        EXPECT_EQ(again->openRecordset(QStringLiteral("S%1_1").arg(k))->recordCount(), 3 + k);
    EXPECT_EQ(again->openRecordset(sql)->value(QStringLiteral("n")).toInt(), 4);
}

// Another program changes the data files between two statements that need
// more files than SQLite attaches, some read through copies: in place, by a
// changed copy renamed over one of them, and in place with the size and the
// modification time put back. Every table of the second statement is read
// as its file is now.
TEST(Catalog, TablesReadThroughCopiesAreReadAsTheirFilesAreNow)
{
    const QString dir = fixture::folder(QStringLiteral("catalog_copies"));
    auto db = DBEngine::instance().createDatabase(dir + QStringLiteral("/codebook.mdb"));
    const int files = 13;
    const auto dataFile = [&dir](int k) { return dir + QStringLiteral("/S%1.mdb").arg(k); };
    for (int k = 1; k <= files; ++k)
        fixture::writeDataFile(dataFile(k), {QStringLiteral("S%1_1").arg(k)}, 4);
    const QString sql = linkAndSumEveryTable(*db, files, dataFile);
    const auto sumsRead = [&] { return ::sumsRead(*db, sql, files); };
    const auto changeFile = [](const QString& path, const char* statement) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    };
    EXPECT_EQ(sumsRead(), std::vector<double>(files, 5.0));
    ASSERT_LE(db->attachedFileCount(), 10);

    for (int k = 1; k <= files; ++k)
        changeFile(dataFile(k), QStringLiteral("UPDATE S%1_1 SET W = W * 2").arg(k).toUtf8().constData());
    EXPECT_EQ(sumsRead(), std::vector<double>(files, 10.0)) << "changed in place";

    for (int k = 1; k <= files; ++k) {
        const QString changed = dataFile(k) + QStringLiteral(".new");
        // Read through the layer's descriptor: the file is attached.
        const QByteArray bytes = vty::test::readFile(dataFile(k));
        ASSERT_FALSE(bytes.isEmpty());
        vty::test::writeFile(changed, bytes);
        changeFile(changed, QStringLiteral("UPDATE S%1_1 SET W = W * 3").arg(k).toUtf8().constData());
        ASSERT_EQ(::rename(QFile::encodeName(changed).constData(), QFile::encodeName(dataFile(k)).constData()), 0);
    }
    EXPECT_EQ(sumsRead(), std::vector<double>(files, 30.0)) << "replaced under their names";

    // Changed in place with the size and the modification time put back, as
    // `cp -p` or `rsync -t` leave a file: its status-change time tells.
    for (int k = 1; k <= files; ++k) {
        const QByteArray name = QFile::encodeName(dataFile(k));
        vty::test::passStatusChangeTime(dataFile(k));
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        changeFile(dataFile(k), QStringLiteral("UPDATE S%1_1 SET W = W * 5").arg(k).toUtf8().constData());
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        struct stat after {};
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    EXPECT_EQ(sumsRead(), std::vector<double>(files, 150.0)) << "changed in place, size and modification time put back";
}

TEST(Catalog, EachStatementSeesTheLinksTheCatalogueHasThen)
{
    auto main = fixture::codebook(QStringLiteral("catalog_linksnow"));
    auto reader = DBEngine::instance().openDatabase(main->name());
    EXPECT_EQ(reader->openRecordset(QStringLiteral("SELECT * FROM QK1919_2"))->recordCount(), 6);
    EXPECT_EQ(errorOf([&] { reader->openRecordset(QStringLiteral("SELECT * FROM extra")); }), err::InputTableNotFound);

    // Another connection adds a link, then takes it away again.
    auto extra = main->createTableDef(QStringLiteral("extra"));
    extra->setConnect(QStringLiteral(";DATABASE=") + QFileInfo(main->name()).absolutePath() + QStringLiteral("/QK1919.mdb"));
    extra->setSourceTableName(QStringLiteral("QK1919_1"));
    main->tableDefs().append(extra);
    EXPECT_EQ(reader->openRecordset(QStringLiteral("SELECT * FROM extra"))->recordCount(), 6);
    main->tableDefs().remove(QStringLiteral("extra"));
    EXPECT_EQ(errorOf([&] { reader->openRecordset(QStringLiteral("SELECT * FROM extra")); }), err::InputTableNotFound);

    // A link given up inside a transaction is there again after its rollback.
    Workspace& ws = DBEngine::instance().workspace();
    ws.beginTrans();
    main->tableDefs().remove(QStringLiteral("QK1919_2"));
    EXPECT_EQ(errorOf([&] { main->openRecordset(QStringLiteral("SELECT * FROM QK1919_2")); }), err::InputTableNotFound);
    ws.rollback();
    EXPECT_EQ(main->openRecordset(QStringLiteral("SELECT * FROM QK1919_2"))->recordCount(), 6);
}

// A file whose catalogue cannot be made (an index of its own holds the name
// of the query table): the first stored query fails, and nothing of the
// catalogue stays, whether it was to be made alone or inside the user's
// transaction, whose own work goes on and is kept.
TEST(Catalog, ACatalogueThatCannotBeMadeLeavesNothingOfItself)
{
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside a transaction" : "alone");
        const QString path = fixture::folder(QStringLiteral("catalog_unmade_%1").arg(int(inTransaction))) + QStringLiteral("/plain.db");
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE t(a INTEGER); CREATE INDEX MSysVtyQueries ON t(a);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);

        auto db = DBEngine::instance().openDatabase(path);
        Workspace& ws = DBEngine::instance().workspace();
        if (inTransaction)
            ws.beginTrans();
        db->execute(QStringLiteral("INSERT INTO t(a) VALUES(1)"));
        EXPECT_NE(errorOf([&] { db->createQueryDef(QStringLiteral("q"), QStringLiteral("SELECT a FROM t")); }), 0);
        db->execute(QStringLiteral("INSERT INTO t(a) VALUES(2)"));
        if (inTransaction)
            ws.commitTrans();
        db->close();

        auto reopened = DBEngine::instance().openDatabase(path);
        EXPECT_EQ(sqliteTables(*reopened).join(QLatin1Char(',')).toStdString(), "t");
        EXPECT_EQ(reopened->openRecordset(QStringLiteral("SELECT count(*) FROM t"), dbOpenSnapshot)->value(0).toInt(), 2);
    }
}

// Data files reached through links in another folder, in write-ahead-log
// mode, changed by another program that keeps its connection (its commits
// stay in the log beside each real file). With more files than SQLite
// attaches, some tables are read through copies: every table of the next
// statement is read as its file is now, log included.
TEST(Catalog, TablesReadThroughCopiesOfLinkedFilesSeeCommitsInTheirLogs)
{
    const QString real = fixture::folder(QStringLiteral("catalog_linked_logs_real"));
    const QString dir = fixture::folder(QStringLiteral("catalog_linked_logs"));
    auto db = DBEngine::instance().createDatabase(dir + QStringLiteral("/codebook.mdb"));
    const int files = 13;
    std::vector<sqlite3*> others;
    const auto closeOthers = qScopeGuard([&others] {
        for (sqlite3* other : others)
            sqlite3_close(other);
    });
    const auto linkTo = [&dir](int k) { return dir + QStringLiteral("/S%1.mdb").arg(k); };
    for (int k = 1; k <= files; ++k) {
        const QString file = real + QStringLiteral("/S%1.mdb").arg(k);
        fixture::writeDataFile(file, {QStringLiteral("S%1_1").arg(k)}, 4);
        ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(linkTo(k)).constData()), 0);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
        others.push_back(other);
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const QString sql = linkAndSumEveryTable(*db, files, linkTo);
    const auto sumsRead = [&] { return ::sumsRead(*db, sql, files); };
    EXPECT_EQ(sumsRead(), std::vector<double>(files, 5.0));
    ASSERT_LE(db->attachedFileCount(), 10);

    for (int k = 1; k <= files; ++k) {
        const QByteArray update = QStringLiteral("UPDATE S%1_1 SET W = W * 2").arg(k).toUtf8();
        sqlite3* other = others[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(sqlite3_exec(other, update.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        ASSERT_GT(QFileInfo(real + QStringLiteral("/S%1.mdb-wal").arg(k)).size(), 0);
    }
    EXPECT_EQ(sumsRead(), std::vector<double>(files, 10.0)) << "committed into the logs beside the files the links lead to";
}

namespace {

// Runs SQL on a database file past the layer, as a crafted file was written.
void runPastTheLayer(const QString& file, const QString& sql)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.toStdString();
    sqlite3_close(handle);
}

} // namespace

// What a name is read as: a stored query or a link (the connection's own
// views) before a table or view of the file; a link as what its file
// holds under its source name. A link to a view of the linked file's own
// is refused where it is made, in the program's language.
TEST(Catalog, EachNameIsReadAsWhatAStatementNamingItReads)
{
    auto db = fixture::codebook(QStringLiteral("catalog_objectkind"));
    const QString dir = QFileInfo(db->name()).absolutePath();
    const QString data = dir + QStringLiteral("/QK1919.mdb");
    // Written past the layer, as a crafted file holds them: a view of the
    // data file's own, and in the codebook a view, a link to that view, a
    // link to a file that is gone, a stored query beside a table of its name.
    const QString codebook = db->name();
    db->close();
    runPastTheLayer(data, QStringLiteral("CREATE VIEW QK1919_V AS SELECT * FROM QK1919_1;"));
    runPastTheLayer(codebook, QStringLiteral("CREATE VIEW v_Own AS SELECT * FROM tkey_Study; "
                                 "INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) VALUES"
                                 "('L_View', 90, %1, ';DATABASE=%2', 'QK1919_V'), ('L_Gone', 91, %1, ';DATABASE=%3/gone.mdb', 'QK1919_1'); "
                                 "INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('TKEY_STUDY', 90, 'SELECT * FROM tkey_Variable');")
                      .arg(dbAttachedTable)
                      .arg(data, dir));
    db = DBEngine::instance().openDatabase(codebook, false, true);
    const struct {
        const char* name;
        ObjectKind kind;
    } cases[] = {
        {"tkey_Variable", ObjectKind::Table},      {"TKEY_VARIABLE", ObjectKind::Table},
        {"tkey_Study", ObjectKind::StoredQuery},   {"stat", ObjectKind::StoredQuery},
        {"v_own", ObjectKind::View},               {"QK1919_1", ObjectKind::LinkedTable},
        {"L_View", ObjectKind::LinkedView},        {"L_Gone", ObjectKind::LinkedNothing},
        {"tkey_Nothing", ObjectKind::Nothing},     {"QK1919_V", ObjectKind::Nothing}, // reached only through a link
    };
    for (const auto& c : cases)
        EXPECT_EQ(db->objectKind(QString::fromLatin1(c.name)), c.kind) << c.name;
    db->close();

    // A link made, refreshed or made by a read session to that view is refused.
    db = DBEngine::instance().openDatabase(codebook);
    vty::ui::Language asked = vty::ui::Language::German;
    vty::ui::setMessageLanguage([&asked] { return asked; });
    const auto guard = qScopeGuard([] { vty::ui::setMessageLanguage({}); });
    for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
        asked = language;
        const QString said = language == vty::ui::Language::German
            ? QStringLiteral("Die Datei '%1' enthält 'QK1919_V' als Sicht, nicht als Tabelle, und wird nicht gelesen.").arg(data)
            : QStringLiteral("The file '%1' holds 'QK1919_V' as a view, not as a table, and is not read.").arg(data);
        const std::vector<std::pair<const char*, std::function<void()>>> links = {
            {"a new link",
             [&] {
                 auto link = db->createTableDef(QStringLiteral("L_New"));
                 link->setConnect(QStringLiteral(";DATABASE=") + data);
                 link->setSourceTableName(QStringLiteral("QK1919_V"));
                 db->tableDefs().append(link);
             }},
            {"a link refreshed",
             [&] {
                 auto link = db->tableDefs().item(QStringLiteral("QK1919_2"));
                 link->setSourceTableName(QStringLiteral("QK1919_V"));
                 link->refreshLink();
             }},
            {"a read session's link", [&] { ReadSession::open(codebook)->link(QStringLiteral("QK1919_V"), data); }},
        };
        for (const auto& [what, link] : links) {
            try {
                link();
                ADD_FAILURE() << what << ": not refused";
            } catch (const DaoError& e) {
                EXPECT_EQ(e.number(), err::NotAPlainTable) << what;
                EXPECT_EQ(e.description(), said) << what;
            }
        }
    }
    EXPECT_FALSE(db->tableDefs().contains(QStringLiteral("L_New")));
}

// What a module's code or an expression gives as rows is no table of the
// file: a virtual table (a full-text index over any content, a module the
// program does not have) and a table with a generated column (VIRTUAL or
// STORED) are said as such, of the file's own and through a link, from the
// catalogue alone (a module that is missing is never asked), one read of
// it answering for every name; a read session's link to one is refused
// where it is made, in the program's language.
TEST(Catalog, AVirtualTableOrAGeneratedColumnIsNoTableOfTheFile)
{
    auto db = fixture::codebook(QStringLiteral("catalog_virtual"));
    const QString dir = QFileInfo(db->name()).absolutePath();
    const QString data = dir + QStringLiteral("/QK1919.mdb");
    const QString codebook = db->name();
    db->close();
    const QString forms = QStringLiteral(
        "CREATE VIEW v_Endless AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT n, 'x' AS t FROM r; "
        "CREATE VIRTUAL TABLE F_Text USING fts5(t, content='v_Endless', content_rowid='n'); "
        "PRAGMA writable_schema=ON; INSERT INTO sqlite_master(type, name, tbl_name, rootpage, sql) VALUES('table', 'M_Gone', "
        "'M_Gone', 0, 'CREATE VIRTUAL TABLE M_Gone USING vty_nowhere(a)'); PRAGMA writable_schema=OFF; "
        "CREATE TABLE G_Virtual(a INTEGER, z INTEGER GENERATED ALWAYS AS (length(printf('%.*c', 900000000, 'x'))) VIRTUAL); "
        "CREATE TABLE G_Stored(a INTEGER, z INTEGER GENERATED ALWAYS AS (a * 2) STORED); "
        "CREATE TABLE G_Short(a INTEGER, \"z\"as(a + 1)); "
        "CREATE TABLE G_Added(a INTEGER); ALTER TABLE G_Added ADD COLUMN z INTEGER As (a * 3) VIRTUAL; "
        "CREATE TABLE P_Plain(a INTEGER, b TEXT); "
        "CREATE TABLE P_Named([as] INTEGER, b_as TEXT, c REAL DEFAULT (CAST('1' AS REAL)));");
    runPastTheLayer(data, forms);
    runPastTheLayer(codebook, forms + QStringLiteral(" INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) VALUES"
                                         "('L_Text', 90, %1, ';DATABASE=%2', 'F_Text'), ('L_Gone', 91, %1, ';DATABASE=%2', 'M_Gone'), "
                                         "('L_Virtual', 92, %1, ';DATABASE=%2', 'G_Virtual'), ('L_Stored', 93, %1, ';DATABASE=%2', 'G_Stored'), "
                                         "('L_Plain', 94, %1, ';DATABASE=%2', 'P_Plain');")
                                .arg(dbAttachedTable)
                                .arg(data));
    db = DBEngine::instance().openDatabase(codebook, false, true);
    const struct {
        const char* name;
        ObjectKind kind;
    } cases[] = {
        {"F_Text", ObjectKind::VirtualTable},          {"m_gone", ObjectKind::VirtualTable},
        {"G_Virtual", ObjectKind::GeneratedColumns},   {"G_Stored", ObjectKind::GeneratedColumns},
        {"G_Short", ObjectKind::GeneratedColumns},     {"G_Added", ObjectKind::GeneratedColumns},
        {"P_Named", ObjectKind::Table},
        {"P_Plain", ObjectKind::Table},                {"L_Text", ObjectKind::LinkedVirtualTable},
        {"L_Gone", ObjectKind::LinkedVirtualTable},    {"L_Virtual", ObjectKind::LinkedGeneratedColumns},
        {"L_Stored", ObjectKind::LinkedGeneratedColumns}, {"L_Plain", ObjectKind::LinkedTable},
        {"v_Endless", ObjectKind::View},               {"tkey_Study", ObjectKind::Table},
    };
    const Database::ObjectKinds kinds = db->objectKinds();
    for (const auto& c : cases) {
        EXPECT_EQ(db->objectKind(QString::fromLatin1(c.name)), c.kind) << c.name;
        EXPECT_EQ(kinds.of(QString::fromLatin1(c.name)), c.kind) << c.name;
    }
    EXPECT_EQ(kinds.tableNames(), db->tableDefs().names());
    db->close();

    vty::ui::Language asked = vty::ui::Language::German;
    vty::ui::setMessageLanguage([&asked] { return asked; });
    const auto guard = qScopeGuard([] { vty::ui::setMessageLanguage({}); });
    const struct {
        const char* table;
        const char* german;
        const char* english;
    } refused[] = {
        {"F_Text", "Die Datei '%1' enthält 'F_Text' als virtuelle Tabelle, nicht als Tabelle, und wird nicht gelesen.",
         "The file '%1' holds 'F_Text' as a virtual table, not as a table, and is not read."},
        {"M_Gone", "Die Datei '%1' enthält 'M_Gone' als virtuelle Tabelle, nicht als Tabelle, und wird nicht gelesen.",
         "The file '%1' holds 'M_Gone' as a virtual table, not as a table, and is not read."},
        {"G_Virtual", "Die Datei '%1' enthält 'G_Virtual' mit einer berechneten Spalte, nicht als einfache Tabelle, und wird nicht gelesen.",
         "The file '%1' holds 'G_Virtual' with a generated column, not as a plain table, and is not read."},
        {"G_Stored", "Die Datei '%1' enthält 'G_Stored' mit einer berechneten Spalte, nicht als einfache Tabelle, und wird nicht gelesen.",
         "The file '%1' holds 'G_Stored' with a generated column, not as a plain table, and is not read."},
    };
    for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
        asked = language;
        for (const auto& r : refused) {
            const QString said = QString::fromUtf8(language == vty::ui::Language::German ? r.german : r.english).arg(data);
            try {
                ReadSession::open(codebook)->link(QString::fromLatin1(r.table), data);
                ADD_FAILURE() << r.table << ": not refused";
            } catch (const DaoError& e) {
                EXPECT_EQ(e.number(), err::NotAPlainTable) << r.table;
                EXPECT_EQ(e.description(), said) << r.table;
            }
        }
    }
    EXPECT_NO_THROW(ReadSession::open(codebook)->link(QStringLiteral("P_Plain"), data));
}

// The layer's own catalogue (MSysVtyTables, MSysVtyFields, MSysVtyQueries)
// held as what may run without end, or fail, where an open reads it: an
// endless view, a full-text index over one, a module no program has, a
// generated column. Judged before a row of it is read, as every table a
// program reads by name is: each open (read-write, read-only, a read
// session's) refuses the file at once, naming the table and the file in
// the language of messages, and never runs long.
TEST(Catalog, TheLayersOwnCatalogueIsJudgedBeforeARowOfItIsRead)
{
    const QString endless = QStringLiteral("CREATE VIEW v_Endless AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) "
                                           "SELECT n, 'x' AS Name, n AS Seq, 'SELECT 1' AS SQL FROM r; ");
    const auto form = [&](const QString& table, const char* kind) {
        const QString aside = QStringLiteral("ALTER TABLE %1 RENAME TO %1_x; ").arg(table);
        if (qstrcmp(kind, "view") == 0)
            return aside + endless + QStringLiteral("CREATE VIEW %1 AS SELECT v.* FROM v_Endless v, %1_x x;").arg(table);
        if (qstrcmp(kind, "text index") == 0)
            return aside + endless
                + QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(Name, SQL, content='v_Endless', content_rowid='n');").arg(table);
        if (qstrcmp(kind, "missing module") == 0)
            return aside
                + QStringLiteral("PRAGMA writable_schema=ON; INSERT INTO sqlite_master(type, name, tbl_name, rootpage, sql) "
                                 "VALUES('table', '%1', '%1', 0, 'CREATE VIRTUAL TABLE %1 USING vty_nowhere(a)'); "
                                 "PRAGMA writable_schema=OFF;")
                      .arg(table);
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN z GENERATED ALWAYS AS (length(printf('%.*c', 900000000, 'x'))) VIRTUAL;")
            .arg(table);
    };
    const struct {
        const char* kind;
        const char* german;
    } forms[] = {
        {"view", "Die Datei '%1' enthält '%2' als Sicht, nicht als Tabelle, und wird nicht gelesen."},
        {"text index", "Die Datei '%1' enthält '%2' als virtuelle Tabelle, nicht als Tabelle, und wird nicht gelesen."},
        {"missing module", "Die Datei '%1' enthält '%2' als virtuelle Tabelle, nicht als Tabelle, und wird nicht gelesen."},
        {"generated column", "Die Datei '%1' enthält '%2' mit einer berechneten Spalte, nicht als einfache Tabelle, und wird nicht "
                             "gelesen."},
    };
    vty::ui::setMessageLanguage([] { return vty::ui::Language::German; });
    int asked = 0;
    DBEngine::instance().setLongStatementHandler([&asked](qint64) {
        ++asked;
        return false;
    });
    const auto guard = qScopeGuard([] {
        vty::ui::setMessageLanguage({});
        DBEngine::instance().setLongStatementHandler({});
    });
    int made = 0;
    for (const char* table : {"MSysVtyTables", "MSysVtyFields", "MSysVtyQueries"}) {
        for (const auto& f : forms) {
            const QString name = QString::fromLatin1(table);
            auto db = fixture::codebook(QStringLiteral("catalog_own_%1").arg(++made));
            const QString codebook = db->name();
            db->close();
            runPastTheLayer(codebook, form(name, f.kind));
            const QString said = QString::fromUtf8(f.german).arg(codebook, name);
            const std::function<void()> opens[] = {
                [&] { DBEngine::instance().openDatabase(codebook, false, false); },
                [&] { DBEngine::instance().openDatabase(codebook, false, true); },
                [&] { ReadSession::open(codebook); },
            };
            for (const auto& open : opens) {
                asked = 0;
                try {
                    open();
                    ADD_FAILURE() << table << " as " << f.kind << ": opened";
                } catch (const DaoError& e) {
                    EXPECT_EQ(e.number(), err::NotAPlainTable) << table << " as " << f.kind;
                    EXPECT_EQ(e.description(), said) << table << " as " << f.kind;
                }
                EXPECT_EQ(asked, 0) << table << " as " << f.kind << ": a statement ran long";
            }
        }
    }
}

// A stored query becomes a temporary view of a connection where a
// statement first names it, also through another query: an open makes
// none (its cost grows with the file's links, not with its queries), and a
// query another connection removed is no longer read.
TEST(Catalog, AStoredQueryBecomesAViewWhereAStatementFirstNamesIt)
{
    auto made = fixture::codebook(QStringLiteral("catalog_lazyqueries"));
    const QString codebook = made->name();
    made->close();
    // The views of the queries stat and stat2 (those of links are made at
    // the open, as before).
    vty::test::StatementCount views{QByteArrayLiteral("CREATE TEMP VIEW \"stat")};
    auto db = DBEngine::instance().openDatabase(codebook);
    EXPECT_EQ(views.count(), 0) << "views made at the open";
    // stat, through it the query q; nothing of stat2.
    EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT Count(*) FROM stat"))->value(0).toInt(), 6);
    EXPECT_EQ(views.count(), 1);
    EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT Count(*) FROM stat"))->value(0).toInt(), 6);
    EXPECT_EQ(views.count(), 1) << "made again";
    auto other = DBEngine::instance().openDatabase(codebook);
    other->queryDefs().remove(QStringLiteral("stat"));
    other->close();
    EXPECT_EQ(errorOf([&] { db->openRecordset(QStringLiteral("SELECT Count(*) FROM stat")); }), err::InputTableNotFound);
}

namespace {

// The codebook as a program opens it.
std::shared_ptr<Database> reopenedCodebook(const QString& folderName)
{
    auto made = fixture::codebook(folderName);
    const QString path = made->name();
    made->close();
    return DBEngine::instance().openDatabase(path);
}

} // namespace

// A stored query made ready to run without a view of its own raises what a
// statement naming it raises (the statement makes its view), for every kind
// of text a file may hold: one that runs (over a link, through another
// query), malformed SQL, a field or table none is there, a parameter, a
// second statement, an action query, an empty text, a text over a query
// that cannot run, a query naming itself, an unknown function. No view of
// it is made, but where its own text names it.
TEST(Catalog, AStoredQueryMadeReadyWithoutAViewRaisesWhatAStatementNamingItRaises)
{
    const struct {
        const char* name;
        const char* sql;
    } queries[] = {
        {"runs", "SELECT QK1919_1.dt_CaseID, tkey_Study.id_StudyNo FROM QK1919_1, tkey_Study"},
        {"through", "SELECT * FROM stat WHERE VAR = 'a'"},
        {"malformed", "SELECT FROM WHERE (("},
        {"nofield", "SELECT dt_Gone FROM tkey_Study"},
        {"notable", "SELECT * FROM tkey_Gone"},
        {"parameter", "PARAMETERS which Text; SELECT * FROM tkey_Study WHERE id_StudyNo = which"},
        {"placeholder", "SELECT * FROM tkey_Study WHERE id_StudyNo = ?"},
        {"two", "SELECT 1 AS x; SELECT 2 AS y"},
        {"action", "DELETE FROM tkey_Study"},
        {"empty", ""},
        {"overbroken", "SELECT * FROM malformed"},
        {"itself", "SELECT * FROM itself"},
        {"nofunction", "SELECT NoSuchFunction(id_StudyNo) FROM tkey_Study"},
        {"linkedfile", "SELECT * FROM vty_f1.QK1919_1"},
    };
    QString path;
    {
        auto made = reopenedCodebook(QStringLiteral("catalog_readyqueries"));
        int seq = 900;
        for (const auto& q : queries)
            made->execute(QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES(?, ?, ?)"),
                          QVariantList{QString::fromLatin1(q.name), ++seq, *q.sql ? QVariant(QString::fromLatin1(q.sql)) : QVariant()});
        path = made->name();
        made->close();
    }
    std::set<int> raised;
    for (const auto& q : queries) {
        const QString name = QString::fromLatin1(q.name);
        // Counted on the connection opened after it.
        vty::test::StatementCount views{(QStringLiteral("CREATE TEMP VIEW \"") + name + QLatin1Char('"')).toUtf8()};
        auto db = DBEngine::instance().openDatabase(path);
        const int ready = errorOf([&] { db->prepareStoredQuery(name); });
        EXPECT_EQ(views.count(), qstrcmp(q.name, "itself") == 0 ? 1 : 0) << q.name;
        const int named = errorOf([&] {
            db->openRecordset(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(name), dbOpenForwardOnly);
        });
        EXPECT_EQ(ready, named) << q.name;
        raised.insert(ready);
        db->close();
    }
    EXPECT_GE(raised.size(), 6u) << "the texts raise as many kinds of error";
    auto db = DBEngine::instance().openDatabase(path);
    EXPECT_EQ(errorOf([&] { db->prepareStoredQuery(QStringLiteral("QK1919_2")); }), 0) << "a link is read under its name";
    EXPECT_EQ(errorOf([&] { db->prepareStoredQuery(QStringLiteral("nothing")); }), err::InputTableNotFound);
    db->close();
}

// The catalogue is read again only where it may have changed: rows written
// into any other table, one commit each or many in a transaction, with
// statements naming stored queries and links between them, read it no more.
TEST(Catalog, RowsWrittenIntoOtherTablesLeaveTheCatalogueAsRead)
{
    vty::test::StatementCount reads{QByteArray(vty::test::kTableListing)}; // on the connections opened after it
    auto db = reopenedCodebook(QStringLiteral("catalog_otherwrites"));
    EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT * FROM stat"))->recordCount(), 6);
    reads.reset();
    Workspace& ws = DBEngine::instance().workspace();
    for (int edit = 1; edit <= 3; ++edit) {
        db->execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyDescription = ? WHERE id_StudyNo = 'QK1919'"),
                    QVariantList{QStringLiteral("Beschreibung %1").arg(edit)});
        EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT * FROM stat"))->recordCount(), 6);
        ws.beginTrans();
        db->execute(QStringLiteral("INSERT INTO trel_VariableTopic VALUES(?, 'QK1919', 'W')"), QVariantList{100 + edit});
        EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT * FROM QK1919_2"))->recordCount(), 6);
        ws.commitTrans();
    }
    EXPECT_TRUE(db->queryDefs().contains(QStringLiteral("stat")));
    EXPECT_EQ(reads.count(), 0);
}

namespace {

// Who writes into the codebook at `path`: the program's connection by a
// statement, another connection of the process, another program's SQLite
// handle, or another process.
using Writer = std::function<void(Database& db, const QString& sql)>;

void writeThroughAnotherHandle(const QString& path, const QString& sql)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
}

void writeInAnotherProcess(const QString& path, const QString& sql)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray text = sql.toUtf8();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* other = nullptr;
        const bool written = sqlite3_open(file.constData(), &other) == SQLITE_OK
            && sqlite3_exec(other, text.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(other);
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process wrote";
}

} // namespace

// A stored query or a link added or removed by a row of the catalogue's
// tables, by whomever written, is what the next statement naming it reads.
TEST(Catalog, EachStatementReadsTheQueriesAndLinksWhoeverWroteThem)
{
    const std::pair<const char*, Writer> writers[] = {
        {"this connection", [](Database& db, const QString& sql) { db.execute(sql); }},
        {"another connection",
         [](Database& db, const QString& sql) {
             auto other = DBEngine::instance().openDatabase(db.name());
             other->execute(sql);
             other->close();
         }},
        {"another handle", [](Database& db, const QString& sql) { writeThroughAnotherHandle(db.name(), sql); }},
        {"another process", [](Database& db, const QString& sql) { writeInAnotherProcess(db.name(), sql); }},
    };
    for (const auto& [who, write] : writers) {
        auto db = reopenedCodebook(QStringLiteral("catalog_writers"));
        const QString dataFile = QFileInfo(db->name()).absolutePath() + QStringLiteral("/QK1919.mdb");
        const auto rowsOf = [&](const QString& name) {
            return db->openRecordset(QStringLiteral("SELECT * FROM ") + name)->recordCount();
        };
        EXPECT_EQ(rowsOf(QStringLiteral("q")), 6) << who;
        EXPECT_EQ(errorOf([&] { rowsOf(QStringLiteral("q_new")); }), err::InputTableNotFound) << who;
        EXPECT_EQ(errorOf([&] { rowsOf(QStringLiteral("extra")); }), err::InputTableNotFound) << who;

        write(*db, QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('q_new', 900, "
                                  "'SELECT dt_CaseID FROM QK1919_1 WHERE dt_CaseID < 3')"));
        EXPECT_EQ(rowsOf(QStringLiteral("q_new")), 2) << who;
        write(*db, QStringLiteral("INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) "
                                  "VALUES('extra', 900, %1, ';DATABASE=%2', 'QK1919_3')")
                       .arg(dbAttachedTable)
                       .arg(dataFile));
        EXPECT_EQ(rowsOf(QStringLiteral("extra")), 6) << who;
        EXPECT_TRUE(db->tableDefs().contains(QStringLiteral("extra"))) << who;
        write(*db, QStringLiteral("UPDATE MSysVtyQueries SET SQL = 'SELECT dt_CaseID FROM QK1919_1 WHERE dt_CaseID < 5' "
                                  "WHERE Name = 'q_new'"));
        EXPECT_EQ(rowsOf(QStringLiteral("q_new")), 4) << who;

        write(*db, QStringLiteral("DELETE FROM MSysVtyTables WHERE Name = 'extra'"));
        EXPECT_EQ(errorOf([&] { rowsOf(QStringLiteral("extra")); }), err::InputTableNotFound) << who;
        EXPECT_FALSE(db->tableDefs().contains(QStringLiteral("extra"))) << who;
        // Every stored query at once.
        write(*db, QStringLiteral("DELETE FROM MSysVtyQueries"));
        EXPECT_EQ(errorOf([&] { rowsOf(QStringLiteral("q_new")); }), err::InputTableNotFound) << who;
        EXPECT_EQ(errorOf([&] { rowsOf(QStringLiteral("q")); }), err::InputTableNotFound) << who;
        EXPECT_EQ(db->queryDefs().count(), 0) << who;
        db->close();
    }
}

// What a transaction wrote into the catalogue's tables and then rolled
// back, by the layer or by a statement, is gone at the next statement.
TEST(Catalog, QueriesWrittenInATransactionRolledBackAreGone)
{
    auto db = reopenedCodebook(QStringLiteral("catalog_rolledback"));
    Workspace& ws = DBEngine::instance().workspace();
    const auto rowsOf = [&](const QString& name) {
        return db->openRecordset(QStringLiteral("SELECT * FROM ") + name)->recordCount();
    };
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"statements",
         [&] {
             db->execute(QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('q_new', 900, 'SELECT 1 AS x')"));
             db->execute(QStringLiteral("DELETE FROM MSysVtyQueries WHERE Name = 'q'"));
         }},
        {"the layer",
         [&] {
             db->createQueryDef(QStringLiteral("q_new"), QStringLiteral("SELECT 1 AS x"));
             db->queryDefs().remove(QStringLiteral("q"));
         }},
    };
    for (const auto& [by, write] : writes) {
        EXPECT_EQ(rowsOf(QStringLiteral("q")), 6) << by;
        ws.beginTrans();
        write();
        EXPECT_EQ(rowsOf(QStringLiteral("q_new")), 1) << by;
        EXPECT_EQ(errorOf([&] { rowsOf(QStringLiteral("q")); }), err::InputTableNotFound) << by;
        ws.rollback();
        EXPECT_EQ(errorOf([&] { rowsOf(QStringLiteral("q_new")); }), err::InputTableNotFound) << by;
        EXPECT_EQ(rowsOf(QStringLiteral("q")), 6) << by;
        EXPECT_FALSE(db->queryDefs().contains(QStringLiteral("q_new"))) << by;
    }
}

// A stored query or a link read before a rollback (of an edit cancelled,
// of the object's own removal, or of a change of it that failed) keeps its
// view, as SQLite keeps it. Once the query or link goes, by a statement of
// the connection or by another program's commit, a statement naming it
// reads none of the gone object's rows, nor does one naming a table made
// under its name later.
TEST(Catalog, AnObjectKeptThroughARollbackIsNotReadOnceItGoes)
{
    struct Object {
        const char* name;
        const char* removal;
        std::function<void(Database& db)> failedChange;
    };
    const Object objects[] = {
        {"q", "DELETE FROM MSysVtyQueries WHERE Name = 'q'",
         [](Database& db) { db.queryDefs().item(QStringLiteral("q"))->setSql(QStringLiteral("SELECT (")); }},
        {"QK1919_2", "DELETE FROM MSysVtyTables WHERE Name = 'QK1919_2'",
         [](Database& db) {
             auto link = db.tableDefs().item(QStringLiteral("QK1919_2"));
             link->setSourceTableName(QStringLiteral("nosuch"));
             link->refreshLink();
         }},
    };
    const auto rowsOf = [](Database& db, const QString& name) {
        return db.openRecordset(QStringLiteral("SELECT * FROM ") + name)->recordCount();
    };
    Workspace& ws = DBEngine::instance().workspace();
    using Rollback = std::function<void(Database& db, const Object& object)>;
    const std::pair<const char*, Rollback> rollbacks[] = {
        {"an edit cancelled",
         [&](Database& db, const Object&) {
             ws.beginTrans();
             db.execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyDescription = 'cancelled' WHERE id_StudyNo = 'QK1919'"));
             ws.rollback();
         }},
        {"its removal undone",
         [&](Database& db, const Object& object) {
             ws.beginTrans();
             db.execute(QString::fromLatin1(object.removal));
             EXPECT_EQ(errorOf([&] { rowsOf(db, QString::fromLatin1(object.name)); }), err::InputTableNotFound) << object.name;
             ws.rollback();
         }},
        {"a change of it that failed", [](Database& db, const Object& object) { EXPECT_NE(errorOf([&] { object.failedChange(db); }), 0); }},
    };
    const std::pair<const char*, Writer> removers[] = {
        {"this connection", [](Database& db, const QString& sql) { db.execute(sql); }},
        {"another process", [](Database& db, const QString& sql) { writeInAnotherProcess(db.name(), sql); }},
    };
    for (const Object& object : objects) {
        const QString name = QString::fromLatin1(object.name);
        for (const auto& [rollback, roll] : rollbacks) {
            for (const auto& [who, remove] : removers) {
                const std::string label = std::string(object.name) + " after " + rollback + ", removed by " + who;
                auto db = reopenedCodebook(QStringLiteral("catalog_keptviews"));
                EXPECT_EQ(rowsOf(*db, name), 6) << label;
                roll(*db, object);
                remove(*db, QString::fromLatin1(object.removal));
                EXPECT_FALSE(db->queryDefs().contains(name) || db->tableDefs().contains(name)) << label;
                EXPECT_EQ(errorOf([&] { rowsOf(*db, name); }), err::InputTableNotFound) << label;
                int rows = 0;
                EXPECT_EQ(errorOf([&] {
                              db->execute(QStringLiteral("CREATE TABLE %1(x INTEGER)").arg(name));
                              db->execute(QStringLiteral("INSERT INTO %1 VALUES(1)").arg(name));
                              rows = rowsOf(*db, name);
                          }),
                          0)
                    << label;
                EXPECT_EQ(rows, 1) << label;
                db->close();
            }
        }
    }
}

// A catalogue whose table of stored queries keeps no row ids (a file made
// by another program), whose rows SQLite tells nobody of: a query a
// statement writes or deletes is what the next statement reads all the same.
TEST(Catalog, QueriesWrittenIntoATableWithoutRowIdsAreRead)
{
    QString path;
    {
        auto made = fixture::codebook(QStringLiteral("catalog_withoutrowid"));
        path = made->name();
        made->close();
    }
    writeThroughAnotherHandle(path, QStringLiteral("BEGIN; CREATE TABLE queries(Name TEXT PRIMARY KEY COLLATE NOCASE, "
                                                   "Seq INTEGER NOT NULL, SQL TEXT) WITHOUT ROWID; "
                                                   "INSERT INTO queries SELECT Name, Seq, SQL FROM MSysVtyQueries; DROP TABLE MSysVtyQueries; "
                                                   "ALTER TABLE queries RENAME TO MSysVtyQueries; COMMIT;"));
    auto db = DBEngine::instance().openDatabase(path);
    const auto rowsOf = [&](const QString& name) {
        return db->openRecordset(QStringLiteral("SELECT * FROM ") + name)->recordCount();
    };
    EXPECT_EQ(rowsOf(QStringLiteral("q")), 6);
    db->execute(QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('q_new', 900, 'SELECT 1 AS x')"));
    EXPECT_EQ(rowsOf(QStringLiteral("q_new")), 1);
    db->execute(QStringLiteral("DELETE FROM MSysVtyQueries WHERE Name = 'q_new'"));
    EXPECT_EQ(errorOf([&] { rowsOf(QStringLiteral("q_new")); }), err::InputTableNotFound);
}

namespace {

int rowsOf(Database& db, const QString& source)
{
    return db.openRecordset(source)->recordCount();
}

} // namespace

// No stored query or link takes the name of a catalogue table (in any
// letter case): its view would stand in the table's place for every
// statement naming it, the layer's own reads of the catalogue among them.
// It is refused where it is made, through the layer or as a caller's row of
// the catalogue's lists, saying so in the language of messages, and nothing
// of it stays.
TEST(Catalog, NoQueryOrLinkTakesTheNameOfACatalogueTable)
{
    vty::ui::setMessageLanguage([] { return vty::ui::Language::German; });
    const auto guard = qScopeGuard([] { vty::ui::setMessageLanguage({}); });
    auto db = reopenedCodebook(QStringLiteral("catalog_takennames"));
    const QString connect = QStringLiteral(";DATABASE=") + QFileInfo(db->name()).absolutePath() + QStringLiteral("/QK1919.mdb");
    const QStringList queries = db->queryDefs().names();
    const QStringList tables = db->tableDefs().names();
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"MSysVtyQueries", [&] { db->createQueryDef(QStringLiteral("MSysVtyQueries"), QStringLiteral("SELECT 1 AS Name")); }},
        {"msysvtytables", [&] { db->createQueryDef(QStringLiteral("msysvtytables"), QStringLiteral("SELECT 1 AS Name")); }},
        {"MSYSVTYFIELDS",
         [&] {
             auto link = db->createTableDef(QStringLiteral("MSYSVTYFIELDS"));
             link->setConnect(connect);
             link->setSourceTableName(QStringLiteral("QK1919_1"));
             db->tableDefs().append(link);
         }},
        {"MSysVtyQueries",
         [&] { db->execute(QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('MSysVtyQueries', 900, 'SELECT 1 AS x')")); }},
        {"MSysVtyTables", [&] { db->execute(QStringLiteral("UPDATE MSysVtyQueries SET Name = 'MSysVtyTables' WHERE Name = 'q'")); }},
        {"msysvtyfields",
         [&] {
             db->execute(QStringLiteral("INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) "
                                        "VALUES('msysvtyfields', 900, ?, ?, 'QK1919_1')"),
                         QVariantList{dbAttachedTable, connect});
         }},
        {"MSysVtyQueries",
         [&] {
             auto rs = db->openRecordset(QStringLiteral("SELECT * FROM MSysVtyQueries"));
             rs->addNew();
             rs->setValue(QStringLiteral("Name"), QStringLiteral("MSysVtyQueries"));
             rs->setValue(QStringLiteral("Seq"), 900);
             rs->setValue(QStringLiteral("SQL"), QStringLiteral("SELECT 1 AS x"));
             rs->update();
         }},
        {"MSysVtyQueries", [&] { ReadSession::on(*db)->defineQuery(QStringLiteral("MSysVtyQueries"), QStringLiteral("SELECT 1 AS x")); }},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const ErrorInfo refused = fixture::failureOf(c.make);
        EXPECT_EQ(refused.number, err::ObjectExists) << c.name;
        EXPECT_EQ(refused.description, QStringLiteral("Der Name '%1' ist der einer Tabelle des eigenen Katalogs der Datenbank: keine "
                                                        "gespeicherte Abfrage und keine Verknüpfung kann ihn tragen.")
                                             .arg(name))
            << c.name;
        EXPECT_EQ(db->queryDefs().names(), queries) << c.name;
        EXPECT_EQ(db->tableDefs().names(), tables) << c.name;
        EXPECT_EQ(db->tableDefs().item(name)->attributes(), dbSystemObject) << c.name;
        EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM MSysVtyQueries")), queries.size()) << c.name;
        EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM q")), 6) << c.name;
    }
    db->close();
    // A database without the catalogue tables yet, which the first query
    // or link would make.
    const QString plain = fixture::folder(QStringLiteral("catalog_takennames_plain")) + QStringLiteral("/plain.db");
    runPastTheLayer(plain, QStringLiteral("CREATE TABLE t(x INTEGER)"));
    auto other = DBEngine::instance().openDatabase(plain);
    EXPECT_EQ(errorOf([&] { other->createQueryDef(QStringLiteral("MSysVtyQueries"), QStringLiteral("SELECT 1 AS Name")); }),
              err::ObjectExists);
    EXPECT_EQ(other->tableDefs().names(), QStringList{QStringLiteral("t")});
    EXPECT_EQ(other->queryDefs().count(), 0);
    other->close();
}

// A file that already holds rows of the catalogue's lists under the names
// of catalogue tables (written by other means): they are no queries or
// links, the names are the tables'. Each statement naming one reads the
// table, also after a change of the catalogue, and a write of another row
// of the lists goes through.
TEST(Catalog, ARowUnderTheNameOfACatalogueTableIsNoQueryOrLink)
{
    QString path;
    QStringList queries;
    {
        auto made = fixture::codebook(QStringLiteral("catalog_takenrows"));
        path = made->name();
        queries = made->queryDefs().names();
        made->close();
    }
    const QString connect = QStringLiteral(";DATABASE=") + QFileInfo(path).absolutePath() + QStringLiteral("/QK1919.mdb");
    runPastTheLayer(path, QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('MSysVtyQueries', 900, 'SELECT 1 AS Name'), "
                                         "('msysvtytables', 901, 'SELECT 1 AS Name'); "
                                         "INSERT INTO MSysVtyTables(Name, Seq, Attributes, Connect, SourceTableName) "
                                         "VALUES('MSysVtyFields', 900, %1, '%2', 'QK1919_1');")
                              .arg(dbAttachedTable)
                              .arg(connect));
    const int rows = queries.size() + 2;
    for (const bool readOnly : {false, true}) {
        auto db = DBEngine::instance().openDatabase(path, false, readOnly);
        EXPECT_EQ(db->queryDefs().names(), queries) << readOnly;
        for (const char* table : {"MSysVtyTables", "MSysVtyFields", "MSysVtyQueries"}) {
            EXPECT_EQ(db->objectKind(QString::fromLatin1(table)), ObjectKind::Table) << table;
            EXPECT_EQ(db->tableDefs().item(QString::fromLatin1(table))->attributes(), dbSystemObject) << table;
        }
        EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM MSysVtyQueries")), rows) << readOnly;
        EXPECT_EQ(errorOf([&] { rowsOf(*db, QStringLiteral("SELECT TableName, Name FROM MSysVtyFields")); }), 0) << readOnly;
        if (!readOnly) {
            db->createQueryDef(QStringLiteral("q_new"), QStringLiteral("SELECT 1 AS x"));
            db->execute(QStringLiteral("INSERT INTO MSysVtyQueries(Name, Seq, SQL) VALUES('q_two', 902, 'SELECT 2 AS x')"));
            EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM q_new")), 1);
            EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM q_two")), 1);
            EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM MSysVtyQueries")), rows + 2);
            db->execute(QStringLiteral("DELETE FROM MSysVtyQueries WHERE Name IN ('q_new', 'q_two')"));
        }
        EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM q")), 6) << readOnly;
        db->close();
    }
    auto session = ReadSession::open(path);
    qint64 read = 0;
    session->scan(QStringLiteral("SELECT Name FROM MSysVtyQueries"), {}, [&](const ScanRow&) { return ++read > 0; });
    EXPECT_EQ(read, rows);
}

// A caller's statement that would drop, make anew or alter a catalogue
// table is refused, naming the table in the language of messages (a drop
// would lose the lists of the file's tables, links and queries, another
// table would be read as them); the table stays with every row.
TEST(Catalog, AStatementDropsMakesOrAltersNoCatalogueTable)
{
    auto db = reopenedCodebook(QStringLiteral("catalog_keeptables"));
    const QStringList queries = db->queryDefs().names();
    const QStringList tables = db->tableDefs().names();
    const int fields = rowsOf(*db, QStringLiteral("SELECT * FROM MSysVtyFields"));
    const struct {
        const char* sql;
        const char* table;
    } statements[] = {
        {"DROP TABLE MSysVtyQueries", "MSysVtyQueries"},
        {"DROP TABLE msysvtytables", "MSysVtyTables"},
        {"DROP TABLE [MSysVtyFields]", "MSysVtyFields"},
        {"ALTER TABLE MSysVtyQueries RENAME TO queries", "MSysVtyQueries"},
        {"ALTER TABLE MSysVtyTables ADD COLUMN Extra INTEGER", "MSysVtyTables"},
        {"CREATE TABLE MSysVtyFields(Name TEXT)", "MSysVtyFields"},
        {"CREATE TEMP TABLE MSysVtyQueries(Name TEXT, Seq INTEGER, SQL TEXT)", "MSysVtyQueries"},
        {"CREATE TEMP VIEW MSYSVTYTABLES AS SELECT 1 AS Name", "MSysVtyTables"},
    };
    const auto guard = qScopeGuard([] { vty::ui::setMessageLanguage({}); });
    for (const vty::ui::Language language : {vty::ui::Language::English, vty::ui::Language::German}) {
        vty::ui::setMessageLanguage([language] { return language; });
        for (const auto& s : statements) {
            const ErrorInfo refused = fixture::failureOf([&] { db->execute(QString::fromLatin1(s.sql)); });
            EXPECT_EQ(refused.number, err::OperationNotSupported) << s.sql;
            EXPECT_EQ(refused.description,
                      vty::ui::byLanguage(language,
                                          QStringLiteral("The table '%1' belongs to the database's own catalogue of its tables, fields "
                                                         "and queries: a statement cannot drop, make or alter it."),
                                          QStringLiteral("Die Tabelle '%1' gehört zum eigenen Katalog der Datenbank, der ihre Tabellen, "
                                                         "Felder und Abfragen verzeichnet: eine Anweisung kann sie weder löschen noch "
                                                         "anlegen noch ändern."))
                          .arg(QString::fromLatin1(s.table)))
                << s.sql;
            EXPECT_EQ(db->queryDefs().names(), queries) << s.sql;
            EXPECT_EQ(db->tableDefs().names(), tables) << s.sql;
            EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM MSysVtyQueries")), queries.size()) << s.sql;
            EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM MSysVtyFields")), fields) << s.sql;
            EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT * FROM q")), 6) << s.sql;
        }
    }
    db->close();
}
