// The title above a result and the header of a comparison entry.
#include "results/resulttitle.h"

#include "qstringprint.h"

#include <gtest/gtest.h>

using namespace vty::analysis;
using vty::engines::ResultGrid;

namespace {

// Rows 3 and 5 hold different counts in column 3, so the N in a title shows which row it was read
// from: 1500 is the sum row, 1456 the valid cases.
ResultGrid frequencyGrid()
{
    // value rows, the sum row (row 3), a blank row, the valid cases (row 5)
    ResultGrid g(6, 7);
    g.setText(3, 3, QStringLiteral("1500"));
    g.setText(5, 3, QStringLiteral("1456"));
    return g;
}

} // namespace

TEST(ResultTitle, EachKindWithWeightAndFilter)
{
    TitleInput in;
    in.study = QStringLiteral("QK1919");
    in.variableText = QStringLiteral("V5: Alter");
    in.sumRow = 3;
    in.validCasesRow = 5;
    // With includeMissing at its default the N comes from validCasesRow; once it is set below,
    // sumRow supplies it. A weight and a filter that are not chosen add no brackets.
    EXPECT_EQ(resultTitle(in, frequencyGrid(), {}), QStringLiteral("QK1919, V5: Alter (N=1456)"));
    in.includeMissing = true;
    EXPECT_EQ(resultTitle(in, frequencyGrid(), {}), QStringLiteral("QK1919, V5: Alter (N=1500)"));
    in.weightChoice = 1;
    in.weightRE = QStringLiteral("GEWRE");
    in.filterKind = 2;
    in.filterText = QStringLiteral("V7=1");
    EXPECT_EQ(resultTitle(in, frequencyGrid(), {}),
              QStringLiteral("QK1919, V5: Alter (N=1500) (gewichtet nach GEWRE) (ausgewählte Fälle: V7=1)"));
    // The input is reused, so weightRE and filterText still hold GEWRE and V7=1. Choice 3 must
    // take userWeightText instead, and filter kind 1 must take partName.
    in.weightChoice = 3;
    in.userWeightText = QStringLiteral("W: Gewicht");
    in.filterKind = 1;
    in.partName = QStringLiteral("Westdeutschland");
    EXPECT_TRUE(resultTitle(in, frequencyGrid(), {}).endsWith(QStringLiteral("(gewichtet nach W: Gewicht) (Fälle aus Westdeutschland)")));

    TitleInput x;
    x.kind = AnalysisKind::Crosstab;
    x.study = QStringLiteral("QK1919");
    x.variableText = QStringLiteral("V5: a");
    x.variable2Text = QStringLiteral("V7: b");
    // A crosstab needs no row numbers in its input. In this 5 × 6 grid the N is the last cell
    // (4,5), or with includeMissingInPercentXTab the cell one up and one to the left, (3,4).
    ResultGrid g(5, 6);
    g.setText(4, 5, QStringLiteral("90"));
    g.setText(3, 4, QStringLiteral("100"));
    EXPECT_EQ(resultTitle(x, g, {}), QStringLiteral("QK1919, V5: a nach V7: b (N=90)"));
    x.includeMissingInPercentXTab = true;
    EXPECT_EQ(resultTitle(x, g, {}), QStringLiteral("QK1919, V5: a nach V7: b (N=100)"));
    // The grid still holds both counts; a variant that isn't the absolute one simply gets no N.
    x.absoluteVariant = false;
    EXPECT_EQ(resultTitle(x, g, {}), QStringLiteral("QK1919, V5: a nach V7: b"));

    TitleInput d;
    d.kind = AnalysisKind::Descriptives;
    d.study = QStringLiteral("S");
    d.variableText = QStringLiteral("v: l");
    ResultGrid stats(4, 3);
    // The N is the cell's text as it stands, so its two decimals appear in the title.
    stats.setText(1, 2, QStringLiteral("12.00"));
    EXPECT_EQ(resultTitle(d, stats, {}), QStringLiteral("S, v: l (N=12.00)"));
    // This grid has a cell (1,2), but it is empty: the whole N bracket goes, not just its number.
    EXPECT_EQ(resultTitle(d, ResultGrid(2, 3), {}), QStringLiteral("S, v: l"));
    // Grouping names the second variable and drops the N, although stats still holds 12.00.
    d.grouped = true;
    d.variable2Text = QStringLiteral("g: Gebiet");
    EXPECT_EQ(resultTitle(d, stats, {}), QStringLiteral("S, v: l nach g: Gebiet"));

    TitleInput c;
    c.kind = AnalysisKind::Comparison;
    c.comparisonTitle = QStringLiteral("Wahlen");
    c.weightChoice = 1;
    // Stands in for the translation passed as third argument. Text it doesn't know comes back
    // unchanged; the calls with {} get the German words.
    const auto english = [](const QString& german) {
        return german == QLatin1String("Vergleichsauswertung") ? QStringLiteral("Comparison") : german;
    };
    EXPECT_EQ(resultTitle(c, ResultGrid(), english), QStringLiteral("Comparison: Wahlen"));
}

TEST(ResultTitle, ComparisonHeaders)
{
    HeaderInput in{QStringLiteral("QK1919"), QStringLiteral("V5"), QStringLiteral("1919"), QStringLiteral("Demografie"), QStringLiteral("W2"), 2,
                   {}, QStringLiteral("V7=1")};
    HeaderOptions options;
    // Year and group are filled in the input but not switched on, so they must not appear.
    options.study = options.variable = options.addWeight = options.addFilter = true;
    EXPECT_EQ(comparisonHeader(in, options, {}), QStringLiteral("QK1919, V5 (G. W2) (F. V7=1)"));
    EXPECT_EQ(comparisonHeader(in, HeaderOptions{}, {}), QString());
    HeaderOptions all{true, true, true, true, true, true};
    // Kind 1 shows partName although filterText is still set. The empty weight leaves no "(G. )"
    // even with its option on.
    in.filterKind = 1;
    in.partName = QStringLiteral("West");
    in.weight.clear();
    EXPECT_EQ(comparisonHeader(in, all, {}), QStringLiteral("QK1919, V5, 1919, Demografie (F. West)"));
    HeaderOptions weightOnly;
    weightOnly.addWeight = true;
    in.weight = QStringLiteral("W");
    // With no part before it, the bracket starts the header without a leading space.
    EXPECT_EQ(comparisonHeader(in, weightOnly, {}), QStringLiteral("(G. W)"));

    // Parts the entry lacks leave no separator: the header (and the chart's
    // legend made from it) ends with what it has.
    HeaderInput bare{QStringLiteral("GSS1978"), QStringLiteral("vocab"), QStringLiteral("1978"), {}, {}, 0, {}, {}};
    EXPECT_EQ(comparisonHeader(bare, all, {}), QStringLiteral("GSS1978, vocab, 1978"));
    bare.year.clear();
    bare.group = QStringLiteral("Wortschatz");
    EXPECT_EQ(comparisonHeader(bare, all, {}), QStringLiteral("GSS1978, vocab, Wortschatz"));
    // Losing the first part must not leave a comma in front.
    bare.study.clear();
    EXPECT_EQ(comparisonHeader(bare, all, {}), QStringLiteral("vocab, Wortschatz"));
}
