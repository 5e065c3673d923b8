#pragma once
// The files this process reads and must never write over: the open codebook,
// the survey data files it links, the file a report is made from. Whoever
// opens such a file holds it (a FileHold) for as long as it reads it, and
// every write of a whole file (ReplacingFile, writeWholeFile) refuses a
// target that is one of them. A file is the same file under any name: the
// comparison is of the device and inode that its name leads to after links,
// so a link, a second hard link or another spelling of the path is caught.
//
// The set is the process's: several windows and threads share it, and a file
// is held as long as any of its holds lives.
#include <QString>

#include <optional>
#include <sys/types.h>

namespace vty::folders {

class FileHold {
public:
    // Holds the file `path` names now (after links); a path that names no
    // file holds nothing.
    explicit FileHold(const QString& path);
    ~FileHold();
    FileHold(FileHold&& other) noexcept;
    FileHold& operator=(FileHold&& other) noexcept;
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    // Whether a file is held (false when the path named none).
    bool holds() const { return m_id != 0; }

private:
    void release();
    quint64 m_id = 0;
};

// The file as a device and inode, after links; nothing when the path names
// no file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const QString& path);

// The name under which the file `identity` is held (the name its first
// holder gave), or nothing when this process holds no such file.
std::optional<QString> heldFileName(const FileIdentity& identity);

} // namespace vty::folders
