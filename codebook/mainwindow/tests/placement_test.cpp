// Tests write their texts as plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "placement.h"

#include <gtest/gtest.h>

using namespace vty::mainwindow;

TEST(Placement, FirstRunUsesTheDefaults)
{
    const Placement p = readPlacement({}, QSize(1000, 800));
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.width, 13500); // 90 % of 1000 pixels in twips
    EXPECT_EQ(p.height, 10800);
    EXPECT_EQ(p.pixels(), QRect(0, 0, 900, 720));
    EXPECT_TRUE(p.badValues.isEmpty());
}

TEST(Placement, ValuesThatAreNotNumbersFallBackToTheirDefaultsOneByOne)
{
    const PlacementInputs stored{{QStringLiteral("MainLeft"), QStringLiteral("abc")},
                                 {QStringLiteral("MainTop"), QStringLiteral("1500")},
                                 {QStringLiteral("MainWidth"), QStringLiteral("9000")},
                                 {QStringLiteral("MainHeight"), QStringLiteral("1e400")}};
    const Placement p = readPlacement(stored, QSize(1000, 800));
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.top, 1500);
    EXPECT_EQ(p.width, 9000);
    EXPECT_EQ(p.height, 10800);
    EXPECT_EQ(p.badValues, (QStringList{QStringLiteral("MainLeft"), QStringLiteral("MainHeight")}));
}

TEST(Placement, PixelsAndTwipsRoundTrip)
{
    const Placement p = Placement::fromPixels(QRect(10, 20, 640, 480));
    EXPECT_EQ(p.left, 150);
    EXPECT_EQ(p.height, 7200);
    EXPECT_EQ(p.pixels(), QRect(10, 20, 640, 480));
}
