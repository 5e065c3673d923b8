// The test harness itself: every test runs with private folders and hives.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <stdexcept>

#include "hangguard.h"
#include "testenv.h"

TEST(TestEnvironment, UserFolderAndHivesArePrivate)
{
    const QString user = qEnvironmentVariable("VANTRY_DATA");
    ASSERT_FALSE(user.isEmpty());
    EXPECT_TRUE(QDir(user).exists());
    EXPECT_TRUE(user.contains(QStringLiteral("testdata")));
    EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("VANTRY_REGISTRY_USER")));
}

TEST(TestEnvironment, ScratchFoldersStartEmpty)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("probe"));
    EXPECT_TRUE(QDir(dir).isEmpty());
}

TEST(TestEnvironment, FixturesComeFromTheRepository)
{
    EXPECT_TRUE(QFileInfo(vty::test::fixture(QStringLiteral("jet/nwind.mdb"))).isFile());
}

TEST(TestEnvironment, AMissingFixtureFailsTheTestNamingIt)
{
    // The failure the helper reports is expected here; the exception is what
    // stops a test body before it reads a file that is not there.
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THROW(vty::test::fixture(QStringLiteral("jet/none.mdb")), std::runtime_error),
        "missing test fixture");
}

// A wait for a process ends with it, whatever it ended with; a program that
// never started is a failure naming it, never an end with exit code 0.
TEST(TestEnvironment, AProcessIsWaitedForUntilItEnds)
{
    QProcess ends;
    ends.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    EXPECT_TRUE(vty::test::finishes(ends));
    EXPECT_EQ(ends.exitCode(), 3);
    EXPECT_TRUE(vty::test::finishes(ends)) << "one that has ended already";

    QProcess missing;
    missing.start(QStringLiteral("/nonexistent/vty-no-such-program"), {});
    bool finished = true;
    EXPECT_NONFATAL_FAILURE(finished = vty::test::finishes(missing), "vty-no-such-program does not start");
    EXPECT_FALSE(finished);
}

// The font library takes the user's part of its configuration from the
// configuration folder of the run: the machine's fonts are found all the same.
TEST(TestEnvironment, TheMachinesFontsAreFoundWithTheRunsConfigurationFolder)
{
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

// The configuration folder of a run lies as deep as the checkout's folder and
// the test's name make it. A test program that read the font configuration
// from a deep one ends clean: in the AddressSanitizer build, with no leak
// reported at its exit (the font library's own are suppressed,
// scripts/lsan-suppressions.txt).
TEST(TestEnvironment, AProgramEndsCleanWithADeepConfigurationFolder)
{
    const QString place = vty::test::scratchDir(QStringLiteral("deep-configuration"));
    QProcessEnvironment environment = vty::test::testProgramEnvironment(place);
    // Far beyond where the font library's notes of the files it does not
    // find outgrow its buffer (128 bytes).
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), place + QLatin1Char('/') + vty::test::deepFolderNames(300));
    QProcess child;
    child.setProcessEnvironment(environment);
    const vty::test::TestProgramRun run = vty::test::runToEnd(
        child, QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=TestEnvironment.TheMachinesFontsAreFoundWithTheRunsConfigurationFolder")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QLatin1String("[  PASSED  ] 1 test."))) << run.output.toStdString();
}
