// The resource folder and the user folder, as the environment names them
// or the build and the user's data folder give them.
#include "folders.h"
#include "longpath.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vty::folders;

namespace {

using vty::test::readFile;
using vty::test::writeFile;

// Points an environment variable elsewhere for one test.
class ScopedEnv {
public:
    // The old value is read in the initializer list, before the body overwrites the variable.
    ScopedEnv(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    // Runs at the end of the test's scope, also when an ASSERT leaves the test early; several of
    // these objects undo their changes in reverse order.
    ~ScopedEnv() { qputenv(m_name, m_old); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed in
    // these tests do.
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

// A folder the environment names with ".." after a symbolic link is the
// folder the system finds there (".." goes up from where the link leads, at
// every ".." after it), by an absolute and a relative name; the user folder
// is made there, never beside the link.
TEST(Folders, AFolderNamedWithDotDotAfterALinkIsTheOneTheSystemFinds)
{
    // The scratch folder may itself be reached through a link; the expected paths below are
    // compared as text, so they must start from the resolved name.
    const QString base = QFileInfo(vty::test::scratchDir(QStringLiteral("dotdot"))).canonicalFilePath();
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/real/sub/sub2")));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/real/share")));
    // A relative link target counts from the link's own folder, so base/link leads to
    // base/real/sub.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/sub"), base + QStringLiteral("/link")));
    const vty::test::InFolderOf inBase(base + QStringLiteral("/real"));
    for (const QString& prefix : {base + QLatin1Char('/'), QString()}) {
        SCOPED_TRACE(prefix.isEmpty() ? "relative" : "absolute");
        // The system goes link/sub2 = real/sub/sub2, then up to real/sub, up to real, and into
        // real/share. Shortening the text first would cancel link against ".." and give base/share
        // instead.
        ScopedEnv home("VANTRY_HOME", prefix + QStringLiteral("link/sub2/../../share/"));
        EXPECT_EQ(resourceFolder().toStdString(), (base + QStringLiteral("/real/share")).toStdString());
        // Each round has its own folder name, so the second cannot pass on the folder that the
        // first one made.
        const QString user = QStringLiteral("Vantry") + (prefix.isEmpty() ? QStringLiteral("-relative") : QString());
        ScopedEnv data("VANTRY_DATA", prefix + QStringLiteral("link/sub2/../../") + user);
        EXPECT_EQ(userFolder().toStdString(), (base + QStringLiteral("/real/") + user).toStdString());
        EXPECT_TRUE(QFileInfo(base + QStringLiteral("/real/") + user).isDir());
        EXPECT_FALSE(QFileInfo::exists(base + QLatin1Char('/') + user));
    }
}

TEST(Folders, UserFolderIsCreatedOnDemandAndPrivate)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("ondemand")) + QStringLiteral("/a/Vantry");
    ScopedEnv env("VANTRY_DATA", dir);
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_EQ(userFolder(), dir);
    EXPECT_TRUE(QFileInfo(dir).isDir());
    // Only the read bits of group and others are tested; the owner's bits are masked out.
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(Folders, DefaultUserFolderFollowsXdgDataHome)
{
    const QString xdg = vty::test::scratchDir(QStringLiteral("xdg"));
    // An empty value has to count like an unset one here, or XDG_DATA_HOME would not be consulted.
    ScopedEnv data("VANTRY_DATA", QString());
    ScopedEnv home("XDG_DATA_HOME", xdg);
    EXPECT_EQ(userFolder(), xdg + QStringLiteral("/Vantry"));
}

TEST(Folders, BuildTreeRunReadsTheShareFolder)
{
    ScopedEnv home("VANTRY_HOME", QString());
    // Only the ending is compared, because the part before it depends on where the tree lies.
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
    // A plain copy would take over the read-only permission, and the user could not change the
    // file; the check for isWritable below guards against that.
    QFile::setPermissions(resources + QStringLiteral("/Vy.mdb"), QFile::ReadOwner);
    EXPECT_EQ(copyResourceOnFirstRun(QStringLiteral("Vy.mdb")), FirstRunCopy::Copied);
    EXPECT_EQ(readFile(user + QStringLiteral("/Vy.mdb")), QByteArray("template"));
    EXPECT_TRUE(QFileInfo(user + QStringLiteral("/Vy.mdb")).isWritable());

    // The text differs from the template, so a second copy over it would show.
    writeFile(user + QStringLiteral("/Vy.mdb"), "changed by the user");
    EXPECT_EQ(copyResourceOnFirstRun(QStringLiteral("Vy.mdb")), FirstRunCopy::AlreadyPresent);
    EXPECT_EQ(readFile(user + QStringLiteral("/Vy.mdb")), QByteArray("changed by the user"));
    // A leftover temporary file with a visible name would appear in this list.
    EXPECT_EQ(QDir(user).entryList(QDir::Files), QStringList{QStringLiteral("Vy.mdb")});
}
