#pragma once
// Files named by users (codebooks, links, option files, hives) are read only
// when they are regular files: opening a FIFO blocks until a writer comes,
// and a device or socket never ends. The open itself never blocks, and the
// test is made on the file that was opened, not on its name.
//
// A file that SQLite holds in this process is read through SQLite's own
// descriptor, and a descriptor of the reader's own is closed only while
// SQLite holds none of its file, so that no read here drops SQLite's locks
// (librarydescriptors.h).
#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace vty::files {

// True when the path (after links) names a regular file.
bool isRegularFile(const QString& path);

// The first `maxBytes` bytes (all when negative) of a regular file; nothing
// when the path names no regular file or it cannot be read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes = -1);
// The same for a name in the system's bytes, which need not be valid text.
std::optional<QByteArray> readRegularFile(const QByteArray& path, qint64 maxBytes);

// The first `maxBytes` bytes of the regular file the caller opened itself
// (for a write, say, and readable), read by position through `fd`, whose
// offset stays as it is; nothing when they cannot be read. The caller
// makes sure that the file is none SQLite holds (librarydescriptors.h).
std::optional<QByteArray> readOwnDescriptor(int fd, qint64 maxBytes);

// The same with the status of the file read, taken from the descriptor the
// bytes are read through: both are of one file, also when another file is
// renamed over the name meanwhile.
struct RegularFileHead {
    struct stat status;
    QByteArray bytes;
};
std::optional<RegularFileHead> readRegularFileHead(const QString& path, qint64 maxBytes);

} // namespace vty::files
