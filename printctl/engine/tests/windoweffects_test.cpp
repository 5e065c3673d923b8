// The print dialog's closing fade: its steps, and a window left as it was
// where the platform has no translucent windows.

#include "windows/windoweffects.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vty::printctl {
namespace {

TEST(WindowEffects, AFadeEndsExactlyAtItsTarget)
{
    const QList<double> steps = fadeSteps(1.0, 0.0, 4);
    ASSERT_EQ(steps.size(), 4);
    EXPECT_DOUBLE_EQ(steps[0], 0.75);
    EXPECT_DOUBLE_EQ(steps[1], 0.5);
    EXPECT_DOUBLE_EQ(steps[3], 0.0);
    EXPECT_EQ(fadeSteps(0.8, 0.0, 3).last(), 0.0);
    EXPECT_TRUE(fadeSteps(1.0, 0.0, 0).isEmpty());
}

TEST(WindowEffects, WithoutTranslucentWindowsTheWindowIsLeftAsItWas)
{
    QWidget window;
    window.show();
    fadeOutWindow(window, 50);
    EXPECT_TRUE(window.isVisible()); // the offscreen platform: the caller closes it
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
}

} // namespace
} // namespace vty::printctl
