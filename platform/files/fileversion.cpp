/*
 * Turns one stat result into a comparable value: the overloads by name all end in FileVersion::of,
 * and the one given a byte count then adds the head. A version with a non-empty head never equals
 * one without, so compare versions taken the same way.
 */
#include "fileversion.h"

#include "companions.h"
#include "regularfile.h"

#include <QFile>

#include <sys/stat.h>

namespace vty::files {

namespace {

// Widened before multiplying, so a narrower time_t cannot overflow: 2 s and 5 ns give 2000000005.
qint64 nanoseconds(const struct timespec& t) { return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec; }

} // namespace

FileVersion FileVersion::of(const struct stat& status)
{
    return {FileIdentity::of(status), static_cast<qint64>(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim), {}};
}

std::optional<FileVersion> fileVersion(const QString& path)
{
    return fileVersion(QFile::encodeName(path));
}

std::optional<FileVersion> fileVersion(const QByteArray& path)
{
    struct stat status {};
    // Any failure of stat gives nothing, a folder that may not be searched as well as a missing
    // file.
    if (path.isEmpty() || ::stat(path.constData(), &status) != 0)
        return std::nullopt;
    return FileVersion::of(status);
}

std::optional<FileVersion> fileVersion(const QString& path, qint64 headBytes)
{
    std::optional<RegularFileHead> read = readRegularFileHead(path, headBytes);
    if (!read)
        return std::nullopt;
    FileVersion version = FileVersion::of(read->status);
    version.head = std::move(read->bytes);
    return version;
}

ContentsVersion ContentsVersion::of(const QString& path)
{
    // A log that is not there is an empty optional, so its appearing or going also makes the
    // versions differ.
    return {fileVersion(path), fileVersion(companionPath(QFile::encodeName(path), Companion::Log))};
}

} // namespace vty::files
