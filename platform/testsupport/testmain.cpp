// Entry point shared by every test executable: a QApplication on the
// offscreen platform (set by CTest) so that widget tests and plain tests
// run alike, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "testenv.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    vty::test::prepareEnvironment();
    vty::test::useDesktopSizedScreen();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
