// Entry point shared by every test executable: a QApplication on the
// offscreen platform (set by CTest) so that widget tests and plain tests
// run alike, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include <vector>

#include "testenv.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    vty::test::prepareEnvironment();
    QByteArray platform = vty::test::desktopSizedScreenPlatform();
    std::vector<char*> arguments(argv, argv + argc);
    QByteArray platformOption("-platform");
    if (!platform.isEmpty()) {
        arguments.push_back(platformOption.data());
        arguments.push_back(platform.data());
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(count, arguments.data());
    return RUN_ALL_TESTS();
}
