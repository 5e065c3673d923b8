#pragma once
// A version of a file: what tells whether the file a name leads to still
// holds what it held when the version was taken. It is the file's identity
// (a file renamed over the name, or a new one made under it, is another
// file; a second hard link or a link to it is the same file), its size, its
// modification time and its status-change time. A write moves both times;
// the modification time can be set back (`touch -d`, `cp -p`, `rsync -t`),
// the status-change time cannot, so a change in place with the size and the
// modification time put back is seen as well.
//
// Within one tick of the file system's clock a write moves neither time:
// where that matters, the version is taken with the file's first bytes (an
// SQLite file in rollback-journal mode counts its commits in its header).
#include "fileidentity.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace vty::files {

struct FileVersion {
    FileIdentity identity;
    qint64 size = 0;
    qint64 modifiedNs = 0; // since the epoch
    qint64 changedNs = 0;  // the status-change time, since the epoch
    QByteArray head;       // the first bytes, where the version was taken with them
    bool operator==(const FileVersion&) const = default;

    // The version that the status tells (no first bytes).
    static FileVersion of(const struct stat& status);
};

// The version of the file the path names now (after links), from one look
// at its status; nothing when it names none.
std::optional<FileVersion> fileVersion(const QString& path);
// The same for a name in the system's bytes, which need not be valid text.
std::optional<FileVersion> fileVersion(const QByteArray& path);

// The same with the first `headBytes` bytes of the file (all of a shorter
// one), read as readRegularFile reads them; the status and the bytes are
// of the one file opened, also when another is renamed over the name
// meanwhile. Nothing when the path names no regular file or it cannot be
// read.
std::optional<FileVersion> fileVersion(const QString& path, qint64 headBytes);

// The version of a database's contents: its file's and its write-ahead
// log's, where a commit of a database in that mode lands first. The log
// lies beside the file the path leads to, through any link.
struct ContentsVersion {
    std::optional<FileVersion> file;
    std::optional<FileVersion> log;
    bool operator==(const ContentsVersion&) const = default;

    static ContentsVersion of(const QString& path);
};

} // namespace vty::files
