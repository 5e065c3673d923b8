// Entry point shared by every test executable: a QApplication on the
// offscreen platform (set by CTest) so that widget tests and plain tests
// run alike, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include <vector>

#include "testenv.h"

namespace {
// The exit code of a run whose every test skipped (what they need is not on
// this machine): CTest shows the program as skipped (SKIP_RETURN_CODE,
// cmake/VantryTest.cmake).
constexpr int kEverythingSkipped = 77;
} // namespace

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
    // A run that ran another part than the build asked for fails in
    // RUN_ALL_TESTS (testpartcheck.cpp, linked into every test program).
    const int failed = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (failed == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return kEverythingSkipped;
    return failed;
}
