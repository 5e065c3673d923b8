// Linked into every test program, whatever main it has (cmake/VantryTest.cmake
// links it into each): the part the build asks a run for is taken before
// main, and a run that ran another part fails (testpart.h), as a failure
// outside any test at the end of the run, so that RUN_ALL_TESTS says it.
#include "testpart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class TestPartCheck final : public testing::EmptyTestEventListener {
    void OnTestIterationEnd(const testing::UnitTest&, int) override
    {
        if (const std::optional<std::string> broken = vty::test::testPartBroken())
            ADD_FAILURE() << *broken;
    }
};

// Before main, so before any thread: the part is taken from the
// environment, which a program a test starts no longer carries.
const bool kTestPartChecked = [] {
    vty::test::takeTestPart();
    testing::UnitTest::GetInstance()->listeners().Append(new TestPartCheck);
    return true;
}();

} // namespace
