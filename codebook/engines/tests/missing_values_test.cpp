// The missing-value definition: its five forms, the test of a value, the
// failures, and the SQL condition run on a real SQLite table.
#include "missingvalues.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <cmath>

using namespace vty::engines;

namespace {

// One row of the table: the definition as UTF-8 text, the number put to it, and whether that
// number counts as user-missing.
struct MissingCase {
    const char* userMissing;
    double value;
    bool expected;
};

class IsUserMissingTable : public testing::TestWithParam<MissingCase> {};

TEST_P(IsUserMissingTable, DecidesByTheMissingValuesText)
{
    const MissingCase& c = GetParam();
    const MissingDefinition userMissing = MissingDefinition::parse(QString::fromUtf8(c.userMissing));
    // An unreadable definition marks nothing, so without this stop each row that expects false
    // would pass for the wrong reason.
    ASSERT_TRUE(userMissing.ok()) << c.userMissing;
    EXPECT_EQ(userMissing.isUserMissing(c.value), c.expected) << c.userMissing << " / " << c.value;
}

// A comma is a decimal sign or a separator depending on the blank after it: "1,5" is the one value
// 1.5, while "1, 5" is the two values 1 and 5. A semicolon separates with or without blanks.
// Ranges include both ends and may be written backwards, so "99 thru 97" holds 98. The words
// lowest and highest work in any case but stop short of the extreme doubles, so -DBL_MAX and
// DBL_MAX stay outside. The last row has a lower bound whose 15-digit text lies just beyond the
// double range and is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Forms, IsUserMissingTable,
    testing::Values(MissingCase{"", 9, false}, MissingCase{"9", 9, true}, MissingCase{"9", 8, false},
                    MissingCase{"97 thru 99", 97, true}, MissingCase{"97 thru 99", 98, true},
                    MissingCase{"97 thru 99", 99, true}, MissingCase{"97 thru 99", 96, false},
                    MissingCase{"99 thru 97", 98, true}, MissingCase{"99 thru 97", 100, false},
                    MissingCase{"1,5", 1.5, true}, MissingCase{"1.5", 1.5, true}, MissingCase{"1,5", 5, false},
                    MissingCase{"1, 5", 5, true}, MissingCase{"1, 5", 1, true}, MissingCase{"1, 5", 1.5, false},
                    MissingCase{"1;2;3", 3, true}, MissingCase{"1 ; 2 ; 3", 2, true},
                    MissingCase{"1, 2, 3", 3, true}, MissingCase{"1, 2, 3", 4, false},
                    MissingCase{"5 thru 7, 9", 9, true}, MissingCase{"5 thru 7, 9", 8, false},
                    MissingCase{"5 thru 7; 9", 6, true}, MissingCase{"0", 0, true},
                    MissingCase{"-1;9", -1, true}, MissingCase{"1E2", 100, true},
                    MissingCase{"lowest thru 0", -5, true}, MissingCase{"LOWEST thru 0", 0, true},
                    MissingCase{"lowest thru 0", -DBL_MAX, false}, MissingCase{"97 thru highest", 1e300, true},
                    MissingCase{"97 thru HighEst", DBL_MAX, false},
                    MissingCase{"-1,79769313486232E+308 thru 0", -1e308, true}));

TEST(MissingDefinition, NullAndSystemMissingAreNeverUserMissing)
{
    // The widest range there is: a value that still comes out false is refused for being no usable
    // number, not for lying outside the bounds.
    const MissingDefinition userMissing = MissingDefinition::parse(QStringLiteral("lowest thru highest"));
    EXPECT_FALSE(userMissing.isUserMissing(Value::null()));
    // Value::number turns -DBL_MAX, the system-missing number, into Null, as the next line
    // confirms, so it takes the same way out as a real Null.
    EXPECT_FALSE(userMissing.isUserMissing(Value::number(-DBL_MAX)));
    EXPECT_TRUE(Value::number(-DBL_MAX).isNull());
    EXPECT_FALSE(userMissing.isUserMissing(Value::number(std::nan(""))));
    // A text is judged by the number it reads as: "12,5" is 12.5 and falls in the range, while
    // "abc" reads as no number and can't be user-missing.
    EXPECT_TRUE(userMissing.isUserMissing(Value::text(QStringLiteral("12,5"))));
    EXPECT_FALSE(userMissing.isUserMissing(Value::text(QStringLiteral("abc"))));
    // The free function takes the definition as text. An empty definition marks nothing, not even
    // Null.
    EXPECT_FALSE(IsUserMissing(Value::null(), QStringLiteral("")));
    EXPECT_TRUE(IsUserMissing(Value::number(9), QStringLiteral("9")));
}

TEST(MissingDefinition, ReadsTheSameUnderEveryLocale)
{
    // Numbers never go through the locale: "1,5" and "1.5" are one value.
    for (const char* name : {"de_DE", "en_US"}) {
        // The default locale holds for the whole process. The two chosen here disagree on the
        // decimal sign, so a reader that used the locale would miss 2.5 in "2,5" under en_US.
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        EXPECT_TRUE(IsUserMissing(Value::number(2.5), QStringLiteral("2,5")));
        EXPECT_TRUE(IsUserMissing(Value::number(-3), QStringLiteral("lowest thru -3")));
    }
    // The setting outlives the test, so a fixed locale is left behind for whatever runs next in
    // the same process.
    QLocale::setDefault(QLocale::c());
}

// One unreadable definition and the kind of error it must be reported as.
struct FailureCase {
    const char* userMissing;
    MissingDefinitionError::Kind kind;
};

class UnreadableDefinitionTable : public testing::TestWithParam<FailureCase> {};

TEST_P(UnreadableDefinitionTable, GivesAnErrorMessageAndMarksNothing)
{
    const FailureCase& c = GetParam();
    const MissingDefinition userMissing = MissingDefinition::parse(QString::fromUtf8(c.userMissing));
    // The next line dereferences error(), which needs a definition that failed, so the test must
    // stop here if it parsed.
    ASSERT_FALSE(userMissing.ok()) << c.userMissing;
    EXPECT_EQ(userMissing.error()->kind, c.kind) << c.userMissing;
    // Zero is the telling value: bounds or values left at their initial 0 would match it.
    EXPECT_FALSE(userMissing.isUserMissing(0.0));
    // This lookup translates only the word "Fehler" and returns other texts unchanged, so the
    // title "Error" proves that the title went through it.
    const EngineMessage m = userMissing.errorMessage([](const QString& s) { return s == QLatin1String("Fehler") ? QStringLiteral("Error") : s; });
    EXPECT_EQ(m.title, QStringLiteral("Error"));
    EXPECT_TRUE(m.text.contains(QStringLiteral("\r\n")));
    // What is wrong is told in the interface language: through the lookup
    // (here one that marks what it looked up).
    const EngineMessage marked = userMissing.errorMessage([](const QString& s) { return s + QStringLiteral("!"); });
    // The mark lands behind the full stop only if the closing sentence was looked up as a whole,
    // with its punctuation.
    EXPECT_TRUE(marked.text.endsWith(QStringLiteral(".!"))) << marked.text.toStdString();
    // The message quotes the definition that failed, so the user can see which text is meant.
    EXPECT_TRUE(marked.text.contains(QString::fromUtf8(c.userMissing).trimmed())) << marked.text.toStdString();
    const SqlCondition sql = MissingDefinitionToSql(QStringLiteral("T.F"), QString::fromUtf8(c.userMissing));
    // An empty condition is also the proper result for an empty definition, so a caller has to
    // look at the error to tell "nothing is missing" from "could not be read".
    EXPECT_TRUE(sql.sql.isEmpty());
    EXPECT_TRUE(sql.error.has_value());
}

// The range word counts only in small letters, unlike lowest and highest, so "5 THRU 7" is read as
// a number and fails. A range must come before its extra value, and three single values are the
// limit. "1;" fails because the part after the semicolon is empty. The 15-digit text of the
// largest double is out of range as a single value, though its negative is accepted as the lower
// end of a range.
INSTANTIATE_TEST_SUITE_P(
    Failures, UnreadableDefinitionTable,
    testing::Values(FailureCase{"abc", MissingDefinitionError::Kind::NotANumber},
                    FailureCase{"5 THRU 7", MissingDefinitionError::Kind::NotANumber}, // range word in capitals
                    FailureCase{"9; 5 thru 7", MissingDefinitionError::Kind::BadCut},  // value before the range
                    FailureCase{"1;2;3;4", MissingDefinitionError::Kind::NotANumber},  // a fourth value
                    FailureCase{"1 thru 2 thru 3", MissingDefinitionError::Kind::NotANumber},
                    FailureCase{"1, 2 3", MissingDefinitionError::Kind::BadCut},
                    FailureCase{"1E999", MissingDefinitionError::Kind::OutOfRange},
                    FailureCase{"1,79769313486232e+308; 1,79769313486232e+308", MissingDefinitionError::Kind::OutOfRange},
                    FailureCase{"1;", MissingDefinitionError::Kind::NotANumber}));

TEST(MissingDefinition, ClassifiesTheFiveForms)
{
    EXPECT_EQ(MissingDefinition::parse(QStringLiteral("")).form(), MissingDefinition::Form::Empty);
    EXPECT_EQ(MissingDefinition::parse(QStringLiteral("9")).form(), MissingDefinition::Form::OneValue);
    EXPECT_EQ(MissingDefinition::parse(QStringLiteral("8, 9")).form(), MissingDefinition::Form::TwoValues);
    EXPECT_EQ(MissingDefinition::parse(QStringLiteral("7;8;9")).form(), MissingDefinition::Form::ThreeValues);
    EXPECT_EQ(MissingDefinition::parse(QStringLiteral("7 thru 9")).form(), MissingDefinition::Form::Range);
    // The bounds are stored in rising order whatever the order in the text, so "9 thru 7" gives 7
    // and 9. The extra value is kept apart from them in values().
    const MissingDefinition five = MissingDefinition::parse(QStringLiteral("9 thru 7, -1"));
    EXPECT_EQ(five.form(), MissingDefinition::Form::RangeAndValue);
    EXPECT_EQ(five.lower(), 7);
    EXPECT_EQ(five.upper(), 9);
    EXPECT_EQ(five.values(), std::vector<double>{-1});
}

// A definition and the exact SQL condition expected for it.
struct SqlCase {
    const char* userMissing;
    const char* sql;
};

class MissingSqlTable : public testing::TestWithParam<SqlCase> {};

TEST_P(MissingSqlTable, WritesLocaleIndependentConditions)
{
    // German is set just for the call, because it would write 2.5 as "2,5" and so break the SQL.
    // It is reset before the ASSERT, since a failed ASSERT leaves the test at once and the locale
    // would stay changed.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const SqlCondition c = MissingDefinitionToSql(QStringLiteral("T.F"), QString::fromUtf8(GetParam().userMissing));
    QLocale::setDefault(QLocale::c());
    ASSERT_FALSE(c.error.has_value());
    EXPECT_EQ(c.sql, QString::fromUtf8(GetParam().sql));
}

// The condition selects the valid rows, so each part is a negation: a value becomes <>, and a
// range becomes "below or above". AND binds tighter than OR in SQL, so the range needs brackets
// once a value follows: in "5 thru 7; 9" the test for 9 would otherwise apply to the upper half
// only. The words lowest and highest are written as 15-digit numbers just inside the double range.
// An empty definition gives an empty condition.
INSTANTIATE_TEST_SUITE_P(
    Conditions, MissingSqlTable,
    testing::Values(SqlCase{"", ""}, SqlCase{"9", R"(T.F <> 9)"},
                    SqlCase{"8, 9", R"(T.F <> 8 AND T.F <> 9)"},
                    SqlCase{"7;8;9", R"(T.F <> 7 AND T.F <> 8 AND T.F <> 9)"},
                    SqlCase{"7 thru 5", R"(T.F < 5 OR T.F > 7)"},
                    SqlCase{"5 thru 5", R"(T.F < 5 OR T.F > 5)"},
                    SqlCase{"5 thru 7; 9", R"((T.F < 5 OR T.F > 7) AND T.F <> 9)"},
                    SqlCase{"2,5", R"(T.F <> 2.5)"},
                    SqlCase{"lowest thru 0", R"(T.F < -1.79769313486231e+308 OR T.F > 0)"},
                    SqlCase{"97 thru highest", R"(T.F < 97 OR T.F > 1.79769313486231e+308)"}));

TEST(MissingSql, NamesTheColumnAsTheCallerQuotedIt)
{
    // The column name goes into the condition character for character, quote, brackets and
    // semicolon included. Quoting it is the caller's task.
    const SqlCondition c = MissingDefinitionToSql(QStringLiteral(R"([Da"ta].[x; DROP])"), QStringLiteral("1"));
    EXPECT_EQ(c.sql, QStringLiteral(R"([Da"ta].[x; DROP] <> 1)"));
    EXPECT_EQ(MissingDefinitionToSql(QStringLiteral("v"), QStringLiteral("1")).sql, QStringLiteral("v <> 1"));
}

// Runs each condition on an in-memory table and compares the kept rows
// with the rows the test itself calls valid.
TEST(MissingSql, KeepsExactlyTheValidRowsInSqlite)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE T (F REAL)", nullptr, nullptr, nullptr), SQLITE_OK);
    // The values must be in rising order: the query sorts by F, while the expected list is built
    // in the order of this one, and the two are compared element by element.
    const std::vector<double> data{-1e308, -5, -1, 0, 1, 2.5, 5, 6, 7, 8, 9, 97, 98, 99, 100, 1e308};
    for (double x : data) {
        // Seventeen significant digits bring a double back unchanged, so the table holds exactly
        // the numbers that isUserMissing is asked about below.
        const QByteArray sql = QByteArray("INSERT INTO T VALUES (") + QByteArray::number(x, 'g', 17) + ')';
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // A comparison with NULL is not true in SQL, so each condition must drop this row. If it were
    // kept, it would be read as an extra 0.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO T VALUES (NULL)", nullptr, nullptr, nullptr), SQLITE_OK);
    // An empty definition can't be in this list: its empty condition would leave WHERE with
    // nothing before ORDER BY.
    for (const char* text : {"9", "8, 9", "7;8;9", "7 thru 5", "5 thru 7; 9", "2,5", "lowest thru 0",
                             "97 thru highest", "5 thru 5"}) {
        const MissingDefinition userMissing = MissingDefinition::parse(QString::fromUtf8(text));
        const SqlCondition cond = MissingDefinitionToSql(QStringLiteral("T.F"), userMissing.text());
        const QByteArray query = (QStringLiteral("SELECT F FROM T WHERE ") + cond.sql + QStringLiteral(" ORDER BY F")).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        // The length -1 lets SQLite read up to the terminating zero. A condition that is not valid
        // SQL stops the test here and shows the query.
        ASSERT_EQ(sqlite3_prepare_v2(db, query.constData(), -1, &stmt, nullptr), SQLITE_OK) << query.constData();
        std::vector<double> kept;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            kept.push_back(sqlite3_column_double(stmt, 0));
        // Each statement is released before the next is prepared, and sqlite3_close refuses to
        // close while one is still open.
        sqlite3_finalize(stmt);
        std::vector<double> expected;
        // Expected are the values the definition does not mark, so the SQL and the test of a
        // single value are held to the same answer. For "5 thru 7; 9" both drop 5, 6, 7 and 9 and
        // keep 12 of the 16 numbers.
        for (double x : data)
            if (!userMissing.isUserMissing(x))
                expected.push_back(x);
        EXPECT_EQ(kept, expected) << text;
    }
    sqlite3_close(db);
}

} // namespace
