// A database whose file another program replaced under its name (wrote a
// changed copy and renamed it over the file, as editors, restores and sync
// tools do). Its next use outside a transaction opens the file the name
// leads to now and tells the engine's replaced-file handler; reads then see
// the new file, writes go into it, and no descriptor of the gone file is
// left. A transaction keeps the file it began on; a name that leads to no
// file keeps the file that is open.
#include "fixture.h"
#include "sqlpeer.h"
#include "testenv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>

using namespace vty::dao;
using fixture::errorOf;

namespace {

// The names the engine's replaced-file handler is told while it lives.
class ToldNames {
public:
    ToldNames()
    {
        DBEngine::instance().setReplacedFileHandler([this](const QString& path) { names << path; });
    }
    ~ToldNames() { DBEngine::instance().setReplacedFileHandler({}); }
    QStringList names;
};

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

// A transaction keeps the file it began on: SQLite writes nothing into a
// file that is gone, and the write fails; the use after the transaction
// opens the new file. A name that leads to no file keeps the open one.
TEST(ReplacedFile, ATransactionKeepsItsFileAndANameOfNoFileKeepsTheOpenOne)
{
    auto db = fixture::codebook(QStringLiteral("replacedintransaction"));
    const QString path = db->name();
    ToldNames told;
    Workspace& ws = DBEngine::instance().workspace();
    ws.beginTrans();
    EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
    vty::test::replaceByRename(path, QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'Neu' WHERE id_StudyNo = 'QK1919'"));
    EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Bärenstudie"));
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("UPDATE tkey_Study SET dt_StudyTitle = 'Verloren'")); }), err::ReadOnly);
    ws.rollback();
    EXPECT_EQ(told.names.join(u'|').toStdString(), "");
    EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Neu"));
    EXPECT_EQ(told.names.join(u'|').toStdString(), path.toStdString());

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(studyTitle(*db, QStringLiteral("QK1919")), QStringLiteral("Neu"));
    EXPECT_EQ(told.names.size(), 1);
    db->close();
}
