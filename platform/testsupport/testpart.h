#pragma once
// The part of a test program's tests that one CTest test runs. The tests
// that make a mount in a namespace of their own (bindmount.h) lie in test
// suites whose names end in "InAMountNamespace"; the build runs them apart,
// as the CTest test <program>_namespaced, and the program's other tests as
// <program>, so that where the machine makes no such namespace their skip
// shows as one (cmake/VantryTest.cmake). The build finds those programs by
// their sources; the program knows its tests. So the build tells each run
// which part it is (VANTRY_TEST_PART: "whole" for a program it does not
// split, "others" and "namespaced" for the two parts of one it splits), and
// the run fails where what it ran is not that part: a test run apart in a
// run with other tests, a run apart that ran none or ran another.
#include <optional>
#include <string>

namespace vty::test {

// Whether a test suite, by the name GoogleTest gives it, is one run apart:
// its own name ends in "InAMountNamespace" (GoogleTest sets the name of a
// parameterised suite's instantiation before it and a typed suite's type
// after it, each behind a "/").
bool runApart(const std::string& testSuiteName);

// Why the running test may not need a mount in a namespace of its own: it
// lies in no test suite run apart. Nothing where it does.
std::optional<std::string> mountOutsideItsSuite();

// The part the build asks this run for, taken from the environment and
// removed from it, so that a program a test starts is a run of its own.
// Before main, before any thread: testpartcheck.cpp, linked into every test
// program whatever main it has, takes it there.
void takeTestPart();

// When the tests have run: why the tests this run ran are not the part it
// was asked for (takeTestPart); nothing where they are, or where it was
// asked for none (a run by hand). testpartcheck.cpp fails the run with it.
std::optional<std::string> testPartBroken();

} // namespace vty::test
