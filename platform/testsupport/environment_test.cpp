// The test harness itself: every test runs with private folders and hives.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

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
