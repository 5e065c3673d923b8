/*
 * Computes descriptive statistics of weighted values in one pass and formats them. add() updates
 * running sums and extremes and, when the mode, median or quartiles are chosen, hands the value to
 * keep(), which totals weights per distinct value until listAll() moves them to a memory-mapped
 * list. result() shifts the sums from the first value to the mean, then reads the order statistics
 * from the values in ascending order. modeOfSorted() and weightedPercentile() depend on that
 * order, because they join equal neighbours into one weight total.
 */
#include "statistics.h"

#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace vty::engines {

namespace {

// Makes an overflowed or undefined result an empty one.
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

// Totals each run of equal values and replaces the best only by a strictly larger total, so the
// smallest value wins a tie: weight 2 for both 1 and 3 gives 1. The first run is taken whatever
// its weight, so values that all weigh 0 still have a mode.
std::optional<double> modeOfSorted(std::span<const WeightedValue> sorted)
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
    // A `part` other than 0 and 1 gives the 75th percentile.
    case statistic::Quartiles: return part == 0 ? percentile25 : part == 1 ? median : percentile75;
    default: break;
    }
    return std::nullopt;
}

// Walks up the distinct values until their summed weight passes the wanted rank. For 1, 2, 3, 4
// with weight 1 each and p = 0.5, tp is 1.5; the sum passes it at the value 2, and half the way on
// to 3 gives 2.5.
std::optional<double> weightedPercentile(std::span<const WeightedValue> sorted, double p)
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
        // No interpolation when the rank lies before the first value, within this value's own
        // weight, or when no value follows. With weight 3 for 1 and weight 1 for 2, the median has
        // tp = 1.5, and 2.5 < 3 gives 1.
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

// ------------------------------------------------------ weighted value list

WeightedValueList::~WeightedValueList() { clear(); }

WeightedValueList::WeightedValueList(const WeightedValueList& other) { assign(other.values()); }

WeightedValueList& WeightedValueList::operator=(const WeightedValueList& other)
{
    // assign() unmaps the old room before it copies, so a list assigned to itself would lose its
    // values.
    if (this != &other)
        assign(other.values());
    return *this;
}

WeightedValueList::WeightedValueList(WeightedValueList&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)), m_capacity(std::exchange(other.m_capacity, 0))
{
}

WeightedValueList& WeightedValueList::operator=(WeightedValueList&& other) noexcept
{
    if (this != &other) {
        clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void WeightedValueList::clear()
{
    if (m_data)
        ::munmap(m_data, m_capacity * sizeof(WeightedValue));
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

// `values` must not lie in this list, whose room is given back first. If grow() throws, the list
// is left empty.
void WeightedValueList::assign(std::span<const WeightedValue> values)
{
    clear();
    if (values.empty())
        return;
    grow(values.size());
    std::memcpy(m_data, values.data(), values.size() * sizeof(WeightedValue));
    m_size = values.size();
}

void WeightedValueList::sort()
{
    // By value, then weight: one order whatever order the cases came in.
    std::sort(m_data, m_data + m_size, [](const WeightedValue& a, const WeightedValue& b) { return a.x < b.x || (a.x == b.x && a.w < b.w); });
}

// Room for at least `atLeast` values, twice the room before: only the pages
// written to take memory, and mremap moves none of them.
void WeightedValueList::grow(std::size_t atLeast)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The 1 covers an empty list. Rounding up to whole pages means that with pages of 4096 bytes
    // the first push_back() makes room for 256 values and the next growth for 512.
    std::size_t bytes = std::max<std::size_t>({atLeast, 2 * m_capacity, 1}) * sizeof(WeightedValue);
    bytes = (bytes + page - 1) / page * page;
    void* room = m_data ? ::mremap(m_data, m_capacity * sizeof(WeightedValue), bytes, MREMAP_MAYMOVE)
                        : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Thrown before any member changes, so the list still owns its old room and values.
    if (room == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<WeightedValue*>(room);
    m_capacity = bytes / sizeof(WeightedValue);
}

// --------------------------------------------------------------- statistics

StatisticsAccumulator::StatisticsAccumulator(const StatisticFlags& flags)
    : m_flags(flags), m_keep(any(flags, {statistic::Mode, statistic::Median, statistic::Quartiles}))
{
}

void StatisticsAccumulator::add(double x, double w)
{
    // The first value becomes the origin of the power sums. Values far from 0 but close together,
    // such as 1000001 and 1000002, then give the small distances 0 and 1, whose powers lose far
    // less precision.
    if (m_count++ == 0) {
        m_shift = x;
        m_lo = x;
        m_hi = x;
    }
    m_w += w;
    m_swx += w * x;
    // The extremes ignore the weight, so a value of weight 0 counts here too.
    m_lo = std::min(m_lo, x);
    m_hi = std::max(m_hi, x);
    const double d = x - m_shift;
    const double wd = w * d;
    const double wd2 = wd * d;
    m_s1 += wd;
    m_s2 += wd2;
    m_s3 += wd2 * d;
    m_s4 += wd2 * d * d;
    if (m_keep)
        keep(x, w);
}

void StatisticsAccumulator::keep(double x, double w)
{
    // A non-empty m_listed is the sign that the switch has been made. The first value after the
    // limit is reached causes it, even one met before.
    if (m_listed.empty() && m_distinct.size() >= kMostDistinctValues)
        listAll();
    if (!m_listed.empty()) {
        m_listed.push_back({x, w});
        return;
    }
    const double value = x == 0.0 ? 0.0 : x; // -0 and 0 are one value
    const std::uint32_t index = m_distinctIndex.findOrAdd(std::bit_cast<std::uint64_t>(value), static_cast<std::uint32_t>(m_distinct.size()));
    // An index equal to the size marks a new value; its entry must land at just that position.
    if (index == m_distinct.size())
        m_distinct.push_back({value});
    Distinct& d = m_distinct[index];
    // Kept apart because percentiles leave out weights of 0 or less while the mode adds them in:
    // weights 2 and -1 count as 2 there and as 1 here.
    if (w > 0) {
        d.positive += w;
        d.hasPositive = true;
    } else {
        d.other += w;
        d.hasOther = true;
    }
}

// Too many distinct values to be worth telling apart: from here on every
// value is kept as it comes.
void StatisticsAccumulator::listAll()
{
    // Must come before the clearing below, as distinctSorted() reads m_distinct. Later values
    // follow unsorted, and equal ones are joined again only when the result is read.
    m_listed.assign(distinctSorted());
    m_distinct = {};
    m_distinctIndex = {};
}

// The distinct values in ascending order; a distinct value with positive
// and other weights gives one entry of each kind.
std::vector<WeightedValue> StatisticsAccumulator::distinctSorted() const
{
    std::vector<WeightedValue> values;
    values.reserve(2 * m_distinct.size());
    for (const Distinct& d : m_distinct) {
        if (d.hasPositive)
            values.push_back({d.x, d.positive});
        if (d.hasOther)
            values.push_back({d.x, d.other});
    }
    std::sort(values.begin(), values.end(), [](const WeightedValue& a, const WeightedValue& b) { return a.x < b.x; });
    return values;
}

StatisticsResult StatisticsAccumulator::result() const
{
    const StatisticFlags& f = m_flags;
    StatisticsResult r;
    if (m_count == 0)
        return r;
    const double w = m_w;
    r.validN = w;
    if (any(f, {statistic::Minimum, statistic::Range}))
        r.minimum = m_lo;
    if (any(f, {statistic::Maximum, statistic::Range}))
        r.maximum = m_hi;
    if (f[statistic::Range])
        r.range = finite(m_hi - m_lo);
    if (f[statistic::Sum])
        r.sum = finite(m_swx);
    const bool needMean = any(f, {statistic::Mean, statistic::StdDev, statistic::Variance, statistic::Skewness, statistic::Kurtosis});
    if (needMean) {
        // A weight total of 0 or less gives no usable quotient, so the mean is set to 0.
        const double mean = w > 0.0 ? m_swx / w : 0.0;
        r.mean = finite(mean);
        const bool needMoments = any(f, {statistic::StdDev, statistic::Variance, statistic::Skewness, statistic::Kurtosis});
        if (needMoments && r.mean) {
            // Sums around the first value, moved to the mean: a is the
            // mean's distance from the first value.
            const double a = w > 0.0 ? m_s1 / w : mean - m_shift;
            const double a2 = a * a;
            // Expands Σw(d−a)² into the running sums. For 1, 2, 3 with weight 1, d is 0, 1, 2, so
            // m_s1 = 3, m_s2 = 5, a = 1 and s2 = 5 − 6 + 3 = 2; the standard deviation is √(2/2) =
            // 1.
            const double s2 = m_s2 - 2.0 * a * m_s1 + a2 * w;
            const double s3 = m_s3 - 3.0 * a * m_s2 + 3.0 * a2 * m_s1 - a2 * a * w;
            const double s4 = m_s4 - 4.0 * a * m_s3 + 6.0 * a2 * m_s2 - 4.0 * a2 * a * m_s1 + a2 * a2 * w;
            if (any(f, {statistic::StdDev, statistic::Variance})) {
                if (w == 1.0)
                    r.stdDev = 0.0;
                else if (w > 1.0)
                    r.stdDev = finite(std::sqrt(s2 / (w - 1.0)));
                // Derived from stdDev, which is therefore filled even when only the variance is
                // chosen; where it is empty, so is the variance.
                if (f[statistic::Variance] && r.stdDev)
                    r.variance = finite(*r.stdDev * *r.stdDev);
            }
            // A negative second moment (negative weights) has no spread to
            // measure against: skewness and kurtosis stay empty.
            const double spread = s2 / w;
            // The test of w also keeps out the quotient by 0 that `spread` holds when the weights
            // cancel out.
            if (f[statistic::Skewness] && w > 0.0 && spread >= 0.0) {
                const double q = std::pow(spread, 1.5);
                r.skewness = finite(q > 0.0 ? (s3 / w) / q : 0.0);
            }
            // The plain fourth-moment ratio, with no 3 subtracted: a normal distribution gives
            // about 3, not 0.
            if (f[statistic::Kurtosis] && w > 0.0 && spread >= 0.0) {
                const double q = spread * spread;
                r.kurtosis = finite(q > 0.0 ? (s4 / w) / q : 0.0);
            }
        }
    }
    if (m_keep) {
        // Listed values are sorted where they lie; distinct ones (at most
        // kMostDistinctValues) are copied.
        std::vector<WeightedValue> distinct;
        std::span<const WeightedValue> values;
        if (!m_listed.empty()) {
            // Reorders the mutable list although result() is const. More values may be added
            // afterwards, since the next result() sorts again.
            m_listed.sort();
            values = m_listed.values();
        } else {
            distinct = distinctSorted();
            values = distinct;
        }
        if (f[statistic::Mode])
            r.mode = modeOfSorted(values);
        // Filled whichever of the three is chosen, since valueOf() takes the middle quartile from
        // it.
        r.median = weightedPercentile(values, 0.5);
        if (f[statistic::Quartiles]) {
            r.percentile25 = weightedPercentile(values, 0.25);
            r.percentile75 = weightedPercentile(values, 0.75);
        }
    }
    return r;
}

StatisticsResult computeStatistics(const std::vector<WeightedValue>& values, const StatisticFlags& flags)
{
    StatisticsAccumulator statistics(flags);
    for (const WeightedValue& v : values)
        statistics.add(v.x, v.w);
    return statistics.result();
}

// An empty statistic gives an empty text, not "0"; 2.5 with two digits and a comma gives "2,50".
QString FormatStatistic(std::optional<double> value, int digits, QChar decimalSep)
{
    if (!value)
        return {};
    return formatFixed(*value, digits, decimalSep);
}

} // namespace vty::engines
