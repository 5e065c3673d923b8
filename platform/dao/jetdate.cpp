#include "jetdate.h"

#include "sqltokens.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <utility>

namespace vty::dao {

QString JetDateTime::text() const
{
    if (!date.isValid() || !time.isValid())
        return {};
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

QDateTime JetDateTime::toQDateTime() const
{
    const QDateTime local(date, time);
    return local.isValid() ? local : QDateTime(date, time, Qt::UTC);
}

std::optional<JetDateTime> JetDateTime::fromText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?: (\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const auto part = [&m](int group) { return m.hasCaptured(group) ? m.captured(group).toInt() : 0; };
    const QDate date(part(1), part(2), part(3));
    const QTime time(part(4), part(5), part(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return JetDateTime{date, time};
}

std::optional<JetDateTime> JetDateTime::fromSerial(double serial)
{
    // -657434 is 1 January 100, 2958465 31 December 9999.
    if (!std::isfinite(serial) || serial <= -657435.0 || serial >= 2958466.0)
        return std::nullopt;
    // Before day zero the fraction still counts forward from the day's
    // start, as in Jet: -1.25 is 29 December 1899, 06:00.
    double days = std::trunc(serial);
    qint64 msecs = std::llround(std::fabs(serial - days) * 86'400'000.0);
    if (msecs >= 86'400'000) {
        days += serial < 0 ? -1 : 1;
        msecs = 0;
    }
    return JetDateTime{jetDayZero().addDays(static_cast<qint64>(days)), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs))};
}

QDate jetDayZero() { return QDate(1899, 12, 30); }

int jetYear(int year)
{
    if (year >= 0 && year < 30)
        return year + 2000;
    return year >= 0 && year < 100 ? year + 1900 : year;
}

namespace {

// A date as written: its three numbers, not yet checked.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    bool monthFirst = false; // m/d/y: read d/m/y where the month cannot be one and the day can
};

// A time as written, not yet checked.
struct TimeParts {
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::optional<bool> pm; // AM or PM where written
    QString text;
};

int number(const QString& digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 1'000'000'000; // more digits than any part holds: out of every range
}

// 1-12 for an English month name, full or of three letters ("Sept" too).
int monthOfName(const QString& name)
{
    static const std::array<const char*, 12> names = {"january", "february", "march",     "april",   "may",      "june",
                                                      "july",    "august",   "september", "october", "november", "december"};
    const QString lower = name.toLower();
    for (size_t i = 0; i < names.size(); ++i) {
        const QString full = QString::fromLatin1(names[i]);
        if (lower == full || lower == full.left(3) || (i == 8 && lower == QLatin1String("sept")))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::optional<DateParts> dateShape(const QString& text)
{
    // Between the parts of a date: "/", "-", a blank, or "," and a blank.
    static const QString gap = QStringLiteral("(?:, ?|[ /-])");
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,9})([/-])(\\d{1,9})\\2(\\d{1,9})$"));
    static const QRegularExpression nameFirst(QStringLiteral("^([A-Za-z]+)\\.?%1(\\d{1,9})%1(\\d{1,9})$").arg(gap));
    static const QRegularExpression nameSecond(QStringLiteral("^(\\d{1,9})%1([A-Za-z]+)\\.?%1(\\d{1,9})$").arg(gap));
    if (const auto m = numeric.match(text); m.hasMatch()) {
        if (m.capturedLength(1) >= 3) // y/m/d
            return DateParts{number(m.captured(1)), number(m.captured(3)), number(m.captured(4)), false};
        return DateParts{number(m.captured(4)), number(m.captured(1)), number(m.captured(3)), true};
    }
    if (const auto m = nameFirst.match(text); m.hasMatch() && monthOfName(m.captured(1)) > 0)
        return DateParts{number(m.captured(3)), monthOfName(m.captured(1)), number(m.captured(2)), false};
    if (const auto m = nameSecond.match(text); m.hasMatch() && monthOfName(m.captured(2)) > 0) {
        if (m.capturedLength(1) >= 3) // 2020 Jan 2
            return DateParts{number(m.captured(1)), monthOfName(m.captured(2)), number(m.captured(3)), false};
        return DateParts{number(m.captured(3)), monthOfName(m.captured(2)), number(m.captured(1)), false};
    }
    return std::nullopt;
}

std::optional<TimeParts> timeShape(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})(?::(\\d{1,2})(?::(\\d{1,2}))?)? ?([AaPp][Mm])?$"));
    const auto m = form.match(text);
    // A number alone is no time: it needs its minutes or AM/PM.
    if (!m.hasMatch() || (!m.hasCaptured(2) && !m.hasCaptured(4)))
        return std::nullopt;
    const auto part = [&m](int group) { return m.hasCaptured(group) ? number(m.captured(group)) : 0; };
    TimeParts t{number(m.captured(1)), part(2), part(3), std::nullopt, text};
    if (m.hasCaptured(4))
        t.pm = m.captured(4).compare(QLatin1String("pm"), Qt::CaseInsensitive) == 0;
    return t;
}

DateReading refused(DateRefusal refusal) { return {std::nullopt, std::move(refusal)}; }

DateReading checked(std::optional<DateParts> date, const std::optional<TimeParts>& time)
{
    QTime t(0, 0);
    if (time) {
        int hour = time->hour;
        const bool hourFits = time->pm ? hour <= 12 : hour <= 23;
        if (time->pm)
            hour = hour % 12 + (*time->pm ? 12 : 0);
        if (!hourFits || time->minute > 59 || time->second > 59)
            return refused({DateRefusal::Reason::NoSuchTime, 0, 0, 0, time->text});
        t = QTime(hour, time->minute, time->second);
    }
    if (!date)
        return {JetDateTime{jetDayZero(), t}, {}};
    DateParts d = *date;
    d.year = jetYear(d.year);
    // Where the month cannot be one and the day can, Jet reads day first.
    if (d.monthFirst && d.month > 12 && d.day >= 1 && d.day <= 12)
        std::swap(d.month, d.day);
    if (d.month < 1 || d.month > 12)
        return refused({DateRefusal::Reason::NoSuchMonth, d.year, d.month, d.day, {}});
    if (d.year > 9999)
        return refused({DateRefusal::Reason::YearOutOfRange, d.year, d.month, d.day, {}});
    if (d.day < 1 || d.day > QDate(d.year, d.month, 1).daysInMonth())
        return refused({DateRefusal::Reason::NoSuchDay, d.year, d.month, d.day, {}});
    return {JetDateTime{QDate(d.year, d.month, d.day), t}, {}};
}

} // namespace

DateReading readJetDate(const QString& inside)
{
    const QString text = inside.simplified();
    if (const auto time = timeShape(text))
        return checked(std::nullopt, time);
    if (const auto date = dateShape(text))
        return checked(date, std::nullopt);
    // A date and a time, one after the other, split at a blank.
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const QString first = text.left(at);
        const QString second = text.mid(at + 1);
        if (const auto date = dateShape(first)) {
            if (const auto time = timeShape(second))
                return checked(date, time);
        }
        if (const auto time = timeShape(first)) {
            if (const auto date = dateShape(second))
                return checked(date, time);
        }
    }
    return refused({});
}

DateReading jetDateLiteral(const QString& literal)
{
    if (literal.size() < 2 || !literal.startsWith(QLatin1Char('#')) || !literal.endsWith(QLatin1Char('#')))
        return refused({});
    const QString inside = literal.mid(1, literal.size() - 2);
    if (inside.contains(QLatin1Char('#')) || !detail::readsAsDate(inside))
        return refused({});
    return readJetDate(inside);
}

} // namespace vty::dao
