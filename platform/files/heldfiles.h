#pragma once
// The files this process reads and must never write over; every write of a
// whole file (ReplacingFile, writeWholeFile) refuses a target that is one of
// them:
// - every file SQLite has open in this process: a database, its -wal, -shm
//   and -journal, exactly as long as SQLite keeps it open (the descriptors
//   it opens and closes are noted, librarydescriptors.h);
// - every file held by a FileHold: a file read other than through SQLite's
//   descriptors, for as long as its reader lasts (the codebook a report is
//   made from, the file a print document was made from, a Jet file while
//   its converted copy is open);
// - the -wal, -shm and -journal of each of them, whether they are there or
//   not (companions.h): SQLite (of this process or another) makes them
//   beside the file the database's name leads to, and a file written under
//   such a name would be taken for its log or a hot journal. Another
//   program may reach the held file through another name (a second hard
//   link, a second mount of its folder): a name with such a suffix beside
//   any name of the held file is its companion as well.
// A file is the same file under any name: the comparison is of the device
// and inode that its name leads to after links, so a link, a second hard
// link or another spelling of the path is caught. A companion is found by
// where it lies (its folder, by identity, and its name: placeOf) as well, as
// one that is not there has no inode.
//
// A hold keeps its file open through a descriptor of the path alone (one
// that reads nothing, takes no lock and drops none when it closes): a file
// deleted or replaced while it is held keeps its inode, so that no new file
// can be given that inode and be taken for the held one.
//
// The set is the process's: several windows and threads share it, and a file
// is held as long as any of its holds lives.
#include "companions.h"
#include "fileidentity.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace vty::files {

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

// A held file that a write would reach: the file itself, or a -wal, -shm or
// -journal of it (there or not).
struct HeldFileReached {
    // The held file's name (for a companion, the database's): the name its
    // first holder gave, else the name SQLite opened it under.
    QString name;
    std::optional<Companion> companion;
};

// What held file a write to `target` (the path with a link at its end
// followed, pathAfterLinks) would reach; nothing when it reaches none.
std::optional<HeldFileReached> heldFileReached(const QByteArray& target);
// The same for a target whose status the caller took (that of the file
// there, or a descriptor of it; null when there is none): a target of one
// name, and no companion's, costs no look at any other file.
std::optional<HeldFileReached> heldFileReached(const QByteArray& target, const struct stat* status);

} // namespace vty::files
