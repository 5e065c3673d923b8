// Descriptives over 1,000,000 weighted cases, a crosstab of 25,000 count
// records (500 × 50 values) and a frequency table of 10,000 values. The rows
// are built in memory, in the shape the case and count queries deliver.
#include "crosstabengine.h"
#include "descriptivesengine.h"
#include "frequencyengine.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace vty::engines;

namespace {

void BM_Descriptives_AllStatistics_1M_Weighted(benchmark::State& state)
{
    DescriptivesInput in;
    std::mt19937 rng(42);
    std::normal_distribution<double> value(50.0, 12.0);
    std::uniform_real_distribution<double> weight(0.5, 2.5);
    in.cases.reserve(1000000);
    for (int i = 0; i < 1000000; ++i) {
        const double x = i % 97 == 0 ? 99.0 : std::round(value(rng) * 100.0) / 100.0;
        in.cases.push_back({i % 211 == 0 ? Value::null() : Value::number(x), weight(rng), Value::null()});
    }
    in.weighted = true;
    in.missingSpec = QStringLiteral("90 thru 99");
    in.selection = DescriptivesSelection::resolve(32766, QStringLiteral("2;2;2;2;2;2;2;2;2;2;2;2;2;2;"));
    for (auto _ : state) {
        DescriptivesResult r = BuildDescriptives(in);
        benchmark::DoNotOptimize(r.statistics.median);
    }
}
BENCHMARK(BM_Descriptives_AllStatistics_1M_Weighted)->Unit(benchmark::kMillisecond);

void BM_Descriptives_Grouped_1M_Weighted(benchmark::State& state)
{
    DescriptivesInput in;
    std::mt19937 rng(7);
    std::normal_distribution<double> value(50.0, 12.0);
    for (int i = 0; i < 1000000; ++i)
        in.cases.push_back({Value::number(value(rng)), 1.0 + (i % 3), Value::number(i % 20)});
    in.weighted = true;
    in.grouped = true;
    in.selection = DescriptivesSelection::resolve(32766, kDefaultDescriptivesDigits);
    for (auto _ : state) {
        DescriptivesResult r = BuildDescriptives(in);
        benchmark::DoNotOptimize(r.groups.size());
    }
}
BENCHMARK(BM_Descriptives_Grouped_1M_Weighted)->Unit(benchmark::kMillisecond);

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
    in.rowMissingSpec = QStringLiteral("499");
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
    in.missingSpec = QStringLiteral("9990 thru 9999");
    for (auto _ : state) {
        FrequencyTable t = BuildFrequencyTable(in);
        benchmark::DoNotOptimize(t.grid.rows());
    }
}
BENCHMARK(BM_Frequency_10000Values)->Unit(benchmark::kMillisecond);

} // namespace
