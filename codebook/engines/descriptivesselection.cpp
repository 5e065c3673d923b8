/*
 * Turns the stored choice of descriptive statistics into flags and decimals, and flags and digits
 * back into their stored form. DescriptivesSelection::resolve picks between the option and a
 * window's own copy; it decodes the mask at once but keeps the digits as split text, which
 * digits() parses on each call. The statistic's index ties mask bit, digits entry and label
 * together.
 */
#include "descriptivesselection.h"

#include "numbertext.h"

#include <algorithm>

namespace vty::engines {

const QString kDefaultDescriptivesDigits = QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;");

QStringList statisticLabels(int index)
{
    static const std::array<const char*, kStatisticCount> names{
        "Count", "Minimum", "Maximum", "ArithmeticMean", "StandardDeviation", "ValidN", "Range",
        "Sum", "Variance", "Skewness", "Kurtosis", "Mode", "Median", nullptr};
    // Tested before the table is read, because the last slot of the table is a null pointer that
    // only holds this index's place.
    if (index == statistic::Quartiles)
        return {QStringLiteral("25%-Percentile"), QStringLiteral("50%-Percentile"),
                QStringLiteral("75%-Percentile")};
    if (index < 0 || index >= kStatisticCount)
        return {};
    return {QString::fromLatin1(names[static_cast<std::size_t>(index)])};
}

StatisticFlags decodeDescriptivesMask(long long mask)
{
    StatisticFlags flags{};
    // Subtracts from the largest bit down: 20 takes 16 (Mean), then 4 (Minimum). A leftover 1 is
    // ignored, and a mask of 32766 or more sets every flag.
    for (int i = kStatisticCount - 1; i >= 0; --i) {
        const long long bit = 1LL << (i + 1);
        if (bit <= mask) {
            flags[static_cast<std::size_t>(i)] = true;
            mask -= bit;
        }
    }
    return flags;
}

int encodeDescriptivesMask(const StatisticFlags& flags)
{
    int mask = 0;
    for (int i = 0; i < kStatisticCount; ++i)
        if (flags[static_cast<std::size_t>(i)])
            mask += 1 << (i + 1);
    return mask;
}

QString joinDescriptivesDigits(const std::array<QString, kStatisticCount>& digits)
{
    QString out;
    for (const QString& d : digits)
        out += d + u';';
    return out;
}

DescriptivesSelection DescriptivesSelection::resolve(long long optionMask, const QString& optionDigits,
                                                     bool codebookCreationMode, const QString& windowMask,
                                                     const QString& windowDigits)
{
    DescriptivesSelection s;
    // The option also acts as a switch: at 0 or less the window's mask is not even read. The
    // digits below are set either way.
    if (optionMask > 0) {
        long long mask = optionMask;
        if (codebookCreationMode && !windowMask.isEmpty()) {
            const std::optional<double> n = parseNumber(windowMask);
            // The range is tested before the cast; a number outside it leaves the option's mask in
            // force.
            if (n && *n >= -2147483648.0 && *n <= 2147483647.0)
                mask = static_cast<long long>(roundHalfEven(*n));
        }
        s.m_flags = decodeDescriptivesMask(mask);
    }
    const QString digits = (codebookCreationMode && !windowDigits.isEmpty()) ? windowDigits : optionDigits;
    s.m_digits = digits.split(u';');
    return s;
}

int DescriptivesSelection::digits(int index) const
{
    if (index < 0 || index >= m_digits.size())
        return kDefaultDigits;
    const std::optional<double> n = parseNumber(m_digits.at(index));
    if (!n)
        return kDefaultDigits;
    // Clamping while still a double keeps the cast in range: 2.5 gives 2, 3.5 gives 4, 20 gives
    // 15.
    return static_cast<int>(std::clamp(roundHalfEven(*n), 0.0, static_cast<double>(kMaxDigits)));
}

} // namespace vty::engines
