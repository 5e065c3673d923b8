#include "bindmount.h"

#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vty::test {

namespace {

// Writes the whole text into a file of /proc; false when it cannot.
bool writeProcFile(const char* path, const char* text, size_t length) noexcept
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text, length) == static_cast<ssize_t>(length);
    ::close(fd);
    return written;
}

// "0 <id> 1": the id as root of the new user namespace. No allocation: it
// runs between fork and exec.
bool mapAsRoot(const char* path, unsigned long id) noexcept
{
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + id % 10);
        id /= 10;
    } while (id != 0);
    char line[32] = {'0', ' '};
    size_t length = 2;
    while (count > 0)
        line[length++] = digits[--count];
    line[length++] = ' ';
    line[length++] = '1';
    return writeProcFile(path, line, length);
}

bool writeAll(int fd, const char* data, size_t length) noexcept
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Everything a child writes into a pipe until it closes it; closes the
// reading end.
QByteArray readToEnd(int fd)
{
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    ::close(fd);
    return received;
}

} // namespace

BindMount::BindMount(const QString& folder, const QString& mountPoint, Device device)
    : m_folder(QFile::encodeName(folder)), m_mountPoint(QFile::encodeName(mountPoint))
{
    if (device == Device::Same)
        return;
    // The overlay's empty lower layer and its work folder (on the folder's
    // file system) lie beside the mount point.
    const QString lower = mountPoint + QStringLiteral(".lower");
    const QString work = mountPoint + QStringLiteral(".work");
    if (!QDir().mkpath(lower) || !QDir().mkpath(work))
        ADD_FAILURE() << "no folders for the mirror beside " << mountPoint.toStdString();
    m_overlayWork = QFile::encodeName(work);
    // What the overlay notes of its files it keeps in the user's attributes,
    // which it may inside a user namespace too.
    m_overlayOptions = "lowerdir=" + QFile::encodeName(lower) + ",upperdir=" + m_folder + ",workdir=" + m_overlayWork + ",userxattr";
}

const char* BindMount::enter() const noexcept
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // No privilege to mount here: a user namespace in which the user is
        // root gives it for the new mount namespace.
        const uid_t user = ::geteuid();
        const gid_t group = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return "no mount namespace could be made (unshare)";
        if (!writeProcFile("/proc/self/setgroups", "deny", 4) || !mapAsRoot("/proc/self/uid_map", user)
            || !mapAsRoot("/proc/self/gid_map", group))
            return "the user namespace could not map the user";
    }
    // Nothing mounted here reaches the namespace the test runs in.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "the mounts could not be made private (mount)";
    if (!m_overlayOptions.isEmpty()) {
        if (::mount("overlay", m_mountPoint.constData(), "overlay", 0, m_overlayOptions.constData()) != 0)
            return "the folder could not be mirrored at the mount point (mount -t overlay)";
        return nullptr;
    }
    if (::mount(m_folder.constData(), m_mountPoint.constData(), nullptr, MS_BIND, nullptr) != 0)
        return "the folder could not be mounted at the mount point (mount --bind)";
    return nullptr;
}

std::function<void()> BindMount::inChild() const
{
    return [mount = *this] {
        if (const char* failed = mount.enter()) {
            writeAll(STDERR_FILENO, failed, std::char_traits<char>::length(failed));
            writeAll(STDERR_FILENO, "\n", 1);
            ::_exit(125);
        }
    };
}

std::optional<std::string> BindMount::refusedHere()
{
    static const std::optional<std::string> refused = []() -> std::optional<std::string> {
        const QString place = scratchDir(QStringLiteral("mount-namespace-probe"));
        // What fails here is no refusal of the machine: the test fails.
        int channel[2];
        if (!QDir(place).mkdir(QStringLiteral("real")) || !QDir(place).mkdir(QStringLiteral("mnt"))
            || ::pipe2(channel, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no folders or pipe for the mount namespace probe in " << place.toStdString();
            return std::nullopt;
        }
        const BindMount probe(place + QStringLiteral("/real"), place + QStringLiteral("/mnt"));
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            const char* failed = probe.enter();
            if (failed)
                writeAll(channel[1], failed, std::char_traits<char>::length(failed));
            ::_exit(failed ? 1 : 0);
        }
        ::close(channel[1]);
        const QByteArray why = readToEnd(channel[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "the mount namespace probe could not be started";
            return std::nullopt;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return std::nullopt;
        return why.isEmpty() ? "the probe ended with status " + std::to_string(status) : why.toStdString();
    }();
    return refused;
}

bool namespacesRequired() { return qgetenv("VANTRY_REQUIRE_NAMESPACES") == "1"; }

std::optional<QByteArray> BindMount::run(const std::function<QByteArray()>& body) const
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the child with the mount";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The first byte says whether the body ran; then its bytes, or why not.
        if (const char* failed = enter()) {
            writeAll(channel[1], "!", 1);
            writeAll(channel[1], failed, std::char_traits<char>::length(failed));
            ::_exit(1);
        }
        const QByteArray given = body();
        const bool sent = writeAll(channel[1], "=", 1) && writeAll(channel[1], given.constData(), static_cast<size_t>(given.size()));
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    const QByteArray received = readToEnd(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "the child with the mount could not be started";
        return std::nullopt;
    }
    // The overlay leaves a folder of its own in its work folder that no one
    // may enter; the test's folder is removed with it.
    if (!m_overlayWork.isEmpty())
        ::chmod((m_overlayWork + "/work").constData(), 0700);
    if (received.startsWith('!')) {
        ADD_FAILURE() << "no bind mount of " << m_folder.constData() << " at " << m_mountPoint.constData() << ": "
                      << received.mid(1).constData();
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !received.startsWith('=')) {
        ADD_FAILURE() << "the child with the mount did not end well (status " << status << ")";
        return std::nullopt;
    }
    return received.mid(1);
}

} // namespace vty::test
