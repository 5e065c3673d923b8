// The strips of the Window menu's tiling: equal shares, except that a
// window keeps its least length and the others share what is left.
#include "tiling.h"

#include <gtest/gtest.h>

using namespace vty::mainwindow;

TEST(Tiling, EqualSharesExceptWhereAWindowNeedsMore)
{
    struct Case {
        const char* what;
        int extent;
        QList<int> leasts;
        // One strip per window, as its start and its length; each start is the sum of the lengths
        // before it, so the strips touch without gap or overlap.
        QList<Strip> expected;
    };
    // Worked row: 1200 shared by three is 400 each, so a window needing 450 keeps 450 and the
    // other two halve the remaining 750 into 375 each. Where the needs use up the extent, a window
    // with a least of 0 still gets a strip one pixel long, as in the last row at 1100.
    const Case cases[] = {
        {"none", 900, {}, {}},
        {"one", 900, {300}, {{0, 900}}},
        {"equal halves", 900, {100, 100}, {{0, 450}, {450, 450}}},
        {"the odd pixel to the last", 901, {1, 1}, {{0, 450}, {450, 451}}},
        {"no least given", 1000, {0, 0}, {{0, 500}, {500, 500}}},
        {"the first needs more than half", 1000, {700, 100}, {{0, 700}, {700, 300}}},
        {"the last needs more than half", 1000, {100, 700}, {{0, 300}, {300, 700}}},
        {"a need exactly the share", 1000, {500, 100}, {{0, 500}, {500, 500}}},
        {"two need more than a third", 1200, {500, 500, 100}, {{0, 500}, {500, 500}, {1000, 200}}},
        {"one needs more, the others share the rest", 1200, {450, 100, 100}, {{0, 450}, {450, 375}, {825, 375}}},
        {"a need that shows once another is met", 1200, {100, 450, 420}, {{0, 330}, {330, 450}, {780, 420}}},
        {"needs beyond the extent run past its end", 1000, {700, 400}, {{0, 700}, {700, 400}}},
        {"needs beyond the extent, one without", 1000, {700, 400, 0}, {{0, 700}, {700, 400}, {1100, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tileStrips(c.extent, c.leasts), c.expected) << c.what;
}
