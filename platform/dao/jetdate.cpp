#include "jetdate.h"

#include "sqltokens.h"

#include <QHash>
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

namespace {

// The numbers of a text in the form a Date/Time column keeps,
// "yyyy-MM-dd HH:mm:ss" exactly, read without a pattern and checked as
// QDate and QTime check them: it is read for every row a date is compared
// in, from the bytes SQLite keeps as well as from a text.
struct KeptParts {
    int year, month, day, hour, minute, second;
};

template <typename Text>
std::optional<KeptParts> keptParts(const Text& text)
{
    if (text.size() != 19 || text[4].unicode() != u'-' || text[7].unicode() != u'-' || text[10].unicode() != u' '
        || text[13].unicode() != u':' || text[16].unicode() != u':')
        return std::nullopt;
    const auto digit = [&text](qsizetype at) { return unsigned(text[at].unicode()) - u'0'; };
    const unsigned n[] = {digit(0),  digit(1),  digit(2),  digit(3),  digit(5),  digit(6),  digit(8),
                          digit(9),  digit(11), digit(12), digit(14), digit(15), digit(17), digit(18)};
    for (const unsigned d : n)
        if (d > 9)
            return std::nullopt;
    const auto two = [&n](int at) { return static_cast<int>(n[at] * 10 + n[at + 1]); };
    const KeptParts p{static_cast<int>(n[0] * 1000 + n[1] * 100 + n[2] * 10 + n[3]), two(4), two(6), two(8), two(10), two(12)};
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (p.year < 1 || p.month < 1 || p.month > 12 || p.day < 1 || p.hour > 23 || p.minute > 59 || p.second > 59)
        return std::nullopt;
    const bool leap = p.year % 4 == 0 && (p.year % 100 != 0 || p.year % 400 == 0);
    if (p.day > monthDays[p.month - 1] + (p.month == 2 && leap ? 1 : 0))
        return std::nullopt;
    return p;
}

std::optional<JetDateTime> keptForm(QStringView text)
{
    const auto p = keptParts(text);
    if (!p)
        return std::nullopt;
    return JetDateTime{QDate(p->year, p->month, p->day), QTime(p->hour, p->minute, p->second)};
}

// Days from 1 January 1970 to a day of the proleptic Gregorian calendar.
qint64 daysFromCivil(int year, int month, int day)
{
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

// A serial of days and milliseconds into the day.
double serialOf(qint64 days, int msecs)
{
    const double fraction = msecs / 86'400'000.0;
    return days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
}

} // namespace

std::optional<double> JetDateTime::serialOfKept(QUtf8StringView text)
{
    const auto p = keptParts(QLatin1StringView(text.data(), text.size()));
    if (!p)
        return std::nullopt;
    static const qint64 dayZero = daysFromCivil(1899, 12, 30);
    return serialOf(daysFromCivil(p->year, p->month, p->day) - dayZero, (p->hour * 3600 + p->minute * 60 + p->second) * 1000);
}

std::optional<JetDateTime> JetDateTime::fromText(const QString& text)
{
    if (const auto kept = keptForm(text))
        return kept;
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
    // start, as in Jet: -1.25 is 29 December 1899, 06:00. A fraction that
    // rounds to the whole day is the following day's midnight, whichever
    // side of day zero the day lies.
    double days = std::trunc(serial);
    qint64 seconds = std::llround(std::fabs(serial - days) * 86'400.0);
    if (seconds >= 86'400) {
        days += 1;
        seconds = 0;
    }
    const QDate date = jetDayZero().addDays(static_cast<qint64>(days));
    if (date > QDate(9999, 12, 31))
        return std::nullopt;
    return JetDateTime{date, QTime(0, 0).addSecs(static_cast<int>(seconds))};
}

double JetDateTime::serial() const
{
    return serialOf(jetDayZero().daysTo(date), time.msecsSinceStartOfDay());
}

namespace {
JetClock& clockSlot()
{
    static JetClock clock;
    return clock;
}
} // namespace

void setJetClock(JetClock clock) { clockSlot() = std::move(clock); }

QDateTime jetNow()
{
    const JetClock& clock = clockSlot();
    return clock ? clock() : QDateTime::currentDateTime();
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
    bool swappable = false; // month and day (numbers only, the year last) change places where the month cannot be one and the day can
    bool yearGiven = true; // without it: the current year
};

// How dates are written where a text is read: the order of a date's numbers
// and the signs between them.
struct DateForms {
    DateOrder order = DateOrder::MonthDayYear;
    QString separators = QStringLiteral("/-");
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

// Three numbers (or two, without the year) in the order `forms` writes
// them; a year of three or more digits first is y/m/d in any order.
std::optional<DateParts> numericShape(const QString& text, const DateForms& forms)
{
    // The two patterns of each set of separators, made once per thread.
    struct Patterns {
        QRegularExpression three;
        QRegularExpression two;
    };
    thread_local QHash<QString, Patterns> made;
    auto it = made.constFind(forms.separators);
    if (it == made.constEnd()) {
        const QString separator = QStringLiteral("[%1]").arg(QRegularExpression::escape(forms.separators));
        it = made.insert(forms.separators,
                         {QRegularExpression(QStringLiteral("^(\\d{1,9})(%1)(\\d{1,9})\\2(\\d{1,9})$").arg(separator)),
                          QRegularExpression(QStringLiteral("^(\\d{1,2})%1(\\d{1,2})$").arg(separator))});
    }
    const QRegularExpression& three = it->three;
    const QRegularExpression& two = it->two;
    if (const auto m = three.match(text); m.hasMatch()) {
        const int a = number(m.captured(1));
        const int b = number(m.captured(3));
        const int c = number(m.captured(4));
        if (m.capturedLength(1) >= 3 || forms.order == DateOrder::YearMonthDay)
            return DateParts{a, b, c, false, true}; // the year first: month and day never change places
        if (forms.order == DateOrder::DayMonthYear)
            return DateParts{c, b, a, true, true};
        return DateParts{c, a, b, true, true};
    }
    if (const auto m = two.match(text); m.hasMatch()) {
        const int a = number(m.captured(1));
        const int b = number(m.captured(2));
        if (forms.order == DateOrder::DayMonthYear)
            return DateParts{0, b, a, true, false};
        return DateParts{0, a, b, true, false};
    }
    return std::nullopt;
}

std::optional<DateParts> dateShape(const QString& text, const DateForms& forms)
{
    if (const auto numeric = numericShape(text, forms))
        return numeric;
    // Between the parts of a date: "/", "-", a blank, or "," and a blank.
    static const QString gap = QStringLiteral("(?:, ?|[ /-])");
    static const QRegularExpression nameFirst(QStringLiteral("^([A-Za-z]+)\\.?%1(\\d{1,9})%1(\\d{1,9})$").arg(gap));
    static const QRegularExpression nameSecond(QStringLiteral("^(\\d{1,9})%1([A-Za-z]+)\\.?%1(\\d{1,9})$").arg(gap));
    static const QRegularExpression nameFirstNoYear(QStringLiteral("^([A-Za-z]+)\\.?%1(\\d{1,2})$").arg(gap));
    static const QRegularExpression nameSecondNoYear(QStringLiteral("^(\\d{1,2})%1([A-Za-z]+)\\.?$").arg(gap));
    if (const auto m = nameFirst.match(text); m.hasMatch() && monthOfName(m.captured(1)) > 0)
        return DateParts{number(m.captured(3)), monthOfName(m.captured(1)), number(m.captured(2))};
    if (const auto m = nameSecond.match(text); m.hasMatch() && monthOfName(m.captured(2)) > 0) {
        if (m.capturedLength(1) >= 3) // 2020 Jan 2
            return DateParts{number(m.captured(1)), monthOfName(m.captured(2)), number(m.captured(3))};
        return DateParts{number(m.captured(3)), monthOfName(m.captured(2)), number(m.captured(1))};
    }
    if (const auto m = nameFirstNoYear.match(text); m.hasMatch() && monthOfName(m.captured(1)) > 0)
        return DateParts{0, monthOfName(m.captured(1)), number(m.captured(2)), false, false};
    if (const auto m = nameSecondNoYear.match(text); m.hasMatch() && monthOfName(m.captured(2)) > 0)
        return DateParts{0, monthOfName(m.captured(2)), number(m.captured(1)), false, false};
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
    d.year = d.yearGiven ? jetYear(d.year) : jetNow().date().year();
    // Where the month cannot be one and the day can, Jet reads them the
    // other way round.
    if (d.swappable && d.month > 12 && d.day >= 1 && d.day <= 12)
        std::swap(d.month, d.day);
    if (d.month < 1 || d.month > 12)
        return refused({DateRefusal::Reason::NoSuchMonth, d.year, d.month, d.day, {}});
    if (d.year > 9999)
        return refused({DateRefusal::Reason::YearOutOfRange, d.year, d.month, d.day, {}});
    if (d.day < 1 || d.day > QDate(d.year, d.month, 1).daysInMonth())
        return refused({DateRefusal::Reason::NoSuchDay, d.year, d.month, d.day, {}});
    return {JetDateTime{QDate(d.year, d.month, d.day), t}, {}};
}

// A date, a time, or both one after the other (split at a blank), with
// the date written in `forms`.
DateReading readWith(const QString& text, const DateForms& forms)
{
    if (const auto time = timeShape(text))
        return checked(std::nullopt, time);
    if (const auto date = dateShape(text, forms))
        return checked(date, std::nullopt);
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const QString first = text.left(at);
        const QString second = text.mid(at + 1);
        if (const auto date = dateShape(first, forms)) {
            if (const auto time = timeShape(second))
                return checked(date, time);
        }
        if (const auto time = timeShape(first)) {
            if (const auto date = dateShape(second, forms))
                return checked(date, time);
        }
    }
    return refused({});
}

// The sign between the numbers of the locale's short date ("." in
// "dd.MM.yy"); nothing where it writes none.
QString dateSeparatorOf(const QLocale& locale)
{
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace())
            return QString(c);
    return {};
}

// A locale's date format as written, and where it has a two-digit year the
// same with a four-digit one.
QStringList userDateFormats(const QString& dateFormat)
{
    QStringList formats{dateFormat};
    if (!dateFormat.contains(QLatin1String("yyyy")) && dateFormat.contains(QLatin1String("yy")))
        formats << QString(dateFormat).replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return formats;
}

// A date read with a two-digit year (which Qt places in the 1900s) in the
// century Jet places it in.
QDate userDate(const QDate& date, const QString& dateFormat)
{
    if (dateFormat.contains(QLatin1String("yyyy")) || date.year() < 1900 || date.year() > 1999)
        return date;
    return date.addYears(jetYear(date.year() - 1900) - date.year());
}

// A date, or a date and a time, in the locale's own short or long form (its
// month and weekday names), the year with two digits or four; a time the
// local clock skips is read as the date and the time apart.
std::optional<JetDateTime> inLocaleForms(const QString& text, const QLocale& locale)
{
    for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        if (const QDateTime dt = locale.toDateTime(text, format); dt.isValid())
            return JetDateTime{userDate(dt.date(), locale.dateFormat(format)), dt.time()};
        for (const QString& dateFormat : userDateFormats(locale.dateFormat(format))) {
            if (const QDate d = locale.toDate(text, dateFormat); d.isValid())
                return JetDateTime{userDate(d, dateFormat), QTime(0, 0)};
            for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
                const QDate d = locale.toDate(text.left(at), dateFormat);
                const QTime t = locale.toTime(text.mid(at + 1), format);
                if (d.isValid() && t.isValid())
                    return JetDateTime{userDate(d, dateFormat), t};
            }
        }
    }
    return std::nullopt;
}

} // namespace

DateReading readJetDate(const QString& inside)
{
    return readWith(inside.simplified(), DateForms{});
}

DateOrder dateOrderOf(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return DateOrder::MonthDayYear;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    if (day < 0 || month < 0 || year < 0)
        return DateOrder::MonthDayYear;
    if (year < month && year < day)
        return DateOrder::YearMonthDay;
    return day < month ? DateOrder::DayMonthYear : DateOrder::MonthDayYear;
}

DateReading readDateText(const QString& text, const QLocale& regional)
{
    const QString simple = text.simplified();
    if (const auto kept = JetDateTime::fromText(simple))
        return {kept, {}};
    const DateForms regionalForms{dateOrderOf(regional), QStringLiteral("/-") + dateSeparatorOf(regional)};
    if (DateReading reading = readWith(simple, regionalForms))
        return reading;
    if (const auto own = inLocaleForms(simple, regional))
        return {own, {}};
    return readJetDate(simple);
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
