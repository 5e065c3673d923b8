// Frequencies, descriptive statistics and crosstabs compared with the
// outputs of GNU PSPP (run once with --algorithm=compatible; see
// pspp/make_goldens.py) on the same small data sets.
#include "crosstabengine.h"
#include "descriptivesengine.h"
#include "frequencyengine.h"
#include "numbertext.h"
#include "grid_text.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace vty::engines;

namespace {

// The environment variable VANTRY_TEST_SOURCE must name the directory that holds the pspp folder.
// When it is unset the path begins with "/pspp/", and the readers below report that they could not
// open the file.
QString fixturePath(const QString& file)
{
    return qEnvironmentVariable("VANTRY_TEST_SOURCE") + QStringLiteral("/pspp/") + file;
}

// Splits at each comma without any quoting, so a cell can't contain one. Empty cells stay in the
// list as empty strings, which keeps the columns in place and lets the callers turn them into
// Null.
std::vector<QStringList> readCsv(const QString& file)
{
    QFile f(fixturePath(file));
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
    std::vector<QStringList> rows;
    QTextStream in(&f);
    in.readLine(); // header
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty())
            rows.push_back(line.split(u','));
    }
    return rows;
}

// One entry per line, key and value separated by a tab. A line that doesn't split into exactly two
// fields is passed over, and a repeated key keeps its last value.
QMap<QString, QString> readGolden(const QString& name)
{
    QFile f(fixturePath(name + QStringLiteral(".golden")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
    QMap<QString, QString> out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList kv = in.readLine().split(u'\t');
        if (kv.size() == 2)
            out.insert(kv[0], kv[1]);
    }
    return out;
}

Value cellValue(const QString& s) { return s.isEmpty() ? Value::null() : Value::number(s.toDouble()); }

// PSPP writes ".5" for 0.5 and "-.5" for -0.5.
double psppNumber(const QString& s) { return s.toDouble(); }

// The key PSPP's script gives a code: Python's repr of the float.
QString codeKey(double x)
{
    // Fifteen digits print decimal input such as 0.1 without binary noise. A whole number comes
    // out bare, so 3 gets ".0" and becomes "3.0", while 2.5 and forms with an exponent stay as
    // they are.
    QString s = QString::number(x, 'g', 15);
    if (!s.contains(u'.') && !s.contains(u'e'))
        s += QStringLiteral(".0");
    return s;
}

// halfUnit is half of the last decimal PSPP prints, so 33.3333 agrees with "33.3" at 0.05. The
// small relative part lets exact ties through, such as 12.25 shown as 12.3, and covers rounding
// noise in large numbers.
void expectNear(double mine, const QString& pspp, double halfUnit, const QString& what)
{
    EXPECT_NEAR(mine, psppNumber(pspp), halfUnit + 1e-9 * std::fabs(mine)) << what.toStdString();
}

// --- frequencies -------------------------------------------------------------

void compareFrequencies(const QString& name, const QString& userMissing)
{
    // Cases with the same value are merged before the engine sees them: rows "1,2" and "1,3" give
    // one entry of weight 5. The flag in the key keeps an empty cell, (0, 0), apart from a real
    // zero, (1, 0).
    const auto rows = readCsv(name + QStringLiteral(".csv"));
    std::map<std::pair<int, double>, double> sums; // (is not Null, value) → Σw, Null first
    for (const QStringList& r : rows)
        sums[{r[0].isEmpty() ? 0 : 1, r[0].isEmpty() ? 0.0 : r[0].toDouble()}] += r[1].toDouble();
    FrequencyInput in;
    for (const auto& [key, w] : sums)
        in.counts.push_back({key.first ? Value::number(key.second) : Value::null(), w});
    in.missingDefinition = userMissing;
    in.locale = QLocale(QStringLiteral("en_US"));
    const FrequencyTable t = BuildFrequencyTable(in);
    // A failed ASSERT leaves only this helper, which is enough here because the tests do nothing
    // after calling it.
    ASSERT_EQ(t.status, EngineStatus::Complete);
    const QMap<QString, QString> golden = readGolden(name);
    int compared = 0;
    for (const FrequencyRow& row : t.rows) {
        const QString code = row.value.isNull() ? QStringLiteral("SYSMIS") : codeKey(row.value.numberValue());
        const QString prefix = QStringLiteral("value.") + code;
        // Indexing a const QMap with an absent key gives an empty string, which would read as 0
        // further on, so the key is checked first.
        ASSERT_TRUE(golden.contains(prefix + QStringLiteral(".count"))) << prefix.toStdString();
        // Counts are compared as text, so the formatting has to agree with PSPP's as well as the
        // number.
        EXPECT_EQ(formatCount(row.count), golden[prefix + QStringLiteral(".count")]) << prefix.toStdString();
        expectNear(*row.percent, golden[prefix + QStringLiteral(".percent")], 0.05, prefix);
        // The golden file decides which rows are valid: one without a valid percentage there must
        // carry the Missing mark here.
        if (golden.contains(prefix + QStringLiteral(".valid"))) {
            ASSERT_TRUE(row.validPercent.has_value()) << prefix.toStdString();
            expectNear(*row.validPercent, golden[prefix + QStringLiteral(".valid")], 0.05, prefix);
            expectNear(*row.cumulativePercent, golden[prefix + QStringLiteral(".cumulative")], 0.05, prefix);
        } else {
            EXPECT_EQ(row.mark, Mark::Missing) << prefix.toStdString();
        }
        ++compared;
    }
    // Column 3 of the grid holds the counts and column 4 the percentages.
    EXPECT_EQ(t.grid.text(t.sumRow, 3), golden[QStringLiteral("total.count")]);
    EXPECT_EQ(t.grid.text(t.validCasesRow, 3), golden[QStringLiteral("stat.N.Valid")]);
    EXPECT_EQ(t.grid.text(t.sumRow, 4), QStringLiteral("100.0"));
    // Catches golden values for which the engine produced no row. A valid row has four "value."
    // keys (count, percent, valid, cumulative) and a missing one only the first two. Four valid
    // rows and one missing give 5 * 4 = 20 on the left and 18 + 2 on the right.
    EXPECT_EQ(compared * 4, std::count_if(golden.keyBegin(), golden.keyEnd(), [](const QString& k) {
                  return k.startsWith(QStringLiteral("value."));
              }) + 2 * static_cast<int>(std::count_if(t.rows.begin(), t.rows.end(), [](const FrequencyRow& r) {
                  return r.mark == Mark::Missing;
              })));
}

TEST(PsppFrequencies, Unweighted) { compareFrequencies(QStringLiteral("freq_unweighted"), QStringLiteral("9")); }
TEST(PsppFrequencies, IntegerWeights) { compareFrequencies(QStringLiteral("freq_weighted"), QStringLiteral("9")); }
TEST(PsppFrequencies, ContinuousUnweighted)
{
    compareFrequencies(QStringLiteral("desc_unweighted"), QStringLiteral("90 thru 99"));
}
TEST(PsppFrequencies, ContinuousIntegerWeights)
{
    // The bounds are reversed on purpose: the range has to select the same values as "90 thru 99",
    // which the statistics test uses with this same data set.
    compareFrequencies(QStringLiteral("desc_weighted"), QStringLiteral("99 thru 90"));
}

// --- descriptive statistics --------------------------------------------------

void expectStatistics(const StatisticsResult& s, double count, const QMap<QString, QString>& all, const QString& prefix)
{
    // The prefix is empty for ungrouped results and of the form "group.2." for one group. An
    // absent key yields an empty string, which psppNumber turns into 0.
    auto g = [&all, &prefix](const char* key) { return all.value(prefix + QString::fromLatin1(key)); };
    const double unit = 0.5e-6; // PSPP shows six decimals
    const double W = s.validN;
    // validN is the sum of the weights of the valid cases, not the number of lines in the file;
    // the count checked next adds the missing ones.
    EXPECT_EQ(W, psppNumber(g("stat.N.Valid"))) << prefix.toStdString();
    EXPECT_EQ(count, W + psppNumber(g("stat.N.Missing"))) << prefix.toStdString();
    expectNear(*s.mean, g("stat.Mean"), unit, prefix + QStringLiteral("mean"));
    expectNear(*s.stdDev, g("stat.Std Dev"), unit, prefix + QStringLiteral("sd"));
    expectNear(*s.variance, g("stat.Variance"), unit, prefix + QStringLiteral("variance"));
    expectNear(*s.range, g("stat.Range"), unit, prefix + QStringLiteral("range"));
    expectNear(*s.minimum, g("stat.Minimum"), unit, prefix + QStringLiteral("min"));
    expectNear(*s.maximum, g("stat.Maximum"), unit, prefix + QStringLiteral("max"));
    expectNear(*s.sum, g("stat.Sum"), unit, prefix + QStringLiteral("sum"));
    expectNear(*s.median, g("stat.Median"), unit, prefix + QStringLiteral("median"));
    expectNear(*s.percentile25, g("stat.P25"), unit, prefix + QStringLiteral("p25"));
    expectNear(*s.median, g("stat.P50"), unit, prefix + QStringLiteral("p50"));
    expectNear(*s.percentile75, g("stat.P75"), unit, prefix + QStringLiteral("p75"));
    if (all.contains(prefix + QStringLiteral("stat.Mode"))) // PSPP shows no mode when several tie
        expectNear(*s.mode, g("stat.Mode"), unit, prefix + QStringLiteral("mode"));
    // Skewness and kurtosis are moment ratios here; PSPP shows the
    // bias-corrected G1 and excess G2. Convert ours to PSPP's.
    const double G1 = *s.skewness * std::sqrt(W * (W - 1)) / (W - 2);
    // Our kurtosis is the plain ratio, 3 for a normal distribution, and PSPP's is centred on 0.
    // With W = 10 and a kurtosis of 3 this gives (33 - 27) * 9 / (8 * 7), about 0.964. W must be
    // above 3, or the divisor is zero.
    const double G2 = ((W + 1) * *s.kurtosis - 3 * (W - 1)) * (W - 1) / ((W - 2) * (W - 3));
    expectNear(G1, g("stat.Skewness"), unit, prefix + QStringLiteral("skewness"));
    expectNear(G2, g("stat.Kurtosis"), unit, prefix + QStringLiteral("kurtosis"));
}

// The columns are value, weight and, in grouped files only, the group; without a third cell the
// group is Null. Unlike the frequency input, each line stays a case of its own.
DescriptivesInput descriptivesInput(const QString& name, const QString& userMissing)
{
    DescriptivesInput in;
    for (const QStringList& r : readCsv(name + QStringLiteral(".csv")))
        in.cases.push_back({cellValue(r[0]), r[1].toDouble(), r.size() > 2 ? cellValue(r[2]) : Value::null()});
    // Set for all data sets, the "unweighted" ones included, so the weight column is always handed
    // over as weights.
    in.weighted = true;
    in.missingDefinition = userMissing;
    in.locale = QLocale(QStringLiteral("en_US"));
    in.selection = DescriptivesSelection::resolve(32766, QStringLiteral("6;6;6;6;6;6;6;6;6;6;6;6;6;6;"));
    return in;
}

void compareStatistics(const QString& name, const QString& userMissing)
{
    const DescriptivesResult d = BuildDescriptives(descriptivesInput(name, userMissing));
    ASSERT_EQ(d.status, EngineStatus::Complete);
    const QMap<QString, QString> g = readGolden(name);
    expectStatistics(d.statistics, d.count, g, QString());
    // The table shows the same numbers.
    EXPECT_EQ(d.grid.text(2, 1), QStringLiteral("Minimum"));
    // Compared as text, which ties the decimals shown in the table to PSPP's output as well.
    EXPECT_EQ(d.grid.text(2, 2), g[QStringLiteral("stat.Minimum")]);
}

TEST(PsppStatistics, Unweighted) { compareStatistics(QStringLiteral("desc_unweighted"), QStringLiteral("90 thru 99")); }
TEST(PsppStatistics, IntegerWeights) { compareStatistics(QStringLiteral("desc_weighted"), QStringLiteral("90 thru 99")); }
TEST(PsppStatistics, CodesUnweighted) { compareStatistics(QStringLiteral("freq_unweighted"), QStringLiteral("9")); }
TEST(PsppStatistics, CodesIntegerWeights) { compareStatistics(QStringLiteral("freq_weighted"), QStringLiteral("9")); }

TEST(PsppStatistics, PerGroupWithIntegerWeights)
{
    DescriptivesInput in = descriptivesInput(QStringLiteral("desc_grouped"), QStringLiteral("0 thru 5"));
    // The shared helper fills in the group values but leaves this switch alone, so the test has to
    // set it before building.
    in.grouped = true;
    const DescriptivesResult d = BuildDescriptives(in);
    ASSERT_EQ(d.status, EngineStatus::Complete);
    const QMap<QString, QString> g = readGolden(QStringLiteral("desc_grouped"));
    // Without the exact number, a result with no groups would pass, as the loop below would check
    // nothing.
    ASSERT_EQ(d.groups.size(), 3u);
    // A group value of 2 is written without decimals, so its mean is looked up as
    // "group.2.stat.Mean".
    for (const DescriptivesGroup& group : d.groups)
        expectStatistics(group.statistics, group.count, g,
                         QStringLiteral("group.%1.").arg(group.group.numberValue()));
}

// --- crosstabs ---------------------------------------------------------------

int findRow(const ResultGrid& g, const QString& label)
{
    // Labels are in column 0 and the search starts at row 3. The first match wins, and -1 tells
    // the caller there is none.
    for (int r = 3; r < g.rows(); ++r)
        if (g.text(r, 0) == label)
            return r;
    return -1;
}

// The counterpart of findRow: labels in row 0, searched from column 3 on.
int findCol(const ResultGrid& g, const QString& label)
{
    for (int c = 3; c < g.cols(); ++c)
        if (g.text(0, c) == label)
            return c;
    return -1;
}

void compareCrosstab(const QString& name, bool includeMissing = false)
{
    // Keyed by row and column code, each with the same Null flag as in the frequencies, so
    // repeated combinations add up to one record. An empty cell reads as 0 and becomes (0, 0),
    // distinct from a real zero.
    std::map<std::pair<std::pair<int, double>, std::pair<int, double>>, double> sums;
    for (const QStringList& r : readCsv(name + QStringLiteral(".csv"))) {
        const std::pair<int, double> row{r[0].isEmpty() ? 0 : 1, r[0].toDouble()};
        const std::pair<int, double> col{r[1].isEmpty() ? 0 : 1, r[1].toDouble()};
        sums[{row, col}] += r[2].toDouble();
    }
    CrosstabInput in;
    in.rowVariable = QStringLiteral("r");
    in.columnVariable = QStringLiteral("c");
    for (const auto& [key, w] : sums)
        in.records.push_back({key.first.first ? Value::number(key.first.second) : Value::null(),
                              key.second.first ? Value::number(key.second.second) : Value::null(), w});
    // Only the row variable has a user-missing code; for the column variable a 9 would be an
    // ordinary value.
    in.rowMissingDefinition = QStringLiteral("9");
    in.locale = QLocale(QStringLiteral("en_US"));
    in.options.includeMissingXTab = includeMissing;
    in.options.includeMissingInPercentXTab = includeMissing;
    const CrosstabResult x = BuildCrosstab(in);
    ASSERT_EQ(x.status, EngineStatus::Complete);
    const QMap<QString, QString> golden = readGolden(name);
    // The grids are searched by label, so these two texts must match the engine's exactly; they
    // are German even though the locale is en_US.
    const QString sum = QStringLiteral("Summe");
    const QString valid = QStringLiteral("Gült. Summe");
    int compared = 0;
    for (auto it = golden.cbegin(); it != golden.cend(); ++it) {
        const QStringList parts = it.key().split(u'.'); // cell.<r>.<r'>.<c>.<c'>.<kind> or with "total"
        QStringList codes;
        QString kind = parts.last();
        // A code takes up two parts because its decimal point is split too, while "total" takes
        // one. "cell.1.0.total.row" becomes the codes "1" and "total", and the last part, the
        // kind, is left out of the loop.
        for (int i = 1; i < parts.size() - 1; ++i) {
            if (parts[i] == QLatin1String("total")) {
                codes << QStringLiteral("total");
            } else {
                // Joining the halves and going through a double turns "1.0" into "1", the form in
                // which the grid labels its rows and columns.
                codes << QString::number((parts[i] + u'.' + parts[i + 1]).toDouble());
                ++i;
            }
        }
        ASSERT_EQ(codes.size(), 2) << it.key().toStdString();
        const bool isCount = kind == QLatin1String("count");
        const ResultGrid& g = isCount                          ? x.absolute
                              : kind == QLatin1String("row")    ? x.rowPercent
                              : kind == QLatin1String("column") ? x.columnPercent
                                                                : x.totalPercent;
        // Percentages that leave out missing values have their total in the valid sum, whereas
        // counts, and percentages that include missing values, use the overall sum.
        const QString totalLabel = (isCount || includeMissing) ? sum : valid;
        const int r = codes[0] == QLatin1String("total") ? findRow(g, totalLabel) : findRow(g, codes[0]);
        const int c = codes[1] == QLatin1String("total") ? findCol(g, totalLabel) : findCol(g, codes[1]);
        ASSERT_GE(r, 0) << it.key().toStdString();
        ASSERT_GE(c, 0) << it.key().toStdString();
        if (isCount) {
            // PSPP prints 0 for an empty cell where the grid shows nothing. Totals are exempt: a
            // zero there must appear as "0".
            const QString expected = it.value() == QLatin1String("0") ? QString() : it.value();
            const bool total = codes.contains(QStringLiteral("total"));
            EXPECT_EQ(g.text(r, c), total ? it.value() : expected) << it.key().toStdString();
        } else if (it.value() == QLatin1String(".0")) {
            // A zero percentage may be left blank or held as 0; both agree with PSPP's ".0".
            EXPECT_TRUE(g.text(r, c).isEmpty() || g.value(r, c) == 0.0) << it.key().toStdString();
        } else {
            ASSERT_TRUE(g.value(r, c).has_value()) << it.key().toStdString();
            expectNear(*g.value(r, c), it.value(), 0.05, it.key());
            EXPECT_TRUE(g.text(r, c).endsWith(u'%'));
        }
        ++compared;
    }
    // Guards against a golden file that is empty or cut short, with which the loop would pass
    // having compared little or nothing.
    EXPECT_GT(compared, 40);
    if (includeMissing)
        return;
    // The valid sums equal the totals: the missing codes have no row or column.
    const int sr = findRow(x.absolute, sum);
    const int vr = findRow(x.absolute, valid);
    // Goes through the columns from 3 on but stops before the last two.
    for (int c = 3; c < x.absolute.cols() - 2; ++c)
        EXPECT_EQ(x.absolute.text(sr, c), x.absolute.text(vr, c));
}

TEST(PsppCrosstab, Unweighted) { compareCrosstab(QStringLiteral("xtab_unweighted")); }
TEST(PsppCrosstab, IntegerWeights) { compareCrosstab(QStringLiteral("xtab_weighted")); }
// Missing values shown and counted in the percentages, as PSPP's /MISSING=INCLUDE.
TEST(PsppCrosstab, MissingIncluded) { compareCrosstab(QStringLiteral("xtab_include"), true); }

} // namespace
