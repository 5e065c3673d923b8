// The engines fed from memory: descriptives and a frequency table over
// 1,000,000 weighted cases (gathered as numbers, as the case query is read),
// a crosstab of 25,000 count records (500 × 50 values) and a frequency table
// of 10,000 values. Each run includes gathering the cases, the numbers and
// the grid. And the memory of the order statistics (median, quartiles,
// mode) over 1, 4 and 10 million cases of distinct values: peak_mib is
// what the accumulation and its result added to the process at its peak,
// bytes_per_case the same per case.
#include "counttable.h"
#include "crosstabengine.h"
#include "descriptivesengine.h"
#include "frequencyengine.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>

#include <cmath>
#include <random>

using namespace vty::engines;

namespace {

constexpr int kCases = 1'000'000;

// The columns of a case query: value (NaN for an empty field), weight, group.
struct CaseColumns {
    std::vector<double> value;
    std::vector<double> weight;
    std::vector<double> group;
};

const CaseColumns& continuousCases()
{
    static const CaseColumns cases = [] {
        CaseColumns c;
        std::mt19937 rng(42);
        std::normal_distribution<double> value(50.0, 12.0);
        std::uniform_real_distribution<double> weight(0.5, 2.5);
        for (int i = 0; i < kCases; ++i) {
            const double x = i % 97 == 0 ? 99.0 : std::round(value(rng) * 100.0) / 100.0;
            c.value.push_back(i % 211 == 0 ? std::nan("") : x);
            c.weight.push_back(weight(rng));
            c.group.push_back(i % 20);
        }
        return c;
    }();
    return cases;
}

void BM_Descriptives_AllStatistics_1M_Weighted(benchmark::State& state)
{
    const CaseColumns& data = continuousCases();
    DescriptivesSetup setup;
    setup.missingDefinition = QStringLiteral("90 thru 99");
    setup.selection = DescriptivesSelection::resolve(32766, QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;2;"));
    DescriptivesDisplay display;
    display.selection = setup.selection;
    for (auto _ : state) {
        DescriptivesCases cases(true, setup);
        for (int i = 0; i < kCases; ++i)
            cases.addNumber(data.value[static_cast<std::size_t>(i)], data.weight[static_cast<std::size_t>(i)]);
        const DescriptivesNumbers numbers = DescribeCases(std::move(cases), setup);
        const ResultGrid grid = LayoutDescriptives(numbers, display);
        benchmark::DoNotOptimize(numbers.statistics.median);
        benchmark::DoNotOptimize(grid.rows());
    }
}
BENCHMARK(BM_Descriptives_AllStatistics_1M_Weighted)->Unit(benchmark::kMillisecond);

void BM_Descriptives_Grouped_1M_Weighted(benchmark::State& state)
{
    const CaseColumns& data = continuousCases();
    DescriptivesSetup setup;
    setup.grouped = true;
    setup.selection = DescriptivesSelection::resolve(32766, kDefaultDescriptivesDigits);
    DescriptivesDisplay display;
    display.selection = setup.selection;
    for (auto _ : state) {
        DescriptivesCases cases(true, setup);
        for (int i = 0; i < kCases; ++i) {
            const std::size_t group = cases.groupOf(Value::number(data.group[static_cast<std::size_t>(i)]));
            cases.addNumber(data.value[static_cast<std::size_t>(i)], data.weight[static_cast<std::size_t>(i)], group);
        }
        const DescriptivesNumbers numbers = DescribeCases(std::move(cases), setup);
        const ResultGrid grid = LayoutDescriptives(numbers, display);
        benchmark::DoNotOptimize(numbers.groups.size());
        benchmark::DoNotOptimize(grid.rows());
    }
}
BENCHMARK(BM_Descriptives_Grouped_1M_Weighted)->Unit(benchmark::kMillisecond);

void BM_Frequency_1M_WeightedCases(benchmark::State& state)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> code(1, 12);
    std::uniform_real_distribution<double> weight(0.5, 2.5);
    CaseColumns data;
    for (int i = 0; i < kCases; ++i) {
        data.value.push_back(i % 101 == 0 ? std::nan("") : code(rng));
        data.weight.push_back(weight(rng));
    }
    FrequencyDisplay display;
    for (auto _ : state) {
        CaseCounter counter;
        for (int i = 0; i < kCases; ++i)
            counter.addNumber(data.value[static_cast<std::size_t>(i)], data.weight[static_cast<std::size_t>(i)]);
        FrequencyData in;
        in.counts = counter.records();
        in.missingDefinition = QStringLiteral("9");
        const FrequencyNumbers numbers = CountFrequencies(in);
        const FrequencyGrid grid = LayoutFrequencyTable(numbers, display);
        benchmark::DoNotOptimize(grid.grid.rows());
    }
}
BENCHMARK(BM_Frequency_1M_WeightedCases)->Unit(benchmark::kMillisecond);

void BM_Crosstab_25000Records_500x50(benchmark::State& state)
{
    CrosstabInput in;
    in.rowVariable = QStringLiteral("r");
    in.columnVariable = QStringLiteral("c");
    for (int r = 0; r < 500; ++r) {
        in.rowLabels.push_back({Value::number(r), QStringLiteral("Zeile %1").arg(r)});
        for (int c = 0; c < 50; ++c)
            in.records.push_back({Value::number(r), Value::number(c), 1.0 + (r * 7 + c) % 13});
    }
    for (int c = 0; c < 50; ++c)
        in.columnLabels.push_back({Value::number(c), QStringLiteral("Spalte %1").arg(c)});
    in.rowMissingDefinition = QStringLiteral("499");
    in.options.includeMissingXTab = true;
    in.options.includeNinXTab = true;
    in.options.includeNinXTabPercent = true;
    for (auto _ : state) {
        CrosstabResult x = BuildCrosstab(in);
        benchmark::DoNotOptimize(x.totalPercent.rows());
    }
}
BENCHMARK(BM_Crosstab_25000Records_500x50)->Unit(benchmark::kMillisecond);

void BM_Frequency_10000Values(benchmark::State& state)
{
    FrequencyInput in;
    // Descending arrival: every value must move to its place.
    for (int i = 10000; i > 0; --i) {
        in.counts.push_back({Value::number(i), static_cast<double>(i % 17 + 1)});
        in.labels.push_back({Value::number(i), QStringLiteral("Wert %1").arg(i)});
    }
    in.missingDefinition = QStringLiteral("9990 thru 9999");
    for (auto _ : state) {
        FrequencyTable t = BuildFrequencyTable(in);
        benchmark::DoNotOptimize(t.grid.rows());
    }
}
BENCHMARK(BM_Frequency_10000Values)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
double statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toDouble();
    return 0.0;
}

// The peak of the process's memory starts again from what it holds now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_OrderStatistics_DistinctValues(benchmark::State& state)
{
    const auto cases = static_cast<std::size_t>(state.range(0));
    StatisticFlags flags;
    flags[statistic::Median] = true;
    flags[statistic::Quartiles] = true;
    flags[statistic::Mode] = true;
    double grown = 0.0;
    for (auto _ : state) {
        resetPeak();
        const double before = statusKiB("VmRSS");
        {
            StatisticsAccumulator statistics(flags);
            // Every value once, out of order, as an income or a time of day may come.
            for (std::size_t i = 0; i < cases; ++i)
                statistics.add(static_cast<double>((i * 7919) % cases) / 100.0, 1.0 + static_cast<double>(i % 3));
            benchmark::DoNotOptimize(statistics.result());
        }
        grown = std::max(grown, (statusKiB("VmHWM") - before) * 1024.0);
    }
    state.counters["peak_mib"] = grown / (1024.0 * 1024.0);
    state.counters["bytes_per_case"] = grown / static_cast<double>(cases);
}

} // namespace

BENCHMARK(BM_OrderStatistics_DistinctValues)->Arg(1'000'000)->Arg(4'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
