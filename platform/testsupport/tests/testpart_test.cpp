// The tests run apart (suites whose names end in InAMountNamespace, whatever
// GoogleTest macro makes them) and the program's other tests, each in the
// run the build makes for them: a run that ran another part fails.
#include "testenv.h"
#include "testpart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TestPart, ASuiteRunsApartByTheNameGoogleTestGivesIt)
{
    const struct {
        const char* suite;
        bool apart;
    } cases[] = {
        {"BindMountInAMountNamespace", true},
        {"Sizes/ReplacingInAMountNamespace", true},     // a parameterised suite's instantiation
        {"ReplacingInAMountNamespace/0", true},         // a typed suite's type
        {"Sizes/ReplacingInAMountNamespace/int", true}, // a typed suite's instantiation and type
        {"DISABLED_ReplacingInAMountNamespace", true},
        {"BindMount", false},
        {"InAMountNamespaceFirst", false},
        {"ReplacingInAMountNamespaces", false},
        {"Sizes/Replacing", false},
        {"InAMountNamespace", true},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vty::test::runApart(c.suite), c.apart) << c.suite;
}

// A parameterised suite run apart, its name on a line of its own as a long
// one stands: the build runs it apart as it runs a plain suite.
class SplitInAMountNamespace : public testing::TestWithParam<int> {};

TEST_P(
    SplitInAMountNamespace, ATestOfAParameterisedSuiteRunsApart)
{
    EXPECT_EQ(vty::test::mountOutsideItsSuite().value_or(""), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplitInAMountNamespace, testing::Values(1, 2));

// A typed suite run apart.
template <typename T>
class TypedSplitInAMountNamespace : public testing::Test {};

using SplitTypes = testing::Types<int, double>;
TYPED_TEST_SUITE(TypedSplitInAMountNamespace, SplitTypes);

TYPED_TEST(TypedSplitInAMountNamespace, ATestOfATypedSuiteRunsApart)
{
    EXPECT_EQ(vty::test::mountOutsideItsSuite().value_or(""), "");
}

// The patterns the build runs each part with (cmake/VantryTest.cmake).
constexpr const char* kApart = "*InAMountNamespace.*:*InAMountNamespace/*";

// The tests of a test program that the filter names, run as the build's
// part (none where null).
vty::test::TestProgramRun runPart(const QString& program, const char* part, const QString& filter, int n)
{
    QProcessEnvironment environment = vty::test::testProgramEnvironment(vty::test::scratchDir(QStringLiteral("part%1").arg(n)));
    if (part)
        environment.insert(QStringLiteral("VANTRY_TEST_PART"), QString::fromLatin1(part));
    else
        environment.remove(QStringLiteral("VANTRY_TEST_PART"));
    QProcess child;
    child.setProcessEnvironment(environment);
    return vty::test::runToEnd(child, program, {QStringLiteral("--gtest_filter=") + filter});
}

// A run of a part (none where null) of the tests the filter names, how it
// ends and what its output says.
struct PartCase {
    const char* part;
    QString filter;
    int exitCode;
    const char* says;
};

// Runs each case with a test program; `first` numbers the runs' folders.
void expectParts(const QString& program, const std::vector<PartCase>& cases, int first)
{
    int n = first;
    for (const PartCase& c : cases) {
        SCOPED_TRACE(std::string(c.part ? c.part : "none") + ", " + c.filter.toStdString());
        const vty::test::TestProgramRun run = runPart(program, c.part, c.filter, n++);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.says))) << run.output.toStdString();
    }
}

TEST(TestPart, ARunFailsWhereItRanAnotherPartThanTheBuildAskedFor)
{
    const QString apart = QString::fromLatin1(kApart);
    const QString names = QStringLiteral("TestPart.ASuite*:Sizes/*:TypedSplit*");
    const std::vector<PartCase> cases = {
        // The build's patterns take the parameterised and typed suites
        // apart, and leave them out of the others.
        {"namespaced", apart, 0, "[  PASSED  ] 4 tests"},
        {"others", names + QLatin1Char('-') + apart, 0, "[  PASSED  ] 1 test"},
        {"whole", QStringLiteral("TestPart.ASuite*"), 0, "[  PASSED  ] 1 test"},
        // By hand: any tests together.
        {nullptr, names, 0, "[  PASSED  ] 5 tests"},
        // A test run apart with the others, where its skip would show as
        // passed.
        {"whole", QStringLiteral("Sizes/*"), 1,
         "tests of suites whose names end in InAMountNamespace ran with the program's other tests, where a skip for"
         " want of a mount namespace would show as passed: Sizes/SplitInAMountNamespace."
         "ATestOfAParameterisedSuiteRunsApart/0, Sizes/SplitInAMountNamespace.ATestOfAParameterisedSuiteRunsApart/1"
         " (cmake/VantryTest.cmake did not find them in the program's sources)"},
        {"whole", QStringLiteral("TypedSplit*"), 1, "passed: TypedSplitInAMountNamespace/0.ATestOfATypedSuiteRunsApart"},
        {"others", QStringLiteral("TestPart.ASuite*:TypedSplit*"), 1,
         "passed: TypedSplitInAMountNamespace/0.ATestOfATypedSuiteRunsApart, "
         "TypedSplitInAMountNamespace/1.ATestOfATypedSuiteRunsApart\n"},
        // A run apart that ran none, or another test.
        {"namespaced", QStringLiteral("NoSuchSuite.*"), 1, "the run of the tests run apart ran none"},
        {"namespaced", QStringLiteral("TestPart.ASuite*:Sizes/*"), 1,
         "the run of the tests run apart ran tests of suites whose names do not end in InAMountNamespace:"
         " TestPart.ASuiteRunsApartByTheNameGoogleTestGivesIt\n"},
        {"all", QStringLiteral("TestPart.ASuite*"), 1,
         "VANTRY_TEST_PART is all, no part of a test program (whole, others or namespaced)"},
    };
    expectParts(QCoreApplication::applicationFilePath(), cases, 1);
}

// A program with a main of its own (ownmain_test.cpp) runs the same check:
// it is linked into every test program, whatever its main.
TEST(TestPart, AProgramWithAMainOfItsOwnFailsWhereItRanAnotherPart)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/test_testsupport_ownmain");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString() << " is not built";
    const QString apart = QString::fromLatin1(kApart);
    const std::vector<PartCase> cases = {
        {"others", QLatin1Char('-') + apart, 0, "[  PASSED  ] 1 test"},
        {"namespaced", apart, 0, "[  PASSED  ] 1 test"},
        {"whole", QStringLiteral("*"), 1,
         "tests of suites whose names end in InAMountNamespace ran with the program's other tests, where a skip for"
         " want of a mount namespace would show as passed: OwnMainInAMountNamespace.ATestRunApart"},
        {"others", QStringLiteral("*"), 1, "passed: OwnMainInAMountNamespace.ATestRunApart"},
        {"namespaced", QStringLiteral("NoSuchSuite.*"), 1, "the run of the tests run apart ran none"},
        {"namespaced", QStringLiteral("*"), 1,
         "the run of the tests run apart ran tests of suites whose names do not end in InAMountNamespace:"
         " OwnMain.ATestOfTheProgramsOthers"},
    };
    expectParts(program, cases, 101);
}

} // namespace
