// The test harness itself: every test runs with private folders and hives.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <stdexcept>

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
