// Number to text and text to number, as the result tables need them.
// Display texts follow the user's locale (its decimal separator, no group
// separators); reading and SQL texts never depend on the locale.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace vty::engines {

// Reads a number written with "." or "," as decimal mark, optional sign and
// exponent, blanks around it ignored. None for anything else and for numbers
// beyond the range of a double.
std::optional<double> parseNumber(QStringView text);
// Same, but tells an overflow apart from a text that is no number.
enum class NumberReading { Ok, NotANumber, OutOfRange };
NumberReading readNumber(QStringView text, double& out);

// Rounds half away from zero to a whole number ("0" format).
double roundHalfAway(double x);
// Rounds half up to a whole number: floor(x) + 1 when the rest is ≥ 0.5;
// 0 for infinite or undefined values.
double roundHalfUp(double x);
// Rounds to the nearest whole number, halves to the even one.
double roundHalfEven(double x);

// The decimal separator of the result cells: the locale's one, or the other
// of "," and "." when the user asked to swap them (option CommaInPercent off).
QChar decimalSeparator(const QLocale& locale, bool commaInPercent = true);

// Fixed-point text with exactly `decimals` decimals (none for 0 or less),
// rounded half away from zero after rounding to 15 significant digits,
// without group separators; an empty text for infinite or undefined values.
QString formatFixed(double x, int decimals, QChar decimalSep);
// A whole-number count text ("0" format).
QString formatCount(double x);
// The value as the tables show it: the database layer's 15-digit number text
// (dao::jetNumberText: exponent form for very large and small numbers, zero
// as "0", the locale's decimal separator); empty for infinite or undefined
// values.
QString codeText(double x, const QLocale& locale);
// Shortest text that reads back as the same double, with "." (for SQL).
QString sqlNumber(double x);

} // namespace vty::engines
