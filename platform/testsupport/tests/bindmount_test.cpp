// A folder mounted a second time in a child process of its own, and what a
// test that needs such a mount does where the machine makes none.
#include "bindmount.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <string>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(BindMountInAMountNamespace, TheFolderShowsAtTheMountPointInTheChildAlone)
{
    VTY_NEEDS_MOUNT_NAMESPACE();
    const QString d = vty::test::scratchDir(QStringLiteral("shown"));
    vty::test::writeFile(d + QStringLiteral("/real/file.txt"), "through the mount");
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("mnt")));
    const auto seen = vty::test::BindMount(d + QStringLiteral("/real"), d + QStringLiteral("/mnt")).run([&] {
        return vty::test::readFile(d + QStringLiteral("/mnt/file.txt"));
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, QByteArray("through the mount"));
    EXPECT_TRUE(QDir(d + QStringLiteral("/mnt")).isEmpty());
}

// Needs a mount but lies in a suite that does not run apart: run only by
// the refused runs below, where it fails.
TEST(DISABLED_MountElsewhere, NeedsAMount)
{
    VTY_NEEDS_MOUNT_NAMESPACE();
}

// A test that needs a mount in a suite that does not run apart fails on
// every machine: where the machine made no namespace, its skip would show
// as passed with the program's other tests.
TEST(BindMount, ATestNeedingAMountOutsideASuiteRunApartFails)
{
    EXPECT_FATAL_FAILURE(VTY_NEEDS_MOUNT_NAMESPACE(),
                         "BindMount.ATestNeedingAMountOutsideASuiteRunApartFails needs a mount in a namespace of its own"
                         " but lies in no test suite whose name ends in InAMountNamespace");
}

// A mirror shows the folder's files under a device number of its own, each
// by its inode, and what is written through it reaches the folder's file.
TEST(BindMountInAMountNamespace, AMirrorShowsTheFilesUnderADeviceNumberOfItsOwn)
{
    VTY_NEEDS_MOUNT_NAMESPACE();
    const QString d = vty::test::scratchDir(QStringLiteral("mirrored"));
    vty::test::writeFile(d + QStringLiteral("/real/file.txt"), "through the mirror");
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("mnt")));
    struct stat real {};
    ASSERT_EQ(::stat(QFile::encodeName(d + QStringLiteral("/real/file.txt")).constData(), &real), 0);
    const auto seen =
        vty::test::BindMount(d + QStringLiteral("/real"), d + QStringLiteral("/mnt"), vty::test::BindMount::Device::OwnNumber).run([&] {
            struct stat mirrored {};
            const QByteArray path = QFile::encodeName(d + QStringLiteral("/mnt/file.txt"));
            if (::stat(path.constData(), &mirrored) != 0)
                return QByteArray("not there");
            const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            const bool appended = fd >= 0 && ::write(fd, ", written", 9) == 9;
            if (fd >= 0)
                ::close(fd);
            return QByteArray(mirrored.st_dev != real.st_dev ? "own device" : "same device")
                + (mirrored.st_ino == real.st_ino ? ", same inode" : ", other inode") + (appended ? ", written" : "");
        });
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, QByteArray("own device, same inode, written"));
    EXPECT_EQ(vty::test::readFile(d + QStringLiteral("/real/file.txt")), QByteArray("through the mirror, written"));
    EXPECT_TRUE(QDir(d + QStringLiteral("/mnt")).isEmpty());
}

#if defined(__x86_64__)
constexpr __u32 kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr __u32 kAuditArch = AUDIT_ARCH_AARCH64;
#endif

#ifdef __NR_unshare
// Between fork and exec: unshare gives EPERM to the child and whatever it
// starts, as under a container's default seccomp profile.
void refuseUnshare()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unshare, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        ::_exit(126);
}
#endif

// The tests of this program that the filter names (disabled ones too), run
// where unshare is refused, with VANTRY_REQUIRE_NAMESPACES as given (unset
// where null): standard output and error, and the exit code.
vty::test::TestProgramRun runMountTestsWhereUnshareIsRefused(const char* filter, const char* required, int n)
{
    vty::test::TestProgramRun run;
#ifdef __NR_unshare
    QProcessEnvironment environment = vty::test::testProgramEnvironment(vty::test::scratchDir(QStringLiteral("refused%1").arg(n)));
    if (required)
        environment.insert(QStringLiteral("VANTRY_REQUIRE_NAMESPACES"), QString::fromLatin1(required));
    else
        environment.remove(QStringLiteral("VANTRY_REQUIRE_NAMESPACES"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier(refuseUnshare);
    run = vty::test::runToEnd(child, QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--gtest_filter=") + QLatin1String(filter), QStringLiteral("--gtest_also_run_disabled_tests")});
#else
    (void)filter;
    (void)required;
    (void)n;
#endif
    return run;
}

// Where unshare is refused, the test that needs a mount skips, naming why,
// and the program ends as a program whose every test skipped, which CTest
// shows as skipped; with VANTRY_REQUIRE_NAMESPACES=1 the test fails instead.
// One in a suite that does not run apart fails.
TEST(BindMount, ATestNeedingAMountSkipsWhereTheMachineRefusesItAndFailsWhereItIsRequired)
{
#ifndef __NR_unshare
    GTEST_SKIP() << "no seccomp filter for unshare on this architecture";
#endif
    const struct {
        const char* filter;
        const char* required;
        int exitCode;
        const char* says;
    } cases[] = {
        {"BindMountInAMountNamespace.TheFolderShowsAtTheMountPointInTheChildAlone", nullptr, 77,
         "this machine makes no mount namespace: no mount namespace could be made (unshare)"},
        {"BindMountInAMountNamespace.TheFolderShowsAtTheMountPointInTheChildAlone", "0", 77,
         "this machine makes no mount namespace: no mount namespace could be made (unshare)"},
        {"BindMountInAMountNamespace.TheFolderShowsAtTheMountPointInTheChildAlone", "1", 1,
         "this machine makes no mount namespace, which VANTRY_REQUIRE_NAMESPACES=1 requires: no mount namespace could"
         " be made (unshare)"},
        {"DISABLED_MountElsewhere.*", nullptr, 1,
         "DISABLED_MountElsewhere.NeedsAMount needs a mount in a namespace of its own but lies in no test suite whose"
         " name ends in InAMountNamespace"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + ", " + (c.required ? c.required : "unset"));
        const vty::test::TestProgramRun run = runMountTestsWhereUnshareIsRefused(c.filter, c.required, ++n);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.says))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QLatin1String(c.exitCode == 77 ? "[  SKIPPED ] 1 test" : "[  FAILED  ] 1 test")))
            << run.output.toStdString();
    }
}

} // namespace
