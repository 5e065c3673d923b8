// The analysis window's layout: the rules of its twelve steps, with the
// constants of the window's design.
#include "qstringprint.h"
#include "window/analysislayout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vty::analysis;

namespace {

ControlPlaces laidOut(int W, int H, int T = 360, bool explain = false, int outerWidth = 12000)
{
    ControlPlaces places = designPlaces();
    LayoutFrame frame{outerWidth, W, H, T, explain, true};
    layOutAnalysisWindow(frame, places);
    return places;
}

} // namespace

TEST(AnalysisLayout, TheTabControlGridsAndButtonRow)
{
    const int W = 12000, H = 9000, T = 360;
    const ControlPlaces p = laidOut(W, H, T);
    EXPECT_EQ(p.at(QStringLiteral("SSTab")), (TwipRect{10, 10, W - 20, H - 20}));
    for (const char* grid : {"mfgGrid", "mfgGrid2", "mfgGrid3", "mfgGrid4"})
        EXPECT_EQ(p.at(QString::fromLatin1(grid)), (TwipRect{50, T + 600, W - 100, H - 650 - T})) << grid;
    // The grid's bottom edge lies at H - 50 whatever the strip's height.
    EXPECT_EQ(p.at(QStringLiteral("mfgGrid")).top + p.at(QStringLiteral("mfgGrid")).height, H - 50);
    const TwipRect preview = p.at(QStringLiteral("cmdPreview"));
    // The title as wide as the design's rule gives it, but ending 60 twips
    // before the store buttons of codebook creation mode, which lie over it.
    const TwipRect title = p.at(QStringLiteral("lblLabel"));
    EXPECT_EQ(title, (TwipRect{120 + 2055, 360, preview.left - 1700 - 60 - (120 + 2055), 500}));
    EXPECT_LT(title.width, W - 2 * 2055 - 200);
    const TwipRect print = p.at(QStringLiteral("cmdPrint"));
    EXPECT_EQ(print.right(), p.at(QStringLiteral("SSTab")).right());
    EXPECT_EQ(print.left - preview.right(), 20);
    EXPECT_EQ(preview.top, 396); // T × 1.1
    EXPECT_EQ(p.at(QStringLiteral("cmdCalculate")).left, preview.left - 340);
    EXPECT_EQ(p.at(QStringLiteral("cmdInstructionSave")).left, preview.left - 3120);
    EXPECT_EQ(p.at(QStringLiteral("cmdGraphSave")).left, p.at(QStringLiteral("cmdTableSave")).left);
    for (const auto& [name, rect] : p) {
        if (name.startsWith(QLatin1String("cmd")) && !name.contains(QLatin1Char('_')) && name != QLatin1String("cmdDescriptives")) {
            EXPECT_EQ(rect.top, preview.top) << name.toStdString();
        }
    }
}

TEST(AnalysisLayout, SelectionPageFollowsTheWidth)
{
    const int W = 12000, H = 9000;
    const ControlPlaces p = laidOut(W, H);
    const int SW = W - 20, SH = H - 20;
    EXPECT_EQ(p.at(QStringLiteral("dbcStudy")), (TwipRect{2040, 1680, SW - 2040 - 1935 - 200, 315}));
    EXPECT_EQ(p.at(QStringLiteral("dbcVariable2Uni")).width, p.at(QStringLiteral("dbcStudy")).width);
    EXPECT_EQ(p.at(QStringLiteral("Frame2")).width, 3500);
    EXPECT_EQ(p.at(QStringLiteral("fraFilter")).width, SW - 240 - 3500 - 1935 - 300);
    EXPECT_EQ(p.at(QStringLiteral("Frame2")).left, 240 + p.at(QStringLiteral("fraFilter")).width + 50);
    // The weight frame ends 150 twips left of the buttons.
    EXPECT_EQ(p.at(QStringLiteral("cmd_LoadTrend")).left - p.at(QStringLiteral("Frame2")).right(), 150);
    EXPECT_EQ(p.at(QStringLiteral("dbcParts")), (TwipRect{1900, 570, p.at(QStringLiteral("fraFilter")).width - 2000, 315}));
    EXPECT_EQ(p.at(QStringLiteral("dt_WeightHH")).top, 3120 + 800);
    EXPECT_EQ(p.at(QStringLiteral("dt_WeightRE")).left, p.at(QStringLiteral("Frame2")).left + 2400);
    const int A = 1680;
    EXPECT_EQ(p.at(QStringLiteral("cmd_AddTrend")).top, A);
    EXPECT_EQ(p.at(QStringLiteral("cmd_DelSavedTrend")).top, A + 2240);
    const int L = SW / 2 - 200;
    EXPECT_EQ(p.at(QStringLiteral("lst_TrendVars")), (TwipRect{240, 5040, L, SH - 5040 - 100}));
    EXPECT_EQ(p.at(QStringLiteral("lst_SavedTrends")).left, 240 + L + 50);
    EXPECT_EQ(p.at(QStringLiteral("lst_SavedTrends")).top, 5040);
    EXPECT_EQ(p.at(QStringLiteral("lblSavedTrends")).top, 4440 + 360);
}

TEST(AnalysisLayout, LimitsAndSkippedMoves)
{
    ControlPlaces places = designPlaces();
    LayoutFrame narrow{9000, 8800, 9000, 360, false, true};
    EXPECT_EQ(layOutAnalysisWindow(narrow, places).outerWidth, 10000);
    narrow.normalState = false; // minimised or maximised: the width stays
    EXPECT_FALSE(layOutAnalysisWindow(narrow, places).outerWidth);

    // The comparison list: 1300 high up to SH - top = 1500, then SH - top - 100.
    const auto listHeight = [](int SH) {
        ControlPlaces p = designPlaces();
        layOutAnalysisWindow({12000, 12000, SH + 20, 360, false, true}, p);
        return p.at(QStringLiteral("lst_TrendVars")).height;
    };
    EXPECT_EQ(listHeight(5040 + 1500), 1300);
    EXPECT_EQ(listHeight(5040 + 1501), 1401);

    // A very low window keeps the grid where it was; the table title needs W > 4310.
    ControlPlaces low = designPlaces();
    const TwipRect gridBefore = low.at(QStringLiteral("mfgGrid"));
    const TwipRect titleBefore = low.at(QStringLiteral("lblLabel"));
    layOutAnalysisWindow({10000, 4300, 500, 360, false, true}, low);
    EXPECT_EQ(low.at(QStringLiteral("mfgGrid")), gridBefore);
    EXPECT_EQ(low.at(QStringLiteral("lblLabel")), titleBefore);
    ControlPlaces wide = designPlaces();
    layOutAnalysisWindow({10000, 4311, 5000, 360, false, true}, wide);
    EXPECT_EQ(wide.at(QStringLiteral("lblLabel")).width, 1);

    // The chart box beside the explanation, else the width of the window.
    ControlPlaces chart = designPlaces();
    chart[QStringLiteral("txtExplain")] = {0, 0, 1200, 3000};
    layOutAnalysisWindow({12000, 12000, 9000, 360, true, true}, chart);
    EXPECT_EQ(chart.at(QStringLiteral("picChart")).left, 1300);
    EXPECT_EQ(chart.at(QStringLiteral("picChart")).right(), 11980 - 100);
    EXPECT_EQ(chart.at(QStringLiteral("txtExplain")).top, (8980 - 3000) / 2);
    ControlPlaces noExplain = designPlaces();
    layOutAnalysisWindow({12000, 12000, 9000, 360, false, true}, noExplain);
    EXPECT_EQ(noExplain.at(QStringLiteral("picChart")), (TwipRect{50, 360 + 500 + 50, 12000 - 100, 9000 - 100 - 360 - 615}));

    // After the first two runs of a new window, laying out again changes
    // nothing (the saved comparisons take their height from the second).
    ControlPlaces twice = designPlaces();
    layOutAnalysisWindow({12000, 12000, 9000, 360, false, true}, twice);
    const int firstHeight = twice.at(QStringLiteral("lst_SavedTrends")).height;
    layOutAnalysisWindow({12000, 12000, 9000, 360, false, true}, twice);
    EXPECT_EQ(firstHeight, 8980 - 5760 - 100);
    EXPECT_EQ(twice.at(QStringLiteral("lst_SavedTrends")).height, 8980 - 5040 - 100);
    ControlPlaces thrice = twice;
    layOutAnalysisWindow({12000, 12000, 9000, 360, false, true}, thrice);
    EXPECT_EQ(twice, thrice);
}

// The window's least inside: its least width, and the height at which the
// comparison lists end above the tab control's bottom margin; a twip lower
// and they run into it.
TEST(AnalysisLayout, TheLeastSizeKeepsTheComparisonListsInsideTheTabControl)
{
    const TwipSize least = minimumInnerSize();
    EXPECT_EQ(least.width, 10000);
    const auto listBottomsAbove = [](int W, int H) {
        ControlPlaces p = designPlaces();
        const LayoutFrame frame{W, W, H, 360, false, true};
        layOutAnalysisWindow(frame, p);
        layOutAnalysisWindow(frame, p); // the saved comparisons take their top in the first run
        const TwipRect tab = p.at(QStringLiteral("SSTab"));
        const int bottom = std::max(p.at(QStringLiteral("lst_TrendVars")).top + p.at(QStringLiteral("lst_TrendVars")).height,
                                    p.at(QStringLiteral("lst_SavedTrends")).top + p.at(QStringLiteral("lst_SavedTrends")).height);
        return tab.height - 100 - bottom; // room above the margin
    };
    EXPECT_GE(listBottomsAbove(least.width, least.height), 0);
    EXPECT_LT(listBottomsAbove(least.width, least.height - 1), 0);
    ControlPlaces atLeast = designPlaces();
    EXPECT_FALSE(layOutAnalysisWindow({least.width, least.width, least.height, 360, false, true}, atLeast).outerWidth)
        << "the least width is not widened";
}
