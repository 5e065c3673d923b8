/*
 * Reads regular files by position, whole or up to a byte limit. Reads by path pass a callback to
 * readKeepingLibraryLocks, which chooses the descriptor and runs the callback on it while its list
 * is locked. readOwnDescriptor runs the same loop directly on the caller's descriptor.
 */
#include "regularfile.h"

#include "librarydescriptors.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::files {

namespace {

// Up to `maxBytes` bytes (all when negative) from the start of the file,
// read by position: the descriptor's offset, which the library may use, is
// left as it is.
std::optional<QByteArray> readFrom(int fd, qint64 maxBytes)
{
    QByteArray content;
    char buffer[65536];
    while (maxBytes < 0 || content.size() < maxBytes) {
        // With maxBytes 70000 and full reads, the first pass asks for 65536 bytes, the second for
        // 4464.
        const qint64 wanted = maxBytes < 0 ? qint64(sizeof buffer) : std::min<qint64>(sizeof buffer, maxBytes - content.size());
        // The count of bytes gathered so far is also the next offset, so a short read goes on
        // where it ended.
        const ssize_t got = ::pread(fd, buffer, static_cast<size_t>(wanted), static_cast<off_t>(content.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        // End of file: an empty file gives an empty array, not nullopt.
        if (got == 0)
            break;
        content.append(buffer, static_cast<qsizetype>(got));
    }
    return content;
}

} // namespace

bool isRegularFile(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    return readRegularFile(QFile::encodeName(path), maxBytes);
}

std::optional<QByteArray> readRegularFile(const QByteArray& path, qint64 maxBytes)
{
    if (path.isEmpty())
        return std::nullopt;
    return readKeepingLibraryLocks(path, [maxBytes](int fd) { return readFrom(fd, maxBytes); });
}

std::optional<QByteArray> readOwnDescriptor(int fd, qint64 maxBytes) { return readFrom(fd, maxBytes); }

std::optional<RegularFileHead> readRegularFileHead(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat status {};
    std::optional<QByteArray> bytes = readKeepingLibraryLocks(QFile::encodeName(path), [&status, maxBytes](int fd) {
        // A failed fstat gives nullopt, so no head carries an unfilled status.
        return ::fstat(fd, &status) == 0 ? readFrom(fd, maxBytes) : std::nullopt;
    });
    if (!bytes)
        return std::nullopt;
    return RegularFileHead{status, std::move(*bytes)};
}

} // namespace vty::files
