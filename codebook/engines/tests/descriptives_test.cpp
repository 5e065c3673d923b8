// The statistics and the two descriptives layouts.
#include "descriptivesengine.h"
#include "grid_text.h"
#include "sanitizer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>

using namespace vty::engines;

namespace {

StatisticsResult stats(std::vector<WeightedValue> v)
{
    return computeStatistics(v, decodeDescriptivesMask(32766));
}

std::vector<WeightedValue> unweighted(std::initializer_list<double> xs)
{
    std::vector<WeightedValue> v;
    for (double x : xs)
        v.push_back({x, 1.0});
    return v;
}

TEST(Statistics, TableOfDefinitions)
{
    StatisticsResult s = stats(unweighted({4, 2, 1, 3}));
    EXPECT_EQ(s.validN, 4);
    EXPECT_DOUBLE_EQ(*s.mean, 2.5);
    EXPECT_DOUBLE_EQ(*s.stdDev, std::sqrt(5.0 / 3.0));
    EXPECT_DOUBLE_EQ(*s.variance, 5.0 / 3.0);
    EXPECT_DOUBLE_EQ(*s.percentile25, 1.25);
    EXPECT_DOUBLE_EQ(*s.median, 2.5);
    EXPECT_DOUBLE_EQ(*s.percentile75, 3.75);
    EXPECT_NEAR(*s.skewness, 0.0, 1e-12);
    EXPECT_NEAR(*s.kurtosis, 1.64, 1e-12);
    EXPECT_EQ(*s.range, 3);
    EXPECT_EQ(*s.sum, 10);

    // Quartiles of two values stay within the data (P25 = 10, not 17.5).
    s = stats(unweighted({10, 20}));
    EXPECT_EQ(*s.median, 15);
    EXPECT_EQ(*s.percentile25, 10);
    EXPECT_EQ(*s.percentile75, 20);

    s = stats(unweighted({7}));
    EXPECT_EQ(*s.mean, 7);
    EXPECT_EQ(*s.median, 7);
    EXPECT_EQ(*s.percentile25, 7);
    EXPECT_EQ(*s.stdDev, 0);
    EXPECT_EQ(*s.skewness, 0);
    EXPECT_EQ(*s.kurtosis, 0);

    s = stats(unweighted({5, 5, 5}));
    EXPECT_EQ(*s.stdDev, 0);
    EXPECT_EQ(*s.skewness, 0);
    EXPECT_EQ(*s.kurtosis, 0);
}

TEST(Statistics, WeightsCountAsFrequencies)
{
    StatisticsResult s = stats({{1, 2}, {2, 2}, {3, 2}, {4, 2}});
    EXPECT_EQ(s.validN, 8);
    EXPECT_EQ(*s.sum, 20);
    EXPECT_DOUBLE_EQ(*s.mean, 2.5);
    EXPECT_DOUBLE_EQ(*s.stdDev, std::sqrt(10.0 / 7.0));
    EXPECT_NEAR(*s.kurtosis, 1.64, 1e-12);

    // A weight that spans the position gives its own value, no interpolation.
    s = stats({{1, 3}, {2, 1}});
    EXPECT_EQ(*s.median, 1);
    s = stats({{1, 9}, {2, 1}});
    EXPECT_EQ(*s.percentile25, 1);

    // The mode is the value with the largest weight total.
    s = stats({{1, 0.5}, {1, 0.5}, {1, 0.5}, {2, 2}, {2, 2}});
    EXPECT_EQ(*s.mode, 2);
    s = stats(unweighted({2, 2, 1, 1, 3}));
    EXPECT_EQ(*s.mode, 1);

    // A weight total below 1 has no standard deviation.
    s = stats({{1, 0.25}, {3, 0.25}});
    EXPECT_FALSE(s.stdDev.has_value());
    EXPECT_FALSE(s.variance.has_value());
    EXPECT_EQ(*s.mean, 2);

    // Zero and negative weights: no position in the order statistics.
    s = stats({{1, 0}, {5, 1}, {9, -1}});
    EXPECT_EQ(*s.median, 5);
    EXPECT_EQ(*s.minimum, 1);

    // Sums beyond the double range show nothing rather than a wrong number.
    s = stats(unweighted({1.7e308, 1.7e308}));
    EXPECT_FALSE(s.sum.has_value());
    EXPECT_FALSE(s.mean.has_value());
    EXPECT_EQ(*s.maximum, 1.7e308);
}

// Past the distinct values told apart, the values are kept one by one; the
// order statistics over both equal those over all values sorted.
TEST(Statistics, OrderStatisticsPastTheDistinctValuesToldApart)
{
    const std::size_t distinct = StatisticsAccumulator::kMostDistinctValues + 5000;
    std::vector<WeightedValue> values;
    for (std::size_t i = 0; i < 1000; ++i) // met while values are told apart, and again after
        values.push_back({static_cast<double>(i % 10) / 4.0, 5.0});
    for (std::size_t i = 0; i < distinct; ++i) // every value once, out of order
        values.push_back({static_cast<double>((i * 7919) % distinct) / 4.0, 1.0 + static_cast<double>(i % 3)});
    for (std::size_t i = 0; i < 1000; ++i)
        values.push_back({static_cast<double>(i % 10) / 4.0, 5.0});
    values.push_back({0.25, -2.0});
    const StatisticsResult s = stats(values);

    std::vector<WeightedValue> sorted = values;
    std::stable_sort(sorted.begin(), sorted.end(), [](const WeightedValue& a, const WeightedValue& b) { return a.x < b.x; });
    EXPECT_DOUBLE_EQ(*s.median, *weightedPercentile(sorted, 0.5));
    EXPECT_DOUBLE_EQ(*s.percentile25, *weightedPercentile(sorted, 0.25));
    EXPECT_DOUBLE_EQ(*s.percentile75, *weightedPercentile(sorted, 0.75));
    std::map<double, double> totals;
    for (const WeightedValue& v : values)
        totals[v.x] += v.w;
    const auto mode = std::max_element(totals.begin(), totals.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(*s.mode, mode->first);
    EXPECT_EQ(*s.minimum, 0);
    EXPECT_EQ(*s.maximum, static_cast<double>(distinct - 1) / 4.0);
}

namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toLongLong();
    return -1;
}

} // namespace

// Past the distinct values told apart, the order statistics keep one value
// and its weight per case, 16 bytes, and no more while the values grow and
// while they are sorted for the result.
TEST(Statistics, OrderStatisticsKeepSixteenBytesACasePastTheDistinctValuesToldApart)
{
    constexpr std::size_t kCases = 3'000'000;
    StatisticFlags flags = decodeDescriptivesMask(32766);
    // The peak of this process's memory starts again from what it holds now.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly));
    ASSERT_EQ(clear.write("5"), 1);
    clear.close();
    const qint64 before = statusKiB("VmRSS");
    ASSERT_GT(before, 0);
    std::optional<double> median;
    {
        StatisticsAccumulator statistics(flags);
        for (std::size_t i = 0; i < kCases; ++i)
            statistics.add(static_cast<double>((i * 7919) % kCases), 1.0);
        median = statistics.result().median;
    }
    const qint64 grown = (statusKiB("VmHWM") - before) * 1024;
    ASSERT_TRUE(median);
    EXPECT_DOUBLE_EQ(*median, (kCases - 1) / 2.0);
    // 16 bytes a case, and room for the distinct values met before. Under
    // AddressSanitizer freed memory stays quarantined and every allocation
    // carries red zones, so the process's peak says nothing of the program's.
    if (!vty::test::kUnderAddressSanitizer) {
        EXPECT_LT(grown, static_cast<qint64>(kCases * 16 + (8 << 20))) << grown / 1024 / 1024 << " MiB";
    }
}

DescriptivesInput sample()
{
    DescriptivesInput in;
    for (double x : {1.0, 2.0, 3.0, 4.0, 9.0})
        in.cases.push_back({Value::number(x), 1.0, Value::null()});
    in.cases.push_back({Value::null(), 1.0, Value::null()});
    in.missingDefinition = QStringLiteral("9");
    in.locale = QLocale(QStringLiteral("de_DE"));
    return in;
}

TEST(Descriptives, AllCasesDefaultSelection)
{
    const DescriptivesResult d = BuildDescriptives(sample());
    EXPECT_EQ(d.status, EngineStatus::Complete);
    EXPECT_EQ(gridText(d.grid),
              L({"|Statistik|Wert", "|Count|6,00", "|Minimum|1,00", "|Maximum|4,00", "|ArithmeticMean|2,50",
                 "|StandardDeviation|1,29", "|ValidN|4,00", "||"}));
    EXPECT_EQ(d.grid.tag, QStringLiteral("Descriptives"));
    EXPECT_EQ(d.grid.colWidth(0), 500);
    EXPECT_EQ(d.grid.colWidth(1), 2000);
    EXPECT_EQ(d.grid.colWidth(2), 2000);
    EXPECT_EQ(d.grid.cell(0, 1).alignment, align::LeftBottom);
    EXPECT_EQ(d.grid.cell(7, 2).alignment, align::RightCentre);
    EXPECT_EQ(d.grid.colAlignment(2), align::RightCentre);
    EXPECT_EQ(d.grid.value(4, 2), 2.5);
}

TEST(Descriptives, SelectionsLanguageAndSeparators)
{
    DescriptivesInput in = sample();
    in.uiLanguage = vty::ui::Language::English;
    in.commaInPercent = false;
    in.selection = DescriptivesSelection::resolve(16384 + 128 + 512, QStringLiteral("0;0;0;0;0;0;1;0;3;0;0;0;0;"));
    const DescriptivesResult d = BuildDescriptives(in);
    EXPECT_EQ(gridText(d.grid), L({"|Statistics|Value", "|Range|3.0", "|Variance|1.667", "|25%-Percentile|1.25",
                                   "|50%-Percentile|2.50", "|75%-Percentile|3.75", "||"}));

    in.selection = DescriptivesSelection::resolve(1, kDefaultDescriptivesDigits);
    EXPECT_EQ(BuildDescriptives(in).grid.rows(), 2);
}

TEST(Descriptives, TextVariableNoValidValueAndNoCase)
{
    DescriptivesInput in = sample();
    in.numericVariable = false;
    in.getText = [](const QString& s) { return s + QStringLiteral("!"); };
    DescriptivesResult d = BuildDescriptives(in);
    EXPECT_EQ(gridText(d.grid), L({"|Statistik|Wert", "|Count|0,00", "|Descriptives nur für numerische Felder!|", "||"}));

    in = sample();
    in.missingDefinition = QString();
    in.cases = {{Value::null(), 1.0, {}}, {Value::null(), 2.0, {}}};
    in.weighted = true;
    in.selection = DescriptivesSelection::resolve(2 + 64 + 4096, kDefaultDescriptivesDigits);
    d = BuildDescriptives(in);
    EXPECT_EQ(gridText(d.grid), L({"|Statistik|Wert", "|Count|3,00", "|ValidN|", "|Mode|", "||"}));

    in.cases.clear();
    d = BuildDescriptives(in);
    EXPECT_EQ(gridText(d.grid), L({"|Statistik|Wert", "|Count|0,00", "||"}));
}

TEST(Descriptives, BadInputGivesMessages)
{
    // The messages come through the text lookup (here one that marks what
    // it looked up): in the interface language.
    const TextLookup marked = [](const QString& s) { return s + QStringLiteral("!"); };
    DescriptivesInput in = sample();
    in.missingDefinition = QStringLiteral("x thru 3");
    in.getText = marked;
    DescriptivesResult d = BuildDescriptives(in);
    EXPECT_EQ(d.status, EngineStatus::Failed);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].title, QStringLiteral("Fehler!"));
    EXPECT_EQ(d.messages[0].text,
              QStringLiteral("13\r\nTypen unverträglich: \"x\" in den Missing-Werten \"x thru 3\" ist keine Zahl.!"));

    in = sample();
    in.cases.push_back({Value::text(QStringLiteral("abc")), 1.0, {}});
    in.getText = marked;
    d = BuildDescriptives(in);
    EXPECT_EQ(d.status, EngineStatus::Failed);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].title, QStringLiteral("Fehler!"));
    EXPECT_EQ(d.messages[0].text, QStringLiteral("13 Typen unverträglich: Der Wert \"abc\" ist keine Zahl.!"));

    in = sample();
    in.abort = [] { return true; };
    EXPECT_EQ(BuildDescriptives(in).status, EngineStatus::Aborted);
}

TEST(Descriptives, PerGroupLayout)
{
    DescriptivesInput in;
    in.grouped = true;
    in.weighted = true;
    in.groupHeader = QStringLiteral("Geschlecht");
    in.missingDefinition = QStringLiteral("9");
    in.locale = QLocale(QStringLiteral("en_US"));
    in.selection = DescriptivesSelection::resolve(126 + 4096, kDefaultDescriptivesDigits);
    const Value g1 = Value::number(2), g2 = Value::number(1);
    const Value quote = Value::text(QStringLiteral("O'Neil"));
    in.cases = {{Value::number(5), 1, g1}, {Value::number(5), 1, g1}, {Value::number(7), 1, g1},
                {Value::number(1), 2, g2}, {Value::number(3), 1, g2}, {Value::number(3), 1, g2},
                {Value::number(9), 1, g2}, {Value::null(), 1, g2},    {Value::number(4), 1, Value::null()},
                {Value::number(9), 1, Value::number(3)},                {Value::number(8), 1, quote}};
    const DescriptivesResult d = BuildDescriptives(in);
    EXPECT_EQ(gridText(d.grid),
              L({"Geschlecht|Count|Minimum|Maximum|ArithmeticMean|StandardDeviation|ValidN|Mode",
                 "|||||||",                                      // cases without a group value
                 "1|6.00|1.00|3.00|2.00|1.15|4.00|1.00",        // the group's own mode (weight 2 on 1)
                 "2|3.00|5.00|7.00|5.67|1.15|3.00|5.00",
                 "O'Neil|1.00|8.00|8.00|8.00|0.00|1.00|8.00"})); // group 3 has only missing values: no row
    for (int c = 0; c < d.grid.cols(); ++c)
        EXPECT_EQ(d.grid.colWidth(c), 1500);
    EXPECT_EQ(d.grid.cell(0, 0).alignment, align::LeftBottom);
    EXPECT_EQ(d.grid.cell(0, 3).alignment, align::RightCentre);
    EXPECT_EQ(d.groups.size(), 4u);
}

TEST(Descriptives, PerGroupTextVariableAndEmptyGroup)
{
    DescriptivesInput in;
    in.grouped = true;
    in.numericVariable = false;
    in.locale = QLocale(QStringLiteral("en_US"));
    in.cases = {{Value::text(QStringLiteral("a")), 1, Value::number(1)}};
    DescriptivesResult d = BuildDescriptives(in);
    EXPECT_EQ(rowText(d.grid, 1), QStringLiteral("1|Descriptives nur für numerische Felder|||||"));

    in.numericVariable = true;
    in.missingDefinition = QString();
    in.cases = {{Value::null(), 1, Value::number(1)}};
    d = BuildDescriptives(in);
    EXPECT_EQ(rowText(d.grid, 1), QStringLiteral("1|1.00|||||0.00"));

    in.cases.clear();
    EXPECT_EQ(BuildDescriptives(in).grid.rows(), 1);
}

} // namespace
