#pragma once
// Dates as Jet keeps them: a day of the calendar and a time of day in no
// time zone, and the reading of a date literal (#1/2/2020 10:30 PM#).

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QUtf8StringView>
#include <functional>
#include <optional>

namespace vty::dao {

// A date and time in no time zone; a time alone lies on day zero,
// 30 December 1899.
struct JetDateTime {
    QDate date;
    QTime time;

    // "yyyy-MM-dd HH:mm:ss", the form a Date/Time column keeps; empty where
    // the date or the time is not valid.
    QString text() const;
    // The value as a QDateTime of the same day and time of day: in local
    // time as callers take it, and where the local clock skips that time
    // (daylight saving's gap) in UTC, so that it is still that date.
    QDateTime toQDateTime() const;
    friend bool operator==(const JetDateTime& a, const JetDateTime& b) { return a.date == b.date && a.time == b.time; }

    // The form a Date/Time column keeps, also with one-digit parts or
    // without seconds or time ("2020-3-29 2:30", "2020-03-29");
    // nullopt for any other text.
    static std::optional<JetDateTime> fromText(const QString& text);
    // The serial (as serial() gives it) of UTF-8 bytes (as SQLite keeps a
    // text) in the form a Date/Time column keeps, "yyyy-MM-dd HH:mm:ss"
    // exactly, read from the bytes with no date made: what a comparison
    // reads for each row. nullopt for any other text.
    static std::optional<double> serialOfKept(QUtf8StringView text);
    // A date serial: days since day zero, the fraction the time of day
    // rounded to the second (a time that rounds to the day's end is the next
    // day's midnight); nullopt beyond the years 100 to 9999. Before day zero
    // the fraction still counts from the day's start: -1.25 is 29 December
    // 1899, 06:00.
    static std::optional<JetDateTime> fromSerial(double serial);
    // The value as a date serial, the way fromSerial reads one; what Jet
    // compares where a date meets a number.
    double serial() const;
};

// The local clock that Date, Now and a date written without its year read:
// the system's, or where a test set one, that one (an empty clock puts the
// system's back).
using JetClock = std::function<QDateTime()>;
void setJetClock(JetClock clock);
QDateTime jetNow();

// Jet's day zero, the day a time alone lies on.
QDate jetDayZero();

// A year as Jet takes it: one below 100 (a two-digit year) in 2000-2029 for
// 0-29 and in 1930-1999 for 30-99, any other as it is.
int jetYear(int year);

// Why a literal names no date; the numbers are as read (a two-digit year
// already placed in its century).
struct DateRefusal {
    enum class Reason {
        NotADate,       // no form of a date at all
        NoSuchMonth,    // a month below 1 or above 12 (month)
        NoSuchDay,      // a day the month does not have (year, month, day)
        NoSuchTime,     // an hour, minute or second out of range (time, as written)
        YearOutOfRange, // a year before 100 or after 9999 (year)
    };
    Reason reason = Reason::NotADate;
    int year = 0;
    int month = 0;
    int day = 0;
    QString time;
};

struct DateReading {
    std::optional<JetDateTime> value;
    DateRefusal refusal; // why there is none
    explicit operator bool() const { return value.has_value(); }
};

// The text between a date literal's "#" signs read as Jet reads it, with no
// time zone. A date is m/d/y (or d/m/y where the month would be above 12 and
// the day is not) with "/" or "-", y/m/d with a year of three or four digits
// first, or with an English month name, full or of three letters ("Jan 2,
// 2020", "2 Jan 2020", "2020 Jan 2"); without its year ("1/2", "Jan 2") it
// is that day of the current year (jetNow). A time is h:m or h:m:s, 24-hour,
// or 12-hour with AM or PM (then also "10 PM"); it stands before or after
// the date, or alone on day zero. A year below 100, however many digits it
// is written with, is placed as Jet places a two-digit year: 0-29 in the
// 2000s, 30-99 in the 1900s.
DateReading readJetDate(const QString& inside);

// The order in which a locale writes the numbers of a date: that of its
// short date format; m/d/y for the C locale, as the C library writes its
// dates.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };
DateOrder dateOrderOf(const QLocale& locale);

// A text read as a date where Jet makes a date of a text (CDate, Year,
// Month, Day, a text compared with a Date/Time field), with no time zone:
// the form a Date/Time column keeps; else as the regional settings write
// dates (the user's locale): the numbers in their order, with
// "/", "-" or the locale's own separator ("2.1.2020" in de_DE), then the
// locale's own short and long forms (its month and weekday names); else as
// a literal (readJetDate). The refusal is the literal's.
DateReading readDateText(const QString& text, const QLocale& regional = QLocale());

// A whole literal "#...#", read as translateJetSql reads it in a statement:
// not a date where the tokenizer would not take it as one (a quote, a line
// end or blanks alone between the signs, or a "#" inside); the statement is
// then refused, 3075.
DateReading jetDateLiteral(const QString& literal);

} // namespace vty::dao
