#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "bindmount.h"
#include "cappedlog.h"
#include "commandline.h"
#include "databaseformat.h"
#include "failingdisk.h"
#include "filepermissions.h"
#include "folders.h"
#include "fileidentity.h"
#include "heldfiles.h"
#include "librarydescriptors.h"
#include "longpath.h"
#include "programfile.h"
#include "qtmessages.h"
#include "regularfile.h"
#include "testenv.h"
#include "wholefile.h"
#include "wholefileseam.h"

using namespace vty::files;

namespace vty::files {
// A reason as the test failures show it.
void PrintTo(const WriteError& error, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(error.kind) << ", error " << error.error << ", file \"" << error.file.toStdString()
         << "\", companion " << (error.companion ? companionSuffix(*error.companion) : "none") << "}";
}
} // namespace vty::files

using vty::test::readFile;
using vty::test::writeFile;

// A name resolves as SQLite resolves a database's: absolute, its links
// followed (a relative target from the link's folder), ".." taken in the
// folder a link led to, the parts after a missing one kept as written; a
// path longer than the system resolves in one call, and a relative name
// from a current folder that deep, resolve too; a loop of links resolves
// to nothing.
TEST(ResolvedPaths, ANameResolvesAsSqliteResolvesItAtAnyLength)
{
    const QString base = QFileInfo(vty::test::scratchDir(QStringLiteral("resolved"))).canonicalFilePath();
    const QByteArray top = QFile::encodeName(base);
    writeFile(base + QStringLiteral("/f"), "x");
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/deep")));
    const QString longPath = vty::test::copyToPathOfBytes(base + QStringLiteral("/deep"), 4100, {base + QStringLiteral("/f")});
    ASSERT_EQ(::symlink("deep", QFile::encodeName(base + QStringLiteral("/link")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(longPath.mid(base.size() + 1)).constData(),
                        QFile::encodeName(base + QStringLiteral("/far")).constData()), 0);
    ASSERT_EQ(::symlink("loop2", QFile::encodeName(base + QStringLiteral("/loop1")).constData()), 0);
    ASSERT_EQ(::symlink("loop1", QFile::encodeName(base + QStringLiteral("/loop2")).constData()), 0);
    EXPECT_EQ(resolvedPath(top + "/link/x/../y"), top + "/deep/y");
    EXPECT_EQ(resolvedPath(top + "/./link/gone/../z"), top + "/deep/z");
    EXPECT_EQ(resolvedPath(top + "/far"), QFile::encodeName(longPath));
    EXPECT_EQ(resolvedPath(top + "/loop1"), std::nullopt);
    {
        const vty::test::InFolderOf deep(longPath);
        EXPECT_EQ(absoluteName(QByteArray("f")), QFile::encodeName(longPath));
        EXPECT_EQ(resolvedPath("f"), QFile::encodeName(longPath));
    }
    EXPECT_EQ(absoluteName(top), top);
}

namespace {

// Where the system finds a name: the file, or folder, `realpath` gives for
// it; for a name whose folder is there but not the name itself, where a file
// made under that name would lie (its folder's real path and the name).
// Nothing where the system finds no folder for it.
std::optional<QByteArray> whereTheSystemFinds(const QByteArray& name)
{
    char resolved[PATH_MAX];
    if (::realpath(name.constData(), resolved) != nullptr)
        return QByteArray(resolved);
    if (errno != ENOENT || ::realpath(folderOf(name).constData(), resolved) == nullptr)
        return std::nullopt;
    return QByteArray(resolved) + '/' + baseNameOf(name);
}

} // namespace

// A given name is made absolute and clean as the system reads it: a ".."
// after a link goes up from where the link leads, at any number of ".."
// after it (links within links, relative targets, a link to a link, a ".."
// above the root), a link that no ".." takes back stays as written, and
// from a part that is not there or is no folder the name is kept as
// written. The system itself is the judge: each clean name leads where
// realpath of the name given leads, for a file there and for a new one, or,
// as it, nowhere.
TEST(CleanNames, ANameIsCleanedAsTheSystemResolvesIt)
{
    const QString base = QFileInfo(vty::test::scratchDir(QStringLiteral("cleannames"))).canonicalFilePath();
    const QByteArray top = QFile::encodeName(base);
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/real/sub/sub2/sub3")));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/other")));
    writeFile(base + QStringLiteral("/x.trvx"), "beside the link");
    writeFile(base + QStringLiteral("/real/x.trvx"), "where the link leads");
    writeFile(base + QStringLiteral("/real/sub/x.trvx"), "in the link's folder");
    writeFile(base + QStringLiteral("/other/x.trvx"), "where the link in the link leads");
    writeFile(base + QStringLiteral("/f"), "a file");
    const auto link = [&](const QByteArray& target, const QByteArray& name) {
        ASSERT_EQ(::symlink(target.constData(), (top + '/' + name).constData()), 0) << name.constData();
    };
    link("real/sub", "link");
    link("link", "link2");
    link(top + "/real/sub", "abs");
    link("nowhere", "dangling");
    link("../../other", "real/sub/in");
    link("sub2/sub3", "real/sub/down");
    QByteArray aboveTheRoot;
    for (int i = 0; i < 64; ++i)
        aboveTheRoot += "../";
    link(aboveTheRoot, "up");

    struct Case {
        QByteArray given;
        QByteArray clean;
    };
    const Case cases[] = {
        {top + "/link/../x.trvx", top + "/real/x.trvx"},
        {top + "/link/sub2/../../x.trvx", top + "/real/x.trvx"},
        {top + "/link/sub2/sub3/../../../x.trvx", top + "/real/x.trvx"},
        {top + "/link/sub2/../x.trvx", top + "/link/x.trvx"},
        {top + "/link/sub2/../../new.trvx", top + "/real/new.trvx"},
        {top + "/link2/../x.trvx", top + "/real/x.trvx"},
        {top + "/link2/sub2/../../x.trvx", top + "/real/x.trvx"},
        {top + "/abs/../../x.trvx", top + "/x.trvx"},
        {top + "/abs/sub2/../../../x.trvx", top + "/x.trvx"},
        {top + "/link/in/../x.trvx", top + "/x.trvx"},
        {top + "/link/in/../other/../real/sub/../x.trvx", top + "/real/x.trvx"},
        {top + "/link/down/../../x.trvx", top + "/real/sub/x.trvx"},
        {top + "/link/down/../../../x.trvx", top + "/real/x.trvx"},
        {top + "/link/" + aboveTheRoot + top.mid(1) + "/x.trvx", top + "/x.trvx"},
        {top + "/up/.." + top + "/f", top + "/f"},
        {top + "/link/./../x.trvx", top + "/real/x.trvx"},
        {top + "/real/sub/../x.trvx", top + "/real/x.trvx"},
        {top + "//real/./sub/", top + "/real/sub"},
        {top + "/link/", top + "/link"},
        {top + "/link/x.trvx", top + "/link/x.trvx"},
        {top + "/x.trvx", top + "/x.trvx"},
        {"/.." + top + "/f", top + "/f"},
        {top + "/gone/../x.trvx", top + "/gone/../x.trvx"},
        {top + "/dangling/../x.trvx", top + "/dangling/../x.trvx"},
        {top + "/f/../x.trvx", top + "/f/../x.trvx"},
        {top + "/f/", top + "/f/"},
        {top + "/link/gone/../../x.trvx", top + "/link/gone/../../x.trvx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.constData());
        const QByteArray clean = cleanAbsoluteName(c.given);
        EXPECT_EQ(clean.toStdString(), c.clean.toStdString());
        EXPECT_EQ(whereTheSystemFinds(clean), whereTheSystemFinds(c.given));
        EXPECT_EQ(fileIdentity(clean), fileIdentity(c.given));
    }
    EXPECT_EQ(cleanAbsoluteName(QString::fromUtf8(top + "/link/sub2/../../x.trvx")).toStdString(), (top + "/real/x.trvx").toStdString());
    {
        // A relative name, from the current folder.
        const vty::test::InFolderOf inBase(base + QStringLiteral("/f"));
        EXPECT_EQ(cleanAbsoluteName(QByteArray("link/../x.trvx")).toStdString(), (top + "/real/x.trvx").toStdString());
        EXPECT_EQ(cleanAbsoluteName(QByteArray("link/sub2/../../x.trvx")).toStdString(), (top + "/real/x.trvx").toStdString());
        EXPECT_EQ(cleanAbsoluteName(QByteArray("./x.trvx")).toStdString(), (top + "/x.trvx").toStdString());
    }
    // A name longer than the system resolves in one call is cleaned too.
    const QString longFile = vty::test::copyToPathOfBytes(base + QStringLiteral("/real"), 4100, {base + QStringLiteral("/f")});
    const QByteArray longName = QFile::encodeName(longFile);
    const QByteArray longFolder = folderOf(longName);
    EXPECT_EQ(cleanAbsoluteName(longFolder + "/../" + baseNameOf(longFolder) + "/./f").toStdString(), longName.toStdString());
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

TEST(ReplacingFiles, TheNewFileTakesTheOldOnesPlaceOnlyWhenComplete)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("replacing"));
    const QString path = dir + QStringLiteral("/report.pdf");
    const QByteArray old(6 * 1024, 'a');
    ASSERT_TRUE(writeWholeFile(path, old));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const auto onlyTheTarget = [&] { return QDir(dir).entryList(QDir::Files) == QStringList{QStringLiteral("report.pdf")}; };

    // A full disk with room for a part of the new bytes, or for none.
    for (const long long bytesLeft : {0LL, 100LL, 6 * 1024LL - 1}) {
        {
            ReplacingFile file(path);
            ASSERT_TRUE(file.open()) << bytesLeft;
            vty::test::FullDiskForFiles full(bytesLeft);
            QIODevice& device = file.device();
            for (int i = 0; i < 7; ++i)
                device.write(QByteArray(1024, 'b'));
            EXPECT_FALSE(file.commit()) << bytesLeft;
            EXPECT_EQ(file.error(), WriteError::system(EFBIG)) << bytesLeft;
        }
        EXPECT_EQ(vty::test::readFile(path), old) << bytesLeft;
        EXPECT_TRUE(onlyTheTarget()) << bytesLeft;
    }
    // Written and dropped without a commit: nothing changes.
    {
        ReplacingFile file(path);
        ASSERT_TRUE(file.open());
        file.device().write("cut");
    }
    EXPECT_EQ(vty::test::readFile(path), old);
    EXPECT_TRUE(onlyTheTarget());
    // A writer of its own that takes the file name; the new file keeps the
    // old one's permissions.
    {
        ReplacingFile file(path);
        ASSERT_TRUE(file.open());
        QFile byName(file.temporaryPath());
        ASSERT_TRUE(byName.open(QIODevice::WriteOnly));
        byName.write("new");
        byName.close();
        EXPECT_TRUE(file.commit()) << file.error().error;
    }
    EXPECT_EQ(vty::test::readFile(path), QByteArray("new"));
    const QFile::Permissions kept = QFile::permissions(path);
    EXPECT_TRUE(kept.testFlag(QFile::ReadGroup));
    EXPECT_FALSE(kept.testFlag(QFile::ReadOther));
    EXPECT_TRUE(onlyTheTarget());
    // A new file through the device.
    const QString fresh = dir + QStringLiteral("/fresh.pdf");
    {
        ReplacingFile file(fresh);
        ASSERT_TRUE(file.open());
        file.device().write("pages");
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(vty::test::readFile(fresh), QByteArray("pages"));
    EXPECT_TRUE(QFileInfo(fresh).isReadable());
}

// A report written to a link (an absolute or a relative one, or a chain,
// even one that names a file not yet there) replaces the file it names, and
// the link stays a link.
TEST(ReplacingFiles, ALinkedFileIsReplacedAndTheLinkStays)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("replacinglinks"));
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("real")));
    const QString real = dir + QStringLiteral("/real/report.pdf");
    const QString absolute = dir + QStringLiteral("/absolute.pdf");
    const QString relative = dir + QStringLiteral("/relative.pdf");
    const QString chain = dir + QStringLiteral("/chain.pdf");
    ASSERT_TRUE(QFile::link(real, absolute));
    ASSERT_EQ(::symlink("real/report.pdf", QFile::encodeName(relative).constData()), 0);
    ASSERT_TRUE(QFile::link(relative, chain));
    for (const QString& link : {absolute, relative, chain}) {
        ReplacingFile file(link);
        ASSERT_TRUE(file.open()) << link.toStdString();
        file.device().write(QFile::encodeName(link));
        ASSERT_TRUE(file.commit()) << file.error().error;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
        EXPECT_EQ(vty::test::readFile(real), QFile::encodeName(link));
        EXPECT_EQ(QDir(dir + QStringLiteral("/real")).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
    }
}

TEST(ReplacingFiles, AFileThatMayNotBeWrittenIsRefusedAtOpen)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("replacingrefused"));
    const QString readOnly = dir + QStringLiteral("/old.pdf");
    ASSERT_TRUE(writeWholeFile(readOnly, "old"));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
    {
        const vty::test::FilePermissionsHold permissions; // root too
        ReplacingFile file(readOnly);
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.error(), WriteError::system(EACCES));
    }
    ReplacingFile folder(dir);
    EXPECT_FALSE(folder.open());
    EXPECT_EQ(folder.error().kind, WriteError::Kind::IsFolder);
    ReplacingFile nowhere(dir + QStringLiteral("/no/such/folder/x.pdf"));
    EXPECT_FALSE(nowhere.open());
    EXPECT_EQ(nowhere.error(), WriteError::system(ENOENT));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(vty::test::readFile(readOnly), QByteArray("old"));
}

// The mode of a new file is found without setting the process's mask: a
// file another thread creates meanwhile gets the mask as it is (no group or
// world write with a mask of 022), and a new file gets the mode the mask
// leaves.
TEST(WholeFiles, TheModeOfANewFileIsFoundWithoutTouchingTheMask)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("newmode"));
    const mode_t before = ::umask(022);
    std::atomic<bool> done{false};
    int created = 0;
    int loose = 0;
    std::thread other([&] {
        const QByteArray name = QFile::encodeName(dir + QStringLiteral("/other.txt"));
        while (!done.load()) {
            const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0)
                continue;
            struct stat status {};
            if (::fstat(fd, &status) == 0 && (status.st_mode & 022) != 0)
                ++loose;
            ++created;
            ::close(fd);
            ::unlink(name.constData());
        }
    });
    for (int n = 0; n < 20000; ++n)
        ASSERT_EQ(newFileMode(), mode_t(0644));
    done = true;
    other.join();
    EXPECT_GT(created, 0);
    EXPECT_EQ(loose, 0) << "of " << created;
    ::umask(027);
    EXPECT_EQ(newFileMode(), mode_t(0640));
    const QString written = dir + QStringLiteral("/new.ini");
    ASSERT_TRUE(writeWholeFile(written, "new"));
    EXPECT_EQ(QFileInfo(written).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    ::umask(before);
}

TEST(WholeFiles, AFailedWriteTellsWhy)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("wholefile-why"));
    WriteError error;
    {
        vty::test::FullDiskForFiles full;
        EXPECT_FALSE(writeWholeFile(dir + QStringLiteral("/full.ini"), "[codebook]\n", &error));
    }
    EXPECT_EQ(error, WriteError::system(EFBIG));
    EXPECT_EQ(writeFailureOf(error.error), WriteFailure::DiskFull) << error.error;
    EXPECT_FALSE(writeWholeFile(dir + QStringLiteral("/no/folder/x.ini"), "x", &error));
    EXPECT_EQ(writeFailureOf(error.error), WriteFailure::NoFolder) << error.error;
    for (const int permission : {EACCES, EPERM, EROFS})
        EXPECT_EQ(writeFailureOf(permission), WriteFailure::NoPermission) << permission;
    for (const int full : {ENOSPC, EDQUOT, EFBIG})
        EXPECT_EQ(writeFailureOf(full), WriteFailure::DiskFull) << full;
    EXPECT_EQ(writeFailureOf(EIO), WriteFailure::Other);
}

// The files of a folder, links and all.
QStringList entriesOf(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A file this process reads (the open codebook, a survey data file) is the
// same file under any name that leads to it: the name itself, another
// spelling, a link, a second hard link. A write of any of them is refused,
// naming the file it is held by where the name given is another, and writes
// nothing; once the file is no longer held, it is written.
TEST(ReplacingFiles, AFileThisProcessReadsIsRefusedUnderEveryName)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("replacingheld"));
    const QString codebook = dir + QStringLiteral("/Sample.trvx");
    ASSERT_TRUE(writeWholeFile(codebook, "codebook"));
    const QString link = dir + QStringLiteral("/link.pdf");
    const QString second = dir + QStringLiteral("/second.pdf");
    ASSERT_TRUE(QFile::link(codebook, link));
    ASSERT_EQ(::link(QFile::encodeName(codebook).constData(), QFile::encodeName(second).constData()), 0);
    const QStringList before = entriesOf(dir);
    const QStringList names{codebook, dir + QStringLiteral("/./Sample.trvx"), link, second};
    {
        const FileHold held(codebook);
        ASSERT_TRUE(held.holds());
        const WriteError expected{WriteError::Kind::HeldFile, 0, codebook};
        for (const QString& name : names) {
            // The codebook's own name (in any spelling) is not said again.
            const WriteError refused{WriteError::Kind::HeldFile, 0, name.contains(QStringLiteral("Sample")) ? QString() : codebook};
            EXPECT_EQ(writeTargetProblem(name), refused) << name.toStdString();
            ReplacingFile file(name);
            EXPECT_FALSE(file.open()) << name.toStdString();
            EXPECT_EQ(file.error(), refused) << name.toStdString();
            WriteError error;
            EXPECT_FALSE(writeWholeFile(name, "report", &error)) << name.toStdString();
            EXPECT_EQ(error, refused) << name.toStdString();
        }
        // A second hold of the file (another window) outlives the first.
        { const FileHold again(link); }
        EXPECT_EQ(writeTargetProblem(second), expected);
    }
    EXPECT_EQ(vty::test::readFile(codebook), QByteArray("codebook"));
    EXPECT_EQ(entriesOf(dir), before);
    EXPECT_FALSE(FileHold(dir + QStringLiteral("/missing.trvx")).holds());
    EXPECT_FALSE(writeTargetProblem(link));
    EXPECT_TRUE(writeWholeFile(link, "report"));
    EXPECT_EQ(vty::test::readFile(codebook), QByteArray("report"));
}

// The -wal, -shm and -journal of a held database are parts of it: refused
// like it under every name, the reason naming the database whose part it
// is.
TEST(ReplacingFiles, TheLogSharedMemoryAndJournalOfAHeldDatabaseAreRefusedLikeIt)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("replacingparts"));
    const QString codebook = dir + QStringLiteral("/Sample.trvx");
    vty::test::writeFile(codebook, "codebook");
    const FileHold held(codebook);
    for (const Companion companion : kCompanions) {
        const char* suffix = companionSuffix(companion);
        const QString part = codebook + QLatin1String(suffix);
        vty::test::writeFile(part, suffix);
        const QString link = dir + QStringLiteral("/link") + QLatin1String(suffix) + QStringLiteral(".pdf");
        const QString second = dir + QStringLiteral("/second") + QLatin1String(suffix) + QStringLiteral(".pdf");
        ASSERT_TRUE(QFile::link(part, link));
        ASSERT_EQ(::link(QFile::encodeName(part).constData(), QFile::encodeName(second).constData()), 0);
        const WriteError refused{WriteError::Kind::HeldFile, 0, codebook, companion};
        EXPECT_EQ(writeTargetProblem(part), refused) << suffix;
        for (const QString& name : {link, second}) {
            WriteError error;
            EXPECT_FALSE(writeWholeFile(name, "report", &error)) << name.toStdString();
            EXPECT_EQ(error, refused) << name.toStdString();
        }
        EXPECT_EQ(vty::test::readFile(part), QByteArray(suffix));
    }
    // A file named like one but of another database is no part of it.
    EXPECT_FALSE(writeTargetProblem(dir + QStringLiteral("/Other.trvx-wal")));
}

// A hold keeps its file: deleted while held, its inode is not free, so a
// new file (which the file system would otherwise give the freed inode) is
// no held file.
TEST(ReplacingFiles, ANewFileIsNeverTakenForAHeldFileThatWasDeleted)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("replacingfreed"));
    const QString codebook = dir + QStringLiteral("/Sample.trvx");
    vty::test::writeFile(codebook, "codebook");
    const FileHold held(codebook);
    ASSERT_TRUE(QFile::remove(codebook));
    for (int n = 0; n < 20; ++n) {
        const QString name = dir + QStringLiteral("/new%1.ini").arg(n);
        vty::test::writeFile(name, "new");
        EXPECT_FALSE(writeTargetProblem(name)) << name.toStdString();
    }
}

// A folder, a pipe, a device or a socket is no file to replace: refused at
// once, with nothing made beside it.
TEST(ReplacingFiles, AFolderPipeDeviceOrSocketIsRefusedAtOnce)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("replacingkinds"));
    const QString pipe = dir + QStringLiteral("/pipe.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A reader, so that an open of the pipe for writing would not wait for one.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A socket's name must be short: it lies in the temporary folder.
    const QTemporaryDir socketFolder;
    ASSERT_TRUE(socketFolder.isValid());
    const QString socketName = socketFolder.filePath(QStringLiteral("socket.pdf"));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketName);
    ASSERT_LT(static_cast<std::size_t>(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QString folder = dir + QStringLiteral("/folder.pdf");
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("folder.pdf")));
    const QStringList before = entriesOf(dir);
    const struct {
        QString path;
        WriteError::Kind kind;
    } cases[] = {
        {pipe, WriteError::Kind::IsPipe},
        {socketName, WriteError::Kind::IsSocket},
        {QStringLiteral("/dev/null"), WriteError::Kind::IsDevice},
        {folder, WriteError::Kind::IsFolder},
        // A descriptor's link, which names no path: it is the pipe.
        {QStringLiteral("/proc/self/fd/%1").arg(reader), WriteError::Kind::IsPipe},
    };
    // No byte may be written: should a check fail, no file takes the place
    // of the target (of /dev/null above all).
    const vty::test::FullDiskForFiles nothingWritten(0);
    for (const auto& c : cases) {
        EXPECT_EQ(writeTargetProblem(c.path).kind, c.kind) << c.path.toStdString();
        ReplacingFile file(c.path);
        EXPECT_FALSE(file.open()) << c.path.toStdString();
        EXPECT_EQ(file.error().kind, c.kind) << c.path.toStdString();
        EXPECT_FALSE(writeWholeFile(c.path, "x")) << c.path.toStdString();
    }
    EXPECT_EQ(entriesOf(dir), before);
    // A file used as a folder is named as the reason.
    vty::test::writeFile(dir + QStringLiteral("/Sample.trvx"), "codebook");
    EXPECT_EQ(writeTargetProblem(dir + QStringLiteral("/Sample.trvx/x.pdf")), WriteError::system(ENOTDIR));
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0); // nothing was written into the pipe
    ::close(reader);
    ::close(socket);
}

// A file can be replaced in a folder that may be written, whatever the file's
// own permissions allow; a folder that may not be written is named as the
// reason, and the old file stays.
TEST(ReplacingFiles, AReadOnlyFolderIsNamedAsTheReason)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("replacingreadonly"));
    const QString old = dir + QStringLiteral("/old.pdf");
    ASSERT_TRUE(writeWholeFile(old, "old"));
    ASSERT_TRUE(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
    {
        const vty::test::FilePermissionsHold permissions; // root too
        for (const QString& target : {old, dir + QStringLiteral("/new.pdf")}) {
            const WriteError expected{WriteError::Kind::Folder, EACCES, {}};
            EXPECT_EQ(writeTargetProblem(target), expected) << target.toStdString();
            WriteError error;
            EXPECT_FALSE(writeWholeFile(target, "new", &error)) << target.toStdString();
            EXPECT_EQ(error, expected) << target.toStdString();
            EXPECT_EQ(writeErrorReason(error, vty::ui::Language::English),
                      QStringLiteral("there is no permission to write into its folder"));
        }
    }
    ASSERT_TRUE(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(entriesOf(dir), QStringList{QStringLiteral("old.pdf")});
    EXPECT_EQ(vty::test::readFile(old), QByteArray("old"));
}

// The temporary file says whose it is: its target, the program and the
// process. One that a process left when it was killed while writing goes
// with the next write of the same target; one of a process that still runs,
// one of another target, and files that only look alike stay.
TEST(ReplacingFiles, TemporaryFilesSayWhoseTheyAreAndStaleOnesGo)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("replacingstale"));
    const QString target = dir + QStringLiteral("/r.pdf");
    ASSERT_TRUE(writeWholeFile(target, "old"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child); // its number names no process now
    const QString dead = QString::number(child);
    const QString living = QString::number(::getppid());
    // Left by killed runs of programs of the system, as mkostemp makes them.
    const QStringList stale{QStringLiteral("r.pdf.vty-report-%1.partial-aB3dE9").arg(dead),
                            QStringLiteral("r.pdf.codebook-%1.partial-Zz0000").arg(dead),
                            QStringLiteral("r.pdf.test_files_files-%1.partial-q1W2e3").arg(dead)};
    // A living run's, another target's, and the user's own files that look
    // alike: another program's name, another random part, a process number
    // the system does not write so, a file others may read.
    const QStringList kept{QStringLiteral("r.pdf.vty-report-%1.partial-aB3dE9").arg(living),
                           QStringLiteral("other.pdf.vty-report-%1.partial-aB3dE9").arg(dead),
                           QStringLiteral("r.pdf.backup-%1.partial").arg(dead),
                           QStringLiteral("r.pdf.2024.abcdef"),
                           QStringLiteral("r.pdf.backup-%1.partial-draft1").arg(dead),
                           QStringLiteral("r.pdf.Vantry-%1.partial-Zz0000").arg(dead),
                           QStringLiteral("r.pdf.vty-report-%1.partial-aB3dE9x").arg(dead),
                           QStringLiteral("r.pdf.vty-report-%1.partial-aB3d").arg(dead),
                           QStringLiteral("r.pdf.vty-report-0%1.partial-aB3dE9").arg(dead),
                           QStringLiteral("r.pdf.VTYReport-%1.partial-Yy1111").arg(dead)};
    for (const QString& name : stale + kept) {
        vty::test::writeFile(dir + QLatin1Char('/') + name, "partial");
        ASSERT_TRUE(QFile::setPermissions(dir + QLatin1Char('/') + name, QFile::ReadOwner | QFile::WriteOwner));
    }
    ASSERT_TRUE(QFile::setPermissions(dir + QStringLiteral("/r.pdf.VTYReport-%1.partial-Yy1111").arg(dead),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    ReplacingFile file(target);
    ASSERT_TRUE(file.open());
    const QString own = QFileInfo(file.temporaryPath()).fileName();
    EXPECT_EQ(executableBaseName(), QStringLiteral("test_files_files"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^r\\.pdf\\.test_files_files-%1\\.partial-[A-Za-z0-9]{6}$").arg(::getpid()))
                    .match(own)
                    .hasMatch())
        << own.toStdString();
    QStringList expected = kept;
    expected << QStringLiteral("r.pdf") << own;
    expected.sort();
    EXPECT_EQ(entriesOf(dir), expected);
    file.device().write("new");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(vty::test::readFile(target), QByteArray("new"));
}

// The reason of a failed write, in each language.
TEST(WholeFiles, TheReasonIsSaidInTheInterfaceLanguage)
{
    using vty::ui::Language;
    const struct {
        WriteError error;
        const char* english;
        const char* german;
    } cases[] = {
        {WriteError::system(ENOSPC), "the disk is full", "der Datenträger ist voll"},
        {WriteError::system(EDQUOT), "the disk is full", "der Datenträger ist voll"},
        {WriteError::system(EFBIG), "the file would be too large", "die Datei wäre zu groß"},
        {WriteError::system(EACCES), "there is no permission to write it", "es fehlt die Berechtigung, sie zu schreiben"},
        {WriteError::system(EROFS), "the file system is read-only", "das Dateisystem ist schreibgeschützt"},
        {WriteError::system(ENOENT), "its folder does not exist", "ihr Ordner existiert nicht"},
        {WriteError::system(ENOTDIR), "a part of its path is a file, not a folder",
         "ein Teil ihres Pfades ist eine Datei, kein Ordner"},
        {{WriteError::Kind::Folder, EACCES, {}}, "there is no permission to write into its folder",
         "es fehlt die Berechtigung, in ihren Ordner zu schreiben"},
        {{WriteError::Kind::Folder, ENOENT, {}}, "no file can be made in its folder",
         "in ihrem Ordner kann keine Datei angelegt werden"},
        {{WriteError::Kind::Folder, ENOSPC, {}}, "the disk is full", "der Datenträger ist voll"},
        {{WriteError::Kind::IsFolder, 0, {}}, "it is a folder", "sie ist ein Ordner"},
        {{WriteError::Kind::IsPipe, 0, {}}, "it is a pipe, not a file", "sie ist eine Pipe, keine Datei"},
        {{WriteError::Kind::IsDevice, 0, {}}, "it is a device, not a file", "sie ist ein Gerät, keine Datei"},
        {{WriteError::Kind::IsSocket, 0, {}}, "it is a socket, not a file", "sie ist ein Socket, keine Datei"},
        {{WriteError::Kind::HeldFile, 0, QStringLiteral("/a/Sample.trvx")},
         "it is /a/Sample.trvx, which this program is reading", "sie ist /a/Sample.trvx, die dieses Programm gerade liest"},
        {{WriteError::Kind::HeldFile, 0, {}}, "this program is reading it", "dieses Programm liest sie gerade"},
        {{WriteError::Kind::HeldFile, 0, QStringLiteral("/a/Sample.trvx"), Companion::Journal},
         "it is the journal of /a/Sample.trvx, which this program is reading",
         "sie ist das Journal der Datei /a/Sample.trvx, die dieses Programm gerade liest"},
        {{WriteError::Kind::HeldFile, 0, QStringLiteral("/a/Sample.trvx"), Companion::Log},
         "it is the write-ahead log of /a/Sample.trvx, which this program is reading",
         "sie ist das Write-Ahead-Log der Datei /a/Sample.trvx, die dieses Programm gerade liest"},
        {{WriteError::Kind::HeldFile, 0, QStringLiteral("/a/Sample.trvx"), Companion::SharedMemory},
         "it is the shared memory of the write-ahead log of /a/Sample.trvx, which this program is reading",
         "sie ist der gemeinsame Speicher des Write-Ahead-Logs der Datei /a/Sample.trvx, die dieses Programm gerade liest"},
        {{WriteError::Kind::HeldFile, 0, QStringLiteral("/a/Sample.trvx"), Companion::Log, true},
         "its name is that of the write-ahead log of /a/Sample.trvx, which this program is reading",
         "ihr Name ist der des Write-Ahead-Logs der Datei /a/Sample.trvx, die dieses Programm gerade liest"},
        {{WriteError::Kind::HeldFile, 0, QStringLiteral("/a/Sample.trvx"), Companion::SharedMemory, true},
         "its name is that of the shared memory of the write-ahead log of /a/Sample.trvx, which this program is reading",
         "ihr Name ist der des gemeinsamen Speichers des Write-Ahead-Logs der Datei /a/Sample.trvx, die dieses Programm gerade liest"},
        {{WriteError::Kind::HeldFile, 0, QStringLiteral("/a/Sample.trvx"), Companion::Journal, true},
         "its name is that of the journal of /a/Sample.trvx, which this program is reading",
         "ihr Name ist der des Journals der Datei /a/Sample.trvx, die dieses Programm gerade liest"},
        {{WriteError::Kind::Database, 0, {}}, "it is a database file", "sie ist eine Datenbankdatei"},
        {{WriteError::Kind::Database, 0, QStringLiteral("/m/C.trvx"), Companion::Log},
         "it would be taken for the write-ahead log of the database /m/C.trvx",
         "sie würde für das Write-Ahead-Log der Datenbank /m/C.trvx gehalten"},
        {{WriteError::Kind::Database, 0, QStringLiteral("/m/C.trvx"), Companion::SharedMemory},
         "it would be taken for the shared memory of the write-ahead log of the database /m/C.trvx",
         "sie würde für den gemeinsamen Speicher des Write-Ahead-Logs der Datenbank /m/C.trvx gehalten"},
        {{WriteError::Kind::Database, 0, QStringLiteral("/m/C.trvx"), Companion::Journal},
         "it would be taken for the journal of the database /m/C.trvx", "sie würde für das Journal der Datenbank /m/C.trvx gehalten"},
        {{WriteError::Kind::Database, 0, {}, Companion::Log}, "it is the write-ahead log of a database",
         "sie ist das Write-Ahead-Log einer Datenbank"},
        {{WriteError::Kind::Database, 0, {}, Companion::SharedMemory}, "it is the shared memory of the write-ahead log of a database",
         "sie ist der gemeinsame Speicher des Write-Ahead-Logs einer Datenbank"},
        {{WriteError::Kind::Database, 0, {}, Companion::Journal}, "it is the journal of a database", "sie ist das Journal einer Datenbank"},
        {WriteError::system(ELOOP), "its symbolic links lead round in a loop", "ihre symbolischen Verknüpfungen führen im Kreis"},
        {WriteError{}, "", ""},
    };
    const vty::test::QtMessages messages;
    for (const auto& c : cases) {
        EXPECT_EQ(writeErrorReason(c.error, Language::English), QString::fromUtf8(c.english)) << c.english;
        EXPECT_EQ(writeErrorReason(c.error, Language::German), QString::fromUtf8(c.german)) << c.german;
    }
    EXPECT_EQ(messages.containing(QStringLiteral("QString::arg")), QStringList()) << "every text takes what it names";
    // A target whose links lead round in a loop is refused as such.
    const QString dir = vty::test::scratchDir(QStringLiteral("reasonloop"));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/b.pdf"), dir + QStringLiteral("/a.pdf")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/a.pdf"), dir + QStringLiteral("/b.pdf")));
    EXPECT_EQ(writeTargetProblem(dir + QStringLiteral("/a.pdf")), WriteError::system(ELOOP));
}

// Runs commandLineArguments on these bytes as a program's argv.
QStringList arguments(const QList<QByteArray>& bytes, const QStringList& outputOptions = {})
{
    QList<QByteArray> all{QByteArrayLiteral("tool")};
    all += bytes;
    std::vector<char*> argv;
    for (QByteArray& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return commandLineArguments(static_cast<int>(all.size()), argv.data(), outputOptions);
}

TEST(CommandLine, FileNamesThatAreNotUtf8ReachTheirFiles)
{
    const QByteArray dir = QFile::encodeName(vty::test::scratchDir(QStringLiteral("argv")));
    const QByteArray latin1 = dir + "/Stud\xe4.trvx";  // "Studä.trvx" written under a Latin-1 locale
    const QByteArray other = dir + "/Stud\xe5.trvx";   // another such name, which decodes to the same text
    const QByteArray beside = dir + "/daten.dat";
    const QByteArray output = dir + "/Ergebnis \xfc.pdf";
    for (const auto& [file, content] : {std::pair{latin1, QByteArray("codebook")}, std::pair{other, QByteArray("other")},
                                        std::pair{beside, QByteArray("data")}}) {
        QFile f(QFile::decodeName(dir) + QStringLiteral("/tmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        ASSERT_EQ(::rename(QFile::encodeName(f.fileName()).constData(), file.constData()), 0);
    }
    ASSERT_NE(QFile::encodeName(QFile::decodeName(latin1)), latin1) << "Qt holds these bytes now: the test shows nothing";

    const QStringList decoded = arguments({latin1, QByteArrayLiteral("--study"), QByteArrayLiteral("7"), other,
                                           QByteArrayLiteral("--out"), output, QByteArrayLiteral("Gr\xfc\xdf" "e")},
                                          {QStringLiteral("--out")});
    ASSERT_EQ(decoded.size(), 7);
    EXPECT_EQ(readFile(decoded[0]), QByteArray("codebook"));
    EXPECT_EQ(readFile(decoded[3]), QByteArray("other"));
    EXPECT_EQ(decoded.mid(1, 2), (QStringList{QStringLiteral("--study"), QStringLiteral("7")}));
    // What lies beside the file is found beside the name the tool is given.
    EXPECT_EQ(readFile(QFileInfo(decoded[0]).absolutePath() + QStringLiteral("/daten.dat")), QByteArray("data"));
    // A file written under the output's name is the file named on the command line.
    QFile written(decoded[5]);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("pdf");
    written.close();
    struct stat info {};
    ASSERT_EQ(::stat(output.constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_size, 3);
    // A text that names no file is its decoded text.
    EXPECT_EQ(decoded[6], QFile::decodeName("Gr\xfc\xdf" "e"));
    // A name given twice (a codebook and the output) is one name: the
    // messages of the run call both by the name given.
    const QStringList twice = arguments({latin1, QByteArrayLiteral("--out"), latin1}, {QStringLiteral("--out")});
    ASSERT_EQ(twice.size(), 3);
    EXPECT_EQ(twice[0], twice[2]);
    EXPECT_EQ(withGivenNames(twice[2]), latin1);

    // A name given relative to the working folder is written back as given.
    writeFile(QFile::decodeName(dir) + QStringLiteral("/x"), "survey");
    ASSERT_EQ(::rename((dir + "/x").constData(), (dir + "/Umfrage \xe4.trvx").constData()), 0);
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFile::decodeName(dir)));
    const QStringList relative = arguments({QByteArrayLiteral("Umfrage \xe4.trvx"), QByteArrayLiteral("--out"),
                                            QByteArrayLiteral("./Bericht \xfc.pdf")},
                                           {QStringLiteral("--out")});
    ASSERT_TRUE(QDir::setCurrent(working));
    ASSERT_EQ(relative.size(), 3);
    EXPECT_EQ(readFile(relative[0]), QByteArray("survey"));
    EXPECT_EQ(withGivenNames(QStringLiteral("Datei: ") + relative[0] + QStringLiteral(", ") + relative[2]),
              QByteArray("Datei: Umfrage \xe4.trvx, ./Bericht \xfc.pdf"));

    // Names that are UTF-8 stay as they are.
    const QByteArray plain = dir + "/Studie \xc3\xa4.trvx";
    EXPECT_EQ(arguments({plain, QByteArrayLiteral("--out"), plain}, {QStringLiteral("--out")}),
              (QStringList{QString::fromUtf8(plain), QStringLiteral("--out"), QString::fromUtf8(plain)}));
}

// An argument whose bytes are not UTF-8 and that names no file gets no link:
// a message naming it by its decoded text, as given or made absolute (as a
// layer that opens it names it), writes it as the bytes given.
TEST(CommandLine, ANameThatIsNotUtf8AndNamesNoFileIsWrittenAsGiven)
{
    const QByteArray dir = QFile::encodeName(vty::test::scratchDir(QStringLiteral("argv-missing")));
    const QByteArray missing = dir + "/Fehlt \xe4.trvx";
    const QStringList absolute = arguments({missing, QByteArrayLiteral("--out"), dir + "/Bericht.pdf"}, {QStringLiteral("--out")});
    ASSERT_EQ(absolute.size(), 3);
    EXPECT_EQ(absolute[0], QFile::decodeName(missing));
    EXPECT_EQ(withGivenNames(QStringLiteral("Could not find file '%1'.").arg(absolute[0])), "Could not find file '" + missing + "'.");

    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QFile::decodeName(dir)));
    const QStringList relative = arguments({QByteArrayLiteral("Auch \xe4.trvx"), QByteArrayLiteral("--variable"), QByteArrayLiteral("V\xe4r")});
    const QString madeAbsolute = QFileInfo(relative.value(0)).absoluteFilePath();
    ASSERT_TRUE(QDir::setCurrent(working));
    ASSERT_EQ(relative.size(), 3);
    EXPECT_EQ(withGivenNames(QStringLiteral("Could not find file '%1'.").arg(madeAbsolute)), QByteArray("Could not find file 'Auch \xe4.trvx'."));
    EXPECT_EQ(withGivenNames(relative[2] + QStringLiteral(" nicht gefunden")), QByteArray("V\xe4r nicht gefunden"));
}

// The folder of links a run makes lies in the temporary folder; one a
// killed run left behind (no run holds it locked) goes at the next run that
// makes links, with its links but never what they point to, nor anything a
// link folder does not hold. A folder a running run holds stays, and so does
// every folder a run does not make: another name, mkdtemp's part of another
// length, a folder others may enter; inside a folder of the form, a folder
// that is not one of the run's numbered folders is never entered. A run that
// makes no links (--help, names that are UTF-8) looks for none.
TEST(CommandLine, FoldersOfLinksThatKilledRunsLeftAreRemoved)
{
    const QString temporary = vty::test::scratchDir(QStringLiteral("argv-tmp"));
    const QByteArray tmp = QFile::encodeName(temporary);
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp);
    const QString target = vty::test::scratchDir(QStringLiteral("argv-target")) + QStringLiteral("/Studie.trvx");
    writeFile(target, "codebook");
    // A folder of links with a folder of links in it, made with these modes.
    const auto leave = [&](const QByteArray& name, const QByteArray& folder, mode_t rootMode, mode_t folderMode) {
        const QByteArray root = tmp + '/' + name;
        EXPECT_EQ(::mkdir(root.constData(), 0700), 0);
        EXPECT_EQ(::mkdir((root + '/' + folder).constData(), 0700), 0);
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), (root + '/' + folder + "/Studie.trvx").constData()), 0);
        EXPECT_EQ(::chmod((root + '/' + folder).constData(), folderMode), 0);
        EXPECT_EQ(::chmod(root.constData(), rootMode), 0);
    };
    const auto linkLeft = [&](const QByteArray& path) {
        struct stat info {};
        return ::lstat((tmp + '/' + path).constData(), &info) == 0;
    };
    leave("vty-links-Killed", "1", 0700, 0700);
    leave("vty-links-Notes1", "1", 0700, 0700);
    writeFile(QFile::decodeName(tmp + "/vty-links-Notes1/1/notes.txt"), "mine");
    leave("vty-links-Living", "1", 0700, 0700);
    leave("other-Killed", "1", 0700, 0700);
    const QByteArray lookAlikes[][2] = {
        {"vty-links-mine", "1"}, {"vty-links-Killed7", "1"}, {"vty-links-Open00", "1"}, {"vty-links-Inner0", "drafts"},
        {"vty-links-Inner1", "01"}, {"vty-links-Inner2", "2"}};
    leave(lookAlikes[0][0], lookAlikes[0][1], 0700, 0700);
    leave(lookAlikes[1][0], lookAlikes[1][1], 0700, 0700);
    leave(lookAlikes[2][0], lookAlikes[2][1], 0755, 0700);
    leave(lookAlikes[3][0], lookAlikes[3][1], 0700, 0700);
    leave(lookAlikes[4][0], lookAlikes[4][1], 0700, 0700);
    leave(lookAlikes[5][0], lookAlikes[5][1], 0700, 0755);
    // A run that still lasts holds its folder locked.
    const int living = ::open((tmp + "/vty-links-Living").constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(living, 0);
    ASSERT_EQ(::flock(living, LOCK_EX), 0);

    // A run that makes no links leaves every folder as it is.
    EXPECT_EQ(arguments({QByteArrayLiteral("--help")}), QStringList{QStringLiteral("--help")});
    EXPECT_TRUE(linkLeft("vty-links-Killed/1/Studie.trvx"));

    // This run links a name that is not UTF-8.
    const QByteArray latin1 = tmp + "/Stud\xe4.trvx";
    writeFile(QFile::decodeName(tmp) + QStringLiteral("/x"), "data");
    ASSERT_EQ(::rename((tmp + "/x").constData(), latin1.constData()), 0);
    const QStringList decoded = arguments({latin1});
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(readFile(decoded[0]), QByteArray("data"));
    // Its messages name the file as it was given.
    EXPECT_EQ(withGivenNames(QStringLiteral("gelesen: ") + decoded[0]), QByteArray("gelesen: ") + latin1);

    const QStringList left = QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    EXPECT_FALSE(left.contains(QStringLiteral("vty-links-Killed"))) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("vty-links-Living")));
    EXPECT_TRUE(left.contains(QStringLiteral("other-Killed")));
    EXPECT_EQ(readFile(QFile::decodeName(tmp + "/vty-links-Notes1/1/notes.txt")), QByteArray("mine"));
    EXPECT_FALSE(linkLeft("vty-links-Notes1/1/Studie.trvx"));
    for (const auto& [root, folder] : lookAlikes)
        EXPECT_TRUE(linkLeft(root + '/' + folder + "/Studie.trvx")) << root.constData() << '/' << folder.constData();
    EXPECT_EQ(readFile(target), QByteArray("codebook"));
    ::close(living);
    for (const auto& [root, folder] : lookAlikes)
        ::chmod((tmp + '/' + root + '/' + folder).constData(), 0700);
    qputenv("TMPDIR", before);
    if (before.isEmpty())
        qunsetenv("TMPDIR");
}

TEST(CappedLog, AFullDiskIsAFailure)
{
    const QString path = vty::test::scratchDir(QStringLiteral("fulllog")) + QStringLiteral("/Sql.log");
    vty::test::FullDiskForFiles full;
    EXPECT_FALSE(appendToCappedLog(path, "SELECT 1", 1024));
}

// The file opened for reading and writing as SQLite opens a database, its
// descriptor noted as the library's.
int openAsLibrary(const QString& path)
{
    return openLibraryFile([](const char* name, int flags, int mode) { return ::open(name, flags, mode); },
                           QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC, 0);
}

// A database in a folder of its own and every way there: `real/C.trvx`, a
// second hard link `real/H.trvx`, a link `L.trvx` to it, a link `folder`
// to the folder and a folder `sub` beside it.
struct CompanionFolder {
    QString dir;
};

CompanionFolder companionFolder(const QString& name)
{
    CompanionFolder folder;
    folder.dir = vty::test::scratchDir(name);
    writeFile(folder.dir + QStringLiteral("/real/C.trvx"), "codebook");
    EXPECT_EQ(::link(QFile::encodeName(folder.dir + QStringLiteral("/real/C.trvx")).constData(),
                     QFile::encodeName(folder.dir + QStringLiteral("/real/H.trvx")).constData()),
              0);
    EXPECT_TRUE(QFile::link(QStringLiteral("real/C.trvx"), folder.dir + QStringLiteral("/L.trvx")));
    EXPECT_TRUE(QFile::link(QStringLiteral("real"), folder.dir + QStringLiteral("/folder")));
    EXPECT_TRUE(QDir(folder.dir).mkdir(QStringLiteral("sub")));
    return folder;
}

// The -wal, -shm and -journal of a database lie where SQLite puts them:
// beside the file its name leads to. Whatever name the database is held
// under (its own, a link to it, a path through a linked folder or "..", a
// name whose file was then replaced by rename, SQLite's own open through a
// link), each of them is refused under every name that reaches it (its
// own, through the linked folder or "..", a link to it, a second hard
// link), whether it is there or not, and nothing is written; the reason
// names the database by the name it is held under. A second hard link of
// the database has its own. Once nothing holds the database, they are
// written.
TEST(ReplacingFiles, TheCompanionsOfAHeldDatabaseAreRefusedWhereverItsNameLeadsPresentOrNot)
{
    enum class How { Hold, HoldThenReplace, Library };
    struct Holder {
        const char* what;
        How how;
        QString given;    // below the folder
        QString fileName; // of the database whose companions are looked at, in real/
    };
    const Holder holders[] = {
        {"its own name", How::Hold, QStringLiteral("real/C.trvx"), QStringLiteral("C.trvx")},
        {"a link to it", How::Hold, QStringLiteral("L.trvx"), QStringLiteral("C.trvx")},
        {"a linked folder", How::Hold, QStringLiteral("folder/C.trvx"), QStringLiteral("C.trvx")},
        {"a path through ..", How::Hold, QStringLiteral("sub/../real/C.trvx"), QStringLiteral("C.trvx")},
        {"a second hard link", How::Hold, QStringLiteral("real/H.trvx"), QStringLiteral("H.trvx")},
        {"its name, the file replaced by rename", How::HoldThenReplace, QStringLiteral("real/C.trvx"), QStringLiteral("C.trvx")},
        {"SQLite's open through a link", How::Library, QStringLiteral("L.trvx"), QStringLiteral("C.trvx")},
    };
    int n = 0;
    for (const Holder& holder : holders)
        for (const bool present : {false, true}) {
            SCOPED_TRACE(std::string(holder.what) + (present ? ", companions there" : ", no companions"));
            const CompanionFolder folder = companionFolder(QStringLiteral("companions%1").arg(++n));
            const QString d = folder.dir;
            const QString given = d + u'/' + holder.given;
            std::optional<FileHold> held;
            int libraryFd = -1;
            if (holder.how == How::Library) {
                libraryFd = openAsLibrary(given);
                ASSERT_GE(libraryFd, 0);
            } else {
                held.emplace(given);
                ASSERT_TRUE(held->holds());
            }
            if (holder.how == How::HoldThenReplace) {
                writeFile(d + QStringLiteral("/new"), "another codebook");
                ASSERT_EQ(::rename(QFile::encodeName(d + QStringLiteral("/new")).constData(),
                                   QFile::encodeName(given).constData()),
                          0);
            }
            for (const Companion part : kCompanions) {
                const char* suffix = companionSuffix(part);
                const QString companion = d + QStringLiteral("/real/") + holder.fileName + QLatin1String(suffix);
                if (present)
                    writeFile(companion, suffix);
                const QString link = d + QStringLiteral("/link") + QLatin1String(suffix) + QStringLiteral(".pdf");
                ASSERT_TRUE(QFile::link(companion, link));
                QStringList targets = {
                    companion,
                    d + QStringLiteral("/folder/") + holder.fileName + QLatin1String(suffix),
                    d + QStringLiteral("/sub/../real/") + holder.fileName + QLatin1String(suffix),
                    link,
                };
                if (present) {
                    const QString second = d + QStringLiteral("/second") + QLatin1String(suffix) + QStringLiteral(".pdf");
                    ASSERT_EQ(::link(QFile::encodeName(companion).constData(), QFile::encodeName(second).constData()), 0);
                    targets << second;
                }
                for (const QString& target : targets) {
                    const WriteError refused{WriteError::Kind::HeldFile, 0, given, part, !present};
                    EXPECT_EQ(writeTargetProblem(target), refused) << target.toStdString();
                    ReplacingFile file(target);
                    EXPECT_FALSE(file.open()) << target.toStdString();
                    WriteError error;
                    EXPECT_FALSE(writeWholeFile(target, "report", &error)) << target.toStdString();
                    EXPECT_EQ(error, refused) << target.toStdString();
                }
                if (present)
                    EXPECT_EQ(vty::test::readFile(companion), QByteArray(suffix));
                else
                    EXPECT_FALSE(QFileInfo::exists(companion)) << companion.toStdString();
            }
            // A file named like one but of another database is no part of it.
            EXPECT_FALSE(writeTargetProblem(d + QStringLiteral("/real/Other.trvx-wal")));
            held.reset();
            if (libraryFd >= 0)
                closeLibraryFile(::close, libraryFd);
            EXPECT_FALSE(writeTargetProblem(d + QStringLiteral("/real/") + holder.fileName + QStringLiteral("-journal")));
        }
}

// Another program reaches the held database by another name: a second hard
// link (real/C.trvx while this process holds real/H.trvx, or the other way
// round), through a linked folder too. The -wal, -shm and -journal beside
// that name, there or not, are refused as the held database's, named after
// the name it is held under; nothing is written. A companion name of
// another file is no part of it.
TEST(ReplacingFiles, TheCompanionsBesideEveryOtherNameOfAHeldDatabaseAreRefused)
{
    const struct {
        const char* what;
        bool library;        // SQLite's open, else a hold
        const char* held;    // below the folder
        const char* other;   // the other name, below the folder, whose companions are written
    } cases[] = {
        {"held as the second hard link", false, "real/H.trvx", "real/C.trvx"},
        {"held by its first name", false, "real/C.trvx", "real/H.trvx"},
        {"held as the second hard link, through a linked folder", false, "real/H.trvx", "folder/C.trvx"},
        {"SQLite's open of the second hard link", true, "real/H.trvx", "real/C.trvx"},
    };
    int n = 0;
    for (const auto& c : cases)
        for (const bool present : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (present ? ", companions there" : ", no companions"));
            const QString d = companionFolder(QStringLiteral("companionsbeside%1").arg(++n)).dir;
            const QString held = d + u'/' + QLatin1String(c.held);
            const QString other = d + u'/' + QLatin1String(c.other);
            writeFile(d + QStringLiteral("/real/Plain.trvx"), "another file");
            std::optional<FileHold> hold;
            int libraryFd = -1;
            if (c.library)
                libraryFd = openAsLibrary(held);
            else
                hold.emplace(held);
            for (const Companion part : kCompanions) {
                const QString companion = other + QLatin1String(companionSuffix(part));
                if (present)
                    writeFile(companion, companionSuffix(part));
                const WriteError refused{WriteError::Kind::HeldFile, 0, held, part, !present};
                EXPECT_EQ(writeTargetProblem(companion), refused) << companion.toStdString();
                WriteError error;
                EXPECT_FALSE(writeWholeFile(companion, "report", &error)) << companion.toStdString();
                EXPECT_EQ(error, refused) << companion.toStdString();
                if (present)
                    EXPECT_EQ(readFile(companion), QByteArray(companionSuffix(part)));
                else
                    EXPECT_FALSE(QFileInfo::exists(companion)) << companion.toStdString();
                EXPECT_FALSE(writeTargetProblem(d + QStringLiteral("/real/Plain.trvx") + QLatin1String(companionSuffix(part))));
            }
            if (libraryFd >= 0)
                closeLibraryFile(::close, libraryFd);
        }
}

// A codebook named by bytes that are not UTF-8 is reached through a link of
// the run: its companions, named by their own bytes on the command line as
// the output, are refused as its companions, present or not, and the
// reason names the codebook by its link of the run (which the tools write
// out as the name given).
TEST(ReplacingFiles, TheCompanionsOfACodebookReachedThroughTheRunsLinksAreRefused)
{
    const QByteArray dir = QFile::encodeName(vty::test::scratchDir(QStringLiteral("companions-latin1")));
    const QByteArray codebook = dir + "/Stud\xe4.trvx";
    writeFile(QFile::decodeName(dir) + QStringLiteral("/x"), "codebook");
    ASSERT_EQ(::rename((dir + "/x").constData(), codebook.constData()), 0);
    for (const bool present : {false, true})
        for (const Companion part : kCompanions) {
            const char* suffix = companionSuffix(part);
            SCOPED_TRACE(std::string(suffix) + (present ? " there" : " not there"));
            const QByteArray companion = codebook + suffix;
            if (present) {
                writeFile(QFile::decodeName(dir) + QStringLiteral("/x"), suffix);
                ASSERT_EQ(::rename((dir + "/x").constData(), companion.constData()), 0);
            }
            const QStringList given = arguments({codebook, QByteArrayLiteral("--out"), companion}, {QStringLiteral("--out")});
            ASSERT_EQ(given.size(), 3);
            const FileHold held(given[0]);
            ASSERT_TRUE(held.holds());
            EXPECT_EQ(writeTargetProblem(given[2]), (WriteError{WriteError::Kind::HeldFile, 0, given[0], part, !present}));
            WriteError error;
            EXPECT_FALSE(writeWholeFile(given[2], "report", &error));
            if (present) {
                char content[16] = {};
                const int fd = ::open(companion.constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                EXPECT_EQ(QByteArray(content, static_cast<qsizetype>(::read(fd, content, sizeof content))), QByteArray(suffix));
                ::close(fd);
            } else {
                struct stat info {};
                EXPECT_NE(::lstat(companion.constData(), &info), 0);
            }
            ::unlink(companion.constData());
        }
}

// What a write to the target met, as a line: its name, the kind of the
// problem and the file it names.
QByteArray problemLine(const QString& target, const WriteError& problem)
{
    return QFile::encodeName(target) + " kind " + QByteArray::number(static_cast<int>(problem.kind)) + " file \""
        + problem.file.toUtf8() + "\" companion " + (problem.companion ? companionSuffix(*problem.companion) : "none") + '\n';
}

// The folder of the database is mounted a second time (a bind mount: one
// folder, two path strings). The -wal, -shm and -journal of the database
// held under the first path are refused through the second, there or not,
// held by its name (also after another file took that name by rename) or
// by SQLite's open; nothing is written. A file of another name through the
// second path is no part of it.
TEST(ReplacingFilesInAMountNamespace, TheCompanionsOfAHeldDatabaseAreRefusedThroughASecondMountOfItsFolder)
{
    VTY_NEEDS_MOUNT_NAMESPACE();
    enum class How { Hold, HoldThenReplace, Library };
    const struct {
        const char* what;
        How how;
    } holders[] = {
        {"held by its name", How::Hold},
        {"held by its name, the file replaced by rename", How::HoldThenReplace},
        {"SQLite's open", How::Library},
    };
    int n = 0;
    for (const auto& holder : holders)
        for (const bool present : {false, true}) {
            SCOPED_TRACE(std::string(holder.what) + (present ? ", companions there" : ", no companions"));
            const CompanionFolder folder = companionFolder(QStringLiteral("companionsmounted%1").arg(++n));
            const QString d = folder.dir;
            ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("mnt")));
            const QString database = d + QStringLiteral("/real/C.trvx");
            QStringList targets;
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                if (present)
                    writeFile(database + QLatin1String(suffix), suffix);
                targets << d + QStringLiteral("/mnt/C.trvx") + QLatin1String(suffix);
            }
            const QString other = d + QStringLiteral("/mnt/Other.trvx-wal");
            const auto seen = vty::test::BindMount(d + QStringLiteral("/real"), d + QStringLiteral("/mnt")).run([&] {
                std::optional<FileHold> held;
                int libraryFd = -1;
                if (holder.how == How::Library)
                    libraryFd = openAsLibrary(database);
                else
                    held.emplace(database);
                if (holder.how == How::HoldThenReplace) {
                    writeFile(d + QStringLiteral("/new"), "another codebook");
                    ::rename(QFile::encodeName(d + QStringLiteral("/new")).constData(), QFile::encodeName(database).constData());
                }
                QByteArray lines;
                for (const QString& target : targets) {
                    WriteError written;
                    const bool wrote = writeWholeFile(target, "report", &written);
                    lines += problemLine(target, writeTargetProblem(target)) + (wrote ? "written\n" : problemLine(target, written));
                }
                lines += problemLine(other, writeTargetProblem(other));
                if (libraryFd >= 0)
                    closeLibraryFile(::close, libraryFd);
                return lines;
            });
            ASSERT_TRUE(seen);
            QByteArray expected;
            for (const QString& target : targets)
                expected += problemLine(target, {WriteError::Kind::HeldFile, 0, database, companionNamed(QFile::encodeName(target))->companion})
                                .repeated(2);
            expected += problemLine(other, {});
            EXPECT_EQ(seen->toStdString(), expected.toStdString());
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                const QString companion = database + QLatin1String(suffix);
                if (present)
                    EXPECT_EQ(readFile(companion), QByteArray(suffix));
                else
                    EXPECT_FALSE(QFileInfo::exists(companion)) << companion.toStdString();
            }
        }
}

namespace {

// The first bytes of a database of each format and of files that only look
// alike, each followed by bytes of no meaning.
struct Head {
    const char* what;
    QByteArray bytes;
    bool database;
};

std::vector<Head> heads()
{
    const QByteArray jet("\0\1\0\0Standard Jet DB\0", 20);
    const QByteArray ace("\0\1\0\0Standard ACE DB\0", 20);
    const QByteArray rest(60, '\1');
    return {
        {"SQLite", QByteArray("SQLite format 3\0", 16) + rest, true},
        {"Jet 3", jet + '\0' + rest, true},
        {"Jet 4", jet + '\1' + rest, true},
        {"ACE", ace + '\2' + rest, true},
        {"another version of SQLite", QByteArray("SQLite format 2\0", 16) + rest, false},
        {"the start of the name alone", QByteArray("SQLite"), false},
        {"a report", QByteArray("%PDF-1.4\n") + rest, false},
    };
}

} // namespace

TEST(DatabaseFormat, TheFirstBytesTellEachFormat)
{
    const std::optional<DatabaseFormat> expected[] = {DatabaseFormat::SQLite, DatabaseFormat::Jet3, DatabaseFormat::Jet4,
                                                      DatabaseFormat::Ace,    std::nullopt,         std::nullopt,
                                                      std::nullopt};
    const std::vector<Head> all = heads();
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(databaseFormatOfHead(all[i].bytes), expected[i]) << all[i].what;
}

// An SQLite database's header gives its page size where it is one SQLite
// takes (1 standing for 65536), and its page count only where that count is
// valid: not 0, and written with the change counter the header holds. A
// header too short for a field gives nothing of it.
TEST(DatabaseFormat, TheHeaderTellsThePageSizeAndTheValidPageCount)
{
    const auto header = [](quint16 pageSize, quint32 pages, quint32 counter, quint32 writtenWith) {
        QByteArray bytes = QByteArray("SQLite format 3\0", 16) + QByteArray(kSQLiteHeaderBytes - 16, '\0');
        const auto put = [&bytes](int at, quint32 value, int size) {
            for (int i = 0; i < size; ++i)
                bytes[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
        };
        put(16, pageSize, 2);
        put(24, counter, 4);
        put(28, pages, 4);
        put(92, writtenWith, 4);
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray bytes;
        std::optional<qint64> pageSize;
        std::optional<quint32> pages;
    } cases[] = {
        {"4 KiB pages, 7 of them", header(4096, 7, 3, 3), 4096, 7},
        {"the smallest pages", header(512, 0x01020304, 9, 9), 512, 0x01020304},
        {"the largest pages, as 1", header(1, 2, 0x0a0b0c0d, 0x0a0b0c0d), 65536, 2},
        {"32 KiB pages", header(32768, 5, 1, 1), 32768, 5},
        {"pages too small", header(256, 5, 1, 1), std::nullopt, 5},
        {"a page size no power of two", header(3000, 5, 1, 1), std::nullopt, 5},
        {"no page size", header(0, 5, 1, 1), std::nullopt, 5},
        {"a count of no page", header(4096, 0, 1, 1), 4096, std::nullopt},
        {"a count written with another change counter", header(4096, 7, 4, 3), 4096, std::nullopt},
        {"a counter that differs in its last byte", header(4096, 7, 0x0100, 0x0101), 4096, std::nullopt},
        {"a header cut before its end", header(4096, 7, 3, 3).left(kSQLiteHeaderBytes - 1), 4096, std::nullopt},
        {"a header cut inside its page size", header(4096, 7, 3, 3).left(17), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sqlitePageSize(c.bytes), c.pageSize) << c.what;
        EXPECT_EQ(sqlitePageCount(c.bytes), c.pages) << c.what;
    }
}

// A second mount of a folder can show its files with a device number of its
// own (a FUSE mirror, a share mounted twice): no identity tells that such a
// file is a database a program has open, its first bytes do. A database file
// (SQLite, Jet 3, Jet 4, ACE) that nothing in this process holds is refused
// under its name and through a link, and so is a -wal, -shm or -journal
// beside it, there or not, naming the database; nothing is written into any,
// and no log line either. A file of other bytes is written, and so are the
// names of companions beside it.
TEST(ReplacingFiles, ADatabaseFileAndTheCompanionsBesideItAreRefusedByTheirContent)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("databasecontent"));
    int n = 0;
    for (const Head& head : heads()) {
        SCOPED_TRACE(head.what);
        const QString file = dir + QStringLiteral("/C%1.trvx").arg(++n);
        const QString link = dir + QStringLiteral("/report%1.pdf").arg(n);
        writeFile(file, head.bytes);
        ASSERT_TRUE(QFile::link(file, link));
        const WriteError refused = head.database ? WriteError{WriteError::Kind::Database, 0, {}} : WriteError{};
        for (const Companion companion : kCompanions) {
            const char* suffix = companionSuffix(companion);
            const QString part = file + QLatin1String(suffix);
            const WriteError refusedPart = head.database ? WriteError{WriteError::Kind::Database, 0, file, companion} : WriteError{};
            EXPECT_EQ(writeTargetProblem(part), refusedPart) << suffix << " not there";
            writeFile(part, suffix);
            WriteError error;
            EXPECT_EQ(writeWholeFile(part, "report", &error), !head.database) << suffix;
            EXPECT_EQ(error, refusedPart) << suffix;
            EXPECT_EQ(readFile(part), head.database ? QByteArray(suffix) : QByteArray("report")) << suffix;
        }
        for (const QString& name : {file, link}) {
            EXPECT_EQ(writeTargetProblem(name), refused) << name.toStdString();
            EXPECT_EQ(appendToCappedLog(name, "line"), !head.database) << name.toStdString();
            WriteError error;
            EXPECT_EQ(writeWholeFile(name, "report", &error), !head.database) << name.toStdString();
            EXPECT_EQ(error, refused) << name.toStdString();
        }
        EXPECT_EQ(readFile(file), head.database ? head.bytes : QByteArray("report"));
    }
}

namespace {

QByteArray bigEndian(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, sizeof bytes);
}

template <class T> QByteArray nativeBytes(T value) { return QByteArray(reinterpret_cast<const char*>(&value), sizeof value); }

// The first bytes of a write-ahead log as SQLite writes them: the magic
// number (its last bit the checksums' byte order), the version 3007000, the
// page size, the checkpoint's number, the salts and the checksum, then a
// frame.
QByteArray logHead(quint32 magic)
{
    return bigEndian(magic) + bigEndian(3007000) + bigEndian(4096) + bigEndian(1) + bigEndian(0x1234) + bigEndian(0x5678)
        + bigEndian(0x9abc) + bigEndian(0xdef0) + QByteArray(4096 + 24, '\7');
}

// A rollback journal's first bytes once its header is written: the magic,
// the count of its pages, the checksum's start, the database's pages before,
// the sector and the page size, then the header's padding and a page.
QByteArray journalHead()
{
    return QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + bigEndian(1) + bigEndian(0x1234) + bigEndian(3) + bigEndian(512)
        + bigEndian(4096) + QByteArray(512 - 28, '\0') + QByteArray(4096 + 8, '\7');
}

// The index header of a log's shared memory, in the machine's byte order:
// the version 3007000, a word of padding, the change count, whether it is
// written, the checksums' byte order, the page size (as SQLite keeps it),
// the log's last frame, the database's pages and the checksums and salts.
QByteArray sharedMemoryHeader(quint32 version = 3007000, char isInit = 1, quint16 pageSize = 4096)
{
    return nativeBytes(version) + nativeBytes(quint32(0)) + nativeBytes(quint32(2)) + QByteArray(1, isInit) + QByteArray(1, '\0')
        + nativeBytes(pageSize) + nativeBytes(quint32(1)) + nativeBytes(quint32(3)) + QByteArray(24, '\5');
}

// The log's shared memory as SQLite keeps it: the header twice, the
// checkpoint's state, the rest of its first 32 KiB of index.
QByteArray sharedMemory(const QByteArray& first = sharedMemoryHeader(), const QByteArray& second = sharedMemoryHeader())
{
    QByteArray bytes = first + second + QByteArray(40, '\0');
    return bytes + QByteArray(32768 - bytes.size(), '\0');
}

// The first bytes of each companion, and of files that only look alike.
struct CompanionHead {
    const char* what;
    QByteArray bytes;
    std::optional<Companion> companion;
};

std::vector<CompanionHead> companionHeads()
{
    QByteArray otherOrder = sharedMemoryHeader();
    std::reverse(otherOrder.begin(), otherOrder.begin() + 4);
    return {
        {"a log, checksums little-endian", logHead(0x377f0682), Companion::Log},
        {"a log, checksums big-endian", logHead(0x377f0683), Companion::Log},
        {"a journal", journalHead(), Companion::Journal},
        {"shared memory", sharedMemory(), Companion::SharedMemory},
        {"shared memory of an empty log", sharedMemory(sharedMemoryHeader(3007000, 1, 0), sharedMemoryHeader(3007000, 1, 0)),
         Companion::SharedMemory},
        {"shared memory of a log of 64 KiB pages", sharedMemory(sharedMemoryHeader(3007000, 1, 1), sharedMemoryHeader(3007000, 1, 1)),
         Companion::SharedMemory},
        {"another magic number", logHead(0x377f0684), std::nullopt},
        {"a journal's magic, one byte off", QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd6", 8) + QByteArray(100, '\7'), std::nullopt},
        {"a journal whose header SQLite zeroed", QByteArray(512, '\0') + QByteArray(100, '\7'), std::nullopt},
        {"shared memory not yet set up", QByteArray(32768, '\0'), std::nullopt},
        {"the version alone", sharedMemoryHeader() + QByteArray(100, '\0'), std::nullopt},
        {"the version in the other byte order", sharedMemory(otherOrder, otherOrder), std::nullopt},
        {"the version, not marked as written", sharedMemory(sharedMemoryHeader(3007000, 0), sharedMemoryHeader(3007000, 0)),
         std::nullopt},
        {"the version with a page size SQLite does not take",
         sharedMemory(sharedMemoryHeader(3007000, 1, 1000), sharedMemoryHeader(3007000, 1, 1000)), std::nullopt},
        {"a report", QByteArray("%PDF-1.4\n") + QByteArray(100, '\1'), std::nullopt},
        {"a log line", QByteArray("2024-05-01 12:00:00  SELECT * FROM tkey_Study\r\n"), std::nullopt},
    };
}

} // namespace

// A write-ahead log, a rollback journal and a log's shared memory are told by
// their first bytes; files that only look alike (another magic number, a
// header SQLite zeroed or has not set up, a version alone or in another
// byte order, not marked as written, a page size SQLite does not take) are
// none, and no companion is a database.
TEST(DatabaseFormat, TheFirstBytesTellEachCompanion)
{
    for (const CompanionHead& head : companionHeads()) {
        EXPECT_EQ(companionOfHead(head.bytes), head.companion) << head.what;
        EXPECT_EQ(companionOfHead(head.bytes.left(kDatabaseHeadBytes)), head.companion) << head.what << ", as the check reads it";
        EXPECT_EQ(databaseFormatOfHead(head.bytes), std::nullopt) << head.what;
    }
    for (const Head& head : heads())
        EXPECT_EQ(companionOfHead(head.bytes), std::nullopt) << head.what;
}

// Where no identity and no name tells (a hard link of another program's log
// under another name, a second mount with a device number of its own), the
// bytes do: a write-ahead log, a rollback journal or a log's shared memory
// is refused under any name, for a whole file and in place (a log's line, a
// trace begun anew), and keeps every byte; a file that only looks alike is
// written.
TEST(ReplacingFiles, ALogJournalOrSharedMemoryIsRefusedByItsBytesUnderAnyName)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("companioncontent"));
    int n = 0;
    for (const CompanionHead& head : companionHeads()) {
        SCOPED_TRACE(head.what);
        const QString file = dir + QStringLiteral("/Ctrl%1.clf").arg(++n);
        const QString link = dir + QStringLiteral("/Sql%1.log").arg(n);
        writeFile(file, head.bytes);
        ASSERT_TRUE(QFile::link(file, link));
        const WriteError refused = head.companion ? WriteError{WriteError::Kind::Database, 0, {}, head.companion} : WriteError{};
        for (const QString& name : {file, link}) {
            EXPECT_EQ(writeTargetProblem(name), refused) << name.toStdString();
            for (const QIODevice::OpenMode mode : {QIODevice::Append, QIODevice::Truncate}) {
                QFile inPlace(name);
                WriteError error;
                EXPECT_EQ(openInPlace(inPlace, QIODevice::WriteOnly | mode, &error), !head.companion) << name.toStdString();
                EXPECT_EQ(error, refused) << name.toStdString();
            }
            writeFile(file, head.bytes);
            EXPECT_EQ(appendToCappedLog(name, "line"), !head.companion) << name.toStdString();
            EXPECT_EQ(readFile(file), head.companion ? head.bytes : head.bytes + "line") << name.toStdString();
        }
        WriteError error;
        EXPECT_EQ(writeWholeFile(link, "report", &error), !head.companion);
        EXPECT_EQ(error, refused);
        EXPECT_EQ(readFile(file), head.companion ? head.bytes : QByteArray("report"));
    }
}

// On a file system that ignores case (vfat, exFAT, a share of another
// system) "C.trvx-JOURNAL" is the journal SQLite opens as "C.trvx-journal":
// a name with a companion's suffix in any case is that companion, beside a
// database that nothing here holds and beside a held one, there or not.
TEST(ReplacingFiles, ACompanionsSuffixInAnyCaseIsTheCompanion)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("companioncase"));
    const QString database = dir + QStringLiteral("/C.trvx");
    const QString held = dir + QStringLiteral("/H.trvx");
    const QString plain = dir + QStringLiteral("/Plain.trvx");
    writeFile(database, QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\1'));
    writeFile(held, "codebook");
    writeFile(plain, "text");
    const FileHold hold(held);
    const struct {
        const char* suffix;
        Companion companion;
    } suffixes[] = {
        {"-JOURNAL", Companion::Journal}, {"-Journal", Companion::Journal}, {"-Wal", Companion::Log},
        {"-WAL", Companion::Log},         {"-SHM", Companion::SharedMemory}, {"-sHm", Companion::SharedMemory},
    };
    for (const bool there : {false, true})
        for (const auto& s : suffixes) {
            SCOPED_TRACE(std::string(s.suffix) + (there ? ", there" : ", not there"));
            for (const QString& owner : {database, held, plain}) {
                const QString name = owner + QLatin1String(s.suffix);
                if (there)
                    writeFile(name, "part");
                const WriteError refused = owner == plain ? WriteError{}
                    : owner == held                       ? WriteError{WriteError::Kind::HeldFile, 0, held, s.companion, !there}
                                                          : WriteError{WriteError::Kind::Database, 0, database, s.companion};
                EXPECT_EQ(writeTargetProblem(name), refused) << name.toStdString();
                QFile trace(name);
                WriteError error;
                EXPECT_EQ(openInPlace(trace, QIODevice::WriteOnly | QIODevice::Truncate, &error), owner == plain);
                EXPECT_EQ(error, refused) << name.toStdString();
                trace.close();
                if (owner != plain) {
                    EXPECT_EQ(QFileInfo::exists(name), there) << name.toStdString();
                    if (there) {
                        EXPECT_EQ(readFile(name), QByteArray("part")) << name.toStdString();
                    }
                }
                QFile::remove(name);
            }
        }
}

namespace {

// Whether another process finds the first byte of the file locked, as SQLite
// locks its database.
bool lockedForOthers(const QString& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0;
        probe.l_len = 1;
        _exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// The -wal and -shm of a database SQLite has open in this process (the
// shared memory mapped as SQLite maps it) have second hard links in the
// user folder, "Ctrl.clf" and "Sql.log". Reached through a mirror of the
// folder with a device number of its own, no identity tells them: their
// bytes do. A trace begun anew there, a log's line and a whole file are
// refused, and the log and its shared memory keep every byte: nothing cuts
// the memory SQLite has mapped (which would kill the process with SIGBUS at
// its next look). Through the folder itself they are refused as the held
// database's companions.
TEST(InPlaceFilesInAMountNamespace, ALogOrItsSharedMemoryReachedThroughAMirrorIsNeverCut)
{
    VTY_NEEDS_MOUNT_NAMESPACE();
    const QString d = vty::test::scratchDir(QStringLiteral("inplacemirror"));
    const QString database = d + QStringLiteral("/real/C.trvx");
    const struct {
        const char* suffix;
        const char* link;
        Companion companion;
        QByteArray bytes;
    } parts[] = {
        {"-wal", "Ctrl.clf", Companion::Log, logHead(0x377f0682)},
        {"-shm", "Sql.log", Companion::SharedMemory, sharedMemory()},
    };
    writeFile(database, QByteArray("SQLite format 3\0", 16) + QByteArray(4096 - 16, '\1'));
    ASSERT_TRUE(QDir().mkpath(d + QStringLiteral("/real/user")));
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("mnt")));
    for (const auto& part : parts) {
        writeFile(database + QLatin1String(part.suffix), part.bytes);
        ASSERT_EQ(::link(QFile::encodeName(database + QLatin1String(part.suffix)).constData(),
                         QFile::encodeName(d + QStringLiteral("/real/user/") + QLatin1String(part.link)).constData()),
                  0);
    }
    const vty::test::BindMount mirror(d + QStringLiteral("/real"), d + QStringLiteral("/mnt"), vty::test::BindMount::Device::OwnNumber);
    const auto seen = mirror.run([&] {
        std::vector<int> fds;
        for (const QString& name : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm")})
            fds.push_back(openAsLibrary(name));
        void* const mapped = ::mmap(nullptr, 32768, PROT_READ | PROT_WRITE, MAP_SHARED, fds.back(), 0);
        QByteArray lines;
        for (const char* folder : {"/mnt/user/", "/real/user/"})
            for (const auto& part : parts) {
                const QString target = d + QLatin1String(folder) + QLatin1String(part.link);
                lines += problemLine(target, writeTargetProblem(target));
                for (const QIODevice::OpenMode mode : {QIODevice::Truncate, QIODevice::Append}) {
                    QFile file(target);
                    WriteError error;
                    lines += openInPlace(file, QIODevice::WriteOnly | mode, &error) ? "opened\n" : problemLine(target, error);
                }
                lines += appendToCappedLog(target, "SELECT 1\r\n") ? "appended\n" : "no line\n";
                WriteError error;
                lines += writeWholeFile(target, "report", &error) ? "written\n" : problemLine(target, error);
            }
        // SQLite's next look at its index: the last byte SQLite mapped.
        lines += "index ends in " + QByteArray::number(mapped == MAP_FAILED ? -1 : static_cast<volatile char*>(mapped)[32767]) + '\n';
        if (mapped != MAP_FAILED)
            ::munmap(mapped, 32768);
        for (const int fd : fds)
            closeLibraryFile(::close, fd);
        return lines;
    });
    ASSERT_TRUE(seen);
    QByteArray expected;
    for (const char* folder : {"/mnt/user/", "/real/user/"})
        for (const auto& part : parts) {
            const QString target = d + QLatin1String(folder) + QLatin1String(part.link);
            const WriteError refused = QByteArray(folder) == "/mnt/user/" ? WriteError{WriteError::Kind::Database, 0, {}, part.companion}
                                                                       : WriteError{WriteError::Kind::HeldFile, 0, database, part.companion};
            expected += problemLine(target, refused).repeated(3) + "no line\n" + problemLine(target, refused);
        }
    expected += "index ends in 0\n";
    EXPECT_EQ(seen->toStdString(), expected.toStdString());
    for (const auto& part : parts)
        EXPECT_EQ(readFile(database + QLatin1String(part.suffix)), part.bytes) << part.suffix;
}

// A file written in place (a log that grows, the trace of a pass) is checked
// as a whole file's target is. Where a log's name in the user folder is a
// second hard link of the database SQLite has open, a link to its -wal (not
// there) or to its -journal, or a link to a database on another mount, no
// line is appended and nothing is begun anew: the database and its journal
// hold what they held, no log is made for it, and SQLite's lock stays (a
// close of any other descriptor of the file would drop it). A log of its own
// beside them is written.
TEST(InPlaceFiles, ALogOrTraceNeverWritesIntoAHeldFileOrADatabaseWhateverNameLeadsThere)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("inplace"));
    const QString codebook = dir + QStringLiteral("/Sample.trvx");
    const QString journal = codebook + QStringLiteral("-journal");
    const QString mirror = dir + QStringLiteral("/mirror.trvx");
    writeFile(codebook, "codebook");
    writeFile(journal, "journal");
    writeFile(mirror, QByteArray("SQLite format 3\0", 16) + "mirror");
    const QString user = dir + QStringLiteral("/user");
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("user")));
    ASSERT_EQ(::link(QFile::encodeName(codebook).constData(), QFile::encodeName(user + QStringLiteral("/Analysis.log")).constData()), 0);
    ASSERT_TRUE(QFile::link(codebook + QStringLiteral("-wal"), user + QStringLiteral("/Sql.log")));
    ASSERT_TRUE(QFile::link(journal, user + QStringLiteral("/Ctrl.clf")));
    ASSERT_TRUE(QFile::link(mirror, user + QStringLiteral("/Mirror.log")));

    const int fd = openAsLibrary(codebook);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
    ASSERT_TRUE(lockedForOthers(codebook));

    const struct {
        const char* name;
        WriteError refused;
    } cases[] = {
        {"Analysis.log", {WriteError::Kind::HeldFile, 0, codebook}},
        {"Sql.log", {WriteError::Kind::HeldFile, 0, codebook, Companion::Log, true}}, // no log there: a link to its name
        {"Ctrl.clf", {WriteError::Kind::HeldFile, 0, codebook, Companion::Journal}},
        {"Mirror.log", {WriteError::Kind::Database, 0, {}}},
    };
    for (const auto& c : cases) {
        const QString name = user + QLatin1Char('/') + QLatin1String(c.name);
        EXPECT_FALSE(appendToCappedLog(name, "SELECT 1\r\n")) << c.name;
        for (const QIODevice::OpenMode mode : {QIODevice::Append, QIODevice::Truncate}) {
            QFile file(name);
            WriteError error;
            EXPECT_FALSE(openInPlace(file, QIODevice::WriteOnly | mode, &error)) << c.name;
            EXPECT_EQ(error, c.refused) << c.name;
            EXPECT_FALSE(file.isOpen()) << c.name;
        }
    }
    EXPECT_EQ(readFile(codebook), QByteArray("codebook"));
    EXPECT_EQ(readFile(journal), QByteArray("journal"));
    EXPECT_EQ(readFile(mirror), QByteArray("SQLite format 3\0", 16) + "mirror");
    EXPECT_FALSE(QFileInfo::exists(codebook + QStringLiteral("-wal")));
    EXPECT_TRUE(lockedForOthers(codebook));

    const QString own = user + QStringLiteral("/Own.log");
    EXPECT_TRUE(appendToCappedLog(own, "a"));
    EXPECT_TRUE(appendToCappedLog(own, "b"));
    QFile trace(user + QStringLiteral("/Trace.clf"));
    ASSERT_TRUE(openInPlace(trace, QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(trace.write("trace"), 5);
    trace.close();
    EXPECT_EQ(readFile(own), QByteArray("ab"));
    EXPECT_EQ(readFile(user + QStringLiteral("/Trace.clf")), QByteArray("trace"));
    closeLibraryFile(::close, fd);
}

// Another program can put a file in a log's place after the look at its name
// and before the open (a rename of another name of a file this process
// holds over it): the file opened is checked by its own identity. No line
// is appended to the held file and it is not begun anew; an own file put
// there the same way is written.
TEST(InPlaceFiles, AHeldFilePutInTheNamesPlaceBetweenTheLookAndTheOpenIsNeverWritten)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("inplaceswap"));
    const QString source = dir + QStringLiteral("/Report.src");
    const QString log = dir + QStringLiteral("/Analysis.log");
    const QString other = dir + QStringLiteral("/Other.log");
    writeFile(source, "report source");
    const FileHold held(source);
    ASSERT_TRUE(held.holds());

    const struct {
        const char* what;
        QString putThere;
        bool refused;
    } cases[] = {
        {"a held file", source, true},
        {"a file of its own", other, false},
    };
    for (const auto& c : cases) {
        for (const QIODevice::OpenMode mode : {QIODevice::Append, QIODevice::Truncate}) {
            SCOPED_TRACE(std::string(c.what) + (mode == QIODevice::Append ? ", appended" : ", begun anew"));
            writeFile(log, "log\n");
            writeFile(other, "other\n");
            const QByteArray name = QFile::encodeName(log);
            const QByteArray swap = QFile::encodeName(dir + QStringLiteral("/swap"));
            int steps = 0;
            const detail::BetweenLookAndOpen between([&](const QByteArray& target) {
                ASSERT_EQ(target, name);
                if (steps++ > 0)
                    return;
                ASSERT_EQ(::link(QFile::encodeName(c.putThere).constData(), swap.constData()), 0);
                ASSERT_EQ(::rename(swap.constData(), name.constData()), 0);
            });
            QFile file(log);
            WriteError error;
            const bool opened = openInPlace(file, QIODevice::WriteOnly | mode, &error);
            EXPECT_EQ(steps, 1);
            if (c.refused) {
                EXPECT_FALSE(opened);
                EXPECT_EQ(error, (WriteError{WriteError::Kind::HeldFile, 0, source}));
            } else {
                ASSERT_TRUE(opened) << writeErrorReason(error, vty::ui::Language::English).toStdString();
                EXPECT_EQ(file.write("line\n"), 5);
                file.close();
            }
            EXPECT_EQ(readFile(source), QByteArray("report source"));
            if (!c.refused) {
                EXPECT_EQ(readFile(other), mode == QIODevice::Append ? QByteArray("other\nline\n") : QByteArray("line\n"));
            }
            QFile::remove(log);
        }
    }
}
