// The engines fed from memory: descriptives and a frequency table over
// 1,000,000 weighted cases (gathered as numbers, as the case query is read),
// a crosstab of 25,000 count records (500 × 50 values) and a frequency table
// of 10,000 values. Each run includes gathering the cases, the numbers and
// the grid.
#include "counttable.h"
#include "crosstabengine.h"
#include "descriptivesengine.h"
#include "frequencyengine.h"

#include <benchmark/benchmark.h>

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
