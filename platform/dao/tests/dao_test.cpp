/*
 * Creates a database, fills a table and checks that Jet's LIKE with * wildcards finds 'Bär' by
 * '*ÄR*', so the umlaut too is matched without regard to case.
 */
#include "dao.h"
#include "testenv.h"

#include <gtest/gtest.h>

using namespace vty::dao;

TEST(Dao, OpensACreatedDatabase)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("basic"));
    auto db = DBEngine::instance().createDatabase(dir + QStringLiteral("/a.mdb"));
    db->execute(QStringLiteral("CREATE TABLE t(id INTEGER, name TEXT COLLATE NOCASE)"));
    db->execute(QStringLiteral("INSERT INTO t VALUES(1, 'Bär')"));
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM t WHERE name LIKE '*ÄR*'"));
    EXPECT_EQ(rs->recordCount(), 1);
}
