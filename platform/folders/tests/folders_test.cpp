#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "cappedlog.h"
#include "failingdisk.h"
#include "folders.h"
#include "testenv.h"
#include "wholefile.h"

using namespace vty::folders;

namespace {

using vty::test::readFile;
using vty::test::writeFile;

// Points an environment variable elsewhere for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv() { qputenv(m_name, m_old); }

private:
    const char* m_name;
    QByteArray m_old;
};

} // namespace

TEST(Folders, EnvironmentNamesBothFolders)
{
    EXPECT_EQ(resourceFolder(), QDir(qEnvironmentVariable("VANTRY_HOME")).absolutePath());
    EXPECT_EQ(userFolder(), QDir(qEnvironmentVariable("VANTRY_DATA")).absolutePath());
    EXPECT_EQ(userFile(QStringLiteral("Error.log")), userFolder() + QStringLiteral("/Error.log"));
}

TEST(Folders, UserFolderIsCreatedOnDemandAndPrivate)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("ondemand")) + QStringLiteral("/a/Vantry");
    ScopedEnv env("VANTRY_DATA", dir);
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_EQ(userFolder(), dir);
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(Folders, DefaultUserFolderFollowsXdgDataHome)
{
    const QString xdg = vty::test::scratchDir(QStringLiteral("xdg"));
    ScopedEnv data("VANTRY_DATA", QString());
    ScopedEnv home("XDG_DATA_HOME", xdg);
    EXPECT_EQ(userFolder(), xdg + QStringLiteral("/Vantry"));
}

TEST(Folders, BuildTreeRunReadsTheShareFolder)
{
    ScopedEnv home("VANTRY_HOME", QString());
    EXPECT_TRUE(resourceFolder().endsWith(QStringLiteral("/share"))) << resourceFolder().toStdString();
}

TEST(Folders, FirstRunCopiesTheResourceOnce)
{
    const QString resources = vty::test::scratchDir(QStringLiteral("res"));
    const QString user = vty::test::scratchDir(QStringLiteral("user"));
    ScopedEnv home("VANTRY_HOME", resources);
    ScopedEnv data("VANTRY_DATA", user);
    EXPECT_EQ(copyResourceOnFirstRun(QStringLiteral("Vy.mdb")), FirstRunCopy::SourceMissing);

    writeFile(resources + QStringLiteral("/Vy.mdb"), "template");
    QFile::setPermissions(resources + QStringLiteral("/Vy.mdb"), QFile::ReadOwner);
    EXPECT_EQ(copyResourceOnFirstRun(QStringLiteral("Vy.mdb")), FirstRunCopy::Copied);
    EXPECT_EQ(readFile(user + QStringLiteral("/Vy.mdb")), QByteArray("template"));
    EXPECT_TRUE(QFileInfo(user + QStringLiteral("/Vy.mdb")).isWritable());

    writeFile(user + QStringLiteral("/Vy.mdb"), "changed by the user");
    EXPECT_EQ(copyResourceOnFirstRun(QStringLiteral("Vy.mdb")), FirstRunCopy::AlreadyPresent);
    EXPECT_EQ(readFile(user + QStringLiteral("/Vy.mdb")), QByteArray("changed by the user"));
    EXPECT_EQ(QDir(user).entryList(QDir::Files), QStringList{QStringLiteral("Vy.mdb")});
}

TEST(CappedLog, AppendsUntilTheCapThenRotatesOnce)
{
    const QString log = vty::test::scratchDir(QStringLiteral("log")) + QStringLiteral("/Sql.log");
    ASSERT_TRUE(appendToCappedLog(log, "aaaa", 10));
    ASSERT_TRUE(appendToCappedLog(log, "bbbb", 10));
    EXPECT_EQ(readFile(log), QByteArray("aaaabbbb"));
    EXPECT_FALSE(QFileInfo::exists(rotatedLogPath(log)));

    ASSERT_TRUE(appendToCappedLog(log, "cccc", 10));
    EXPECT_EQ(readFile(log), QByteArray("cccc"));
    EXPECT_EQ(readFile(rotatedLogPath(log)), QByteArray("aaaabbbb"));

    ASSERT_TRUE(appendToCappedLog(log, "dddddd", 10));
    ASSERT_TRUE(appendToCappedLog(log, "e", 10));
    EXPECT_EQ(readFile(log), QByteArray("e"));
    EXPECT_EQ(readFile(rotatedLogPath(log)), QByteArray("ccccdddddd"));
}

TEST(CappedLog, UnwritableFolderFails)
{
    EXPECT_FALSE(appendToCappedLog(QStringLiteral("/nonexistent-folder/Sql.log"), "x"));
}

TEST(WholeFiles, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("wholefile"));
    const QString path = dir + QStringLiteral("/hkcu.reg");
    const QByteArray old(6 * 1024, 'a');
    ASSERT_TRUE(writeWholeFile(path, old));
    // Room for a part of the new bytes, or for none at all.
    for (const long long bytesLeft : {0LL, 100LL, 6 * 1024LL - 1}) {
        {
            vty::test::FullDiskForFiles full(bytesLeft);
            EXPECT_FALSE(writeWholeFile(path, QByteArray(7 * 1024, 'b'))) << bytesLeft;
        }
        EXPECT_EQ(vty::test::readFile(path), old) << bytesLeft;
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("hkcu.reg")}) << bytesLeft;
    }
    // With room again, the next write succeeds.
    EXPECT_TRUE(writeWholeFile(path, "new"));
    EXPECT_EQ(vty::test::readFile(path), QByteArray("new"));
}

TEST(CappedLog, AFullDiskIsAFailure)
{
    const QString path = vty::test::scratchDir(QStringLiteral("fulllog")) + QStringLiteral("/Sql.log");
    vty::test::FullDiskForFiles full;
    EXPECT_FALSE(appendToCappedLog(path, "SELECT 1", 1024));
}
