// The browser window's layout as a table of window sizes, splitter moves
// and pane states, clamps included; and the splitters' drag limits.
#include "browserlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace vty::browser;

namespace {

constexpr double kBorderW = 240;
constexpr double kBorderH = 615;

BrowserLayout window(double innerW, double innerH, int panes, LayoutOptions options = {})
{
    BrowserLayout l = BrowserLayout::designed();
    l.resize(innerW, innerH, kBorderW, kBorderH);
    l.varWindows = panes;
    formResize(l, options);
    return l;
}

double dropSplitter(BrowserLayout& l, double x, int index, const LayoutOptions& options = {})
{
    sizeControls(l, x, index, options);
    return x;
}

} // namespace

TEST(BrowserLayout, TreeAndListSplitClampsToBothEdges)
{
    struct Case { double innerW; double drop; double tree; };
    const Case cases[] = {
        {11745, 100, 2500},                    // 100 from the left: 2500
        {11745, 11745 - 100, 11985 - 2500},    // 100 from the right: outer width − 2500
        {11745, 6000, 6000},
        {4000 - kBorderW, 2600, 1500},         // outer 4000: the upper limit wins
    };
    for (const Case& c : cases) {
        BrowserLayout l = window(c.innerW, 8580, 0);
        EXPECT_EQ(dropSplitter(l, c.drop, 1), c.tree) << c.drop;
        EXPECT_EQ(l.tree.width, c.tree);
        EXPECT_EQ(l.splitters[0].left, c.tree);
        EXPECT_EQ(l.list.left, c.tree + 40);
        EXPECT_EQ(l.list.width, c.innerW - (c.tree + 40));
        EXPECT_EQ(l.treeTitle.width, c.tree);
        EXPECT_EQ(l.listTitle.left, c.tree + 60);
    }
}

TEST(BrowserLayout, WithoutPanesTreeAndListReachTheBottomAndPanesAreOffScreen)
{
    BrowserLayout l = window(11745, 8580, 0);
    EXPECT_EQ(l.tree.top, 300);
    EXPECT_EQ(l.tree.height, 8580 - 300);
    EXPECT_EQ(l.list.height, l.tree.height);
    EXPECT_EQ(l.panes[0].pane.left, kOffScreen);
    EXPECT_EQ(l.panes[1].pane.left, kOffScreen);
    EXPECT_LT(l.panes[0].card.left, -10000);
    EXPECT_LT(l.splitters[2].left, -10000);
    EXPECT_LT(l.splitters[3].left, -10000);
}

TEST(BrowserLayout, PaneSplitPutsThePanesBelowTheBar)
{
    struct Case { double drop; double top; };
    for (const Case& c : {Case{500, 1000}, Case{4000, 4000}, Case{9195, 9195 - 1000}}) {
        BrowserLayout l = window(11745, 8580, 1);
        const double x = dropSplitter(l, c.drop, 3);
        EXPECT_EQ(x, c.top);
        const Rect& pane = l.panes[0].pane;
        EXPECT_EQ(pane.top + pane.height, 8580);           // the panes end at the window's bottom
        EXPECT_EQ(l.splitters[2].top, x);                  // the grab area stays where the bar was dropped
        EXPECT_EQ(l.tree.top + l.tree.height + 40, pane.top);
        // Applying the splitter's own position again changes nothing.
        double again = l.splitters[2].top;
        sizeControls(l, again, 3, {});
        EXPECT_EQ(l.panes[0].pane.top, pane.top);
    }
}

TEST(BrowserLayout, OnePaneFillsTheWidthLeftOfItsShowCard)
{
    BrowserLayout l = window(11745, 8580, 1);
    const PaneLayout& p1 = l.panes[0];
    EXPECT_EQ(p1.pane.left, 0);
    EXPECT_EQ(p1.card.width, 6075);
    EXPECT_EQ(p1.pane.width, 11745 - 6075);
    EXPECT_EQ(p1.card.left, p1.pane.width + 40);
    EXPECT_EQ(l.panes[1].pane.left, kOffScreen);
    EXPECT_EQ(p1.sliderValue, 500);
    EXPECT_EQ(l.splitters[3].left, p1.pane.width);
    // With one pane the pane-group splitter's position is ignored.
    const double before = p1.pane.width;
    dropSplitter(l, 3000, 2);
    EXPECT_EQ(l.panes[0].pane.width, before);
}

TEST(BrowserLayout, TwoPanesKeepTheirMinimumWidths)
{
    struct Case { double innerW; double drop; double pane1; double pane2; double pane2Left; };
    const Case cases[] = {
        // X − card 1 of 200 or less: pane 1 is 200 wide.
        {16000, 6200, 200, 16000 - (200 + 6075 + 4635 + 120), 6280},
        // Room for both: group sizes add up to the window width.
        {20000, 9000, 9000 - 6075, 20000 - (2925 + 6075 + 4635 + 120), 9080},
        // Too little room for pane 2: 200, and group 2 runs past the right edge.
        {12000, 9000, 2925, 200, 9080},
    };
    for (const Case& c : cases) {
        BrowserLayout l = window(c.innerW, 8580, 2);
        dropSplitter(l, c.drop, 2);
        EXPECT_EQ(l.panes[0].pane.width, c.pane1) << c.innerW << " " << c.drop;
        EXPECT_EQ(l.panes[1].pane.width, c.pane2);
        EXPECT_EQ(l.panes[1].pane.left, c.pane2Left);
        EXPECT_EQ(l.splitters[1].left, c.drop);
        EXPECT_EQ(l.panes[1].card.left, c.pane2Left + c.pane2 + 40);
    }
}

// The pane commands put the divider in the middle; in a window of the
// designed size the show-card areas then give way, so that neither pane is
// squeezed to its 200 twips, and take their widths back when there is room.
TEST(BrowserLayout, PanesShownByTheCommandsStayReadable)
{
    struct Step { int panes; double innerW; };
    // Designed size: two panes, one, two again; then maximised and restored.
    const Step steps[] = {{2, 11745}, {1, 11745}, {2, 11745}, {0, 11745}, {2, 21000}, {1, 21000}};
    BrowserLayout l = window(11745, 8580, 0);
    for (const Step& step : steps) {
        l.resize(step.innerW, 8580, kBorderW, kBorderH);
        formResize(l, {});
        l.varWindows = step.panes;
        double divider = (step.innerW - 40) / 2;
        sizeControls(l, divider, 2, {});
        const std::string at = std::to_string(step.panes) + " panes at " + std::to_string(step.innerW);
        for (int i = 0; i < step.panes; ++i) {
            const PaneLayout& p = l.panes[static_cast<size_t>(i)];
            EXPECT_GE(p.pane.width, kReadablePaneWidth) << at << " pane " << i + 1;
            EXPECT_LE(p.card.left + p.card.width, step.innerW + 40) << at << " pane " << i + 1;
        }
        // Where the window has the room, the areas keep their remembered widths.
        if (step.innerW == 21000 || step.panes == 1) {
            EXPECT_EQ(l.panes[0].card.width, 6075) << at;
        }
        if (step.innerW == 21000 && step.panes == 2) {
            EXPECT_EQ(l.panes[1].card.width, 4635) << at;
        }
    }
    EXPECT_EQ(l.panes[0].rememberedCardWidth, 6075);
    EXPECT_EQ(l.panes[1].rememberedCardWidth, 4635);
}

TEST(BrowserLayout, ShowCardAreasFollowTheOptionAndTheirRememberedWidths)
{
    LayoutOptions off;
    off.showCards = false;
    BrowserLayout l = window(11745, 8580, 1);
    l.panes[0].rememberedCardWidth = 300;
    formResize(l, {});
    EXPECT_EQ(l.panes[0].card.width, 600); // at least 600 while shown

    l.panes[0].rememberedCardWidth = 5000;
    formResize(l, off);
    EXPECT_EQ(l.panes[0].card.width, 0);
    EXPECT_EQ(l.panes[1].card.width, 0);
    EXPECT_FALSE(l.cardSplittersEnabled);
    EXPECT_EQ(l.panes[0].pane.width, 11745); // the pane takes the freed room
    EXPECT_EQ(l.panes[0].rememberedCardWidth, 5000);

    formResize(l, {});
    EXPECT_TRUE(l.cardSplittersEnabled);
    EXPECT_EQ(l.panes[0].card.width, 5000);  // back at the remembered width
    EXPECT_EQ(l.panes[0].pane.width, 11745 - 5000);
}

TEST(BrowserLayout, ShowCardSplittersMoveOnlyTheBorderInsideTheirGroup)
{
    BrowserLayout l = window(11745, 8580, 1);
    dropSplitter(l, 4000, 4);
    EXPECT_EQ(l.panes[0].pane.width, 4000);
    EXPECT_EQ(l.panes[0].card.width, 11745 - 4000 - 80);
    EXPECT_EQ(l.panes[0].rememberedCardWidth, 11745 - 4000 - 80);

    BrowserLayout two = window(16000, 8580, 2);
    dropSplitter(two, 8000, 2);
    const double pane2Left = two.panes[1].pane.left;
    dropSplitter(two, pane2Left + 15000, 5); // no room left for card 2: 600
    EXPECT_EQ(two.panes[1].card.width, 600);
    dropSplitter(two, pane2Left + 1000, 5);
    EXPECT_EQ(two.panes[1].pane.width, 1000);
    EXPECT_EQ(two.panes[1].card.width,
              16000 - two.panes[0].pane.width - 1000 - two.panes[0].card.width - 120);
}

TEST(BrowserLayout, InsideThePanes)
{
    struct Case {
        bool alignTop;
        bool showList;
        double paneHeight; // from the pane split
        double question, statusTop, questionTop, listTop;
    };
    // Pane height 3000 − 144 dropped at 8580 − 3000: panes 2856 high.
    const Case cases[] = {
        {true, true, 2856, 2856 - 330 - 850, 0, 330, 330 + 1676},
        {false, true, 2856, 1676, 850 + 1676, 0, 1676},
        {true, false, 2856, 2856 - 330, 0, 330, 2856}, // hidden list: the question text grows by 850
        {true, true, 1100, 0, 0, 330, 330},            // too low: no question text
    };
    for (const Case& c : cases) {
        LayoutOptions options;
        options.alignSBVTop = c.alignTop;
        BrowserLayout l = window(11745, 8580, 1, options);
        l.panes[0].showAssignList = c.showList;
        dropSplitter(l, 8580 - c.paneHeight - kSplitterThickness, 3, options);
        const PaneLayout& p = l.panes[0];
        ASSERT_EQ(p.pane.height, c.paneHeight);
        EXPECT_EQ(p.question.height, c.question) << c.alignTop << c.showList << c.paneHeight;
        EXPECT_EQ(p.statusBar.top, c.statusTop);
        EXPECT_EQ(p.question.top, c.questionTop);
        EXPECT_EQ(p.assignList.top, c.listTop);
        EXPECT_EQ(p.question.width, p.pane.width);
    }
}

TEST(BrowserLayout, StatusLabelPanelAndAssignmentColumn)
{
    BrowserLayout l = window(16000, 8580, 2);
    l.panes[0].labelPanelLeft = 2000;
    l.panes[1].labelPanelLeft = 1e6; // no room: neither the panel nor the bar change
    l.panes[1].statusBar.width = 123;
    dropSplitter(l, 9000, 2);
    EXPECT_EQ(l.panes[0].labelPanelWidth, l.panes[0].pane.width - 2000);
    EXPECT_EQ(l.panes[0].statusBar.width, l.panes[0].pane.width);
    EXPECT_EQ(l.panes[1].statusBar.width, 123);

    struct Case { double pane2Width; double column; };
    for (const Case& c : {Case{801, 77}, Case{802, 2}, Case{3000, 2200}}) {
        BrowserLayout w = window(20000, 8580, 2);
        w.panes[1].assignFirstColumn = 77;
        dropSplitter(w, w.panes[1].pane.left + c.pane2Width, 5);
        EXPECT_EQ(w.panes[1].assignFirstColumn, c.column) << c.pane2Width;
    }
}

TEST(BrowserLayout, ZoomSliderNarrowWindowAndMinimised)
{
    BrowserLayout l = window(11745, 8580, 1);
    l.panes[0].zoom = 0.75f;
    formResize(l, {});
    EXPECT_EQ(l.panes[0].sliderValue, 750);
    EXPECT_EQ(l.panes[0].slider.left, l.panes[0].card.width - 400);
    EXPECT_EQ(l.panes[0].table.top, 630);

    BrowserLayout narrow = BrowserLayout::designed();
    narrow.resize(2000, 6000, kBorderW, kBorderH);
    formResize(narrow, {});
    EXPECT_EQ(narrow.outerWidth, 3000);
    EXPECT_EQ(narrow.innerWidth, 3000 - kBorderW);

    BrowserLayout minimised = window(11745, 8580, 1);
    const BrowserLayout before = minimised;
    minimised.minimized = true;
    minimised.resize(5000, 4000, kBorderW, kBorderH);
    formResize(minimised, {});
    EXPECT_EQ(minimised.tree, before.tree);
    EXPECT_EQ(minimised.panes[0].pane, before.panes[0].pane);
}

TEST(BrowserLayout, PanesKeepTheirProportionsThroughTilingMaximisingAndRestoring)
{
    for (const bool showCards : {true, false}) {
        LayoutOptions options;
        options.showCards = showCards;
        // A maximised window: two panes from the command, the bands split by it.
        BrowserLayout l = window(21000, 12000, 2, options);
        double half = (21000 - 40) / 2;
        sizeControls(l, half, 2, options);
        double top = 12000 / 2;
        sizeControls(l, top, 3, options);
        const BrowserLayout maximised = l;

        struct Size { double w; double h; };
        // Side by side with one and with two other windows, maximised again,
        // restored to the designed size, maximised once more.
        for (const Size& size : {Size{10380, 11385}, Size{6900, 11385}, Size{21000, 12000}, Size{11745, 8580},
                                 Size{21000, 12000}}) {
            l.resize(size.w, size.h, kBorderW, kBorderH);
            formResize(l, options);
            const std::string at = std::to_string(size.w) + (showCards ? " cards" : "");
            for (const PaneLayout& p : l.panes) {
                EXPECT_GE(p.pane.width, kReadablePaneWidth) << at;
                EXPECT_LE(p.card.left + p.card.width, size.w + 40) << at;
            }
            EXPECT_DOUBLE_EQ(l.splitters[1].left / size.w, maximised.splitters[1].left / 21000) << at;
            EXPECT_DOUBLE_EQ(l.splitters[2].top / size.h, maximised.splitters[2].top / 12000) << at;
            // The tree keeps its share as far as its limits let it.
            const double tree = maximised.tree.width / 21000 * size.w;
            EXPECT_DOUBLE_EQ(l.tree.width, std::clamp(tree, 2500.0, size.w + kBorderW - 2500)) << at;
        }
        // Back at the size the panes were set at: the very same layout.
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(l.panes[i].pane, maximised.panes[i].pane) << i;
            EXPECT_EQ(l.panes[i].card, maximised.panes[i].card) << i;
            EXPECT_EQ(l.panes[i].rememberedCardWidth, maximised.panes[i].rememberedCardWidth) << i;
        }
        EXPECT_EQ(l.tree, maximised.tree);
    }
}

// Tiled side by side, a window gets at least the width that holds a tree
// and a list of a readable width each: the tree then keeps that width
// wherever the user had set the split, and in a narrower window it may not.
TEST(BrowserLayout, TheLeastTiledWidthKeepsTheTreeReadableWhereverItsSplitWasSet)
{
    for (const double split : {100.0, 4680.0, 11745.0 - 100}) {
        BrowserLayout l = window(11745, 8580, 0);
        dropSplitter(l, split, 1);
        struct Size {
            double w;
            bool readable;
        };
        for (const Size& size : {Size{kTreeAndListWidth, true}, Size{kTreeAndListWidth + 1500, true},
                                 Size{kTreeAndListWidth - kBorderW - 200, false}}) {
            l.resize(size.w, 8580, kBorderW, kBorderH);
            formResize(l, {});
            const std::string at = "split " + std::to_string(split) + ", width " + std::to_string(size.w);
            EXPECT_EQ(l.tree.width >= kReadablePaneWidth, size.readable) << at << ": " << l.tree.width;
            EXPECT_EQ(l.list.left, l.tree.width + kTreeListGap) << at;
            EXPECT_EQ(l.list.width, size.w - l.tree.width - kTreeListGap) << at;
        }
    }
}

TEST(Splitters, DragLimitsAndBars)
{
    BrowserLayout l = window(11745, 8580, 2);
    double x = 8000;
    sizeControls(l, x, 2, {});
    struct Case { int index; double wanted; double bar; };
    const Case cases[] = {
        {1, 100, 500},
        {1, 50000, 11985 - 500},
        {2, -300, 500},
        {3, -100, 500},
        {3, 50000, 9195 - 500},
        {4, 50000, l.panes[0].pane.width + l.panes[0].card.width - 500},
        {5, -50000, l.panes[1].pane.left + 500},
        {5, 50000, 11985 - 500},
        {1, 3000, 3000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clampDrag(c.wanted, dragLimits(l, c.index)), c.bar) << c.index << " " << c.wanted;

    EXPECT_EQ(clampDrag(300, {500, 400}), 500); // lower limit first in a window too small for both

    const Rect vertical = dragBarOver({4680, 300, 144, 5000}, 1);
    EXPECT_EQ(vertical, (Rect{4680, 300, 72, 4980}));
    const Rect horizontal = dragBarOver({0, 2760, 11745, 144}, 3);
    EXPECT_EQ(horizontal, (Rect{0, 2760, 11725, 72}));
}

TEST(Splitters, ReleasingWithoutMovingKeepsTheLayout)
{
    BrowserLayout l = window(11745, 8580, 1);
    const BrowserLayout before = l;
    for (int index : {1, 2, 3}) {
        double x = index == 3 ? l.splitters[2].top : l.splitters[static_cast<size_t>(index - 1)].left;
        sizeControls(l, x, index, {});
    }
    EXPECT_EQ(l.tree, before.tree);
    EXPECT_EQ(l.list, before.list);
    EXPECT_EQ(l.panes[0].pane, before.panes[0].pane);
}
