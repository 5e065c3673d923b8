// A disk that fills up while a Jet file is converted: the conversion fails
// as a write failure naming the file, and the target appears complete or not
// at all (a copy that was there stays as it was, no temporary file is left).
#include "conversionjob.h"
#include "failingdisk.h"
#include "jetimporter.h"

#include "qstringprint.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace vty::jet;

namespace {

QString nwind() { return vty::test::fixture(QStringLiteral("jet/nwind.mdb")); }

QString filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).join(QLatin1Char(',')); }

// Limits the size of files this process and its children write, as a full
// disk would, for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace

TEST(FullDisk, TheReaderReportsAWriteFailureAtEveryWrite)
{
    // The conversion the helper runs, here in the test's own process with a
    // file layer that fails the Nth write or sync.
    vty::test::FailingDisk::instance();
    const QString dir = vty::test::scratchDir(QStringLiteral("fulldisk-job"));
    int failures = 0;
    bool finished = false;
    for (int calls = 0; calls < 2000 && !finished; calls += (calls < 40 ? 1 : 97)) {
        const QString target = dir + QStringLiteral("/out.trvx");
        QFile::remove(target);
        vty::test::FailingDiskScope disk(calls);
        try {
            ConversionJob().run(nwind(), target, [](const ConversionProgress&) {});
            finished = !vty::test::FailingDisk::instance().failed();
        } catch (const JetError& error) {
            ++failures;
            EXPECT_EQ(error.kind(), JetErrorKind::WriteFailed) << calls << ": " << error.what();
        }
        // A failed conversion keeps no handle on its output.
        EXPECT_EQ(vty::test::openHandlesTo(target), 0) << calls;
    }
    EXPECT_GT(failures, 20);
}

TEST(FullDisk, TheTargetAppearsWholeOrNotAtAll)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("fulldisk-import"));
    const QString target = dir + QStringLiteral("/nwind-vantry.trvx");
    vty::test::writeFile(target, "previous copy");
    SilentProgress silent;
    for (const rlim_t limit : {rlim_t(0), rlim_t(4096), rlim_t(64 * 1024), rlim_t(512 * 1024)}) {
        SCOPED_TRACE(limit);
        try {
            const FileSizeLimit full(limit);
            JetImporter().convert(nwind(), target, silent);
            ADD_FAILURE() << "converted despite a disk that is full";
        } catch (const JetError& error) {
            EXPECT_EQ(error.kind(), JetErrorKind::WriteFailed) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("nwind"))) << error.what();
        }
        EXPECT_EQ(filesIn(dir), QStringLiteral("nwind-vantry.trvx"));
        EXPECT_EQ(vty::test::readFile(target), QByteArray("previous copy"));
    }
    // With room on the disk the same conversion puts the whole copy in place.
    JetImporter().convert(nwind(), target, silent);
    EXPECT_EQ(filesIn(dir), QStringLiteral("nwind-vantry.trvx"));
    EXPECT_NE(vty::test::readFile(target), QByteArray("previous copy"));
}

TEST(FullDisk, ACopyThatCannotBePutInPlaceLeavesNothing)
{
    // The rename at the end fails (a folder stands where the copy goes).
    const QString dir = vty::test::scratchDir(QStringLiteral("fulldisk-rename"));
    const QString target = dir + QStringLiteral("/nwind-vantry.trvx");
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    SilentProgress silent;
    try {
        JetImporter().convert(nwind(), target, silent);
        ADD_FAILURE() << "converted over a folder";
    } catch (const JetError& error) {
        EXPECT_EQ(error.kind(), JetErrorKind::WriteFailed) << error.what();
    }
    EXPECT_EQ(filesIn(dir), QStringLiteral("nwind-vantry.trvx"));
}
