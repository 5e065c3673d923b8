// A version of a file: every change of the file's content gives it another
// version (a write that keeps the size, one whose modification time is put
// back, a copy renamed over it), a read does not, and every name of the file
// (a link, a second hard link) gives the same; a version taken with the
// first bytes holds them, and only a regular file has one.
#include "bindmount.h"
#include "fileversion.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

using vty::files::FileVersion;
using vty::files::fileVersion;

namespace {

QByteArray nameOf(const QString& path) { return QFile::encodeName(path); }

// Writes the bytes over the start of the file, which keeps its inode and,
// where they are no more than it holds, its size.
void writeInPlace(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(nameOf(path).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0), bytes.size());
    ::close(fd);
}

// Sets the modification time (and the access time) to those of `from`, as
// `touch -r` does.
void setTimesAs(const QString& path, const struct stat& from)
{
    const struct timespec times[2] = {from.st_atim, from.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, nameOf(path).constData(), times, 0), 0);
}

struct stat statusOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(nameOf(path).constData(), &status), 0) << path.toStdString();
    return status;
}

} // namespace

TEST(FileVersions, EveryChangeOfTheContentGivesAnotherVersion)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("fileversions"));
    const struct Case {
        const char* what;
        std::function<void(const QString& path)> act;
        bool sameFile; // the identity
        bool sameVersion;
    } cases[] = {
        {"nothing done", [](const QString&) {}, true, true},
        {"read", [](const QString& path) { EXPECT_EQ(vty::test::readFile(path), QByteArray("codebook")); }, true, true},
        {"written to in place, its size kept", [](const QString& path) { writeInPlace(path, "CODE"); }, true, false},
        {"written to in place, its size and modification time put back",
         [](const QString& path) {
             const struct stat before = statusOf(path);
             writeInPlace(path, "CODE");
             setTimesAs(path, before);
             EXPECT_EQ(statusOf(path).st_size, before.st_size);
         },
         true, false},
        {"grown",
         [](const QString& path) {
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::Append));
             EXPECT_EQ(file.write("!"), 1);
         },
         true, false},
        {"its modification time set back",
         [](const QString& path) {
             struct stat earlier = statusOf(path);
             earlier.st_mtim.tv_sec -= 3600;
             setTimesAs(path, earlier);
         },
         true, false},
        {"replaced by a copy renamed over it, its size and times kept",
         [](const QString& path) {
             const QString copy = path + QStringLiteral(".new");
             vty::test::writeFile(copy, "codebook");
             setTimesAs(copy, statusOf(path));
             EXPECT_EQ(::rename(nameOf(copy).constData(), nameOf(path).constData()), 0);
         },
         false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir + QStringLiteral("/data%1.mdb").arg(++n);
        vty::test::writeFile(path, "codebook");
        const std::optional<FileVersion> before = fileVersion(path);
        ASSERT_TRUE(before);
        // A change from here on gives the file other times.
        vty::test::passStatusChangeTime(path);
        c.act(path);
        const std::optional<FileVersion> after = fileVersion(path);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->identity == before->identity, c.sameFile);
        EXPECT_EQ(*after == *before, c.sameVersion);
    }
    EXPECT_FALSE(fileVersion(dir + QStringLiteral("/none.mdb")));
    EXPECT_FALSE(fileVersion(QString()));
}

// Every name of a file gives its version: a link to it, a second hard link,
// a path through "..".
TEST(FileVersions, EveryNameOfAFileGivesItsVersion)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("fileversionnames"));
    const QString path = dir + QStringLiteral("/data.mdb");
    vty::test::writeFile(path, "codebook");
    const QString second = dir + QStringLiteral("/second.mdb");
    ASSERT_EQ(::link(nameOf(path).constData(), nameOf(second).constData()), 0);
    const QString link = dir + QStringLiteral("/link.mdb");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("sub")));

    const std::optional<FileVersion> version = fileVersion(path);
    ASSERT_TRUE(version);
    for (const QString& name : {second, link, dir + QStringLiteral("/sub/../data.mdb")})
        EXPECT_EQ(fileVersion(name), version) << name.toStdString();
    // Another file of the same bytes, size and times is another.
    const QString copy = dir + QStringLiteral("/copy.mdb");
    vty::test::writeFile(copy, "codebook");
    setTimesAs(copy, statusOf(path));
    EXPECT_NE(fileVersion(copy), version);
}

TEST(FileVersions, TakenWithTheFirstBytesOnlyOfARegularFile)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("fileversionheads"));
    const QString data = dir + QStringLiteral("/data.mdb");
    vty::test::writeFile(data, "SQLite format 3");
    const QString pipe = dir + QStringLiteral("/pipe.mdb");
    ASSERT_EQ(::mkfifo(nameOf(pipe).constData(), 0600), 0);

    const std::optional<FileVersion> withHead = fileVersion(data, 6);
    ASSERT_TRUE(withHead);
    EXPECT_EQ(withHead->head, QByteArray("SQLite"));
    FileVersion withoutHead = *withHead;
    withoutHead.head.clear();
    EXPECT_EQ(fileVersion(data), withoutHead) << "the same file, as its status tells";
    EXPECT_NE(fileVersion(data), withHead) << "first bytes taken are part of the version";
    EXPECT_EQ(fileVersion(data, 100)->head, QByteArray("SQLite format 3")) << "a shorter file: all of it";

    // A folder has a version of its status, but no first bytes; a pipe is
    // never waited on.
    EXPECT_TRUE(fileVersion(dir));
    EXPECT_FALSE(fileVersion(dir, 6));
    EXPECT_TRUE(fileVersion(pipe));
    EXPECT_FALSE(fileVersion(pipe, 6));
    EXPECT_FALSE(fileVersion(dir + QStringLiteral("/none.mdb"), 6));
}

// Another program swaps two files under one name again and again (an atomic
// exchange of names, so that the name always leads to one of them): every
// version taken with the first bytes holds the bytes of the file whose
// identity and size it gives, never the bytes of the other.
TEST(FileVersions, TheFirstBytesAreOfTheFileTheStatusIsOf)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("fileversionswaps"));
    const QString name = dir + QStringLiteral("/data.mdb");
    const QString other = dir + QStringLiteral("/other.mdb");
    vty::test::writeFile(name, QByteArray(100, 'A'));
    vty::test::writeFile(other, QByteArray(200, 'B'));
    const std::map<ino_t, QByteArray> headOf = {{statusOf(name).st_ino, "AAAA"}, {statusOf(other).st_ino, "BBBB"}};

    std::atomic<bool> swapping = true;
    std::thread swapper([&] {
        while (swapping)
            ::renameat2(AT_FDCWD, nameOf(name).constData(), AT_FDCWD, nameOf(other).constData(), RENAME_EXCHANGE);
    });
    int mixed = 0;
    for (int i = 0; i < 20000 && mixed == 0; ++i) {
        const std::optional<FileVersion> version = fileVersion(name, 4);
        ASSERT_TRUE(version);
        const auto file = headOf.find(version->identity.inode);
        ASSERT_NE(file, headOf.end());
        if (version->head != file->second || version->size != (file->second == "AAAA" ? 100 : 200))
            ++mixed;
    }
    swapping = false;
    swapper.join();
    EXPECT_EQ(mixed, 0);
}
