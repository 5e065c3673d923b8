// The Jet functions and constants of expressions, run through the layer as
// stored queries and filters call them: one row per call with the value Jet
// gives, and the errors Jet raises.
#include "fixture.h"
#include "localtimezone.h"

#include <QLocale>
#include <array>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vty::dao;

namespace {

struct FunctionCase {
    const char* expression;
    const char* expected; // the value as text ("NULL" for Null), or empty when `error` is set
    int error = 0;
};

class JetExpressions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db = fixture::codebook(QStringLiteral("jetfunctions")); }
    static void TearDownTestSuite() { db.reset(); }
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    static QString valueOf(const QString& sql)
    {
        auto rs = db->openRecordset(sql, dbOpenSnapshot);
        return fixture::cellText(rs->value(0));
    }
    // SELECT of the case's expression gives its value, or raises its error.
    static void expectCase(const FunctionCase& c)
    {
        SCOPED_TRACE(c.expression);
        const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(c.expression);
        if (c.error != 0) {
            EXPECT_EQ(fixture::errorOf([&] { valueOf(sql); }), c.error);
            return;
        }
        try {
            EXPECT_EQ(valueOf(sql), QString::fromUtf8(c.expected));
        } catch (const DaoError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    static std::shared_ptr<Database> db;
};
std::shared_ptr<Database> JetExpressions::db;

} // namespace

TEST_F(JetExpressions, FunctionsGiveJetsValues)
{
    const FunctionCase cases[] = {
        {"CInt(2.5)", "2"},          {"CInt(3.5)", "4"},           {"CInt(-2.5)", "-2"},        {"CInt('12')", "12"},
        {"CInt(Null)", "NULL"},      {"CInt(40000)", "", err::EngineError},                       {"CInt('abc')", "", err::TypeMismatch},
        {"CLng(2147483647.4)", "2147483647"},                      {"CLng(0.5)", "0"},          {"CLng(1.5)", "2"},
        {"CLng(3000000000)", "", err::EngineError},                 {"CSng(0.5)", "0.5"},        {"CSng(1E+39)", "", err::EngineError},
        {"CCur(1.23456)", "1.2346"}, {"CCur(2.5)", "2.5"},         {"CCur('7')", "7"},          {"CStr(1.5)", "1.5"},
        {"CStr(12)", "12"},          {"CStr(Null)", "NULL"},       {"CDbl('1.25')", "1.25"},
        {"CDate('2020-03-04')", "2020-03-04 00:00:00"},            {"CDate(43831)", "2020-01-01 00:00:00"},
        {"CDate(43831.5)", "2020-01-01 12:00:00"},                 {"CDate('x')", "", err::TypeMismatch},
        {"Int(-2.5)", "-3"},         {"Fix(-2.5)", "-2"},          {"Int(7)", "7"},             {"Int('3.7')", "3"},
        {"Fix(Null)", "NULL"},       {"Abs(-3)", "3"},             {"Abs(-2.5)", "2.5"},        {"Abs('x')", "", err::TypeMismatch},
        {"Sgn(-0.1)", "-1"},         {"Sgn(0)", "0"},              {"Sgn(5)", "1"},
        {"Left('Vantry', 3)", "Van"}, {"Right('Vantry', 3)", "try"}, {"Mid('Vantry', 2, 3)", "ant"}, {"Mid('Vantry', 4)", "try"},
        {"Mid('Vantry', 0, 1)", "", err::EngineError},             {"Left(Null, 2)", "NULL"},   {"Left('ab', 5)", "ab"},
        {"Len('Bär')", "3"},         {"Len(12345)", "5"},          {"Len(Null)", "NULL"},
        {"InStr('Vantry', 'TR')", "4"}, {"InStr(1, 'Vantry', 'TR', 0)", "0"}, {"InStr(5, 'abcabc', 'b')", "5"},
        {"InStr('abc', 'x')", "0"},  {"InStr(Null, 'x')", "NULL"},
        {"UCase('bär')", "BÄR"},     {"LCase('ABC')", "abc"},      {"Trim('  a  ')", "a"},      {"LTrim(' a ')", "a "},
        {"RTrim(' a ')", " a"},      {"Year('2021-05-06 07:08:09')", "2021"}, {"Month('2021-05-06 07:08:09')", "5"},
        {"Day('2021-05-06')", "6"},  {"Year(43831)", "2020"},      {"Year(#12/31/1999#)", "1999"}, {"Day('nie')", "", err::TypeMismatch},
        {"Len(Now())", "19"},        {"Right(Date(), 8)", "00:00:00"}, {"Year(Date()) > 2000", "1"},
        {"IsNull(Null)", "-1"},      {"IIf(3 Between 1 And 5, 'in', 'out')", "in"}, {"IIf(4 In (1, 2), 'in', 'out')", "out"},
        {"Yes", "-1"},               {"No", "0"},                  {"On", "-1"},                {"Off", "0"},
        {"True + Yes", "-2"},        {"NoSuchFunction(1)", "", err::UndefinedFunction},
    };
    for (const FunctionCase& c : cases)
        expectCase(c);
}

// A date text or serial is a day and a time of day in no time zone: a time
// daylight saving skips or repeats is read as any other, under every zone.
TEST_F(JetExpressions, DateFunctionsReadDatesInNoTimeZone)
{
    const FunctionCase cases[] = {
        {"CDate('2020-03-29 02:30:00')", "2020-03-29 02:30:00"},
        {"CDate('2020-3-29 2:30')", "2020-03-29 02:30:00"},
        {"CDate('2020-10-25 02:30')", "2020-10-25 02:30:00"},
        {"Year('2020-03-29 02:30:00')", "2020"},
        {"Month('2020-03-29 02:30:00')", "3"},
        {"Day('2020-03-29 02:30:00')", "29"},
        {"Day(#3/29/2020 2:30#)", "29"},
        {"CDate(43919.104166666667)", "2020-03-29 02:30:00"},
        {"CDate(43919.5)", "2020-03-29 12:00:00"},
        {"CDate(44129.104166666667)", "2020-10-25 02:30:00"},
        {"CDate(0.9375)", "1899-12-30 22:30:00"},
        // Before day zero the fraction is still the time from the day's start.
        {"CDate(-1.25)", "1899-12-29 06:00:00"},
        {"CDate(-657434)", "0100-01-01 00:00:00"},
        {"CDate(-657434.5)", "0100-01-01 12:00:00"},
        // A time that rounds to the day's end is the next day's midnight.
        {"CDate(-1.9999999999)", "1899-12-30 00:00:00"},
        {"CDate(-657434.9999999999)", "0100-01-02 00:00:00"},
        {"Year(-657434.9999999999)", "100"},
        {"CDate(0.9999999999)", "1899-12-31 00:00:00"},
        {"CDate(2958465.9999999999)", "", err::TypeMismatch},
        {"CDate(-657435)", "", err::TypeMismatch},
        {"CDate(2958465.5)", "9999-12-31 12:00:00"},
        {"CDate(2958466)", "", err::TypeMismatch},
        {"CDate('2020-02-30')", "", err::TypeMismatch},
        // As the user writes a date (en_US here), the year with two digits
        // in Jet's century, or with four.
        {"CDate('1/2/20')", "2020-01-02 00:00:00"},
        {"CDate('1/2/30')", "1930-01-02 00:00:00"},
        {"CDate('1/2/2020')", "2020-01-02 00:00:00"},
        {"CDate('3/29/20 2:30 AM')", "2020-03-29 02:30:00"},
        {"CDate('3/29/2020 2:30 AM')", "2020-03-29 02:30:00"},
        {"Year('Thursday, January 2, 2020')", "2020"},
    };
    for (const char* zoneName : vty::test::kDateTestZones) {
        const vty::test::LocalTimeZone zone(zoneName);
        SCOPED_TRACE(zoneName);
        for (const FunctionCase& c : cases)
            expectCase(c);
    }
}

// A date plus or less a number is the date so many days (a fraction the
// time of day) from it, as Jet gives it; a date alone in parentheses is
// one too. The clock at 2/15/2020 12:34:56.
TEST_F(JetExpressions, ADatePlusOrLessDaysIsTheDateItStandsFor)
{
    const FunctionCase cases[] = {
        {"Date() - 30", "2020-01-16 00:00:00"},
        {"Now() + 1", "2020-02-16 12:34:56"},
        {"30 + Date()", "2020-03-16 00:00:00"},
        {"(Date()) + 0.25", "2020-02-15 06:00:00"},
        {"Date() - -1", "2020-02-16 00:00:00"},
        {"Date() - 2 * 15", "2020-01-16 00:00:00"},
        {"Date() - (10 + 20) + 1", "2020-01-17 00:00:00"},
        {"1 + Date() - 45", "2020-01-02 00:00:00"},
        {"#1/1/2020# + 1.5", "2020-01-02 12:00:00"},
        {"#12/30/1899 6:00# - 1.5", "1899-12-29 06:00:00"},
        {"Year(Date() - 46)", "2019"},
        {"Day(Now() - 1) + Day(Date() + 1)", "30"},
        {"IIf(Date() - 30 > #1/1/2020#, 'later', 'earlier')", "later"},
        {"Date() + Null", "NULL"},
        {"2 + 3 - 1", "4"},
        {"Date() - 'x'", "", err::TypeMismatch},
        {"#1/1/100# - 1", "", err::EngineError},
    };
    const fixture::FixedJetClock clock(QDateTime(QDate(2020, 2, 15), QTime(12, 34, 56)));
    for (const FunctionCase& c : cases)
        expectCase(c);
}

namespace {

// An expression's value under C, de_DE, en_US and en_GB ("" where Jet's
// type mismatch is raised).
struct RegionalCase {
    const char* expression;
    std::array<const char*, fixture::kDateLocaleCount> expected;
};

} // namespace

// A text becomes a date as the regional settings write dates, else as a
// literal is written, under every zone: CDate, Year, Month and Day alike.
TEST_F(JetExpressions, TextsBecomeDatesAsTheRegionalSettingsWriteThem)
{
    const auto locales = fixture::dateLocales();
    const RegionalCase cases[] = {
        {"CDate('1/2/20')", {"2020-01-02 00:00:00", "2020-02-01 00:00:00", "2020-01-02 00:00:00", "2020-02-01 00:00:00"}},
        {"Month('1/2/20')", {"1", "2", "1", "2"}},
        {"CDate('3/29/2020 2:30')", {"2020-03-29 02:30:00", "2020-03-29 02:30:00", "2020-03-29 02:30:00", "2020-03-29 02:30:00"}},
        {"Day('3/29/2020 2:30')", {"29", "29", "29", "29"}},
        {"CDate('Jan 2, 2020')", {"2020-01-02 00:00:00", "2020-01-02 00:00:00", "2020-01-02 00:00:00", "2020-01-02 00:00:00"}},
        {"CDate('10:30 PM')", {"1899-12-30 22:30:00", "1899-12-30 22:30:00", "1899-12-30 22:30:00", "1899-12-30 22:30:00"}},
        {"CDate('2.1.2020')", {"", "2020-01-02 00:00:00", "", ""}},
        {"Day('2.1.2020')", {"", "2", "", ""}},
        {"CDate('1/2')", {"2021-01-02 00:00:00", "2021-02-01 00:00:00", "2021-01-02 00:00:00", "2021-02-01 00:00:00"}},
        {"Year('Jan 2')", {"2021", "2021", "2021", "2021"}},
        {"CDate('1/2/2020 10:30 PM')", {"2020-01-02 22:30:00", "2020-02-01 22:30:00", "2020-01-02 22:30:00", "2020-02-01 22:30:00"}},
        {"CDate('2/30/2020')", {"", "", "", ""}},
    };
    const fixture::FixedJetClock clock(QDateTime(QDate(2021, 7, 4), QTime(10, 11, 12)));
    for (const char* zoneName : vty::test::kDateTestZones) {
        const vty::test::LocalTimeZone zone(zoneName);
        for (size_t l = 0; l < locales.size(); ++l) {
            QLocale::setDefault(locales[l]);
            for (const RegionalCase& c : cases) {
                SCOPED_TRACE(std::string(zoneName) + ", " + locales[l].name().toStdString() + ": " + c.expression);
                const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(c.expression);
                if (!*c.expected[l]) {
                    EXPECT_EQ(fixture::errorOf([&] { valueOf(sql); }), err::TypeMismatch);
                    continue;
                }
                try {
                    EXPECT_EQ(valueOf(sql), QString::fromUtf8(c.expected[l]));
                } catch (const DaoError& e) {
                    ADD_FAILURE() << e.what();
                }
            }
        }
    }
}

TEST_F(JetExpressions, ConstantsInConditionsAndJoinsStayApart)
{
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Count(*) FROM tkey_Study WHERE dt_IsGroup = Yes")), QStringLiteral("1"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Count(*) FROM tkey_Study WHERE dt_IsGroup = No AND (dt_Year > 1950 Or dt_IsGroup = On)")),
              QStringLiteral("1"));
    // "On" that joins tables is no constant.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Count(*) FROM tkey_Study INNER JOIN tkey_Variable ON tkey_Variable.fi_StudyNo = tkey_Study.id_StudyNo")),
              QStringLiteral("3"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE dt_Position Between 1 And 1")), QStringLiteral("2"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE id_VarName In ('v5', 'W')")), QStringLiteral("2"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT Count(*) FROM tkey_Variable WHERE Left(id_VarName, 1) = 'v' And Len(id_VarName) = 2")),
              QStringLiteral("2"));
}

TEST_F(JetExpressions, AParameterQueryAsksForItsParameters)
{
    const QString sql = QStringLiteral("PARAMETERS [Von Position] Long, [Bis] Long; SELECT Count(*) FROM tkey_Variable "
                                       "WHERE dt_Position Between [Von Position] And [Bis];");
    EXPECT_EQ(fixture::errorOf([&] { valueOf(sql); }), err::TooFewParameters);
    // Without its parameters the statement runs.
    EXPECT_EQ(valueOf(QStringLiteral("PARAMETERS x Text; SELECT Count(*) FROM tkey_Study;")), QStringLiteral("3"));
}

// The serials of a list of literals, which SQLite computes once per
// statement (vty_datelist), are the statement's own: the regional settings
// decide them, so no file's schema keeps them (an index, a check, a
// generated column, a view of the file), where a statement and the
// connection's own views call it.
TEST(JetDateSerials, AListsSerialsAreCalledOnlyByTheStatementAndItsOwnViews)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closed(raw, sqlite3_close);
    ASSERT_EQ(registerJetSql(raw), SQLITE_OK);
    const auto runs = [&](const char* sql) { return sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    ASSERT_TRUE(runs("CREATE TABLE t(x)"));
    EXPECT_FALSE(runs("CREATE INDEX i ON t(vty_datelist(x))"));
    EXPECT_FALSE(runs("CREATE TABLE c(x CHECK (vty_datein(x, vty_datelist(1))))"));
    EXPECT_FALSE(runs("CREATE TABLE g(x, y AS (vty_datelist(x)))"));
    ASSERT_TRUE(runs("CREATE VIEW v AS SELECT vty_datelist('1/2/2020') AS s"));
    EXPECT_FALSE(runs("SELECT * FROM v"));
    EXPECT_TRUE(runs("CREATE TEMP VIEW w AS SELECT vty_datelist('1/2/2020') AS s"));
    EXPECT_TRUE(runs("SELECT * FROM w"));
}
