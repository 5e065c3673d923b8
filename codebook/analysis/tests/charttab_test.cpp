// The chart tab: what each way out of a build leaves, the chart it hands
// over for storing, and the stored chart shown for a moment.
#include "charts/charttab.h"
#include "resultfixtures.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>

using namespace vty::analysis;
using fixtures::S;
using vty::engines::ResultGrid;

namespace {

// The request keeps only the address of the grid, so the grid must outlive each build that uses
// it. Pass a named grid, not a temporary.
ChartRequest request(const ResultGrid& grid, const char* title = "Wahlabsicht")
{
    ChartRequest r;
    r.resultAvailable = true;
    r.grid = &grid;
    r.title = S(title);
    return r;
}

// A window of 900 × 600 pixels.
ChartPageMetrics window()
{
    // Lengths are in twips, 15 to the pixel: 900 * 15 is 13500 twips for 900 pixels.
    return {25 * 15, 0, 880 * 15, 570 * 15, 900 * 15, 590 * 15, 0, 0};
}

} // namespace

TEST(ChartTab, WaysOutOfABuild)
{
    ChartTab tab;
    tab.resize(900, 570);
    const auto f = fixtures::frequency();
    EXPECT_EQ(tab.build(request(f.grid), window()), ChartBuild::Outcome::Chart);
    EXPECT_TRUE(tab.chartShown());
    EXPECT_EQ(tab.titleLabel()->text(), S("Wahlabsicht"));
    EXPECT_EQ(tab.chartStartRow(), 1);
    // In a QScrollArea the label's parent is the viewport and the next parent the area itself.
    // isVisibleTo is asked because the tab is never shown, so isVisible would be false in any
    // case.
    EXPECT_FALSE(tab.explanationLabel()->parentWidget()->parentWidget()->isVisibleTo(&tab));

    // A descriptive result leaves the tab as it is.
    ResultGrid descriptives = f.grid;
    // Only the tag differs from the grid charted above, so the tag alone decides the outcome. The
    // title "anders" would give away a build that touched the label.
    descriptives.tag = S("Descriptives");
    EXPECT_EQ(tab.build(request(descriptives, "anders"), window()), ChartBuild::Outcome::NotCharted);
    EXPECT_EQ(tab.titleLabel()->text(), S("Wahlabsicht"));

    // No value to show: hidden, and the title goes.
    ResultGrid allMissing = f.grid;
    for (int r = 1; r <= 4; ++r)
        allMissing.setText(r, 2, S("X"));
    EXPECT_EQ(tab.build(request(allMissing), window()), ChartBuild::Outcome::NothingToShow);
    EXPECT_FALSE(tab.chartShown());
    EXPECT_TRUE(tab.titleLabel()->text().isEmpty());
    EXPECT_FALSE(tab.graphToStore().shown);

    ChartRequest none = request(f.grid);
    none.resultAvailable = false;
    // Charts again first: the case before left the chart hidden and the title empty, so the checks
    // below would otherwise start from the wrong state.
    tab.build(request(f.grid), window());
    EXPECT_EQ(tab.build(none, window()), ChartBuild::Outcome::NoResult);
    EXPECT_FALSE(tab.chartShown());
    // Unlike NothingToShow, NoResult hides the chart but keeps the title.
    EXPECT_EQ(tab.titleLabel()->text(), S("Wahlabsicht"));
}

TEST(ChartTab, TheChartToStoreIsTheChartShown)
{
    ChartTab tab;
    tab.resize(900, 570);
    const auto x = fixtures::crosstab();
    ASSERT_EQ(tab.build(request(x.absolute), window()), ChartBuild::Outcome::Chart);
    const GraphToStore graph = tab.graphToStore();
    ASSERT_TRUE(graph.shown);
    EXPECT_EQ(graph.picture.size(), tab.chartArea()->size());
    // Without explanation the picture is the form's width less 100 twips.
    EXPECT_EQ(graph.widthTwips, (900 * 15 - 100) / 15 * 15);
    EXPECT_EQ(graph.title, S("Wahlabsicht"));
    EXPECT_TRUE(graph.explanation.isEmpty());

    // A narrow window: the labels move into the explanation, which the layout string carries.
    ChartPageMetrics narrow{25 * 15, 0, 260 * 15, 570 * 15, 280 * 15, 590 * 15, 0, 0};
    vty::engines::CrosstabInput in;
    in.rowVariable = S("r");
    in.columnVariable = S("c");
    // One record for each of the eight cells, with r + c running from 2 to 6, so no cell stays
    // empty.
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 2; ++c)
            in.records.push_back({vty::engines::Value::number(r), vty::engines::Value::number(c), double(r + c)});
    for (int r = 1; r <= 4; ++r)
        in.rowLabels.push_back({vty::engines::Value::number(r), S("Bezeichnung von Zeile %1").arg(r)});
    const auto wide = vty::engines::BuildCrosstab(in);
    ASSERT_EQ(tab.build(request(wide.absolute), narrow), ChartBuild::Outcome::Chart);
    const GraphToStore explained = tab.graphToStore();
    EXPECT_TRUE(explained.explanation.startsWith(S("1 = Bezeichnung von Zeile 1\r\n")));
    // At most half the narrow width plus one pixel: 1950 + 15 = 1965 twips.
    EXPECT_LE(explained.widthTwips, 260 * 15 / 2 + 15);
    // A resize keeps the explanation beside the picture.
    tab.layOut(narrow);
    EXPECT_EQ(tab.graphToStore().explanation, explained.explanation);
    // x() is in pixels; 7 is the smallest that passes, as 7 * 15 = 105 and 6 * 15 = 90.
    EXPECT_GE(tab.chartArea()->x() * 15, 100);
}

TEST(ChartTab, AStoredChartStandsInForAMoment)
{
    ChartTab tab;
    tab.resize(900, 570);
    const auto f = fixtures::frequency();
    // Gives the tab a chart of its own to return to after the stored one.
    tab.build(request(f.grid), window());
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // 3000 by 1800 twips is the picture's 200 by 120 pixels.
    const LoadedGraph stored{picture, S("Gespeichert"), 3000, 1800, S("1 = ja\r\n")};
    bool ran = false;
    // The stored chart must be checked inside the callback, since the tab's own chart is back once
    // the call returns.
    tab.showStoredGraph(stored, [&] {
        ran = true;
        EXPECT_EQ(tab.titleLabel()->text(), S("Gespeichert"));
        EXPECT_TRUE(tab.chartArea()->isHidden());
        auto* picture1 = tab.findChild<QLabel*>(S("Picture1"));
        // A failed ASSERT leaves only the lambda, before the null pointer is used; the checks
        // after the call still run.
        ASSERT_NE(picture1, nullptr);
        EXPECT_FALSE(picture1->isHidden());
        EXPECT_EQ(picture1->size(), QSize(200, 120));
        EXPECT_EQ(tab.explanationLabel()->text(), S("1 = ja\r\n"));
        EXPECT_GT(picture1->x(), 0); // beside the explanation
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(tab.titleLabel()->text(), S("Wahlabsicht"));
    EXPECT_FALSE(tab.chartArea()->isHidden());
    EXPECT_TRUE(tab.findChild<QLabel*>(S("Picture1"))->isHidden());
    EXPECT_TRUE(tab.explanationLabel()->text().isEmpty());
}
