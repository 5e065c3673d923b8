// Tests write their texts as plain literals.
#undef QT_NO_CAST_FROM_ASCII
#include "placement.h"

#include <gtest/gtest.h>

using namespace vty::mainwindow;

TEST(Placement, FirstRunUsesTheDefaults)
{
    // With nothing stored, the position falls back to 0 and the size to 90 % of the given screen
    // size: 1000 pixels give 900, at 15 twips a pixel 13500; 800 give 720, which is 10800 twips.
    const Placement p = readPlacement({}, QSize(1000, 800));
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.width, 13500); // 90 % of 1000 pixels in twips
    EXPECT_EQ(p.height, 10800);
    EXPECT_EQ(p.pixels(), QRect(0, 0, 900, 720));
    // A value that is absent takes its default without being reported as bad.
    EXPECT_TRUE(p.badValues.isEmpty());
}

TEST(Placement, ValuesThatAreNotNumbersFallBackToTheirDefaultsOneByOne)
{
    // 1e400 is written like a number but lies beyond the range of a double, so it must count as
    // bad just as abc does, while the two good values between them are kept.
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
    // The sizes divide evenly by 15, so nothing is lost on the way back: 10 pixels are 150 twips,
    // 480 are 7200.
    const Placement p = Placement::fromPixels(QRect(10, 20, 640, 480));
    EXPECT_EQ(p.left, 150);
    EXPECT_EQ(p.height, 7200);
    EXPECT_EQ(p.pixels(), QRect(10, 20, 640, 480));
}

// Where the frame goes: at its stored outer corner while its title bar lies
// on a screen where a user can take hold of it, else onto the screen it
// overlaps most, moved as little as needed.
TEST(Placement, TheFrameStaysWhereStoredWhileATitleBarCanBeHeld)
{
    const QRect screen(0, 0, 1400, 900);
    const QRect right(1400, 0, 1920, 1080);
    const QRect belowPanel(0, 30, 1400, 870);
    struct Case {
        const char* what;
        QRect frame;
        QList<QRect> screens;
        QPoint expected;
    };
    // The title bar is 20 pixels high and must fit vertically: 880 + 20 = 900 stays, 885 moves.
    // Horizontally 100 pixels are enough (-1160 + 1260), 99 are too few, and a narrower frame must
    // lie wholly on the screen. A moved frame ends flush with the edge it crossed, such as 900 -
    // 600 = 300. The first screen listed serves as the primary.
    const Case cases[] = {
        {"first start at the corner", {0, 0, 1260, 830}, {screen}, {0, 0}},
        {"inside the screen", {100, 50, 800, 600}, {screen}, {100, 50}},
        {"title bar above the top edge", {0, -20, 1260, 830}, {screen}, {0, 0}},
        {"title bar one pixel above the top edge", {300, -1, 800, 600}, {screen}, {300, 0}},
        {"title bar below the bottom edge", {200, 890, 800, 600}, {screen}, {200, 300}},
        {"title bar partly below the bottom edge", {200, 885, 800, 600}, {screen}, {200, 300}},
        {"title bar's last pixels at the bottom edge", {200, 880, 800, 600}, {screen}, {200, 880}},
        {"too little of it left of the left edge", {-1201, 100, 1260, 600}, {screen}, {0, 100}},
        {"enough of it left of the left edge", {-1160, 100, 1260, 600}, {screen}, {-1160, 100}},
        {"too little of it right of the right edge", {1301, 100, 800, 600}, {screen}, {600, 100}},
        {"enough of it right of the right edge", {1300, 100, 800, 600}, {screen}, {1300, 100}},
        {"a narrow one wholly on the screen", {1340, 100, 60, 60}, {screen}, {1340, 100}},
        {"a narrow one partly off", {1341, 100, 60, 60}, {screen}, {1340, 100}},
        {"larger than the screen and above it", {-50, -50, 1600, 1000}, {screen}, {0, 0}},
        {"on the second screen", {1500, 100, 800, 600}, {screen, right}, {1500, 100}},
        {"above the second screen", {1500, -300, 800, 600}, {screen, right}, {1500, 0}},
        {"across both, its title bar held on the second", {1350, 100, 800, 600}, {screen, right}, {1350, 100}},
        {"off every screen goes to the primary", {5000, 3000, 800, 600}, {right, screen}, {2520, 480}},
        {"under a panel at the top", {0, 0, 1260, 830}, {belowPanel}, {0, 30}},
        {"no screen known", {10, -500, 800, 600}, {}, {10, -500}},
    };
    // A failing row does not stop the loop, and its description tells which one it was.
    for (const Case& c : cases)
        EXPECT_EQ(framePosition(c.frame, c.screens, 20), c.expected) << c.what;
}
