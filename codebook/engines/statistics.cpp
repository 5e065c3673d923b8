#include "statistics.h"

#include "numbertext.h"

#include <algorithm>
#include <cmath>

namespace vty::engines {

namespace {

std::optional<double> finite(double x)
{
    if (std::isfinite(x))
        return x;
    return std::nullopt;
}

bool any(const StatisticFlags& f, std::initializer_list<int> indexes)
{
    for (int i : indexes)
        if (f[static_cast<std::size_t>(i)])
            return true;
    return false;
}

std::optional<double> modeOfSorted(const std::vector<WeightedValue>& sorted)
{
    std::optional<double> best;
    double bestWeight = 0.0;
    for (std::size_t i = 0; i < sorted.size();) {
        const double x = sorted[i].x;
        double w = 0.0;
        for (; i < sorted.size() && sorted[i].x == x; ++i)
            w += sorted[i].w;
        if (!best || w > bestWeight) {
            best = x;
            bestWeight = w;
        }
    }
    return best;
}

} // namespace

std::optional<double> StatisticsResult::valueOf(int index, int part) const
{
    switch (index) {
    case statistic::Count: return std::nullopt; // the count of all cases is not a statistic of valid values
    case statistic::Minimum: return minimum;
    case statistic::Maximum: return maximum;
    case statistic::Mean: return mean;
    case statistic::StdDev: return stdDev;
    case statistic::ValidN: return validN;
    case statistic::Range: return range;
    case statistic::Sum: return sum;
    case statistic::Variance: return variance;
    case statistic::Skewness: return skewness;
    case statistic::Kurtosis: return kurtosis;
    case statistic::Mode: return mode;
    case statistic::Median: return median;
    case statistic::Quartiles: return part == 0 ? percentile25 : part == 1 ? median : percentile75;
    default: break;
    }
    return std::nullopt;
}

std::optional<double> weightedPercentile(const std::vector<WeightedValue>& sorted, double p)
{
    // Distinct values with their (positive) weight totals.
    double total = 0.0;
    for (const WeightedValue& v : sorted)
        if (v.w > 0)
            total += v.w;
    if (!(total > 0.0))
        return std::nullopt;
    const double tp = (total + 1.0) * p - 1.0; // rank counted from 0
    double rank = 0.0;
    std::size_t i = 0;
    while (i < sorted.size()) {
        const double x = sorted[i].x;
        double c = 0.0;
        for (; i < sorted.size() && sorted[i].x == x; ++i)
            if (sorted[i].w > 0)
                c += sorted[i].w;
        if (c <= 0.0)
            continue;
        rank += c;
        if (rank <= tp)
            continue;
        // The next distinct value of positive weight, if any.
        std::size_t j = i;
        while (j < sorted.size() && !(sorted[j].w > 0))
            ++j;
        if (tp < 0.0 || tp + 1.0 < rank || j >= sorted.size())
            return x;
        const double frac = tp - std::floor(tp);
        return x + (sorted[j].x - x) * frac;
    }
    // Rank beyond the last value: the largest value.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        if (it->w > 0)
            return it->x;
    return std::nullopt;
}

StatisticsResult computeStatistics(std::vector<WeightedValue>& values, const StatisticFlags& f)
{
    StatisticsResult r;
    if (values.empty())
        return r;
    double w = 0.0;
    double swx = 0.0;
    double lo = values.front().x;
    double hi = values.front().x;
    for (const WeightedValue& v : values) {
        w += v.w;
        swx += v.w * v.x;
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
    }
    r.validN = w;
    if (any(f, {statistic::Minimum, statistic::Range}))
        r.minimum = lo;
    if (any(f, {statistic::Maximum, statistic::Range}))
        r.maximum = hi;
    if (f[statistic::Range])
        r.range = finite(hi - lo);
    if (f[statistic::Sum])
        r.sum = finite(swx);
    const bool needMean = any(f, {statistic::Mean, statistic::StdDev, statistic::Variance, statistic::Skewness, statistic::Kurtosis});
    if (needMean) {
        const double mean = w > 0.0 ? swx / w : 0.0;
        r.mean = finite(mean);
        const bool needMoments = any(f, {statistic::StdDev, statistic::Variance, statistic::Skewness, statistic::Kurtosis});
        if (needMoments && r.mean) {
            double s2 = 0.0, s3 = 0.0, s4 = 0.0;
            for (const WeightedValue& v : values) {
                const double d = v.x - mean;
                const double d2 = d * d;
                s2 += v.w * d2;
                s3 += v.w * d2 * d;
                s4 += v.w * d2 * d2;
            }
            if (any(f, {statistic::StdDev, statistic::Variance})) {
                if (w == 1.0)
                    r.stdDev = 0.0;
                else if (w > 1.0)
                    r.stdDev = finite(std::sqrt(s2 / (w - 1.0)));
                if (f[statistic::Variance] && r.stdDev)
                    r.variance = finite(*r.stdDev * *r.stdDev);
            }
            // A negative second moment (negative weights) has no spread to
            // measure against: skewness and kurtosis stay empty.
            const double spread = s2 / w;
            if (f[statistic::Skewness] && w > 0.0 && spread >= 0.0) {
                const double q = std::pow(spread, 1.5);
                r.skewness = finite(q > 0.0 ? (s3 / w) / q : 0.0);
            }
            if (f[statistic::Kurtosis] && w > 0.0 && spread >= 0.0) {
                const double q = spread * spread;
                r.kurtosis = finite(q > 0.0 ? (s4 / w) / q : 0.0);
            }
        }
    }
    if (any(f, {statistic::Mode, statistic::Median, statistic::Quartiles})) {
        std::sort(values.begin(), values.end(),
                  [](const WeightedValue& a, const WeightedValue& b) { return a.x < b.x; });
        if (f[statistic::Mode])
            r.mode = modeOfSorted(values);
        r.median = weightedPercentile(values, 0.5);
        if (f[statistic::Quartiles]) {
            r.percentile25 = weightedPercentile(values, 0.25);
            r.percentile75 = weightedPercentile(values, 0.75);
        }
    }
    return r;
}

QString FormatStatistic(std::optional<double> value, int digits, QChar decimalSep)
{
    if (!value)
        return {};
    return formatFixed(*value, digits, decimalSep);
}

} // namespace vty::engines
