/*
 * Turns single text fields of the stored strings into whole numbers. One reader is strict and
 * reports an error number, the other accepts a fraction and returns nothing on failure.
 */
#include "numberfield.h"

#include <cmath>

namespace vty::resultstrings {

namespace {

// Plain ASCII digits, because toInt16 subtracts '0' from the character code; digits of other
// scripts would give wrong values.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

Int16Field toInt16(const QString& field)
{
    const QString t = field.trimmed();
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == QLatin1Char('-');
    if (!t.isEmpty() && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')))
        i = 1;
    if (i >= t.size())
        return {0, readerror::NotANumber};
    long long magnitude = 0;
    for (; i < t.size(); ++i) {
        if (!isDigit(t[i]))
            return {0, readerror::NotANumber};
        if (magnitude <= 40000) // enough to tell an overflow, without overflowing here
            magnitude = magnitude * 10 + (t[i].unicode() - u'0');
    }
    // The sign goes on before the range check, so "-32768" passes while "32768" overflows.
    const long long value = negative ? -magnitude : magnitude;
    if (!fitsInt16(value))
        return {0, readerror::Overflow};
    return {static_cast<int>(value), 0};
}

std::optional<int> toWholeTwips(const QString& field)
{
    QString t = field.trimmed();
    // With two separators, as in "1.234,5", grouping and fraction cannot be told apart.
    if (t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(std::lround(value));
}

} // namespace vty::resultstrings
