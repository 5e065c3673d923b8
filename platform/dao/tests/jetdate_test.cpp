// Date literals read as Jet reads them, in no time zone: one table of
// literals and the date and time each names, or why it names none, read
// alike under UTC and under a zone with daylight saving; the same value in
// a statement, and what the database keeps and gives back of it.
#include "fixture.h"
#include "localtimezone.h"

#include <gtest/gtest.h>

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
