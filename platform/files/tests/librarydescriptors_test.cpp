// The list of the library's descriptors keeps a read of a file and the
// library's opens and closes apart: while the library opens or closes a
// descriptor of a file, no read has one of its own open, so that no close of
// a reader's descriptor can drop the library's locks.
#include "librarydescriptors.h"
#include "regularfile.h"
#include "testenv.h"

#include <QFile>
#include <QList>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <optional>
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
