/*
 * Feeds hand-built Jet data to the conversion helpers and compares the result with exact expected
 * values. The first tests turn single values (dates, singles, encoded text, memo bytes) into the
 * form in which they are carried over. The query tests pass lists of QueryPart rows and a flags
 * value to buildJetSql, which gives either the whole SQL text or no value and a reason. The last
 * test checks by name alone which queries count as recreated. No test shares state with another,
 * and none opens a database file.
 */
#include "jetqueries.h"
#include "jetvalues.h"
#include "qstringprint.h"

#include <gtest/gtest.h>

using namespace vty::jet;

TEST(JetDateText, CoversTheWholeJetRange)
{
    // A Jet date counts days from 1899-12-30, with the time of day as the fraction. For -1.25 the
    // whole part goes back one day to 12-29 and the fraction .25 is still added as 06:00. For
    // 36525.99999999 the fraction comes to 86399.999 seconds, which rounds to a full day, so the
    // carry must reach the date as well.
    const struct {
        double jet;
        const char* text;
    } cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {1.0, "1899-12-31 00:00:00"},
        {2.5, "1900-01-01 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"},   // before the epoch the time still counts forward
        {-0.5, "1899-12-30 12:00:00"},
        {44532.75, "2021-12-02 18:00:00"},
        {2958465.999988426, "9999-12-31 23:59:59"},
        {-657434.0, "0100-01-01 00:00:00"},
        {36525.99999999, "2000-01-01 00:00:00"},  // rounding to the next midnight
    };
    for (const auto& c : cases)
        EXPECT_EQ(jetDateText(c.jet), QString::fromLatin1(c.text)) << c.jet;
}

TEST(SingleAsShown, KeepsSevenSignificantDigits)
{
    // Widening 0.15f directly would give about 0.15000000596, which this comparison rejects, since
    // it allows only a few units in the last place of a double.
    EXPECT_DOUBLE_EQ(singleAsShown(0.15f), 0.15);
    EXPECT_DOUBLE_EQ(singleAsShown(1234567.0f), 1234567.0);
    EXPECT_DOUBLE_EQ(singleAsShown(-2.5f), -2.5);
}

TEST(DecodeJet4Text, ReadsPlainAndCompressedForms)
{
    // Without the FF FE mark the bytes are read as little-endian pairs: AC 20 is U+20AC.
    const unsigned char plain[] = {'A', 0, 0xE4, 0, 0xAC, 0x20};  // "Aä€"
    EXPECT_EQ(decodeJet4Text(plain, sizeof plain), std::u16string(u"A\u00e4\u20ac"));
    // compressed: one-byte run "Ab", switch, two-byte "€", switch, "c"
    const unsigned char compressed[] = {0xFF, 0xFE, 'A', 'b', 0, 0xAC, 0x20, 0, 'c'};
    // A single zero byte toggles between the two forms and yields no character itself, so nine
    // bytes become four characters.
    EXPECT_EQ(decodeJet4Text(compressed, sizeof compressed), std::u16string(u"Ab\u20acc"));
}

TEST(BinaryMemo, TellsStoredBytesFromText)
{
    // Bytes that were read as text: each character stands for one byte, and U+20AC is the
    // Windows-1252 reading of byte 0x80, so it must come back as 80 and not as two bytes.
    const std::u16string jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, u'J', 0x20AC};
    const auto bytes = binaryMemoFromText(jpeg);
    ASSERT_TRUE(bytes.has_value());
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    EXPECT_EQ(*bytes, QByteArray("\xFF\xD8\xFF\xE0\x00\x10J\x80", 8));
    EXPECT_FALSE(binaryMemoFromText(u"Gr\u00fc\u00dfe\r\nText").has_value());
    // A zero character alone does not make a text binary: U+4E2D has no one-byte form, so the
    // bytes could not be restored.
    EXPECT_FALSE(binaryMemoFromText(std::u16string{u'a', 0x0000, 0x4E2D}).has_value());

    const unsigned char raw[] = {'a', 0x00, 0x81};
    EXPECT_TRUE(binaryMemoFromBytes(raw, sizeof raw).has_value());
    const unsigned char text[] = {'M', 0xFC, 'n'};
    EXPECT_FALSE(binaryMemoFromBytes(text, sizeof text).has_value());
}

TEST(BuildJetSql, RebuildsSelectQueries)
{
    // The first number of a part tells its clause: 2 parameter, 3 options, 5 source, 6 output
    // field, 7 join, 8 condition, 9 grouping, 11 sorting. The options stand before the parameter
    // here, yet PARAMETERS must come first in the SQL, so the clause order does not follow the row
    // order. In a join the number 1 gives INNER and 2 gives LEFT.
    const std::vector<QueryPart> parts = {
        {3, {}, 0x02 | 0x10, QStringLiteral("10"), {}},
        {2, {}, 10, QStringLiteral("Land"), {}},
        {5, {}, 0, QStringLiteral("Orders"), QStringLiteral("o")},
        {5, {}, 0, QStringLiteral("Customers"), {}},
        {5, {}, 0, QStringLiteral("Employees"), {}},
        {6, QStringLiteral("o.OrderID"), 0, {}, {}},
        {6, QStringLiteral("Sum(o.Freight)"), 0, QStringLiteral("Total"), {}},
        {7, QStringLiteral("o.CustomerID = Customers.CustomerID"), 1, QStringLiteral("o"), QStringLiteral("Customers")},
        {7, QStringLiteral("o.EmployeeID = Employees.EmployeeID"), 2, QStringLiteral("o"), QStringLiteral("Employees")},
        {8, QStringLiteral("Customers.Country=[Land]"), 0, {}, {}},
        {9, QStringLiteral("o.OrderID"), 0, {}, {}},
        {11, QStringLiteral("o.OrderID"), 0, QStringLiteral("D"), {}},
    };
    QString reason;
    const auto sql = buildJetSql(parts, 0, &reason);
    // Ends the test on a refusal, because the next check dereferences the result.
    ASSERT_TRUE(sql.has_value()) << reason.toStdString();
    // The second join hangs on o, which the first one already contains, so the first is put in
    // parentheses and becomes the left side. The join uses the alias o, while the source is
    // written with both its name and its alias.
    EXPECT_EQ(*sql,
              QStringLiteral("PARAMETERS [Land] Text;\n"
                             "SELECT DISTINCT TOP 10 o.OrderID, Sum(o.Freight) AS [Total]\n"
                             "FROM ([Orders] AS [o] INNER JOIN [Customers] ON o.CustomerID = "
                             "Customers.CustomerID) LEFT JOIN [Employees] ON o.EmployeeID = "
                             "Employees.EmployeeID\n"
                             "WHERE Customers.Country=[Land]\n"
                             "GROUP BY o.OrderID\n"
                             "ORDER BY o.OrderID DESC;"));
}

TEST(BuildJetSql, RebuildsOtherKindsOfQueries)
{
    const QueryPart orders{5, {}, 0, QStringLiteral("Orders"), {}};
    const QueryPart shipped{8, QStringLiteral("Orders.ShippedDate Is Null"), 0, {}, {}};
    const struct {
        // Selects the kind of statement: 0x10 crosstab, 0x20 delete, 0x30 update, 0x40 append,
        // 0x50 make-table, 0x80 union.
        std::int64_t flags;
        // The number in a part depends on its clause. In the crosstab, field 2 is the row heading,
        // 1 the PIVOT column and 0 the TRANSFORM value, and the grouping marked 1 is left out of
        // GROUP BY. An options part with 1 stands for all fields, which gives the * of the
        // make-table query.
        std::vector<QueryPart> parts;
        // The line break that ends the first union member is trimmed before UNION ALL is added.
        const char* sql;
    } cases[] = {
        {0x80,
         {{3, {}, 0, {}, {}},
          {5, QStringLiteral("SELECT A FROM T\r\n"), 0, {}, QStringLiteral("X7YZ_____1")},
          {5, QStringLiteral("SELECT B FROM U"), 0, {}, QStringLiteral("X7YZ_____2")},
          {11, QStringLiteral("A"), 0, {}, {}}},
         "SELECT A FROM T\nUNION ALL SELECT B FROM U\nORDER BY A;"},
        {0x10,
         {{3, {}, 0, {}, {}}, orders,
          {6, QStringLiteral("Orders.CustomerID"), 2, {}, {}},
          {6, QStringLiteral("Year([OrderDate])"), 1, QStringLiteral("Y"), {}},
          {6, QStringLiteral("Count(*)"), 0, QStringLiteral("N"), {}},
          {9, QStringLiteral("Orders.CustomerID"), 2, {}, {}},
          {9, QStringLiteral("Year([OrderDate])"), 1, {}, {}}},
         "TRANSFORM Count(*) AS [N]\nSELECT Orders.CustomerID\nFROM [Orders]\n"
         "GROUP BY Orders.CustomerID\nPIVOT Year([OrderDate]);"},
        {0x30,
         {orders, {6, QStringLiteral("#1/1/2000#"), 0, {}, QStringLiteral("ShippedDate")}, shipped},
         "UPDATE [Orders]\nSET [ShippedDate] = #1/1/2000#\nWHERE Orders.ShippedDate Is Null;"},
        {0x20,
         {orders, {6, QStringLiteral("Orders.*"), 0, {}, {}}, shipped},
         "DELETE Orders.*\nFROM [Orders]\nWHERE Orders.ShippedDate Is Null;"},
        {0x40,
         {{1, {}, 3, QStringLiteral("Archive"), {}}, orders,
          {6, QStringLiteral("Orders.OrderID"), 0, QStringLiteral("ID"), {}}},
         "INSERT INTO [Archive]\nSELECT Orders.OrderID AS [ID]\nFROM [Orders];"},
        {0x50,
         {{1, {}, 2, QStringLiteral("Copy"), {}}, orders, {3, {}, 1, {}, {}}},
         "SELECT * INTO [Copy]\nFROM [Orders];"},
    };
    for (const auto& c : cases) {
        QString reason;
        const auto sql = buildJetSql(c.parts, c.flags, &reason);
        ASSERT_TRUE(sql.has_value()) << c.flags << ": " << reason.toStdString();
        EXPECT_EQ(*sql, QString::fromUtf8(c.sql)) << c.flags;
    }
}

TEST(BuildJetSql, RefusesWhatItCannotRebuild)
{
    // Each case must fail for the named reason only. The join case names B, which is no source,
    // and also has no fields, so the joins have to be reported first. The append case has the
    // all-fields option, so that only its target is missing.
    const struct {
        std::int64_t flags;
        std::vector<QueryPart> parts;
        const char* reason;
    } cases[] = {
        {0x60, {}, "a data-definition query cannot be rebuilt"},
        {0x70, {}, "a pass-through query cannot be rebuilt"},
        {0x80, {{5, QStringLiteral("SELECT 1"), 0, {}, QStringLiteral("X7YZ_____1")}},
         "the parts of the union query are missing"},
        {0, {{5, {}, 0, QStringLiteral("A"), {}}, {7, QStringLiteral("x"), 1, QStringLiteral("A"), QStringLiteral("B")}},
         "its joins cannot be rebuilt"},
        {0, {{5, {}, 0, QStringLiteral("A"), {}}}, "it selects no fields"},
        {0x40, {{5, {}, 0, QStringLiteral("A"), {}}, {3, {}, 1, {}, {}}},
         "the target table of the append query is missing"},
        {0, {{5, {}, 0, QStringLiteral("Or]ders"), {}}, {6, QStringLiteral("x"), 0, {}, {}}},
         "a name in it cannot be written in brackets"},
        {0, {{5, {}, 0, QStringLiteral("Orders"), {}}, {6, QStringLiteral("x"), 0, QStringLiteral("a[b"), {}}},
         "a name in it cannot be written in brackets"},
    };
    for (const auto& c : cases) {
        QString reason;
        EXPECT_FALSE(buildJetSql(c.parts, c.flags, &reason).has_value()) << c.reason;
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
}

TEST(RecreatedQueries, AreTheSystemsOwn)
{
    // Letter case does not matter, and stat is no mere prefix: stat2 matches, but statistics below
    // does not.
    for (const char* name : {"q", "Q", "stat", "stat2", "~sq_ffrmX"})
        EXPECT_TRUE(isRecreatedQuery(QLatin1String(name))) << name;
    // The variable query of a tree type is carried over: the reports read it.
    for (const char* name : {"qdfSysForm", "qry_Other", "statistics", "qry_TopicVariable"})
        EXPECT_FALSE(isRecreatedQuery(QLatin1String(name))) << name;
}
