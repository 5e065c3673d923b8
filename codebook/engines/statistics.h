// The descriptive statistics of one numeric column over weighted valid
// values (not Null, not user-missing), and their text form.
#pragma once

#include "descriptivesselection.h"
#include "flatindex.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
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

// Values and their weights one after another in one piece of memory that
// grows where it lies (the system maps more pages to its end): it takes 16
// bytes a value and nothing more, also while it grows and while it is
// sorted, where a vector would hold its old and its new room at once.
class WeightedValueList {
public:
    WeightedValueList() = default;
    ~WeightedValueList();
    WeightedValueList(const WeightedValueList& other);
    WeightedValueList& operator=(const WeightedValueList& other);
    WeightedValueList(WeightedValueList&& other) noexcept;
    WeightedValueList& operator=(WeightedValueList&& other) noexcept;

    void push_back(const WeightedValue& v)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = v;
    }
    void assign(std::span<const WeightedValue> values);
    void clear();
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    // Sorts the values in place by value.
    void sort();
    std::span<const WeightedValue> values() const { return {m_data, m_size}; }

private:
    void grow(std::size_t atLeast);
    WeightedValue* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0; // values the mapped room holds
};

// The statistics of valid values taken one at a time, as the cases are
// read: the moments as running sums, and the values themselves only when
// the mode, the median or the quartiles are chosen (each distinct value
// once, with the weight totals of its cases, while at most
// kMostDistinctValues are met; every further value as it comes, 16 bytes
// a case, sorted in place for the result). Without those three the memory
// stays the same at any number of cases.
// Definitions:
//  - minimum, maximum, range: unweighted over all valid values;
//  - mean Σwx/W; standard deviation √(S2/(W−1)), 0 for W = 1, empty for W < 1;
//    variance its square; S2, S3, S4 are sums of w(x−mean)^k;
//  - skewness (S3/W)/(S2/W)^1.5 and kurtosis (S4/W)/(S2/W)^2, 0 without spread,
//    empty when S2/W is negative (negative weights);
//  - mode: the value with the largest weight total, the smallest among ties;
//  - median and quartiles over the values of positive weight, at the rank
//    (W+1)p, interpolating only when the rank falls between two values, and
//    never outside the smallest and largest value.
class StatisticsAccumulator {
public:
    static constexpr std::size_t kMostDistinctValues = 65536;

    explicit StatisticsAccumulator(const StatisticFlags& flags = {});

    void add(double x, double w);
    std::size_t count() const { return m_count; } // values added
    // The values kept for the order statistics (0 when none is chosen).
    std::size_t keptValues() const { return m_distinct.size() + m_listed.size(); }

    StatisticsResult result() const;

private:
    struct Distinct {
        double x = 0.0;
        double positive = 0.0; // total of the positive weights
        double other = 0.0;    // total of the others
        bool hasPositive = false;
        bool hasOther = false;
    };
    void keep(double x, double w);
    void listAll();
    std::vector<WeightedValue> distinctSorted() const;

    StatisticFlags m_flags;
    bool m_keep = false;
    std::size_t m_count = 0;
    double m_w = 0.0, m_swx = 0.0, m_lo = 0.0, m_hi = 0.0;
    // Sums of w·d^k with d = x − the first value: the central moments follow
    // from them once the mean is known.
    double m_shift = 0.0, m_s1 = 0.0, m_s2 = 0.0, m_s3 = 0.0, m_s4 = 0.0;
    std::vector<Distinct> m_distinct;
    FlatIndex m_distinctIndex; // by the bits of the value
    // Past kMostDistinctValues: each value as it came (sorted by result()).
    mutable WeightedValueList m_listed;
};

// The statistics chosen by `flags` and their prerequisites over `values`.
StatisticsResult computeStatistics(const std::vector<WeightedValue>& values, const StatisticFlags& flags);

// One percentile of values sorted ascending (positive weights only).
std::optional<double> weightedPercentile(std::span<const WeightedValue> sorted, double p);

// "###0" plus "." and `digits` zeros, with the given decimal separator;
// empty for an empty or infinite value.
QString FormatStatistic(std::optional<double> value, int digits, QChar decimalSep);

} // namespace vty::engines
