// Which of the fourteen descriptive statistics are shown and with how many
// decimals: the option Descriptives (bit 2^(i+1) chooses statistic i) and
// DescriptivesDigits (one entry per statistic, each followed by ";"), or an
// analysis window's own copies of both in codebook creation mode.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace vty::engines {

constexpr int kStatisticCount = 14;
using StatisticFlags = std::array<bool, kStatisticCount>;

// Index of each statistic (its bit is 2^(index+1), its digits entry the index).
namespace statistic {
enum Index {
    Count = 0, Minimum, Maximum, Mean, StdDev, ValidN, Range,
    Sum, Variance, Skewness, Kurtosis, Mode, Median, Quartiles
};
} // namespace statistic

constexpr int kDefaultDescriptivesMask = 126;
extern const QString kDefaultDescriptivesDigits; // "2;2;2;2;2;2;2;2;2;2;2;2;2;"
constexpr int kDefaultDigits = 2;
constexpr int kMaxDigits = 15;

// The row or column labels of statistic i (index 13 has three).
QStringList statisticLabels(int index);

// Flags from a mask, consumed from the bit of 16384 down; 0 or less chooses none.
StatisticFlags decodeDescriptivesMask(long long mask);
int encodeDescriptivesMask(const StatisticFlags& flags);
// Always fourteen entries, each followed by ";".
QString joinDescriptivesDigits(const std::array<QString, kStatisticCount>& digits);

class DescriptivesSelection {
public:
    // The options' choice, or the window's own (dtDesc, dtDescDigits) when in
    // codebook creation mode and the window has one. A window mask that is no
    // number falls back to the option; an option of 0 or less chooses nothing.
    static DescriptivesSelection resolve(long long optionMask, const QString& optionDigits,
                                         bool codebookCreationMode = false,
                                         const QString& windowMask = {}, const QString& windowDigits = {});

    const StatisticFlags& flags() const { return m_flags; }
    bool isShown(int index) const { return m_flags[static_cast<std::size_t>(index)]; }
    // Decimals of statistic i: a missing, empty or unreadable entry means 2;
    // fractions round half to even; clamped to 0..15.
    int digits(int index) const;

    StatisticFlags m_flags{};
    QStringList m_digits;
};

} // namespace vty::engines
