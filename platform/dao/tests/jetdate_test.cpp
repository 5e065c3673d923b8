// Date literals read as Jet reads them, in no time zone: one table of
// literals and the date and time each names, or why it names none, read
// alike under UTC and under a zone with daylight saving; the same value in
// a statement, and what the database keeps and gives back of it.
#include "fixture.h"
#include "localtimezone.h"

#include <QLocale>
#include <array>
#include <gtest/gtest.h>
#include <limits>

using namespace vty::dao;
using Reason = DateRefusal::Reason;

namespace {

struct LiteralCase {
    const char* inside;   // between the "#" signs
    const char* expected; // "yyyy-MM-dd HH:mm:ss", or nullptr where refused
    Reason reason = Reason::NotADate;
    int year = 0, month = 0, day = 0;
    const char* time = "";
};

const LiteralCase kLiterals[] = {
    // m/d/y with "/" or "-", y/m/d with the year first.
    {"1/2/2020", "2020-01-02 00:00:00"},
    {"12/31/2020", "2020-12-31 00:00:00"},
    {"1-2-2020", "2020-01-02 00:00:00"},
    {"01/02/2020", "2020-01-02 00:00:00"},
    {"2020/1/2", "2020-01-02 00:00:00"},
    {"2020-01-02", "2020-01-02 00:00:00"},
    {" 1/2/2020 ", "2020-01-02 00:00:00"},
    // A month above 12 before a day that can be a month: day first.
    {"13/1/2020", "2020-01-13 00:00:00"},
    // English month names, full and short.
    {"Jan 2, 2020", "2020-01-02 00:00:00"},
    {"2 Jan 2020", "2020-01-02 00:00:00"},
    {"January 2, 2020", "2020-01-02 00:00:00"},
    {"2-Jan-2020", "2020-01-02 00:00:00"},
    {"2020 Jan 2", "2020-01-02 00:00:00"},
    {"sept 30 2020", "2020-09-30 00:00:00"},
    {"DEC. 24, 2020", "2020-12-24 00:00:00"},
    // A time alone lies on day zero.
    {"10:30", "1899-12-30 10:30:00"},
    {"22:30:15", "1899-12-30 22:30:15"},
    {"10:30 PM", "1899-12-30 22:30:00"},
    {"10:30pm", "1899-12-30 22:30:00"},
    {"10 PM", "1899-12-30 22:00:00"},
    {"12:00 AM", "1899-12-30 00:00:00"},
    {"12:15 PM", "1899-12-30 12:15:00"},
    {"0:00", "1899-12-30 00:00:00"},
    // A date with a time, either first.
    {"1/2/2020 10:30", "2020-01-02 10:30:00"},
    {"1/2/2020 10:30:15 PM", "2020-01-02 22:30:15"},
    {"2020-01-02 10:30", "2020-01-02 10:30:00"},
    {"Jan 2, 2020 10:30 PM", "2020-01-02 22:30:00"},
    {"10:30 1/2/2020", "2020-01-02 10:30:00"},
    // The gap and the fold of daylight saving: the times are there all the same.
    {"3/29/2020 2:30", "2020-03-29 02:30:00"},
    {"3/29/2020 2:30 AM", "2020-03-29 02:30:00"},
    {"10/25/2020 2:30", "2020-10-25 02:30:00"},
    // Years below 100 in the century Jet places them in.
    {"1/2/20", "2020-01-02 00:00:00"},
    {"1/2/0", "2000-01-02 00:00:00"},
    {"1/2/29", "2029-01-02 00:00:00"},
    {"1/2/30", "1930-01-02 00:00:00"},
    {"1/2/99", "1999-01-02 00:00:00"},
    {"1/2/0099", "1999-01-02 00:00:00"},
    {"1/2/0029", "2029-01-02 00:00:00"},
    {"1/2/100", "0100-01-02 00:00:00"},
    {"12/31/9999", "9999-12-31 00:00:00"},
    {"2/29/2020", "2020-02-29 00:00:00"},
    // No date: said why.
    {"2/30/2020", nullptr, Reason::NoSuchDay, 2020, 2, 30},
    {"Feb 30, 2020", nullptr, Reason::NoSuchDay, 2020, 2, 30},
    {"2/29/2021", nullptr, Reason::NoSuchDay, 2021, 2, 29},
    {"1/0/2020", nullptr, Reason::NoSuchDay, 2020, 1, 0},
    {"4/31/99", nullptr, Reason::NoSuchDay, 1999, 4, 31},
    {"13/13/2020", nullptr, Reason::NoSuchMonth, 2020, 13, 13},
    {"0/1/2020", nullptr, Reason::NoSuchMonth, 2020, 0, 1},
    {"2020/13/1", nullptr, Reason::NoSuchMonth, 2020, 13, 1},
    {"1/2/10000", nullptr, Reason::YearOutOfRange, 10000, 1, 2},
    {"25:00", nullptr, Reason::NoSuchTime, 0, 0, 0, "25:00"},
    {"10:60", nullptr, Reason::NoSuchTime, 0, 0, 0, "10:60"},
    {"13:00 PM", nullptr, Reason::NoSuchTime, 0, 0, 0, "13:00 PM"},
    {"1/2/2020 24:00", nullptr, Reason::NoSuchTime, 0, 0, 0, "24:00"},
    // Without its year: that day of the current year (the clock's, 2021 here).
    {"1/2", "2021-01-02 00:00:00"},
    {"13/1", "2021-01-13 00:00:00"},
    {"Jan 2", "2021-01-02 00:00:00"},
    {"2 Jan", "2021-01-02 00:00:00"},
    {"2-Jan", "2021-01-02 00:00:00"},
    {"1/2 10:30 PM", "2021-01-02 22:30:00"},
    {"2/29", nullptr, Reason::NoSuchDay, 2021, 2, 29},
    {"Feb 29", nullptr, Reason::NoSuchDay, 2021, 2, 29},
    {"1/32", nullptr, Reason::NoSuchDay, 2021, 1, 32},
    {"Jan 2020", nullptr},
    {"abc", nullptr},
    {"99", nullptr},
    {"1-1-1-1", nullptr},
    {"1.2.2020", nullptr},
    {"Foo 2, 2020", nullptr},
    {"1/2/2020 10", nullptr},
    {"1/2/2020 10:30 XM", nullptr},
    {"--", nullptr},
};

class JetDateLiterals : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(JetDateLiterals, AreReadInNoTimeZone)
{
    const vty::test::LocalTimeZone zone(GetParam());
    const fixture::FixedJetClock clock(QDateTime(QDate(2021, 7, 4), QTime(10, 11, 12)));
    for (const LiteralCase& c : kLiterals) {
        SCOPED_TRACE(c.inside);
        const QString inside = QString::fromUtf8(c.inside);
        const DateReading reading = readJetDate(inside);
        EXPECT_EQ(jetDateLiteral(QLatin1Char('#') + inside + QLatin1Char('#')).value, reading.value);
        if (c.expected) {
            ASSERT_TRUE(reading.value.has_value());
            EXPECT_EQ(reading.value->text(), QString::fromUtf8(c.expected));
            EXPECT_TRUE(reading.value->date.isValid() && reading.value->time.isValid());
            // A statement holds the same value as text.
            EXPECT_EQ(translateJetSql(QStringLiteral("SELECT #%1#").arg(inside)),
                      QStringLiteral("SELECT '%1' COLLATE NOCASE").arg(QString::fromUtf8(c.expected)));
            continue;
        }
        EXPECT_FALSE(reading.value.has_value()) << reading.value->text().toStdString();
        EXPECT_EQ(reading.refusal.reason, c.reason);
        EXPECT_EQ(reading.refusal.year, c.year);
        EXPECT_EQ(reading.refusal.month, c.month);
        EXPECT_EQ(reading.refusal.day, c.day);
        EXPECT_EQ(reading.refusal.time, QString::fromUtf8(c.time));
        EXPECT_EQ(fixture::errorOf([&] { translateJetSql(QStringLiteral("SELECT #%1#").arg(inside)); }), err::SyntaxErrorInExpression);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, JetDateLiterals, ::testing::ValuesIn(vty::test::kDateTestZones),
                         [](const auto& zone) { return QString::fromLatin1(zone.param).remove(QLatin1Char('/')).toStdString(); });

// What the tokenizer does not take as a date is none, whatever it holds.
TEST(JetDateLiteral, OnlyAWholeLiteralTheStatementReadsAsADate)
{
    for (const char* literal : {"1/2/2020", "#1/2/2020", "##", "# #", "#1/2/2020'#", "#1/#2/2020#", "#1/2/\n2020#"}) {
        SCOPED_TRACE(literal);
        const DateReading reading = jetDateLiteral(QString::fromUtf8(literal));
        EXPECT_FALSE(reading);
        EXPECT_EQ(reading.refusal.reason, Reason::NotADate);
    }
}

// A date the database keeps is given back as that day and time of day, and
// bound as it, under every zone: also the time daylight saving skips, which
// the local clock cannot show.
TEST(JetDateTime, AKeptDateIsReadAndBoundAsTheDayAndTimeItIs)
{
    const QString dir = fixture::folder(QStringLiteral("jetdate-kept"));
    auto db = DBEngine::instance().createDatabase(dir + QStringLiteral("/dates.mdb"));
    db->execute(QStringLiteral("CREATE TABLE T (id INTEGER, d DATETIME)"));
    db->execute(QStringLiteral("INSERT INTO T VALUES (1, #3/29/2020 2:30#)"));
    db->execute(QStringLiteral("INSERT INTO T VALUES (2, #10/25/2020 2:30#)"));
    int id = 2;
    for (const char* zoneName : vty::test::kDateTestZones) {
        SCOPED_TRACE(zoneName);
        const vty::test::LocalTimeZone zone(zoneName);
        auto rs = db->openRecordset(QStringLiteral("SELECT d FROM T WHERE id <= 2 ORDER BY id"), dbOpenSnapshot);
        for (const char* kept : {"2020-03-29 02:30:00", "2020-10-25 02:30:00"}) {
            const QVariant value = rs->value(0);
            ASSERT_EQ(value.typeId(), QMetaType::QDateTime) << value.toString().toStdString();
            EXPECT_EQ(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::fromLatin1(kept));
            // Written back as it was read.
            db->execute(QStringLiteral("INSERT INTO T VALUES (?, ?)"), {++id, value});
            EXPECT_EQ(fixture::cellText(db->openRecordset(QStringLiteral("SELECT CStr(d) FROM T WHERE id = %1").arg(id), dbOpenSnapshot)->value(0)),
                      QString::fromLatin1(kept));
            rs->moveNext();
        }
        // A day bound as a QDate is that day at midnight.
        db->execute(QStringLiteral("INSERT INTO T VALUES (?, ?)"), {++id, QDate(2020, 3, 29)});
        EXPECT_EQ(fixture::cellText(db->openRecordset(QStringLiteral("SELECT CStr(d) FROM T WHERE id = %1").arg(id), dbOpenSnapshot)->value(0)),
                  QStringLiteral("2020-03-29 00:00:00"));
    }
}

// A date without its year is of the year the clock shows when the
// statement is read, however often the same text comes.
TEST(JetDateLiteral, ADateWithoutItsYearIsOfTheYearAtTheStatement)
{
    const QString dir = fixture::folder(QStringLiteral("jetdate-year"));
    auto db = DBEngine::instance().createDatabase(dir + QStringLiteral("/year.mdb"));
    const QString sql = QStringLiteral("SELECT #1/2#, #Feb 29#, Year(#Jan 2#), Date(), Now()");
    const struct {
        QDateTime now;
        std::vector<const char*> expected;
    } cases[] = {
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)),
         {"2024-01-02 00:00:00", "2024-02-29 00:00:00", "2024", "2024-12-31 00:00:00", "2024-12-31 23:59:59"}},
        {QDateTime(QDate(2028, 1, 1), QTime(0, 0, 1)),
         {"2028-01-02 00:00:00", "2028-02-29 00:00:00", "2028", "2028-01-01 00:00:00", "2028-01-01 00:00:01"}},
    };
    for (const auto& c : cases) {
        const fixture::FixedJetClock clock(c.now);
        QStringList expected;
        for (const char* value : c.expected)
            expected << QString::fromLatin1(value);
        auto rs = db->openRecordset(sql, dbOpenSnapshot);
        EXPECT_EQ(fixture::rowsOf(*rs), std::vector<QStringList>{expected}) << c.now.toString().toStdString();
    }
    // In a year without a 29 February that day is none.
    const fixture::FixedJetClock clock(QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    EXPECT_EQ(fixture::errorOf([&] { db->openRecordset(sql, dbOpenSnapshot); }), err::SyntaxErrorInExpression);
}

// A serial is a day and the time of day rounded to the second; a time that
// rounds to the day's end is the next day's midnight, before day zero too.
TEST(JetDateTime, ASerialIsTheDayAndTheTimeToTheSecond)
{
    const struct {
        double serial;
        const char* expected; // nullptr: no date
    } cases[] = {
        {0, "1899-12-30 00:00:00"},
        {2, "1900-01-01 00:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {-0.5, "1899-12-30 12:00:00"},
        {-1.9999999999, "1899-12-30 00:00:00"},
        {0.9999999999, "1899-12-31 00:00:00"},
        {-657434.9999999999, "0100-01-02 00:00:00"},
        {-657434, "0100-01-01 00:00:00"},
        {43831.00000578, "2020-01-01 00:00:00"}, // half a second less a little
        {43831.0000058, "2020-01-01 00:00:01"},   // half a second and a little
        {43919.104166666664, "2020-03-29 02:30:00"},
        {2958465.5, "9999-12-31 12:00:00"},
        {2958465.9999999999, nullptr},
        {-657435, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        const auto date = JetDateTime::fromSerial(c.serial);
        if (!c.expected) {
            EXPECT_FALSE(date.has_value()) << date->text().toStdString();
            continue;
        }
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->text(), QString::fromLatin1(c.expected));
    }
    // What a kept date compares by: its serial, the fraction the time from
    // the day's start also before day zero.
    const struct {
        const char* kept;
        double serial;
    } serials[] = {
        {"1899-12-29 06:00:00", -1.25},        {"1899-12-30 00:00:00", 0},   {"1899-12-30 18:00:00", 0.75},
        {"1900-01-01 00:00:00", 2},            {"2020-01-01 00:00:00", 43831}, {"2020-03-29 02:30:00", 43919.104166666664},
        {"0100-01-01 12:00:00", -657434.5},   {"2000-02-29 23:59:59", 36585 + 86399 / 86400.0}, {"9999-12-31 00:00:00", 2958465},
        {"1600-03-01 00:00:00", -109511},
    };
    for (const auto& c : serials) {
        SCOPED_TRACE(c.kept);
        const auto date = JetDateTime::fromText(QString::fromLatin1(c.kept));
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(date->serial(), c.serial);
        EXPECT_EQ(JetDateTime::fromSerial(c.serial), date);
        // Read from SQLite's bytes for each row compared: the same serial.
        EXPECT_EQ(JetDateTime::serialOfKept(QUtf8StringView(c.kept)), c.serial);
    }
    // Only the kept form itself, of a day and a time that are there, is
    // read from the bytes; any other text is not.
    for (const char* other : {"2019-02-29 00:00:00", "1900-02-29 00:00:00", "2020-13-01 00:00:00", "2020-04-31 00:00:00", "0000-01-01 00:00:00",
                              "2020-01-01 24:00:00", "2020-01-01 00:60:00", "2020-01-01 00:00:60", "2020-01-01", "2020-01-01T00:00:00",
                              "2020-1-01 00:00:00 ", "2020-01-01 00:00:0x", "\xc3\xa4" "020-01-01 00:00:0", ""}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(JetDateTime::serialOfKept(QUtf8StringView(other)).has_value());
    }
}

namespace {

// A text as it reads under C, de_DE, en_US and en_GB ("" where it is no date).
struct TextCase {
    const char* text;
    std::array<const char*, fixture::kDateLocaleCount> expected;
};

const TextCase kTexts[] = {
    // The order of the regional settings first: C and en_US m/d/y, de_DE and en_GB d/m/y.
    {"1/2/20", {"2020-01-02 00:00:00", "2020-02-01 00:00:00", "2020-01-02 00:00:00", "2020-02-01 00:00:00"}},
    {"1/2/2020 14:30", {"2020-01-02 14:30:00", "2020-02-01 14:30:00", "2020-01-02 14:30:00", "2020-02-01 14:30:00"}},
    {"1-2-2020", {"2020-01-02 00:00:00", "2020-02-01 00:00:00", "2020-01-02 00:00:00", "2020-02-01 00:00:00"}},
    {"1/2", {"2021-01-02 00:00:00", "2021-02-01 00:00:00", "2021-01-02 00:00:00", "2021-02-01 00:00:00"}},
    // Where the regional order gives no month, the other order.
    {"3/29/2020 2:30", {"2020-03-29 02:30:00", "2020-03-29 02:30:00", "2020-03-29 02:30:00", "2020-03-29 02:30:00"}},
    {"29/3/2020", {"2020-03-29 00:00:00", "2020-03-29 00:00:00", "2020-03-29 00:00:00", "2020-03-29 00:00:00"}},
    // The locale's own separator.
    {"2.1.2020", {"", "2020-01-02 00:00:00", "", ""}},
    {"2.1.20 14:30", {"", "2020-01-02 14:30:00", "", ""}},
    // The forms of a literal, in every locale.
    {"Jan 2, 2020", {"2020-01-02 00:00:00", "2020-01-02 00:00:00", "2020-01-02 00:00:00", "2020-01-02 00:00:00"}},
    {"2 January 2020 10:30 PM", {"2020-01-02 22:30:00", "2020-01-02 22:30:00", "2020-01-02 22:30:00", "2020-01-02 22:30:00"}},
    {"10:30 PM", {"1899-12-30 22:30:00", "1899-12-30 22:30:00", "1899-12-30 22:30:00", "1899-12-30 22:30:00"}},
    {"2020/1/2", {"2020-01-02 00:00:00", "2020-01-02 00:00:00", "2020-01-02 00:00:00", "2020-01-02 00:00:00"}},
    // The form a Date/Time column keeps.
    {"2020-03-29 02:30:00", {"2020-03-29 02:30:00", "2020-03-29 02:30:00", "2020-03-29 02:30:00", "2020-03-29 02:30:00"}},
    // The locale's own long form.
    {"Thursday, January 2, 2020", {"", "", "2020-01-02 00:00:00", ""}},
    // No date anywhere.
    {"x", {"", "", "", ""}},
    {"2/30/2020", {"", "", "", ""}},
    {"13/13/2020", {"", "", "", ""}},
    {"", {"", "", "", ""}},
};

class DateTexts : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(DateTexts, AreReadAsTheRegionalSettingsWriteThemThenAsLiterals)
{
    const vty::test::LocalTimeZone zone(GetParam());
    const fixture::FixedJetClock clock(QDateTime(QDate(2021, 7, 4), QTime(10, 11, 12)));
    const auto locales = fixture::dateLocales();
    for (size_t l = 0; l < locales.size(); ++l) {
        for (const TextCase& c : kTexts) {
            SCOPED_TRACE(locales[l].name().toStdString() + ": " + c.text);
            const DateReading reading = readDateText(QString::fromUtf8(c.text), locales[l]);
            EXPECT_EQ(reading.value ? reading.value->text() : QString(), QString::fromLatin1(c.expected[l]));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, DateTexts, ::testing::ValuesIn(vty::test::kDateTestZones),
                         [](const auto& zone) { return QString::fromLatin1(zone.param).remove(QLatin1Char('/')).toStdString(); });

TEST(DateTexts, TheOrderOfTheRegionalSettings)
{
    EXPECT_EQ(dateOrderOf(QLocale::c()), DateOrder::MonthDayYear);
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::English, QLocale::UnitedStates)), DateOrder::MonthDayYear);
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::German, QLocale::Germany)), DateOrder::DayMonthYear);
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::English, QLocale::UnitedKingdom)), DateOrder::DayMonthYear);
    EXPECT_EQ(dateOrderOf(QLocale(QLocale::Swedish, QLocale::Sweden)), DateOrder::YearMonthDay);
}
