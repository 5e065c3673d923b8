/*
 * Converts between a stored mask with its semicolon-separated digits and the ticks and entries,
 * and picks window values before option values.
 */
#include "statisticschoice.h"

namespace vty::analysis {

StatisticsChoice StatisticsChoice::load(long long mask, const QString& digitsSetting)
{
    StatisticsChoice choice;
    choice.ticked = engines::decodeDescriptivesMask(mask);
    const QStringList entries = digitsSetting.split(QLatin1Char(';'));
    for (int i = 0; i < engines::kStatisticCount; ++i)
        choice.digits[static_cast<std::size_t>(i)] = digitsSetting.isEmpty() ? QStringLiteral("0") : entries.value(i);
    return choice;
}

int StatisticsChoice::mask() const { return engines::encodeDescriptivesMask(ticked); }

QString StatisticsChoice::digitsSetting() const { return engines::joinDescriptivesDigits(digits); }

StatisticsChoice loadStatisticsChoice(const QString& windowMask, const QString& windowDigits, int optionMask, const QString& optionDigits)
{
    bool ok = true;
    // A mask text that is no number, such as "abc", clears ok and gives way to the option mask;
    // the digits fall back separately, and only when empty.
    const long long mask = windowMask.isEmpty() ? optionMask : windowMask.toLongLong(&ok);
    return StatisticsChoice::load(ok ? mask : optionMask, windowDigits.isEmpty() ? optionDigits : windowDigits);
}

} // namespace vty::analysis
