// A test program with a main of its own, which the part check runs
// (testpart_test.cpp): the build tells it its part as it tells every test
// program, and a run of it that ran another part fails all the same.
#include "testpart.h"

#include <gtest/gtest.h>

namespace {

TEST(OwnMain, ATestOfTheProgramsOthers)
{
    EXPECT_NE(vty::test::mountOutsideItsSuite().value_or(""), "");
}

TEST(OwnMainInAMountNamespace, ATestRunApart)
{
    EXPECT_EQ(vty::test::mountOutsideItsSuite().value_or(""), "");
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
