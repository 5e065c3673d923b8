#pragma once
// A file as the file system knows it: its device and inode. Every name that
// leads to a file (a link, a second hard link, another spelling) leads to
// its identity; a new file can take the identity of one that is deleted
// only once nothing keeps that one open.
#include <QString>

#include <compare>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace vty::folders {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
    static FileIdentity of(const struct stat& status) { return {status.st_dev, status.st_ino}; }
};

// The identity of the file the path names now, after links; nothing when
// it names no file.
std::optional<FileIdentity> fileIdentity(const QString& path);

} // namespace vty::folders
