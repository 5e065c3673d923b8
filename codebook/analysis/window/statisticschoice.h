// The choice of descriptive statistics without its dialog: which of the
// fourteen statistics are ticked and the digits of each, loaded from a
// statistics mask and a digits setting and written back as both.
#pragma once

#include "descriptivesselection.h"

#include <QString>

#include <array>

namespace vty::analysis {

struct StatisticsChoice {
    engines::StatisticFlags ticked{};
    std::array<QString, engines::kStatisticCount> digits; // the digits boxes ("0" as designed)

    // A mask ticks from the statistic of 16384 down; an empty digits setting
    // leaves the boxes at "0", a short one leaves the boxes without an entry empty.
    static StatisticsChoice load(long long mask, const QString& digitsSetting);
    // The mask of the ticked statistics (0 to 32766) and the fourteen entries.
    int mask() const;
    QString digitsSetting() const;
};

// The window's own choice when it has one (dtDesc, dtDescDigits), else the options'.
StatisticsChoice loadStatisticsChoice(const QString& windowMask, const QString& windowDigits, int optionMask, const QString& optionDigits);

} // namespace vty::analysis
