/*
 * Writes a small database through SqliteTarget and then reads the file back with plain SQLite
 * calls, so the checks see what is stored and not what the class reports. The writing follows one
 * order: create the table, begin, insert and end its rows, then add indexes, links and queries,
 * and finish. The checks cover the MSysVty catalog tables, the generated schema, the storage class
 * of the values and the indexes.
 */
#include "sqlitetarget.h"

#include "qstringprint.h"
#include "testenv.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vty::jet;

namespace {

// Gives one string per result row, its cells joined by "|" and a null cell shown as NULL. A
// statement that does not compile fails the test with SQLite's message and gives an empty list;
// callers take value(0), which is then an empty string and not an access out of range.
QStringList rows(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    QStringList result;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                cells << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            result << cells.join(QLatin1Char('|'));
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// Only a text column gets a size; the other types pass 0.
JetColumn column(const char* name, int type, bool autoNumber = false)
{
    JetColumn c;
    c.name = QLatin1String(name);
    c.type = type;
    c.size = type == JetText ? 50 : 0;
    c.autoNumber = autoNumber;
    return c;
}

} // namespace

TEST(SqliteTarget, WritesTablesLinksAndQueriesAsTheDatabaseLayerReadsThem)
{
    const QString path = vty::test::scratchDir(QStringLiteral("target")) + QStringLiteral("/t.trvx");
    // The order matters: insertRow takes its values by position, and the field check below expects
    // the same order.
    const std::vector<JetColumn> columns = {
        column("id", JetLong, true), column("fi_StudyNo", JetText), column("dt_Graph", JetMemo),
        column("dt_IsGroup", JetBoolean), column("Guid", JetGuid), column("Amount", JetNumeric),
        column("Raw", JetBinary), column("Picture", JetLongBinary), column("Born", JetDate),
        column("dt_CaseID", JetLong)};
    {
        // The inner block destroys the target before rows() opens the file through a connection of
        // its own.
        SqliteTarget target(path);
        // The quotes in the name check the quoting: they must be doubled inside identifiers but
        // stored unchanged as catalog values.
        target.createTable(QStringLiteral("tkey_Study \"x\""), columns);
        target.beginRows(QStringLiteral("tkey_Study \"x\""), columns.size());
        // The memo gets bytes with a zero among them; the length 13 is three bytes plus the ten of
        // <GraphEnd>. An empty value becomes a null.
        target.insertRow({std::int64_t(7), QStringLiteral("QK1919"), QByteArray("\xFF\xD8\x00<GraphEnd>", 13),
                          std::int64_t(-1), QStringLiteral("{0001}"), 1.5, QByteArray("\x01\x02", 2), {},
                          QStringLiteral("2001-02-03 04:05:06"), std::int64_t(1)});
        target.insertRow({std::int64_t(9), QStringLiteral("qk1920"), QStringLiteral("text"), std::int64_t(0),
                          {}, {}, {}, {}, {}, std::int64_t(2)});
        target.endRows();
        target.createIndexes(QStringLiteral("tkey_Study \"x\""), columns, {});
        target.addLink(QStringLiteral("S100_1"), QStringLiteral(";DATABASE=C:\\Daten\\S100.mdb"),
                       QStringLiteral("S100_1"));
        target.addQuery(QStringLiteral("qdfSysForm"), QStringLiteral("SELECT wert FROM sys;"));
        target.finish();
    }
    // Table and link share one sequence, and the link is told apart by its attribute 1073741824,
    // which is 0x40000000.
    EXPECT_EQ(rows(path, "SELECT Name, Seq, Attributes, Connect, SourceTableName FROM MSysVtyTables ORDER BY Seq"),
              QStringList({QStringLiteral("tkey_Study \"x\"|1|0|NULL|NULL"),
                           QStringLiteral("S100_1|2|1073741824|;DATABASE=C:\\Daten\\S100.mdb|S100_1")}));
    // The attributes are sums of bits: 17 is 16 + 1 for the auto-number field, 33 is 32 + 1, and
    // 34 is 32 + 2 for the text, memo and binary columns. The link adds no fields.
    EXPECT_EQ(rows(path, "SELECT Name, Type, Attributes FROM MSysVtyFields ORDER BY Ordinal").join(QLatin1Char(',')),
              QStringLiteral("id|4|17,fi_StudyNo|10|34,dt_Graph|12|34,dt_IsGroup|1|33,Guid|15|33,"
                             "Amount|20|33,Raw|9|34,Picture|11|34,Born|8|33,dt_CaseID|4|33"));
    const QString schema = rows(path, "SELECT sql FROM sqlite_master WHERE name = 'tkey_Study \"x\"'").value(0);
    EXPECT_EQ(schema, QStringLiteral("CREATE TABLE \"tkey_Study \"\"x\"\"\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                                     "\"fi_StudyNo\" TEXT COLLATE NOCASE, \"dt_Graph\" TEXT COLLATE NOCASE, "
                                     "\"dt_IsGroup\" INTEGER, \"Guid\" TEXT, \"Amount\" REAL, \"Raw\" BLOB, "
                                     "\"Picture\" BLOB, \"Born\" TEXT, \"dt_CaseID\" INTEGER)"));
    // SQLite's TEXT affinity leaves blobs as they are, so one memo column can hold a blob in one
    // row and text in the next. The bytes are compared as hex because reading them as text would
    // stop at the zero.
    EXPECT_EQ(rows(path, "SELECT typeof(dt_Graph), hex(dt_Graph), dt_IsGroup, Born FROM \"tkey_Study \"\"x\"\"\" ORDER BY id"),
              QStringList({QStringLiteral("blob|FFD8003C4772617068456E643E|-1|2001-02-03 04:05:06"),
                           QStringLiteral("text|74657874|0|NULL")}));
    // the key field and the case number are indexed
    EXPECT_EQ(rows(path, "SELECT group_concat(name) FROM (SELECT c.name FROM pragma_index_list('tkey_Study \"x\"') l, "
                         "pragma_index_info(l.name) c ORDER BY c.name)").value(0),
              QStringLiteral("dt_CaseID,fi_StudyNo"));
    // SQLite keeps this table for AUTOINCREMENT keys, so the entry shows that the key is really
    // counted that way.
    EXPECT_EQ(rows(path, "SELECT name FROM sqlite_sequence").value(0), QStringLiteral("tkey_Study \"x\""));
    EXPECT_EQ(rows(path, "SELECT Name, SQL FROM MSysVtyQueries").value(0), QStringLiteral("qdfSysForm|SELECT wert FROM sys;"));
}
