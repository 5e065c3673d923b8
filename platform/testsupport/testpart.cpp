/*
 * Checks that a test run ran the part of the tests it was asked for. takeTestPart stores the
 * request before main, and testPartBroken compares it after the tests with what GoogleTest
 * selected. Both that comparison and mountOutsideItsSuite rest on runApart, which sorts suites by
 * name alone, so a test's suite name decides which run it belongs to.
 */
#include "testpart.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace vty::test {

namespace {

constexpr std::string_view kApart = "InAMountNamespace";

// The part asked for; empty where none was.
std::string& askedPart()
{
    // A local static is built on first use, so it is ready when takeTestPart runs during static
    // initialisation, whatever the order of the source files.
    static std::string part;
    return part;
}

// The full names of the tests this run ran (after RUN_ALL_TESTS), those
// run apart and the others.
struct RanTests {
    std::vector<std::string> apart;
    std::vector<std::string> others;
};

RanTests ranTests()
{
    RanTests ran;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestInfo& test = *suite.GetTestInfo(j);
            // should_run is false for tests left out by a filter or disabled. A test that skipped
            // itself was still selected and counts as run.
            if (!test.should_run())
                continue;
            (runApart(suite.name()) ? ran.apart : ran.others)
                .push_back(std::string(suite.name()) + '.' + test.name());
        }
    }
    return ran;
}

std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

bool runApart(const std::string& testSuiteName)
{
    // Looks at each piece between slashes. "All/DiskInAMountNamespace/0" matches at its second
    // piece, while "InAMountNamespaceExtra" does not, as the ending must close the piece.
    std::string_view rest = testSuiteName;
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.size() >= kApart.size() && part.substr(part.size() - kApart.size()) == kApart)
            return true;
        if (slash == std::string_view::npos)
            return false;
        rest.remove_prefix(slash + 1);
    }
}

std::optional<std::string> mountOutsideItsSuite()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return "a mount in a namespace of its own is needed outside a test";
    if (runApart(test->test_suite_name()))
        return std::nullopt;
    return std::string(test->test_suite_name()) + '.' + test->name() +
           " needs a mount in a namespace of its own but lies in no test suite whose name ends in " +
           std::string(kApart) +
           ": only such tests run apart (<program>_namespaced), where a skip for want of the namespace shows as"
           " one";
}

void takeTestPart()
{
    // The value is copied before it is unset; an unset variable gives an empty part, which
    // testPartBroken accepts without a check.
    askedPart() = qgetenv("VANTRY_TEST_PART").toStdString();
    qunsetenv("VANTRY_TEST_PART");
}

std::optional<std::string> testPartBroken()
{
    const std::string& part = askedPart();
    if (part.empty())
        return std::nullopt;
    const RanTests ran = ranTests();
    // This part must hold tests run apart and no others, so an empty run fails too.
    if (part == "namespaced") {
        if (!ran.others.empty())
            return "the run of the tests run apart ran tests of suites whose names do not end in " +
                   std::string(kApart) + ": " + listed(ran.others);
        if (ran.apart.empty())
            return "the run of the tests run apart ran none: no test suite whose name ends in " +
                   std::string(kApart) + " (cmake/VantryTest.cmake took the program for one that has)";
        return std::nullopt;
    }
    // Both parts forbid tests run apart and differ only in the message; a run without any tests
    // passes here.
    if (part == "others" || part == "whole") {
        if (ran.apart.empty())
            return std::nullopt;
        return "tests of suites whose names end in " + std::string(kApart) +
               " ran with the program's other tests, where a skip for want of a mount namespace would show as"
               " passed: " +
               listed(ran.apart) +
               (part == "whole" ? " (cmake/VantryTest.cmake did not find them in the program's sources)" : "");
    }
    // An unknown value fails the run, so a misspelt part cannot switch the check off.
    return "VANTRY_TEST_PART is " + part + ", no part of a test program (whole, others or namespaced)";
}

} // namespace vty::test
