#include "cappedlog.h"

#include "wholefile.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace vty::files {

namespace {

// Writes every byte to `fd`; false when one could not be written.
bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString rotatedLogPath(const QString& path)
{
    return path + QStringLiteral(".1");
}

bool appendToCappedLog(const QString& path, const QByteArray& bytes, qint64 capBytes)
{
    // Checked as every file the process writes, before it is rotated: the
    // check is made on the file opened.
    constexpr QIODevice::OpenMode kAppend = QIODevice::WriteOnly | QIODevice::Append;
    qint64 size = 0;
    int fd = openDescriptorInPlace(path, kAppend, nullptr, &size);
    if (fd < 0)
        return false;
    if (size > 0 && size + bytes.size() > capBytes) {
        ::close(fd);
        const QString rotated = rotatedLogPath(path);
        QFile::remove(rotated);
        if (!QFile::rename(path, rotated))
            return false;
        fd = openDescriptorInPlace(path, kAppend);
        if (fd < 0)
            return false;
    }
    // Written straight to the file: the bytes reach it, or the write says why not.
    const bool written = writeAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

} // namespace vty::files
