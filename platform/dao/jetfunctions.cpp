// The Jet functions that stored queries and users' filters commonly call,
// as SQL functions of every connection: conversions (CInt, CLng, CSng, CStr,
// CCur, CDate), numbers (Int, Fix, Abs, Sgn), texts (Left, Right, Mid, Len,
// InStr, UCase, LCase, Trim, LTrim, RTrim) and dates (Year, Month, Day,
// Date, Now; the translator calls Left and Right vty_left and vty_right),
// vty_datecompare, vty_datebetween, vty_datelist and vty_datein, by which
// a Date/Time field is compared with literals (datecomparisons.h), and
// vty_dateadd and vty_datesubtract, a date plus or less a number.
// A Null argument gives Null, as Jet's expressions do; a text
// that is no number where one is needed fails with Jet's type mismatch, a
// number out of a type's range with its overflow.
#include "jetdate.h"
#include "jetdialect.h"
#include "jetsql.h"
#include "runtimeerror.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace vty::dao::detail {

namespace {

const char* const kTypeMismatch = "Data type mismatch in criteria expression.";
// A run-time error of a function is raised with its standard description,
// which the layer's errors say in the language of messages (sqliteerror.cpp).
void resultRuntimeError(sqlite3_context* ctx, int number)
{
    const QByteArray description = ui::standardErrorDescription(number, ui::Language::English).toUtf8();
    sqlite3_result_error(ctx, description.constData(), static_cast<int>(description.size()));
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

QString textOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return jetNumberText(sqlite3_value_double(v));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// The number a value stands for: numbers as they are, texts read as CDbl
// reads them (the locale's separators); nullopt for other texts.
std::optional<double> numberOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return jetCDbl(textOf(v));
    default:
        return std::nullopt;
    }
}

// Reads the first argument as a number; reports Null (true, result set) or a
// type mismatch. Returns nullopt when the result is already set.
std::optional<double> numericArgument(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isNull(v)) {
        sqlite3_result_null(ctx);
        return std::nullopt;
    }
    const auto number = numberOf(v);
    if (!number || !std::isfinite(*number)) {
        sqlite3_result_error(ctx, kTypeMismatch, -1);
        return std::nullopt;
    }
    return number;
}

// Visual Basic rounds halves to the even neighbour when it converts to a
// whole number or to Currency.
double roundHalfEven(double x, int decimals = 0)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(x * scale) / scale; // the default mode rounds halves to even
}

void resultWhole(sqlite3_context* ctx, double x, double lowest, double highest)
{
    const double rounded = roundHalfEven(x);
    if (rounded < lowest || rounded > highest) {
        resultRuntimeError(ctx, ui::err::Overflow);
        return;
    }
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(rounded));
}

void cintFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (const auto x = numericArgument(ctx, argv[0]))
        resultWhole(ctx, *x, -32768.0, 32767.0);
}

void clngFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (const auto x = numericArgument(ctx, argv[0]))
        resultWhole(ctx, *x, -2147483648.0, 2147483647.0);
}

void csngFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (const auto x = numericArgument(ctx, argv[0])) {
        if (std::fabs(*x) > static_cast<double>(std::numeric_limits<float>::max())) {
            resultRuntimeError(ctx, ui::err::Overflow);
            return;
        }
        sqlite3_result_double(ctx, static_cast<double>(static_cast<float>(*x)));
    }
}

void ccurFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (const auto x = numericArgument(ctx, argv[0])) {
        // Currency: 4 decimals, within ±922,337,203,685,477.5807.
        if (std::fabs(*x) > 922337203685477.5807) {
            resultRuntimeError(ctx, ui::err::Overflow);
            return;
        }
        sqlite3_result_double(ctx, roundHalfEven(*x, 4));
    }
}

void cstrFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textOf(argv[0]));
}

// Dates are kept as "yyyy-MM-dd HH:mm:ss" texts; a number is a date serial
// (days since 30 December 1899, the fraction the time of day). Either is a
// day and a time of day in no time zone; any other text is read as Jet
// reads a text as a date (readDateText: the user's locale, then a literal's
// forms).
std::optional<JetDateTime> dateOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT)
        return JetDateTime::fromSerial(sqlite3_value_double(v));
    return readDateText(textOf(v)).value;
}

void cdateFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (const auto dt = dateOf(argv[0]))
        resultText(ctx, dt->text());
    else
        sqlite3_result_error(ctx, kTypeMismatch, -1);
}

// What a Date/Time field is compared by: the serial of the date it keeps,
// or a number as the serial it is; nullopt for any other value (a field
// taken for a date that holds none).
std::optional<double> fieldSerial(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        const QUtf8StringView text(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        if (const auto kept = JetDateTime::serialOfKept(text))
            return kept;
        if (const auto date = JetDateTime::fromText(text.toString()))
            return date->serial();
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The serial a literal compared with a Date/Time field stands for: a
// number as it is, a text read as a date where it is one.
std::optional<double> literalSerial(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        if (const auto date = readDateText(textOf(v)).value)
            return date->serial();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The serial of the literal that is argument `i` (literalSerial), read
// once per statement.
std::optional<double> literalArgument(sqlite3_context* ctx, sqlite3_value** argv, int i)
{
    struct Literal {
        std::optional<double> serial;
    };
    if (const auto* literal = static_cast<Literal*>(sqlite3_get_auxdata(ctx, i)))
        return literal->serial;
    const std::optional<double> serial = literalSerial(argv[i]);
    sqlite3_set_auxdata(ctx, i, new Literal{serial}, [](void* p) { delete static_cast<Literal*>(p); });
    return serial;
}

// vty_datecompare(field, literal): Jet's comparison of a Date/Time field
// with a literal, by serials: -1, 0 or 1 as the field's date lies before,
// at or after the literal's. Null where either is Null or no date (a text
// that reads as none): the statement then compares the two as it did
// without (compareDatesAsJet).
void dateCompareFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::optional<double> right = literalArgument(ctx, argv, 1);
    const std::optional<double> left = fieldSerial(argv[0]);
    if (!left || !right) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, (*left > *right) - (*left < *right));
}

// vty_datebetween(field, low, high): whether the field's date lies from the
// one literal's to the other's, both in, by serials; Null as
// vty_datecompare.
void dateBetweenFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::optional<double> low = literalArgument(ctx, argv, 1);
    const std::optional<double> high = literalArgument(ctx, argv, 2);
    const std::optional<double> field = fieldSerial(argv[0]);
    if (!field || !low || !high) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, *field >= *low && *field <= *high);
}

// The serials of the literals compared with a Date/Time field by IN, as
// one value (what vty_datelist gives): a byte that is 1 where one of them
// is no date (a text that reads as none, Null), then the serials of the
// others in order, 8 bytes each.
class DateList {
public:
    static std::optional<DateList> of(sqlite3_value* v)
    {
        const int size = sqlite3_value_bytes(v);
        if (sqlite3_value_type(v) != SQLITE_BLOB || size < 1 || (size - 1) % int(sizeof(double)) != 0)
            return std::nullopt;
        return DateList(static_cast<const char*>(sqlite3_value_blob(v)), (size - 1) / int(sizeof(double)));
    }

    static QByteArray bytesOf(std::vector<double> serials, bool someNoDate)
    {
        std::sort(serials.begin(), serials.end());
        QByteArray bytes(1, someNoDate ? 1 : 0);
        bytes.append(reinterpret_cast<const char*>(serials.data()), qsizetype(serials.size() * sizeof(double)));
        return bytes;
    }

    int size() const { return m_size; }
    bool someNoDate() const { return m_bytes[0] != 0; }
    double at(int k) const
    {
        double serial = 0;
        std::memcpy(&serial, m_bytes + 1 + k * sizeof(double), sizeof serial);
        return serial;
    }
    // Whether `serial` is one of them: a search in their order.
    bool holds(double serial) const
    {
        int low = 0;
        int high = m_size;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (at(middle) < serial)
                low = middle + 1;
            else
                high = middle;
        }
        return low < m_size && at(low) == serial;
    }

private:
    DateList(const char* bytes, int size) : m_bytes(bytes), m_size(size) {}
    const char* m_bytes;
    int m_size;
};

// vty_datelist(literal, ...): the literals' DateList. An argument that is
// a DateList itself (a list longer than a function takes is given in
// parts) adds its own. Of constants it is one value per statement:
// registered deterministic, SQLite computes it once, however long the
// list; direct-only, no file's schema keeps a value the regional settings
// decide.
void dateListFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::vector<double> serials;
    bool someNoDate = false;
    for (int i = 0; i < argc; ++i) {
        if (const std::optional<DateList> part = DateList::of(argv[i])) {
            someNoDate = someNoDate || part->someNoDate();
            for (int k = 0; k < part->size(); ++k)
                serials.push_back(part->at(k));
        } else if (const std::optional<double> serial = literalSerial(argv[i])) {
            serials.push_back(*serial);
        } else {
            someNoDate = true;
        }
    }
    const QByteArray list = DateList::bytesOf(std::move(serials), someNoDate);
    sqlite3_result_blob(ctx, list.constData(), int(list.size()), SQLITE_TRANSIENT);
}

// vty_datein(field, list): whether the field's date is one of the
// DateList's, by serials; Null where the field is Null or no date, or
// where it is none of them and one of the literals is no date (the
// statement then asks IN as it did without). A row costs a search in the
// ordered serials, whatever the list's length.
void dateInFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const std::optional<double> field = fieldSerial(argv[0]);
    const std::optional<DateList> list = DateList::of(argv[1]);
    if (!field || !list)
        sqlite3_result_null(ctx);
    else if (list->holds(*field))
        sqlite3_result_int(ctx, 1);
    else if (list->someNoDate())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, 0);
}

// vty_dateadd(date, days) and vty_datesubtract(date, days): a date plus or
// less a number, as Jet sums them: the date whose serial is the date's
// serial plus or less the number (a fraction the time of day), in the form
// a Date/Time column keeps; Null where either is Null. The translator emits
// them for Date(), Now() or a #date# summed with a number.
template <int Sign>
void dateSumFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::optional<double> days = numericArgument(ctx, argv[1]);
    if (!days)
        return;
    const std::optional<JetDateTime> date = dateOf(argv[0]);
    if (!date) {
        sqlite3_result_error(ctx, kTypeMismatch, -1);
        return;
    }
    if (const auto sum = JetDateTime::fromSerial(date->serial() + Sign * *days))
        resultText(ctx, sum->text());
    else
        resultRuntimeError(ctx, ui::err::Overflow);
}

template <int (QDate::*Part)() const>
void datePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (const auto dt = dateOf(argv[0]))
        sqlite3_result_int(ctx, (dt->date.*Part)());
    else
        sqlite3_result_error(ctx, kTypeMismatch, -1);
}

void dateFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, JetDateTime{jetNow().date(), QTime(0, 0)}.text());
}

void nowFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QDateTime now = jetNow();
    const QTime time = now.time();
    resultText(ctx, JetDateTime{now.date(), QTime(time.hour(), time.minute(), time.second())}.text());
}

// Int and Fix keep a whole number whole; a Double stays a Double.
void wholePart(sqlite3_context* ctx, sqlite3_value* v, double (*cut)(double))
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        sqlite3_result_value(ctx, v);
        return;
    }
    if (const auto x = numericArgument(ctx, v))
        sqlite3_result_double(ctx, cut(*x));
}

void intFunction(sqlite3_context* ctx, int, sqlite3_value** argv) { wholePart(ctx, argv[0], [](double x) { return std::floor(x); }); }
void fixFunction(sqlite3_context* ctx, int, sqlite3_value** argv) { wholePart(ctx, argv[0], [](double x) { return std::trunc(x); }); }

void absFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) != std::numeric_limits<sqlite3_int64>::min()) {
        sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
        return;
    }
    if (const auto x = numericArgument(ctx, argv[0]))
        sqlite3_result_double(ctx, std::fabs(*x));
}

void sgnFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (const auto x = numericArgument(ctx, argv[0]))
        sqlite3_result_int(ctx, (*x > 0) - (*x < 0));
}

// A length or position argument: a number (halves to even), Null, or a type
// mismatch. A negative length is Jet's invalid procedure call.
std::optional<qint64> countArgument(sqlite3_context* ctx, sqlite3_value* v, qint64 lowest)
{
    if (isNull(v)) {
        sqlite3_result_null(ctx);
        return std::nullopt;
    }
    const auto x = numberOf(v);
    if (!x || !std::isfinite(*x)) {
        sqlite3_result_error(ctx, kTypeMismatch, -1);
        return std::nullopt;
    }
    const double rounded = roundHalfEven(*x);
    if (rounded < static_cast<double>(lowest) || rounded > 2147483647.0) {
        resultRuntimeError(ctx, ui::err::InvalidCall);
        return std::nullopt;
    }
    return static_cast<qint64>(rounded);
}

void leftFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (const auto n = countArgument(ctx, argv[1], 0))
        resultText(ctx, textOf(argv[0]).left(*n));
}

void rightFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (const auto n = countArgument(ctx, argv[1], 0))
        resultText(ctx, textOf(argv[0]).right(*n));
}

void midFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto start = countArgument(ctx, argv[1], 1);
    if (!start)
        return;
    std::optional<qint64> length;
    if (argc > 2) {
        length = countArgument(ctx, argv[2], 0);
        if (!length)
            return;
    }
    resultText(ctx, textOf(argv[0]).mid(*start - 1, length ? *length : -1));
}

void lenFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

// InStr([start,] text, sought[, compare]): the 1-based position of sought
// in text from start on, 0 when it does not occur. Compare 0 tells case
// apart; otherwise (and without it, as Jet's queries compare text) it does not.
void instrFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    qint64 start = 1;
    int first = 0;
    if (argc >= 3) {
        const auto s = countArgument(ctx, argv[0], 1);
        if (!s)
            return;
        start = *s;
        first = 1;
    }
    Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
    if (argc == 4) {
        const auto mode = countArgument(ctx, argv[3], 0);
        if (!mode)
            return;
        if (*mode == 0)
            sensitivity = Qt::CaseSensitive;
    }
    if (isNull(argv[first]) || isNull(argv[first + 1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = textOf(argv[first]);
    const QString sought = textOf(argv[first + 1]);
    if (start > text.size()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const qsizetype at = text.indexOf(sought, start - 1, sensitivity);
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

template <QString (*Change)(const QString&)>
void textFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, Change(textOf(argv[0])));
}

QString upper(const QString& s) { return s.toUpper(); }
QString lower(const QString& s) { return s.toLower(); }

// Visual Basic trims blanks only, not tabs or line breaks.
QString trimLeft(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString trimRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString trimBoth(const QString& s) { return trimLeft(trimRight(s)); }

struct JetFunction {
    const char* name;
    int argc;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
    bool directOnly = false; // no view of a file's schema, no index, no check calls it
};

} // namespace

int registerJetFunctions(sqlite3* db)
{
    // Conversions of texts follow the current locale, as CDbl does.
    static const JetFunction functions[] = {
        {"cint", 1, cintFunction, false},    {"clng", 1, clngFunction, false},
        {"csng", 1, csngFunction, false},    {"ccur", 1, ccurFunction, false},
        {"cstr", 1, cstrFunction, false},    {"cdate", 1, cdateFunction, false},
        {"int", 1, intFunction, false},      {"fix", 1, fixFunction, false},
        {"abs", 1, absFunction, false},      {"sgn", 1, sgnFunction, false},
        {"vty_left", 2, leftFunction, false}, {"vty_right", 2, rightFunction, false},
        {"mid", 2, midFunction, false},      {"mid", 3, midFunction, false},
        {"len", 1, lenFunction, false},      {"instr", 2, instrFunction, false},
        {"instr", 3, instrFunction, false},  {"instr", 4, instrFunction, false},
        {"ucase", 1, textFunction<upper>, true},      {"lcase", 1, textFunction<lower>, true},
        {"trim", 1, textFunction<trimBoth>, true},    {"ltrim", 1, textFunction<trimLeft>, true},
        {"rtrim", 1, textFunction<trimRight>, true},
        {"year", 1, datePartFunction<&QDate::year>, false},
        {"month", 1, datePartFunction<&QDate::month>, false},
        {"day", 1, datePartFunction<&QDate::day>, false},
        {"date", 0, dateFunction, false},    {"now", 0, nowFunction, false},
        {"vty_datecompare", 2, dateCompareFunction, false},
        {"vty_datebetween", 3, dateBetweenFunction, false},
        {"vty_datelist", -1, dateListFunction, true, true},
        {"vty_datein", 2, dateInFunction, false},
        {"vty_dateadd", 2, dateSumFunction<1>, false},
        {"vty_datesubtract", 2, dateSumFunction<-1>, false},
    };
    int rc = SQLITE_OK;
    for (const JetFunction& f : functions) {
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0) | (f.directOnly ? SQLITE_DIRECTONLY : 0);
        rc = sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.function, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            break;
    }
    return rc;
}

} // namespace vty::dao::detail
