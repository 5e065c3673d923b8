/*
 * Reads numbers from text and writes them for display and for SQL. Reading rebuilds the text as
 * plain ASCII with "." as mark and leaves the conversion to std::from_chars, so the locale plays
 * no part. formatFixed rounds on the decimal digits that fifteenDigits delivers, while sqlNumber
 * keeps the full precision of the double. The separate rounding functions differ in where they
 * send halves.
 */
#include "numbertext.h"

#include "jetdialect.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace vty::engines {

// `out` is written only when the result is Ok; otherwise it keeps the caller's value.
NumberReading readNumber(QStringView text, double& out)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return NumberReading::NotANumber;
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(t.size()));
    qsizetype i = 0;
    // A leading plus is dropped because std::from_chars does not accept one; in the exponent it
    // does.
    if (t[i] == u'+' || t[i] == u'-') {
        if (t[i] == u'-')
            ascii.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    bool seenMark = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit() && ch.unicode() < 128) {
            ascii.push_back(static_cast<char>(ch.unicode()));
            ++mantissaDigits;
        } else if ((ch == u'.' || ch == u',') && !seenMark) {
            // A second mark ends the mantissa and, being no "e", makes the text fail: "1.234,5" is
            // NotANumber, so thousands separators are not accepted.
            seenMark = true;
            ascii.push_back('.');
        } else {
            break;
        }
    }
    // Turns away texts such as "-", "," and "e5".
    if (mantissaDigits == 0)
        return NumberReading::NotANumber;
    if (i < t.size()) {
        if (t[i] != u'e' && t[i] != u'E')
            return NumberReading::NotANumber;
        ascii.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
            ascii.push_back(static_cast<char>(t[i].unicode()));
            ++i;
        }
        int expDigits = 0;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++expDigits)
            ascii.push_back(static_cast<char>(t[i].unicode()));
        // An exponent needs a digit and must reach the end of the text: "1e+" and "1e5x" both
        // fail.
        if (expDigits == 0 || i != t.size())
            return NumberReading::NotANumber;
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow is beyond the double range.
        const auto e = ascii.find('e');
        if (e != std::string::npos && ascii.find('-', e) == std::string::npos)
            return NumberReading::OutOfRange;
        out = 0.0;
        return NumberReading::Ok;
    }
    if (ec != std::errc() || ptr != ascii.data() + ascii.size())
        return NumberReading::NotANumber;
    if (!std::isfinite(value))
        return NumberReading::OutOfRange;
    out = value;
    return NumberReading::Ok;
}

// Gives nullopt both for a text that is no number and for one out of range; readNumber tells them
// apart.
std::optional<double> parseNumber(QStringView text)
{
    double v = 0.0;
    if (readNumber(text, v) == NumberReading::Ok)
        return v;
    return std::nullopt;
}

double roundHalfAway(double x)
{
    // 2.5 gives 3 and -2.5 gives -3.
    return std::round(x);
}

double roundHalfUp(double x)
{
    if (!std::isfinite(x))
        return 0.0;
    const double f = std::floor(x);
    // Halves go towards plus infinity: for -2.5 the floor is -3, the distance 0.5 and the result
    // -2.
    return (x - f >= 0.5) ? f + 1.0 : f;
}

double roundHalfEven(double x)
{
    // 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(x); // default rounding mode: to nearest, ties to even
}

QChar decimalSeparator(const QLocale& locale, bool commaInPercent)
{
    const QString dp = locale.decimalPoint();
    QChar sep = dp.isEmpty() ? QChar(u'.') : dp.at(0);
    // Swaps comma and point; another mark the locale may use stays as it is.
    if (!commaInPercent) {
        if (sep == u',')
            sep = u'.';
        else if (sep == u'.')
            sep = u',';
    }
    return sep;
}

namespace {

// Decimal digits of |x| rounded to 15 significant digits, with the position
// of the decimal point: value = 0.d1d2... × 10^pointPos.
struct DecimalDigits {
    std::string digits;
    int pointPos = 0;
};

DecimalDigits fifteenDigits(double absX)
{
    char buf[64];
    // One digit before the point and 14 after it make 15: 123.45 becomes the digits
    // 123450000000000 with pointPos 3.
    std::snprintf(buf, sizeof buf, "%.14e", absX);
    const std::string s(buf);
    const auto e = s.find('e');
    DecimalDigits d;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            d.digits.push_back(s[i]);
    d.pointPos = std::stoi(s.substr(e + 1)) + 1;
    return d;
}

} // namespace

QString formatFixed(double x, int decimals, QChar decimalSep)
{
    if (!std::isfinite(x))
        return {};
    if (decimals < 0)
        decimals = 0;
    const bool negative = std::signbit(x) && x != 0.0;
    DecimalDigits d = fifteenDigits(std::fabs(x));
    // Digits kept: those before the point and `decimals` after it.
    const int keep = d.pointPos + decimals;
    std::string kept;
    // The first digit lies more than one place behind the last one shown, so nothing can round up:
    // 0.0004 with two decimals has keep -1 and ends as 0.00.
    if (keep < 0) {
        kept.clear();
    } else if (keep >= static_cast<int>(d.digits.size())) {
        kept = d.digits + std::string(static_cast<std::size_t>(keep) - d.digits.size(), '0');
    } else {
        kept = d.digits.substr(0, static_cast<std::size_t>(keep));
        // 1.005 is stored slightly below that value, but its 15 digits read 1005 and zeros; with
        // two decimals "100" is kept, the next digit is 5, and the result is 1.01.
        if (d.digits[static_cast<std::size_t>(keep)] >= '5') {
            // Half away from zero on the decimal digits.
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (kept[static_cast<std::size_t>(i)] == '9') {
                    kept[static_cast<std::size_t>(i)] = '0';
                } else {
                    ++kept[static_cast<std::size_t>(i)];
                    break;
                }
            }
            // The carry ran past the first digit: 9.996 with two decimals goes from "999" to "000"
            // and then "1000", shown as 10.00. With keep 0 the loop does not run and 0.006 becomes
            // "1", shown as 0.01.
            if (i < 0) {
                kept.insert(kept.begin(), '1');
                ++d.pointPos;
            }
        }
    }
    // Split into integer and fraction parts.
    const int intLen = static_cast<int>(kept.size()) - decimals;
    std::string intPart = intLen > 0 ? kept.substr(0, static_cast<std::size_t>(intLen)) : std::string();
    // A negative intLen is the number of zeros missing between the point and the first kept digit.
    std::string fracPart = intLen >= 0 ? kept.substr(static_cast<std::size_t>(intLen))
                                       : std::string(static_cast<std::size_t>(-intLen), '0') + kept;
    while (static_cast<int>(fracPart.size()) < decimals)
        fracPart.insert(fracPart.begin(), '0');
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
    // Keeps a small negative number from showing as "-0.00" once it has been rounded to zero.
    const bool allZero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    QString out;
    if (negative && !allZero)
        out += u'-';
    out += QString::fromLatin1(intPart.c_str());
    if (decimals > 0) {
        out += decimalSep;
        out += QString::fromLatin1(fracPart.c_str());
    }
    return out;
}

QString formatCount(double x)
{
    // With no decimals the separator is not written, so its value does not matter here.
    return formatFixed(x, 0, u'.');
}

QString codeText(double x, const QLocale& locale)
{
    return std::isfinite(x) ? dao::jetNumberText(x, locale) : QString();
}

QString sqlNumber(double x)
{
    char buf[64];
    // Writes the shortest text that reads back as the same double, with "." in any locale.
    // to_chars adds no end mark, so the length is passed on below.
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x);
    if (ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buf, static_cast<qsizetype>(ptr - buf));
}

} // namespace vty::engines
