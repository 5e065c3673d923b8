// The descriptive statistics of one numeric column over weighted valid
// values (not Null, not user-missing), and their text form.
#pragma once

#include "descriptivesselection.h"

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace vty::engines {

struct WeightedValue {
    double x = 0.0;
    double w = 1.0;
};

// Every result that can be shown; a statistic without a value (not computed,
// or undefined such as the standard deviation of a weight total below 1, or
// not finite) is empty.
struct StatisticsResult {
    double validN = 0.0; // weight total of the valid values
    std::optional<double> minimum, maximum, range, mean, stdDev, sum, variance;
    std::optional<double> skewness, kurtosis, mode, median, percentile25, percentile75;

    // The value of statistic `index`; for the quartiles `part` 0, 1, 2 is
    // the 25th, 50th and 75th percentile.
    std::optional<double> valueOf(int index, int part = 0) const;
};

// Computes the statistics chosen by `flags` and their prerequisites over
// `values` (reordered in place when order statistics or the mode are asked
// for). Definitions:
//  - minimum, maximum, range: unweighted over all valid values;
//  - mean Σwx/W; standard deviation √(S2/(W−1)), 0 for W = 1, empty for W < 1;
//    variance its square; S2, S3, S4 are sums of w(x−mean)^k;
//  - skewness (S3/W)/(S2/W)^1.5 and kurtosis (S4/W)/(S2/W)^2, 0 without spread,
//    empty when S2/W is negative (negative weights);
//  - mode: the value with the largest weight total, the smallest among ties;
//  - median and quartiles over the values of positive weight, at the rank
//    (W+1)p, interpolating only when the rank falls between two values, and
//    never outside the smallest and largest value.
StatisticsResult computeStatistics(std::vector<WeightedValue>& values, const StatisticFlags& flags);

// One percentile of values sorted ascending (positive weights only).
std::optional<double> weightedPercentile(const std::vector<WeightedValue>& sorted, double p);

// "###0" plus "." and `digits` zeros, with the given decimal separator;
// empty for an empty or infinite value.
QString FormatStatistic(std::optional<double> value, int digits, QChar decimalSep);

} // namespace vty::engines
