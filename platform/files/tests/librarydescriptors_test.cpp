// The list of the library's descriptors keeps a read of a file and the
// library's opens and closes apart: while the library opens or closes a
// descriptor of a file, no read has one of its own open, so that no close of
// a reader's descriptor can drop the library's locks; and a descriptor the
// library closes while it keeps another of the file open waits for that
// one, so that no close of the library's own drops them either.
#include "bindmount.h"
#include "librarydescriptors.h"
#include "regularfile.h"
#include "testenv.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vty::files;

namespace {

// The file the library opens, and how often a descriptor of it other than
// the library's was open while the library opened or closed one.
QString g_file;
std::atomic<int> g_othersOpen{0};

int openLookingForOthers(const char* path, int flags, int mode)
{
    g_othersOpen += vty::test::openHandlesTo(g_file);
    return ::open(path, flags, mode);
}

int closeLookingForOthers(int fd)
{
    const int rc = ::close(fd);
    g_othersOpen += vty::test::openHandlesTo(g_file);
    return rc;
}

} // namespace

TEST(LibraryDescriptors, NoReadHasADescriptorOfItsOwnOpenWhileTheLibraryOpensOrClosesOne)
{
    g_file = vty::test::scratchDir(QStringLiteral("librarydescriptors")) + QStringLiteral("/data.mdb");
    const QByteArray content("SQLite format 3");
    vty::test::writeFile(g_file, content);
    const QByteArray name = QFile::encodeName(g_file);

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> wrongReads{0};
    std::thread reader([&] {
        while (!done) {
            if (readRegularFile(g_file) != content)
                ++wrongReads;
            ++reads;
        }
    });
    // What the library's side met, checked once the reader has ended: a
    // check that ended the test while the reader still ran would leave its
    // thread to end the program.
    int failedOpens = 0;
    int failedCloses = 0;
    QList<std::optional<QByteArray>> wrongLibraryReads;
    for (int n = 0; n < 2000 || reads < 2000; ++n) {
        const int fd = openLibraryFile(openLookingForOthers, name.constData(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) {
            ++failedOpens;
            break;
        }
        // Read here while the library holds the file: through its descriptor.
        if (std::optional<QByteArray> read = readRegularFile(g_file); read != content)
            wrongLibraryReads << read;
        if (closeLibraryFile(closeLookingForOthers, fd) != 0)
            ++failedCloses;
    }
    done = true;
    reader.join();
    EXPECT_EQ(failedOpens, 0);
    EXPECT_EQ(wrongLibraryReads, QList<std::optional<QByteArray>>());
    EXPECT_EQ(failedCloses, 0);
    EXPECT_EQ(g_othersOpen, 0);
    EXPECT_EQ(wrongReads, 0);
    EXPECT_EQ(parkedDescriptorCount(), 0);
    EXPECT_EQ(vty::test::openHandlesTo(g_file), 0);
}

namespace {

int openFile(const char* path, int flags, int mode) { return ::open(path, flags, mode); }
int closeFile(int fd) { return ::close(fd); }

// Whether another process finds the first bytes of the file write-locked.
bool lockedForOthers(const QByteArray& name)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 100;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 ? (lock.l_type == F_UNLCK ? 0 : 1) : 2);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

bool lockFirstBytes(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 100;
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

} // namespace

// The library holds a file through two descriptors and has locked it
// through one; the close of the other keeps the lock, however the kernel's
// list of locks shows it: it may name the file by another device than the
// file's status gives (on btrfs the list names the file system's, the
// status the subvolume's), name the holder by the number another PID
// namespace gives it, or show nothing at all. The list shown to the
// process is put in place by a mount of its own.
TEST(LibraryDescriptorsInAMountNamespace, ADescriptorClosedBesideAnotherKeepsTheLocksWhateverTheListOfLocksShows)
{
    VTY_NEEDS_MOUNT_NAMESPACE();
    struct Case {
        const char* list;
        // The list's line for the lock of process `holder` on the file.
        std::function<QByteArray(pid_t holder, const struct stat& file)> line;
    };
    const auto lineOf = [](long holder, unsigned int deviceMajor, unsigned int deviceMinor, ino_t inode) {
        return QByteArray("1: POSIX  ADVISORY  WRITE ") + QByteArray::number(static_cast<qlonglong>(holder)) + ' '
            + QByteArray::number(deviceMajor, 16).rightJustified(2, '0') + ':'
            + QByteArray::number(deviceMinor, 16).rightJustified(2, '0') + ':' + QByteArray::number(quint64(inode)) + " 0 99\n";
    };
    const Case cases[] = {
        {"as it is", [&](pid_t holder, const struct stat& file) { return lineOf(holder, major(file.st_dev), minor(file.st_dev), file.st_ino); }},
        {"on another device", [&](pid_t holder, const struct stat& file) { return lineOf(holder, 0, 42, file.st_ino); }},
        {"held by another namespace's number",
         [&](pid_t holder, const struct stat& file) { return lineOf(holder + 100000, major(file.st_dev), minor(file.st_dev), file.st_ino); }},
        {"showing nothing", [](pid_t, const struct stat&) { return QByteArray(); }},
    };
    const QString folder = vty::test::scratchDir(QStringLiteral("keptlocks"));
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("/data.db"));
    const QByteArray listName = QFile::encodeName(folder + QStringLiteral("/locks"));
    vty::test::writeFile(QFile::decodeName(name), QByteArray(4096, 'x'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        vty::test::writeFile(QFile::decodeName(listName), {});
        const auto seen = vty::test::BindMount(QFile::decodeName(listName), QStringLiteral("/proc/locks")).run([&] {
            QByteArray what;
            const int first = openLibraryFile(openFile, name.constData(), O_RDWR | O_CLOEXEC, 0);
            const int second = openLibraryFile(openFile, name.constData(), O_RDWR | O_CLOEXEC, 0);
            struct stat file {};
            if (first < 0 || second < 0 || !lockFirstBytes(first) || ::fstat(first, &file) != 0)
                return QByteArray("no lock taken");
            const QByteArray list = c.line(::getpid(), file);
            const int listFd = ::open(listName.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (listFd < 0 || ::write(listFd, list.constData(), static_cast<size_t>(list.size())) != list.size())
                return QByteArray("no list written");
            ::close(listFd);
            what += "close " + QByteArray::number(closeLibraryFile(closeFile, second));
            what += lockedForOthers(name) ? ", locked" : ", unlocked";
            what += ", parked " + QByteArray::number(parkedDescriptorCount());
            what += "; the last: close " + QByteArray::number(closeLibraryFile(closeFile, first));
            what += lockedForOthers(name) ? ", locked" : ", unlocked";
            what += ", parked " + QByteArray::number(parkedDescriptorCount());
            what += ", open " + QByteArray::number(vty::test::openHandlesTo(QFile::decodeName(name)));
            return what;
        });
        EXPECT_EQ(seen.value_or("no mount").toStdString(),
                  "close 0, locked, parked 1; the last: close 0, unlocked, parked 0, open 0");
    }
}

// A connection opened and closed again and again beside one that stays,
// which holds a lock: the descriptor each close parks serves the next open
// of the file in its mode, so that no more than one of each mode is parked,
// and each open gets a descriptor of the file in the mode it asked.
TEST(LibraryDescriptors, OpensBesideAnotherTakeBackTheDescriptorsParkedBefore)
{
    const QString path = vty::test::scratchDir(QStringLiteral("reusedparked")) + QStringLiteral("/data.db");
    vty::test::writeFile(path, QByteArray("SQLite format 3"));
    const QByteArray name = QFile::encodeName(path);
    const int staying = openLibraryFile(openFile, name.constData(), O_RDWR | O_CLOEXEC, 0);
    ASSERT_GE(staying, 0);
    ASSERT_TRUE(lockFirstBytes(staying));
    int mostParked = 0;
    QStringList wrong;
    for (int n = 0; n < 100; ++n) {
        const int mode = n % 2 == 0 ? O_RDWR : O_RDONLY;
        const int fd = openLibraryFile(openFile, name.constData(), mode | O_CLOEXEC, 0);
        char head[6] = {};
        if (fd < 0 || (::fcntl(fd, F_GETFL) & O_ACCMODE) != mode || ::pread(fd, head, 6, 0) != 6 || QByteArray(head, 6) != "SQLite")
            wrong << QString::number(n);
        if (closeLibraryFile(closeFile, fd) != 0)
            wrong << QStringLiteral("close %1").arg(n);
        mostParked = std::max(mostParked, parkedDescriptorCount());
    }
    EXPECT_EQ(wrong, QStringList());
    EXPECT_EQ(mostParked, 2);
    EXPECT_TRUE(lockedForOthers(name));
    EXPECT_EQ(closeLibraryFile(closeFile, staying), 0);
    EXPECT_EQ(parkedDescriptorCount(), 0);
    EXPECT_EQ(vty::test::openHandlesTo(path), 0);
}
