#include "wholefile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::folders {

bool writeWholeFile(const QString& path, const QByteArray& bytes, int* error)
{
    // The error number of the failing step, taken before anything else runs.
    const auto failed = [error] {
        if (error)
            *error = errno != 0 ? errno : EIO;
        return false;
    };
    errno = 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        failed();
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return failed();
    return true;
}

WriteFailure writeFailureOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // beyond the size a file may take: no room for it either
        return WriteFailure::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteFailure::NoPermission;
    case ENOENT:
    case ENOTDIR:
        return WriteFailure::NoFolder;
    default:
        return WriteFailure::Other;
    }
}

namespace {

// The permissions a newly created file gets: read and write for all, less
// the process's mask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

// The writer's device: every byte goes straight to the temporary file's
// descriptor, and the first write that fails is remembered. (A Qt file
// forgets a failed write at its next one, and its buffer may fail later.)
class ReplacingFile::Writer final : public QIODevice {
public:
    explicit Writer(int fd) : m_fd(fd) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool seek(qint64 offset) override
    {
        if (::lseek(m_fd, offset, SEEK_SET) < 0) {
            fail(errno);
            return false;
        }
        return QIODevice::seek(offset);
    }
    int failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        qint64 done = 0;
        while (done < length) {
            const ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(length - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fail(n < 0 ? errno : ENOSPC);
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    void fail(int error)
    {
        if (m_failure == 0)
            m_failure = error;
    }
    int m_fd;
    int m_failure = 0;
};

namespace {

// The file that a write to `path` reaches: a link is followed to its last
// target (a relative target taken from the link's folder), so that replacing
// a linked file replaces that file and leaves the link. Names are taken as
// the system's bytes, which need not be valid text.
QByteArray fileWrittenThrough(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length <= 0 || length >= target.size())
            return path;
        target.truncate(length);
        if (!target.startsWith('/'))
            target.prepend(path.left(path.lastIndexOf('/') + 1));
        path = target;
    }
    return path; // a loop of links: the open below refuses it
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path) : m_path(path) {}

ReplacingFile::~ReplacingFile() { cancel(); }

bool ReplacingFile::open()
{
    cancel();
    m_error.clear();
    m_target = fileWrittenThrough(QFile::encodeName(m_path));
    struct stat status {};
    if (::stat(m_target.constData(), &status) == 0 || errno != ENOENT) {
        // Written in place, a file that may not be written would refuse;
        // so it does here (appending changes nothing).
        const int existing = ::open(m_target.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (existing < 0) {
            m_error = systemError(errno);
            return false;
        }
        ::close(existing);
    }
    m_temporary = m_target + ".XXXXXX";
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = systemError(errno);
        m_temporary.clear();
        return false;
    }
    return true;
}

QIODevice& ReplacingFile::device()
{
    if (!m_writer)
        m_writer = std::make_unique<Writer>(m_fd);
    return *m_writer;
}

QString ReplacingFile::temporaryPath() const { return QFile::decodeName(m_temporary); }

bool ReplacingFile::commit()
{
    if (m_fd < 0)
        return false;
    if (m_writer && m_writer->failure() != 0) {
        m_error = systemError(m_writer->failure());
        cancel();
        return false;
    }
    // A writer that opened the file by its name wrote past this object: the
    // sync goes through a descriptor of its own.
    const int fd = ::open(m_temporary.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int syncError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced) {
        m_error = systemError(syncError);
        cancel();
        return false;
    }
    struct stat old {};
    const mode_t mode = ::stat(m_target.constData(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    if (::chmod(m_temporary.constData(), mode) != 0 || std::rename(m_temporary.constData(), m_target.constData()) != 0) {
        m_error = systemError(errno);
        cancel();
        return false;
    }
    m_temporary.clear(); // it is the file at `path` now
    cancel();
    return true;
}

void ReplacingFile::cancel()
{
    m_writer.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

} // namespace vty::folders
