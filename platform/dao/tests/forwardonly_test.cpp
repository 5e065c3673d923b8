// Forward-only recordsets read their rows straight from the statement, and
// snapshots keep theirs in a compact copy: both must hand out the same typed
// values as a dynaset does, Null included.
#include "fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vty::dao;
using fixture::errorOf;

namespace {

// Every row from the current one to the end, with each value's type.
std::vector<QStringList> remainingRows(Recordset& rs)
{
    // Reading uses up the recordset: it ends at eof, and a forward-only one cannot go back for a
    // second pass.
    std::vector<QStringList> rows;
    while (!rs.eof()) {
        QStringList row;
        for (int i = 0; i < rs.fields().count(); ++i) {
            const QVariant v = rs.value(i);
            // The type name is joined to the text, so two values that print alike but differ in
            // type compare unequal, and Null stays apart from an empty text.
            row << fixture::cellText(v) + QLatin1Char(':') + QString::fromLatin1(v.isValid() ? v.typeName() : "Null");
        }
        rows.push_back(row);
        rs.moveNext();
    }
    return rows;
}

// Asks the fields, not a row's values, so it also works after remainingRows has left the recordset
// at eof.
std::vector<int> typesOf(Recordset& rs)
{
    std::vector<int> types;
    for (int i = 0; i < rs.fields().count(); ++i)
        types.push_back(rs.field(i).type());
    return types;
}

class ForwardOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The running test's name goes into the codebook's name, as in "ForwardOnly_EmptyResult",
        // so the tests of this class do not share one.
        db = fixture::codebook(QStringLiteral("ForwardOnly_") + QString::fromLatin1(info->name()));
    }
    std::shared_ptr<Database> db;
};

} // namespace

TEST_F(ForwardOnly, GivesTheSameValuesAndTypesAsADynasetAndASnapshot)
{
    db->execute(QStringLiteral("CREATE TABLE cells(n INTEGER, big INTEGER, x REAL, yes INTEGER, t TEXT COLLATE NOCASE, b BLOB, f FLOAT)"));
    // The Nulls come first, so every column meets Null before it meets a value.
    db->execute(QStringLiteral("INSERT INTO cells VALUES(NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    // Values at the edges: 5000000000 does not fit 32 bits, the REAL is the lowest finite double,
    // and the blob begins with a zero byte.
    db->execute(QStringLiteral("INSERT INTO cells VALUES(7, 5000000000, -1.7976931348623157E308, -1, 'Bär', x'00ff10', 0.1)"));
    db->execute(QStringLiteral("INSERT INTO cells VALUES(0, -3, 2, 0, '', x'', 1.5)"));
    // SQLite keeps a value that does not fit the declared type: the BLOB and FLOAT columns hold
    // text in this row, so a reader must go by each value and not by the column alone.
    db->execute(QStringLiteral("INSERT INTO cells VALUES(1, 2, 3.25, 1, 'x', 'text in a blob column', 'not a number')"));
    const QStringList sources = {
        QStringLiteral("SELECT * FROM cells ORDER BY rowid"),
        QStringLiteral("stat2"),
        QStringLiteral("SELECT dt_Value AS VAR, dt_Value * 2 AS twice, dt_Label FROM tkey_Value ORDER BY dt_Value"),
    };
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        auto dynaset = db->openRecordset(source, dbOpenDynaset);
        auto snapshot = db->openRecordset(source, dbOpenSnapshot);
        auto forward = db->openRecordset(source, dbOpenForwardOnly);
        const auto expected = remainingRows(*dynaset);
        // Without this, three empty results would compare equal and prove nothing.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(remainingRows(*snapshot), expected);
        EXPECT_EQ(remainingRows(*forward), expected);
        EXPECT_EQ(typesOf(*snapshot), typesOf(*dynaset));
        EXPECT_EQ(typesOf(*forward), typesOf(*dynaset)); // expression columns typed by their first value
    }
    // By rowid the blobs come as Null, 00 ff 10, the empty one, then the text; the first three are
    // checked.
    auto blob = db->openRecordset(QStringLiteral("SELECT b FROM cells ORDER BY rowid"), dbOpenForwardOnly);
    EXPECT_FALSE(blob->value(0).isValid()); // Null stays Null
    blob->moveNext();
    // The length is given because the bytes begin with NUL; without it QByteArray would stop there
    // and be empty.
    EXPECT_EQ(blob->value(0).toByteArray(), QByteArray("\x00\xff\x10", 3));
    blob->moveNext();
    EXPECT_TRUE(blob->value(0).isValid()); // an empty blob is not Null
    EXPECT_TRUE(blob->value(0).toByteArray().isEmpty());
}

TEST_F(ForwardOnly, MovesOnlyForwardAndCountsTheRowsReadSoFar)
{
    auto rs = db->openRecordset(QStringLiteral("SELECT id_StudyNo FROM tkey_Study ORDER BY id_StudyNo"), dbOpenForwardOnly);
    EXPECT_EQ(rs->type(), dbOpenForwardOnly);
    EXPECT_FALSE(rs->updatable());
    EXPECT_FALSE(rs->bof());
    EXPECT_FALSE(rs->eof());
    // The count covers the rows reached so far: 1 on opening, which already stands on the first
    // row, and 3 only once the last is reached.
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("QK1919"));
    rs->moveNext();
    EXPECT_EQ(rs->recordCount(), 2);
    // Positions count from 0, so the second row is 1 while the count is 2.
    EXPECT_EQ(rs->absolutePosition(), 1);
    // The field is found though its name is written in another case.
    EXPECT_EQ(rs->field(QStringLiteral("ID_STUDYNO")).value().toString(), QStringLiteral("QK2000"));

    // Searches are refused whatever they look for: 'ROOT' lies ahead and could be reached by
    // reading on, 'QK1919' is already passed.
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"MovePrevious", [&] { rs->movePrevious(); }},
        {"MoveFirst", [&] { rs->moveFirst(); }},
        {"MoveLast", [&] { rs->moveLast(); }},
        {"Move back", [&] { rs->move(-1); }},
        {"Bookmark", [&] { rs->bookmark(); }},
        {"set Bookmark", [&] { rs->setBookmark(0); }},
        {"FindFirst", [&] { rs->findFirst(QStringLiteral("id_StudyNo = 'QK1919'")); }},
        {"FindNext", [&] { rs->findNext(QStringLiteral("id_StudyNo = 'ROOT'")); }},
        {"FindLast", [&] { rs->findLast(QStringLiteral("id_StudyNo = 'ROOT'")); }},
        {"FindPrevious", [&] { rs->findPrevious(QStringLiteral("id_StudyNo = 'QK1919'")); }},
    };
    for (const auto& [name, call] : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf(call), err::OperationNotSupported);
        // Exactly one error after each call: a new failure replaces the errors of the one before
        // and does not add to them.
        EXPECT_EQ(DBEngine::instance().errors().count(), 1);
        EXPECT_EQ(DBEngine::instance().errors().item(0).number, err::OperationNotSupported);
    }
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("QK2000")); // a refused move leaves the row where it was
    EXPECT_EQ(errorOf([&] { rs->edit(); }), err::ReadOnly);
    EXPECT_EQ(errorOf([&] { rs->addNew(); }), err::ReadOnly);

    // A positive move is allowed, unlike the move(-1) refused above.
    rs->move(1);
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("ROOT"));
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    // Only eof is set after the last row; bof and eof hold together just for an empty result, as
    // EmptyResult checks.
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(rs->absolutePosition(), -1);
    EXPECT_EQ(errorOf([&] { rs->value(0); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);

    rs->requery(); // reads the source again from its first row
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("QK1919"));
}

TEST_F(ForwardOnly, EmptyResult)
{
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tsys_Comparison"), dbOpenForwardOnly);
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->recordCount(), 0);
    // The fields are known from the statement even when no row comes.
    EXPECT_EQ(rs->fields().count(), 3);
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->value(0); }), err::NoCurrentRecord);
    // The index is checked before the row: 3 is past the last field, so the error is ItemNotFound
    // and not NoCurrentRecord.
    EXPECT_EQ(errorOf([&] { rs->value(3); }), err::ItemNotFound);
}

TEST_F(ForwardOnly, NoReadStaysOpenOnceTheLastRowIsPassed)
{
    // A short wait makes a lock left behind fail the test quickly. The setting belongs to the
    // shared engine, so it is set again at the end.
    DBEngine::instance().setLockWaitMilliseconds(50);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tsys_Options"), dbOpenForwardOnly);
    // The recordset is read to its end but not closed: reaching eof alone must end the read.
    while (!rs->eof())
        rs->moveNext();
    auto second = DBEngine::instance().openDatabase(db->name());
    EXPECT_EQ(errorOf([&] { second->execute(QStringLiteral("INSERT INTO tsys_Options VALUES('Written', 'elsewhere')")); }), 0);
    // SQLite refuses to drop a table while a statement of the same connection is still reading, so
    // this checks the recordset's own connection as the insert checks another.
    EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("DROP TABLE tsys_Options")); }), 0);
    second->close();
    DBEngine::instance().setLockWaitMilliseconds(5000);
}

// Closing the recordset itself and closing its database must both end in ObjectInvalid, also for a
// recordset that still stood on a row.
TEST_F(ForwardOnly, ClosingStopsTheReading)
{
    auto rs = db->openRecordset(QStringLiteral("stat2"), dbOpenForwardOnly);
    auto other = db->openRecordset(QStringLiteral("stat2"), dbOpenForwardOnly);
    rs->moveNext();
    rs->close();
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::ObjectInvalid);
    EXPECT_EQ(errorOf([&] { rs->value(0); }), err::ObjectInvalid);
    db->close();
    EXPECT_EQ(errorOf([&] { other->value(0); }), err::ObjectInvalid);
    EXPECT_EQ(errorOf([&] { other->moveNext(); }), err::ObjectInvalid);
}

TEST(SnapshotCopy, LargeCopiesKeepEveryValueInPlace)
{
    // More cells than one block of the copy holds, so rows cross block edges.
    const QString path = fixture::folder(QStringLiteral("SnapshotCopy_Large")) + QStringLiteral("/rows.db");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // Each value follows from i, so the loop below can work out what to expect: row 14 has x Null
    // and t 'row 14', row 15 has x 7.5.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE big(i INTEGER, x REAL, t TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                           "INSERT INTO big SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE i * 0.5 END, 'row ' || i FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    auto db = DBEngine::instance().openDatabase(path);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM big ORDER BY i"), dbOpenSnapshot);
    // A snapshot knows its full count on opening, where a forward-only recordset would say 1.
    ASSERT_EQ(rs->recordCount(), 30000);
    int expected = 0;
    while (!rs->eof()) {
        ++expected;
        ASSERT_EQ(rs->value(0).toInt(), expected);
        if (expected % 7 == 0)
            ASSERT_FALSE(rs->value(1).isValid());
        else
            ASSERT_EQ(rs->value(1).toDouble(), expected * 0.5);
        ASSERT_EQ(rs->value(2).toString(), QStringLiteral("row %1").arg(expected));
        rs->moveNext();
    }
    EXPECT_EQ(expected, 30000);
    // Bookmarks count from 0. With three cells a row, this row starts at cell 21845 * 3 = 65535
    // and its other two are 65536 and 65537.
    rs->setBookmark(21845); // the row whose cells straddle the first block edge
    EXPECT_EQ(rs->value(2).toString(), QStringLiteral("row 21846"));
    rs->movePrevious();
    // One row back i is 21845, which is no multiple of 7, so x is 21845 * 0.5 and not Null.
    EXPECT_EQ(rs->value(1).toDouble(), 10922.5);
    db->close();
}
