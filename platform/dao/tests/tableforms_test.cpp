// Tables of a form the program lacks a part of, as a file another program
// wrote may hold them: a column compared by a collation the program does
// not know, an index that sorts by such a collation, an index on a function
// the program does not have, a table WITHOUT ROWID. Each is read (and
// written) where that can be done right, and where it cannot, said plainly
// in the language of messages, naming the table.
#include "craftedsample.h"
#include "dao.h"
#include "messagelanguage.h"
#include "readsession.h"
#include "testenv.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace vty::dao;

namespace {

// A database with the table tkey_Topic (three nodes, one in lower case),
// then `sql` run on the file past the layer.
QString topics(const QString& name, const QString& sql)
{
    const QString path = vty::test::scratchDir(QStringLiteral("tableforms-") + name) + QStringLiteral("/forms.trvx");
    DBEngine::instance().createDatabase(path)->close();
    vty::test::craft(path, QStringLiteral("CREATE TABLE tkey_Topic(id INTEGER PRIMARY KEY, dt_Name TEXT COLLATE NOCASE, fid INTEGER); "
                                          "INSERT INTO tkey_Topic VALUES (1, 'Alpha', 0), (2, 'beta', 0), (3, 'Gamma', 1); ")
                           + sql);
    return path;
}

// The column dt_Name declared with a collation no program has (the file
// keeps its rows as they are: the declaration alone changes).
const QString kUnknownCollation = QStringLiteral(
    "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = replace(sql, 'dt_Name TEXT COLLATE NOCASE', "
    "'dt_Name TEXT COLLATE vty_elsewhere') WHERE name = 'tkey_Topic'; PRAGMA writable_schema=OFF;");

QStringList column(Recordset& rs)
{
    QStringList values;
    for (; !rs.eof(); rs.moveNext())
        values << rs.value(0).toString();
    return values;
}

class TableForms : public ::testing::Test {
protected:
    void SetUp() override { vty::ui::setMessageLanguage([] { return vty::ui::Language::German; }); }
    void TearDown() override { vty::ui::setMessageLanguage({}); }
};

} // namespace

// No index sorts by the collation: it compares as Jet compares text (as
// the layer's own text columns do), in reads and writes, through the
// database and through a read session.
TEST_F(TableForms, AColumnOfAnUnknownCollationIsComparedAsJetComparesText)
{
    const QString path = topics(QStringLiteral("collation"), kUnknownCollation);
    auto db = DBEngine::instance().openDatabase(path);
    EXPECT_EQ(column(*db->openRecordset(QStringLiteral("SELECT dt_Name FROM tkey_Topic ORDER BY dt_Name"), dbOpenSnapshot)),
              QStringList({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(column(*db->openRecordset(QStringLiteral("SELECT id FROM tkey_Topic WHERE dt_Name = 'ALPHA'"), dbOpenSnapshot)),
              QStringList({QStringLiteral("1")}));
    db->execute(QStringLiteral("UPDATE tkey_Topic SET dt_Name = 'Delta' WHERE dt_Name = 'gamma'"));
    EXPECT_EQ(db->recordsAffected(), 1);
    db->close();
    QStringList scanned;
    ReadSession::open(path)->scan(QStringLiteral("SELECT dt_Name FROM tkey_Topic WHERE dt_Name > 'b' ORDER BY dt_Name"), {},
                                  [&scanned](const ScanRow& row) {
                                      scanned << row.text(0);
                                      return true;
                                  });
    EXPECT_EQ(scanned, QStringList({QStringLiteral("beta"), QStringLiteral("Delta")}));
}

// An index sorts by the collation: a statement that sorts or compares by
// it would read that index in another order than it is kept, or write into
// it out of its order, so none runs; one that does not (a comparison with
// a text, which compares as Jet does) reads the table.
TEST_F(TableForms, AnIndexSortedByAnUnknownCollationIsSaidNamingItsTable)
{
    const QString path = topics(QStringLiteral("indexcollation"), QStringLiteral("CREATE INDEX i_name ON tkey_Topic(dt_Name); ") + kUnknownCollation);
    auto db = DBEngine::instance().openDatabase(path);
    EXPECT_EQ(column(*db->openRecordset(QStringLiteral("SELECT id FROM tkey_Topic"), dbOpenSnapshot)).size(), 3);
    EXPECT_EQ(column(*db->openRecordset(QStringLiteral("SELECT id FROM tkey_Topic WHERE dt_Name = 'ALPHA'"), dbOpenSnapshot)),
              QStringList({QStringLiteral("1")}));
    const QString said = QStringLiteral("Die Tabelle tkey_Topic kann so nicht verwendet werden: sie sortiert nach der Sortierfolge "
                                        "'vty_elsewhere', die dieses Programm nicht kennt.");
    for (const QString& sql : {QStringLiteral("SELECT id FROM tkey_Topic ORDER BY dt_Name"),
                               QStringLiteral("INSERT INTO tkey_Topic (id, dt_Name, fid) VALUES (4, 'Epsilon', 0)")}) {
        try {
            if (sql.startsWith(QLatin1String("SELECT")))
                db->openRecordset(sql, dbOpenSnapshot);
            else
                db->execute(sql);
            ADD_FAILURE() << sql.toStdString() << ": ran";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.description(), said) << sql.toStdString();
        }
    }
    EXPECT_EQ(column(*db->openRecordset(QStringLiteral("SELECT id FROM tkey_Topic"), dbOpenSnapshot)).size(), 3);
}

// An index on a function the program does not have (or a rule calling
// one): the table is read, but a write, which would have to compute the
// index, is refused before anything is stored, through a statement and
// through a recordset alike.
TEST_F(TableForms, AWriteIntoATableIndexedOnAFunctionTheProgramLacksIsSaidNamingItsTable)
{
    const QString path = topics(QStringLiteral("function"),
                                QStringLiteral("CREATE INDEX i_low ON tkey_Topic(lower(dt_Name)); PRAGMA writable_schema=ON; "
                                               "UPDATE sqlite_master SET sql = replace(sql, 'lower(', 'vty_elsewhere(') "
                                               "WHERE name = 'i_low'; PRAGMA writable_schema=OFF;"));
    auto db = DBEngine::instance().openDatabase(path);
    EXPECT_EQ(column(*db->openRecordset(QStringLiteral("SELECT id FROM tkey_Topic WHERE dt_Name = 'beta'"), dbOpenSnapshot)),
              QStringList({QStringLiteral("2")}));
    const QString said = QStringLiteral("In die Tabelle tkey_Topic kann nichts geschrieben werden: sie hat einen Index oder eine Regel "
                                        "mit der Funktion 'vty_elsewhere', die dieses Programm nicht hat.");
    try {
        db->execute(QStringLiteral("INSERT INTO tkey_Topic (id, dt_Name, fid) VALUES (4, 'Epsilon', 0)"));
        ADD_FAILURE() << "inserted";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number(), err::UndefinedFunction);
        EXPECT_EQ(e.description(), said);
    }
    try {
        auto rs = db->openRecordset(QStringLiteral("tkey_Topic"));
        rs->addNew();
        rs->setValue(QStringLiteral("dt_Name"), QStringLiteral("Epsilon"));
        rs->update();
        ADD_FAILURE() << "added";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.description(), said);
    }
    EXPECT_EQ(column(*db->openRecordset(QStringLiteral("SELECT count(*) FROM tkey_Topic"), dbOpenSnapshot)), QStringList({QStringLiteral("3")}));
}

// Rows kept by rowid can be ordered by it; a table WITHOUT ROWID keeps its
// rows by its key, and a link's are its file's.
TEST_F(TableForms, OnlyATableOfTheFilesOwnThatKeepsRowidsHasThem)
{
    const QString path = topics(QStringLiteral("rowid"), QStringLiteral("CREATE TABLE k(id TEXT PRIMARY KEY, t TEXT) WITHOUT ROWID;"));
    auto db = DBEngine::instance().openDatabase(path);
    EXPECT_TRUE(db->tableDefs().item(QStringLiteral("tkey_Topic"))->hasRowids());
    EXPECT_FALSE(db->tableDefs().item(QStringLiteral("k"))->hasRowids());
}
