// The numbers behind the tables: unrounded weights, missing kinds and
// percentages before any text; cases gathered as numbers; unusable cases,
// undefined statistics, text groups and text codes.
#include "comparisonengine.h"
#include "counttable.h"
#include "crosstabengine.h"
#include "descriptivesengine.h"
#include "frequencyengine.h"
#include "grid_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace vty::engines;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// One record of the crosstab: numeric row value, numeric column value and weight.
CrosstabRecord rec(double r, double c, double n) { return {Value::number(r), Value::number(c), n}; }

// An empty cell in the type the matrices return, so that it can stand in the expected tables and
// be compared directly.
std::optional<double> none() { return std::nullopt; }

// Rows 1, 2 and the user-missing 9 × columns 1, 2, with fractional weights.
CrosstabInput weightedCrosstab()
{
    CrosstabInput in;
    in.rowVariable = QStringLiteral("r");
    in.columnVariable = QStringLiteral("c");
    // The weights are chosen for their rounding: 2.5 gives 3, 1.25 gives 1, 0.4 gives 0 and 3.5
    // gives 4. Value 9 occurs only with column 1, which leaves one cell without a case.
    in.records = {rec(1, 1, 2.5), rec(1, 2, 1.25), rec(2, 1, 0.4), rec(2, 2, 3.5), rec(9, 1, 2)};
    in.rowMissingDefinition = QStringLiteral("9");
    // The tests below rely on the row for 9 being present, marked as missing, next to the two
    // valid ones.
    in.options.includeMissingXTab = true;
    in.locale = QLocale(QStringLiteral("en_US"));
    return in;
}

TEST(CrosstabNumbers, CountsSumsAndWeightsBeforeAnyText)
{
    // The result has two parallel matrices: counts holds whole numbers rounded cell by cell,
    // weights the sums before rounding.
    const CrosstabNumbers x = CountCrosstab(weightedCrosstab());
    ASSERT_EQ(x.status, EngineStatus::Complete);
    ASSERT_EQ(x.headers.rows.size(), 3u);
    // The kind says what the definition makes of the value, the mark how the row is treated in the
    // table. For 9 they agree.
    EXPECT_EQ(x.headers.rows[2].missing, MissingKind::User);
    EXPECT_EQ(x.headers.rows[2].mark, Mark::Missing);
    EXPECT_EQ(x.headers.rows[0].missing, MissingKind::None);

    const CrosstabMatrix& n = x.counts;
    // The places of the sums come from the matrix itself, so the table below doesn't depend on how
    // many rows and columns there are.
    const int TR = n.totalRow(), VR = n.validRow(), TC = n.totalColumn(), VC = n.validColumn();
    struct Cell {
        int r, c;
        std::optional<double> count, weight;
    };
    // Row and column totals include the marked row, valid sums leave it out: column 1 has 3+0+2 =
    // 5 in total but 3+0 = 3 valid. A cell whose weight rounds to 0, like row 2 with column 1,
    // still has a count of 0, while a cell without a case has no value at all. The places where a
    // total meets a valid sum of the other direction stay empty.
    const Cell cells[] = {
        {0, 0, 3, 2.5},    {0, 1, 1, 1.25},   {1, 0, 0, 0.4},    {1, 1, 4, 3.5},      {2, 0, 2, 2},
        {2, 1, none(), none()},                                            // no case
        {0, TC, 4, 3.75},  {1, TC, 4, 3.9},   {2, TC, 2, 2},               // row totals
        {TR, 0, 5, 4.9},   {TR, 1, 5, 4.75},  {TR, TC, 10, 9.65},          // column and grand totals
        {VR, 0, 3, 2.9},   {VR, 1, 5, 4.75},  {0, VC, 4, 3.75},  {1, VC, 4, 3.9}, // valid sums
        {2, VC, none(), none()},              {VR, VC, 8, 7.65},            // the marked row has none
        {VR, TC, none(), none()},             {TR, VC, none(), none()},     // never filled
    };
    for (const Cell& cell : cells) {
        EXPECT_EQ(n.at(cell.r, cell.c), cell.count) << cell.r << "," << cell.c;
        // Both sides must agree on being empty before either is dereferenced; a mismatch ends the
        // test here.
        ASSERT_EQ(x.weights.at(cell.r, cell.c).has_value(), cell.weight.has_value()) << cell.r << "," << cell.c;
        if (cell.weight) {
            // Sums such as 2.5+0.4+2 are not exact in binary, so the weights get a small
            // tolerance. The counts are whole numbers and are compared exactly.
            EXPECT_NEAR(*x.weights.at(cell.r, cell.c), *cell.weight, 1e-12) << cell.r << "," << cell.c;
        }
    }

    // Percentages of the valid sums; the marked row has none.
    EXPECT_EQ(x.columnPercentages.at(0, 0), 100.0);
    EXPECT_EQ(x.columnPercentages.at(1, 0), 0.0);
    // The base is the valid sum of the rounded counts, so 4 of 1+4 gives 80. The raw weights 3.5
    // of 4.75 would give about 73.7.
    EXPECT_EQ(x.columnPercentages.at(1, 1), 80.0);
    EXPECT_EQ(x.columnPercentages.at(0, VC), 50.0);
    EXPECT_EQ(x.columnPercentages.at(2, 0), none());
    // Row percentages divide by the valid sum of the row: 3 of 4.
    EXPECT_EQ(x.rowPercentages.at(0, 0), 75.0);
    EXPECT_EQ(x.rowPercentages.at(2, 0), none());
    // The base is the sum of all valid cells: 3 of 8.
    EXPECT_EQ(x.totalPercentages.at(0, 0), 37.5);
    EXPECT_EQ(x.totalPercentages.at(VR, VC), 100.0);
}

TEST(CrosstabNumbers, TheGridsAreLaidOutFromTheNumbers)
{
    const CrosstabInput in = weightedCrosstab();
    // BuildCrosstab does in one call what CountCrosstab and LayoutCrosstab do in two steps. Both
    // ways start from the same input here and must give the same grids.
    const CrosstabResult built = BuildCrosstab(in);
    CrosstabNumbers numbers = CountCrosstab(in);
    // The layout needs the names, options and locale again, because it is given the numbers and
    // not the input they came from.
    CrosstabDisplay display{in.rowVariable, in.columnVariable, in.options, in.locale, {}, {}};
    CrosstabGrids grids = LayoutCrosstab(numbers, display);
    EXPECT_EQ(gridText(grids.absolute), gridText(built.absolute));
    EXPECT_EQ(gridText(grids.rowPercent), gridText(built.rowPercent));
    // Three header rows come first, so grid row 3 is the first data row: the code, two blank
    // cells, the counts 3 and 1, then the total and the valid sum.
    EXPECT_EQ(rowText(grids.absolute, 3), QStringLiteral("1|||3|1|4|4"));
    EXPECT_EQ(rowText(grids.absolute, 4), QStringLiteral("2|||0|4|4|4"));

    // Widths come from the measurer handed to the layout.
    display.metrics.measure = [](const QString& s) { return 20.0 * s.size(); };
    // The widest text of a column sets its width, which in column 0 is the label of the valid sum.
    grids = LayoutCrosstab(numbers, display);
    EXPECT_EQ(grids.absolute.colWidth(0), 4010); // "Gült. Summe": 11 chars × 20 px × 15 × 1.2 + 50

    // A cancelled run lays out nothing.
    numbers.status = EngineStatus::Aborted;
    EXPECT_EQ(LayoutCrosstab(numbers, display).absolute.rows(), 0);
}

TEST(CrosstabNumbers, ATableWithoutCasesKeepsItsTotals)
{
    CrosstabInput in = weightedCrosstab();
    // Both weights round to 0, so no row or column has a case left and the headers end up empty.
    in.records = {rec(1, 1, 0.4), rec(1, 2, 0.3)};
    const CrosstabResult x = BuildCrosstab(in);
    EXPECT_TRUE(x.headers.rows.empty());
    EXPECT_TRUE(x.headers.columns.empty());
    // The total is 0 because it adds the rounded cells, 0+0. Rounding the raw sum 0.7 would have
    // given 1. The valid sums stay empty.
    EXPECT_EQ(gridText(x.absolute), L({"|c||Summe|Gült. Summe", "r||||", "||Missing||", "Summe|||0|", "Gült. Summe||||"}));
    // The weights keep what rounding removed from the counts.
    EXPECT_NEAR(*x.weights.at(x.weights.totalRow(), x.weights.totalColumn()), 0.7, 1e-12);
}

TEST(CrosstabNumbers, UnusableCountsAreLeftOutAndToldOnce)
{
    CrosstabInput in = weightedCrosstab();
    // Three kinds of unusable record: a weight that is no number, an infinite weight and an
    // infinite value. They share one message.
    in.records.push_back(rec(1, 1, kNaN));
    in.records.push_back(rec(2, 2, kInf));
    in.records.push_back(rec(kInf, 1, 1));
    const CrosstabNumbers x = CountCrosstab(in);
    ASSERT_EQ(x.messages.size(), 1u);
    EXPECT_EQ(x.messages[0].text, kUnusableCasesMessage);
    // The total is the same 10 as without the three records.
    EXPECT_EQ(x.counts.at(x.counts.totalRow(), x.counts.totalColumn()), 10.0);
    // The infinite value must not leave a header behind, so there are still just 1, 2 and 9.
    EXPECT_EQ(x.headers.rows.size(), 3u);
}

TEST(CrosstabNumbers, PairsCountedAsTheCountQueryWould)
{
    // The counter takes one case at a time and adds up the weights of equal pairs, giving the
    // records that CrosstabInput otherwise receives ready made.
    CrosstabCounter counter;
    counter.add(Value::number(1), Value::text(QStringLiteral("ja")), 2.0);
    // Texts match without regard to case, so this joins the pair above: 2 + 0.5 = 2.5.
    counter.add(Value::number(1.0), Value::text(QStringLiteral("JA")), 0.5);
    counter.add(Value::number(-DBL_MAX), Value::number(2), 1.0); // the data's system-missing number is Null
    counter.add(Value::null(), Value::number(2), 1.0);
    counter.add(Value::number(2), Value::number(2), std::nullopt); // no weight: a record without a count
    counter.add(Value::number(kInf), Value::number(2), 1.0);        // unusable value
    counter.add(Value::number(3), Value::number(2), kNaN);          // unusable weight
    // Only the last two cases count as unusable. A case without a weight doesn't, and neither does
    // a Null.
    EXPECT_EQ(counter.unusable(), 2u);
    const std::vector<CrosstabRecord> records = counter.records();
    // The records come in the order in which each pair was first seen, with the spelling seen
    // first, here "ja".
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].row, Value::number(1));
    EXPECT_EQ(records[0].column, Value::text(QStringLiteral("ja")));
    EXPECT_EQ(records[0].count, 2.5);
    EXPECT_TRUE(records[1].row.isNull());
    // The system-missing number and the real Null fell into one pair, 1 + 1.
    EXPECT_EQ(records[1].count, 2.0);
    EXPECT_EQ(records[2].row, Value::number(2));
    EXPECT_EQ(records[2].count, std::nullopt);
}

TEST(FrequencyNumbers, CasesCountedAsTheCountQueryWould)
{
    CaseCounter counter;
    counter.addNumber(1, 2.5);
    counter.addNumber(1, 0.5);
    // As a value, NaN counts as Null and is not unusable, unlike an infinite value or a NaN weight
    // further down.
    counter.addNumber(kNaN, 1);
    counter.addNull(2);
    counter.addNumber(-DBL_MAX, 1);
    counter.addText(QStringLiteral("nord"), 1);
    counter.addText(QStringLiteral("NORD"), 1);
    counter.addNumber(2, std::nullopt); // no weight
    // Null already has a sum, and a case without a weight leaves that sum as it is. Value 2 above
    // has no other case, so its record stays without a count.
    counter.addNull(std::nullopt);
    counter.addNumber(3, kInf);   // unusable weight
    counter.addNumber(kInf, 1);   // unusable value
    counter.addNull(kNaN);        // unusable weight
    EXPECT_EQ(counter.unusable(), 3u);
    const std::vector<CountRecord> records = counter.records();
    ASSERT_EQ(records.size(), 4u);
    // Again in order of first appearance: 1, Null, nord, 2.
    EXPECT_EQ(records[0].value, Value::number(1));
    EXPECT_EQ(records[0].count, 3.0);
    EXPECT_TRUE(records[1].value.isNull());
    // Null collects the NaN value, the plain Null and the system-missing number: 1 + 2 + 1.
    EXPECT_EQ(records[1].count, 4.0);
    EXPECT_EQ(records[2].value, Value::text(QStringLiteral("nord")));
    EXPECT_EQ(records[2].count, 2.0);
    EXPECT_EQ(records[3].value, Value::number(2));
    EXPECT_EQ(records[3].count, std::nullopt);

    FrequencyData data;
    data.counts = records;
    // The unusable cases are no longer among the records, so their number has to be passed along
    // for the message to appear.
    data.unusableCases = counter.unusable();
    data.missingDefinition = QStringLiteral("1");
    const FrequencyNumbers t = CountFrequencies(data);
    // The first message comes from value 2, which has no count, the second from the number handed
    // over.
    ASSERT_EQ(t.messages.size(), 2u);
    EXPECT_EQ(t.messages[0].text, kWeightWarning);
    EXPECT_EQ(t.messages[1].text, kUnusableCasesMessage);
    // Value 2 gets a warning but no row, which leaves Null, 1 and the text.
    ASSERT_EQ(t.rows.size(), 3u);
    // Null placed as 0, then 1, then the text; what the definition says of each.
    EXPECT_EQ(t.rows[0].missing, MissingKind::System);
    EXPECT_EQ(t.rows[1].missing, MissingKind::User);
    EXPECT_EQ(t.rows[2].missing, MissingKind::None);
    // All rows add up to 4 + 3 + 2 = 9. Null and the user-missing 1 are not valid, so only the
    // text's 2 remains for the valid total.
    EXPECT_EQ(t.total, 9.0);
    EXPECT_EQ(t.validTotal, 2.0);
    // The percentage is based on the total of 9, the valid percentage on the valid total, which
    // the text makes up alone.
    EXPECT_DOUBLE_EQ(*t.rows[1].percent, 300.0 / 9.0);
    EXPECT_EQ(t.rows[2].validPercent, 100.0);
    EXPECT_DOUBLE_EQ(*t.percentSum, 100.0);
    EXPECT_EQ(t.rowsWithPercentages, 3u);

    // A hand mark changes the shown mark, not what the definition says.
    data.handMarks = t.marks();
    (*data.handMarks)[1].mark = Mark::Cleared;
    const FrequencyNumbers again = CountFrequencies(data);
    EXPECT_EQ(again.rows[1].mark, Mark::Cleared);
    EXPECT_EQ(again.rows[1].missing, MissingKind::User);
    // Clearing the mark makes value 1 valid again: 3 + 2 = 5. The valid total thus follows the
    // marks, not the missing kinds.
    EXPECT_EQ(again.validTotal, 5.0);
}

TEST(FrequencyNumbers, ATextCodeThatIsNoNumberFindsNoLabel)
{
    FrequencyInput in;
    in.locale = QLocale(QStringLiteral("en_US"));
    // The label for Null is the trap: a text that can't be read as a number must not be treated as
    // Null and pick it up.
    in.labels = {{Value::null(), QStringLiteral("keine Angabe")}, {Value::number(5), QStringLiteral("fünf")}};
    in.counts = {{Value::text(QStringLiteral("abc")), 1}, {Value::null(), 1}, {Value::text(QStringLiteral("5")), 1}};
    const FrequencyTable t = BuildFrequencyTable(in);
    // Null comes first, then the text "5" by its number, then "abc", which has no number to sort
    // by.
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0].label, QStringLiteral("keine Angabe"));
    EXPECT_EQ(t.rows[1].label, QStringLiteral("fünf")); // a text that reads as a number
    EXPECT_EQ(t.rows[2].label, QString());
    // One of three cases is 33.3 percent. Null is not valid, so it is one of two valid cases,
    // 50.0, and the running sum of those ends at 100.0.
    EXPECT_EQ(rowText(t.grid, 3), QStringLiteral("abc|||1|33.3|50.0|100.0"));
}

TEST(ComparisonNumbers, CountsPercentagesAndUnusableRecords)
{
    ComparisonTable t(QLocale(QStringLiteral("en_US")));
    ComparisonEntry e;
    e.header = QStringLiteral("A");
    e.missingDefinition = QStringLiteral("9");
    // Value 3 has a NaN weight and the last record an infinite value. Both are left out and told
    // in a single message.
    e.counts = {{Value::number(1), 2.5}, {Value::number(2), 1.5}, {Value::number(9), 1},
                {Value::null(), 1},      {Value::number(3), kNaN}, {Value::number(kInf), 1}};
    EXPECT_EQ(t.addEntry(e), EngineStatus::Complete);
    ASSERT_EQ(t.messages().size(), 1u);
    EXPECT_EQ(t.messages()[0].text, kUnusableCasesMessage);
    const ComparisonNumbers& n = t.numbers();
    ASSERT_EQ(n.rows.size(), 4u); // Null, 1, 2, 9
    EXPECT_EQ(n.rows[0].missing, MissingKind::System);
    EXPECT_EQ(n.rows[3].missing, MissingKind::User);
    // Unlike the crosstab counts, these keep their fractions.
    EXPECT_EQ(n.rows[1].counts[0], 2.5);
    // The total is 2.5 + 1.5 + 1 + 1 = 6. Without Null and the user-missing 9 the valid total is
    // 4.
    EXPECT_EQ(n.columns[0].total, 6.0);
    EXPECT_EQ(n.columns[0].validTotal, 4.0);
    // 2.5 of the valid 4 is 62.5 percent. The row for 9 is not part of that base and has no
    // percentage.
    EXPECT_EQ(n.columnPercent(1, 0), 62.5);
    EXPECT_EQ(n.columnPercent(3, 0), none());
    EXPECT_EQ(n.validPercent(0), 100.0);
    // The grid has a header row above the rows, so row 1 of the numbers is row 2 here.
    EXPECT_EQ(t.percentGrid().text(2, 3), QStringLiteral("62.5"));
}

// The frequency and comparison tables step their records alike: a run of
// records without a count warns once, an unusable count or value is left out
// and counted, and the steps end where the table stops taking.
TEST(CountRecords, UsableRecordsWarningsAndStop)
{
    // Values 2 and 3 form one run without a count. The unusable 4 ends it, so 5 starts a second
    // run and warns again, and 7 is the third. Unusable are 4, the infinite value and 8.
    const std::vector<CountRecord> records = {
        {Value::number(1), 2},          {Value::number(2), std::nullopt}, {Value::number(3), std::nullopt},
        {Value::number(4), kNaN},       {Value::number(5), std::nullopt}, {Value::number(kInf), 1},
        {Value::number(6), 1},          {Value::number(7), std::nullopt}, {Value::number(8), kInf},
    };
    const struct {
        std::size_t takenBeforeStop; // the record at which take says stop (0: never)
        const char* taken;
        std::size_t warnings;
        std::size_t unusable;
    } cases[] = {
        {0, "1,6", 3, 3},
        {2, "1,6", 2, 2}, // stops at 6: neither 7 nor 8 are looked at
        {1, "1", 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<EngineMessage> messages;
        QStringList taken;
        // The callback gets usable records only and answers whether to go on. The record at which
        // it says stop has already been taken.
        const std::size_t unusable = takeUsableRecords(records, {}, messages, [&](const CountRecord& rec) {
            taken << QString::number(rec.value.numberValue());
            return c.takenBeforeStop == 0 || static_cast<std::size_t>(taken.size()) < c.takenBeforeStop;
        });
        EXPECT_EQ(taken.join(QLatin1Char(',')), QString::fromLatin1(c.taken)) << c.takenBeforeStop;
        EXPECT_EQ(messages.size(), c.warnings) << c.takenBeforeStop;
        for (const EngineMessage& m : messages)
            EXPECT_EQ(m.text, kWeightWarning);
        // The return value covers the records looked at before the stop: ending at 6 leaves 4 and
        // the infinite value, ending at 1 leaves none.
        EXPECT_EQ(unusable, c.unusable) << c.takenBeforeStop;
    }
}

TEST(ComparisonNumbers, RecordsWithoutACountWarnOncePerRun)
{
    ComparisonTable t(QLocale(QStringLiteral("en_US")));
    ComparisonEntry e;
    e.header = QStringLiteral("A");
    e.counts = {{Value::number(1), 2}, {Value::number(2), std::nullopt}, {Value::number(3), std::nullopt},
                {Value::number(4), 1}, {Value::number(5), std::nullopt}};
    EXPECT_EQ(t.addEntry(e), EngineStatus::Complete);
    // Values 2 and 3 warn together, and 5 warns again because 4 was taken in between.
    ASSERT_EQ(t.messages().size(), 2u);
    EXPECT_EQ(t.messages()[0].text, kWeightWarning);
    EXPECT_EQ(t.messages()[1].text, kWeightWarning);
    // Values without a count get no row, so just 1 and 4 remain, with a total of 2 + 1.
    EXPECT_EQ(t.numbers().rows.size(), 2u);
    EXPECT_EQ(t.numbers().columns[0].total, 3.0);
}

DescriptivesInput weightedCases(std::vector<DescriptiveCase> cases)
{
    DescriptivesInput in;
    in.cases = std::move(cases);
    in.weighted = true;
    in.locale = QLocale(QStringLiteral("en_US"));
    // The mask adds up Count, mean, standard deviation, valid N, skewness and kurtosis, which are
    // the rows the grid tests below expect in this order.
    in.selection = DescriptivesSelection::resolve(2 + 16 + 32 + 64 + 1024 + 2048, kDefaultDescriptivesDigits);
    return in;
}

TEST(DescriptivesNumbers, UndefinedStatisticsStayEmpty)
{
    // A negative weight leaves a negative second moment: no spread to
    // measure skewness and kurtosis against, no standard deviation.
    const DescriptivesResult d = BuildDescriptives(weightedCases(
        {{Value::number(1), 2, {}}, {Value::number(2), 2, {}}, {Value::number(10), -1, {}}}));
    // The weights add up to 2 + 2 - 1 = 3, so the mean exists: (2 + 4 - 10) / 3 = -1.33. The
    // weighted squares around it sum to about -95.3, which has no root.
    EXPECT_EQ(d.statistics.validN, 3.0);
    EXPECT_FALSE(d.statistics.skewness.has_value());
    EXPECT_FALSE(d.statistics.kurtosis.has_value());
    EXPECT_FALSE(d.statistics.stdDev.has_value());
    // An undefined statistic keeps its row and label and shows an empty value.
    EXPECT_EQ(gridText(d.grid), L({"|Statistik|Wert", "|Count|3.00", "|ArithmeticMean|-1.33", "|StandardDeviation|",
                                   "|ValidN|3.00", "|Skewness|", "|Kurtosis|", "||"}));
}

TEST(DescriptivesNumbers, UnusableCasesAreLeftOutAndToldOnce)
{
    // The reference has just the two usable cases. The second run mixes three unusable ones among
    // them and must end in the same grid.
    const DescriptivesResult clean = BuildDescriptives(weightedCases({{Value::number(1), 1, {}}, {Value::number(2), 3, {}}}));
    const DescriptivesResult d = BuildDescriptives(weightedCases({{Value::number(1), 1, {}},
                                                                  {Value::number(3), kNaN, {}},
                                                                  {Value::number(kInf), 1, {}},
                                                                  {Value::number(2), 3, {}},
                                                                  {Value::number(4), kInf, {}}}));
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].text, kUnusableCasesMessage);
    EXPECT_EQ(d.status, EngineStatus::Complete);
    // The count is the sum of the usable weights, 1 + 3.
    EXPECT_EQ(d.count, 4.0);
    EXPECT_EQ(gridText(d.grid), gridText(clean.grid));
    EXPECT_TRUE(clean.messages.empty());

    // Without weights the weight column is not read, so it cannot be unusable.
    DescriptivesInput in = weightedCases({{Value::number(1), kNaN, {}}, {Value::number(2), kInf, {}}});
    // Each case now counts as 1, so the NaN and infinite weights have no effect and the count is
    // 2.
    in.weighted = false;
    const DescriptivesResult unweighted = BuildDescriptives(in);
    EXPECT_TRUE(unweighted.messages.empty());
    EXPECT_EQ(unweighted.count, 2.0);
}

TEST(DescriptivesNumbers, TextGroupsIgnoreCase)
{
    DescriptivesInput in = weightedCases({});
    in.grouped = true;
    in.groupHeader = QStringLiteral("Region");
    // Only Count and the mean are shown, which gives two columns after the group.
    in.selection = DescriptivesSelection::resolve(2 + 16, kDefaultDescriptivesDigits);
    const auto text = [](const char* s) { return Value::text(QString::fromUtf8(s)); };
    // Three groups in mixed spelling. The umlaut in the second has to match across case as well.
    in.cases = {{Value::number(1), 1, text("nord")}, {Value::number(5), 1, text("Süd")},
                {Value::number(3), 1, text("Nord")}, {Value::number(5), 1, text("NORD")},
                {Value::number(7), 1, text("SÜD")},  {Value::number(2), 1, text("Ost")}};
    const DescriptivesResult d = BuildDescriptives(in);
    // A group is named by its first spelling, and the groups are sorted without regard to case; by
    // character code "Ost" would come before "nord". The means are (1+3+5)/3 = 3 for nord and
    // (5+7)/2 = 6 for Süd.
    EXPECT_EQ(gridText(d.grid), L({"Region|Count|ArithmeticMean", "nord|3.00|3.00", "Ost|1.00|2.00", "Süd|2.00|6.00"}));
}

TEST(DescriptivesNumbers, CasesGatheredAsNumbersGiveTheSameStatistics)
{
    // Valid are 4, the text "2,5" and 1. Null, the user-missing 9 and the system-missing number
    // count as cases but not as valid ones.
    DescriptivesInput in = weightedCases({{Value::number(4), 1.5, {}}, {Value::null(), 2, {}},
                                          {Value::text(QStringLiteral("2,5")), 1, {}}, {Value::number(9), 1, {}},
                                          {Value::number(-DBL_MAX), 1, {}}, {Value::number(1), 0.5, {}}});
    in.missingDefinition = QStringLiteral("9");
    in.selection = DescriptivesSelection::resolve(32766, kDefaultDescriptivesDigits);
    const DescriptivesResult built = BuildDescriptives(in);

    DescriptivesSetup setup;
    // The setup must be filled before the cases are gathered, because it is handed to their
    // constructor. DescribeCases later gets the same one.
    setup.missingDefinition = in.missingDefinition;
    setup.selection = in.selection;
    DescriptivesCases cases(true, setup);
    // The same six cases as above in the same order, given one by one instead of as a list.
    cases.addNumber(4, 1.5);
    cases.addNull(2);
    cases.addText(QStringLiteral("2,5"), 1);
    cases.addNumber(9, 1);
    cases.addNumber(-DBL_MAX, 1);
    cases.addNumber(1, 0.5);
    // The gathered cases are moved in, so they must not be used after this call.
    const DescriptivesNumbers numbers = DescribeCases(std::move(cases), setup);
    // All six weights make 1.5 + 2 + 1 + 1 + 1 + 0.5 = 7, the three valid ones 1.5 + 1 + 0.5 = 3.
    EXPECT_EQ(numbers.count, 7.0);
    EXPECT_EQ(numbers.statistics.validN, 3.0);
    EXPECT_DOUBLE_EQ(*numbers.statistics.mean, (6.0 + 2.5 + 0.5) / 3.0);
    // Exact equality is asked for, since both ways must do the same arithmetic on the same cases.
    EXPECT_EQ(numbers.statistics.median, built.statistics.median);
    EXPECT_EQ(numbers.statistics.kurtosis, built.statistics.kurtosis);
    DescriptivesDisplay display;
    display.selection = in.selection;
    display.locale = in.locale;
    EXPECT_EQ(gridText(LayoutDescriptives(numbers, display)), gridText(built.grid));
}

// Descriptives keep values only for the mode, the median and the
// quartiles, and only as many as those need: without them nothing per case.
TEST(DescriptivesNumbers, OnlyTheOrderStatisticsKeepValues)
{
    constexpr int kOrderStatistics = 4096 + 8192 + 16384; // mode, median, quartiles
    constexpr std::size_t kCases = 200000;
    struct Row {
        const char* what;
        int mask;
        // Values repeat after this many cases, so it sets how many different ones there are.
        std::size_t distinct; // distinct values among the cases
        std::size_t kept;
    };
    // What is kept grows with the distinct values and not with the cases: the median of eleven
    // codes needs 11 entries for 200000 cases. If all values differ, the mode needs each of them.
    const Row rows[] = {
        {"every other statistic, all values distinct", 32766 - kOrderStatistics, kCases, 0},
        {"the default choice", kDefaultDescriptivesMask, kCases, 0},
        {"the median of eleven codes", kDefaultDescriptivesMask + 8192, 11, 11},
        {"the mode of values all distinct", 4096, kCases, kCases},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DescriptivesSetup setup;
        // The values start at 0, so -1 marks none of them and every case is valid.
        setup.missingDefinition = QStringLiteral("-1");
        setup.selection = DescriptivesSelection::resolve(row.mask, kDefaultDescriptivesDigits);
        DescriptivesCases cases(true, setup);
        // The remainder repeats the values 0 up to distinct - 1. The weights alternate between 1
        // and 2, an average of 1.5.
        for (std::size_t i = 0; i < kCases; ++i)
            cases.addNumber(static_cast<double>(i % row.distinct), 1.0 + static_cast<double>(i % 2));
        // This has to be read before the cases are moved into DescribeCases. Without grouping, the
        // first group holds them all.
        EXPECT_EQ(cases.groups().front().valid.keptValues(), row.kept);
        // This counts cases, not weights, so it gives 200000 where the weighted count below is
        // 300000.
        EXPECT_EQ(cases.groups().front().valid.count(), kCases);
        const DescriptivesNumbers numbers = DescribeCases(std::move(cases), setup);
        EXPECT_EQ(numbers.count, 1.5 * kCases);
        EXPECT_EQ(numbers.statistics.validN, 1.5 * kCases);
    }
}

} // namespace
