// The layouts of the search, description and study-list windows, worked
// out from the designed positions (twips).
#include "windowlayouts.h"

#include <gtest/gtest.h>

using namespace vty::search;

TEST(SearchWindowLayout, FrameFollowsTheTreeTypesAndTheListFillsTheRest)
{
    // The frame has room for three rows; each further row adds 240. Nine rows give 1315 + 6 * 240
    // = 2755.
    const struct {
        int rows;
        double frameHeight;
    } cases[] = {{0, 1315}, {1, 1315}, {3, 1315}, {4, 1555}, {9, 2755}};
    for (const auto& c : cases) {
        const SearchWindowLayout l = searchWindowLayout(9375, 6750, c.rows, 300);
        EXPECT_EQ(l.frame, (Rect{120, 480, 7815, c.frameHeight})) << c.rows;
        // The list starts 100 below the frame and leaves the last argument, 300, free at the
        // bottom. Its column is 700 narrower than the list.
        const double top = 480 + c.frameHeight + 100;
        EXPECT_EQ(l.list, (Rect{50, top, 9275, 6750 - top - 300})) << c.rows;
        EXPECT_EQ(l.columnWidth, 8575);
    }
}

TEST(SearchWindowLayout, NothingBelowZeroInASmallWindow)
{
    // Nine tree types at the smallest height leave no room for the list.
    const SearchWindowLayout l = searchWindowLayout(500, 3500, 9, 300);
    // The list would start at 480 + 2755 + 100 = 3335, and 3500 - 3335 - 300 is negative, so the
    // height stops at zero.
    EXPECT_EQ(l.list.height, 0);
    EXPECT_EQ(l.list.width, 400);
    EXPECT_EQ(l.columnWidth, 0);
}

TEST(DescriptionLayout, TextBelowTheToolbarChooserRightOfTheButtons)
{
    const DescriptionLayout tree = descriptionLayout(5370, 3945, 360, 315, false);
    EXPECT_EQ(tree.text, (Rect{100, 430, 5170, 3415}));
    // The chooser starts after four buttons of 360, or after two for the database description.
    EXPECT_EQ(tree.chooser.left, 4 * 360 + 240);
    EXPECT_EQ(tree.chooser.right(), 5370 - 40);
    const DescriptionLayout database = descriptionLayout(5370, 3945, 360, 315, true);
    EXPECT_EQ(database.chooser.left, 2 * 360 + 200);
    EXPECT_EQ(database.chooser.right(), 5370 - 40);
    const DescriptionLayout tiny = descriptionLayout(100, 200, 360, 315, false);
    EXPECT_EQ(tiny.text.width, 0);
    EXPECT_EQ(tiny.text.height, 0);
    EXPECT_EQ(tiny.chooser.width, 0);
}

TEST(StudyListLayout, ListAboveTwoButtonsAtTheRightEdge)
{
    const StudyListLayout l = studyListLayout(9675, 5970);
    EXPECT_EQ(l.list, (Rect{50, 50, 9575, 5270}));
    EXPECT_EQ(l.ok, (Rect{8325, 5420, 1350, 375}));
    // The cancel button ends 50 left of the OK button: 8325 - 50 - 1350 = 6925.
    EXPECT_EQ(l.cancel, (Rect{6925, 5420, 1350, 375}));
    EXPECT_EQ(l.ok.right(), 9675);
    // The list gives up 700 of the height, more than the 600 there are.
    EXPECT_EQ(studyListLayout(3000, 600).list.height, 0); // buttons still placed
}
