#include "heldfiles.h"

#include "librarydescriptors.h"

#include <QFile>

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vty::files {

namespace {

struct Hold {
    quint64 id;
    int fd; // of the path alone: keeps the inode while the hold lives
    FileIdentity identity;
    QString name;
};

// What is known of a target (links followed) that a write would reach,
// each part looked up once, and only where it can tell something: a name
// with a companion's suffix is looked at where it lies and whose database
// it names; the files that lie beside held files are looked at by identity
// only for a target that has more than one name (or such a suffix), as a
// file reached under a name of its own and no companion's is no companion
// of a held file by identity (a hard link shares the count of names).
class Target {
public:
    Target(const QByteArray& path, const struct stat* status)
        : m_path(path), m_named(companionNamed(path)),
          m_identity(status ? std::optional<FileIdentity>(FileIdentity::of(*status)) : std::nullopt),
          m_namesMore(status && (status->st_nlink > 1 || m_named))
    {
    }
    const std::optional<CompanionName>& named() const { return m_named; }
    const std::optional<FileIdentity>& identity() const { return m_identity; }
    const std::optional<FileIdentity>& namedDatabase() const
    {
        if (m_named && !m_namedDatabase)
            m_namedDatabase = fileIdentity(m_named->database);
        return *m_namedDatabase;
    }
    const std::optional<Place>& place() const
    {
        if (m_named && !m_place)
            m_place = placeOf(m_path);
        return *m_place;
    }
    // Whether the target can be a companion of a held file.
    bool mayBeCompanion() const { return m_named || m_namesMore; }
    // Whether the target is the file that `path` names now.
    bool isFileAt(const QByteArray& path) const { return m_namesMore && m_identity == fileIdentity(path); }

private:
    QByteArray m_path;
    std::optional<CompanionName> m_named;
    std::optional<FileIdentity> m_identity;
    bool m_namesMore;
    mutable std::optional<std::optional<FileIdentity>> m_namedDatabase;
    mutable std::optional<std::optional<Place>> m_place;
};

// What of `files` a write to the target would reach, by the target's
// identity (when it is there) and place. A -wal, -shm or -journal of one of
// them first: where SQLite puts it (beside the file its name leads to),
// there or not, by place; one there by identity; and a name with the
// suffix beside any name of the held file (a second hard link, a second
// mount of its folder), whatever name the file is held under. Then the file
// itself, by identity.
std::optional<HeldFileReached> fileReached(const std::vector<NamedFile>& files, const Target& target)
{
    for (const NamedFile& file : files) {
        if (target.named() && target.namedDatabase() == file.identity)
            return HeldFileReached{QFile::decodeName(file.name), target.named()->companion};
        if (!target.mayBeCompanion())
            continue;
        for (const Companion companion : kCompanions) {
            const QByteArray path = companionPath(file.name, companion);
            if ((target.named() && target.place() && target.place() == placeOf(path)) || target.isFileAt(path))
                return HeldFileReached{QFile::decodeName(file.name), companion};
        }
    }
    if (target.identity())
        for (const NamedFile& file : files)
            if (file.identity == *target.identity())
                return HeldFileReached{QFile::decodeName(file.name), std::nullopt};
    return std::nullopt;
}

// The holds of FileHold objects. Never destroyed: holds in objects of
// static storage (the print document) end after every other static object.
class FileHolds {
public:
    static FileHolds& instance()
    {
        static FileHolds* const holds = new FileHolds;
        return *holds;
    }
    quint64 add(int fd, const FileIdentity& identity, const QString& name)
    {
        const std::lock_guard lock(m_mutex);
        m_holds.push_back({++m_lastId, fd, identity, name});
        return m_lastId;
    }
    void remove(quint64 id)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_holds, [id](const Hold& hold) {
            if (hold.id != id)
                return false;
            ::close(hold.fd);
            return true;
        });
    }
    // The files held, each by the name its holder gave.
    std::vector<NamedFile> files() const
    {
        const std::lock_guard lock(m_mutex);
        std::vector<NamedFile> files;
        for (const Hold& hold : m_holds)
            files.push_back({hold.identity, QFile::encodeName(hold.name)});
        return files;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Hold> m_holds;
    quint64 m_lastId = 0;
};

} // namespace

FileHold::FileHold(const QString& path)
{
    if (path.isEmpty())
        return;
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    struct stat status {};
    if (fd < 0)
        return;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return;
    }
    m_id = FileHolds::instance().add(fd, FileIdentity::of(status), path);
}

FileHold::~FileHold() { release(); }

FileHold::FileHold(FileHold&& other) noexcept : m_id(other.m_id) { other.m_id = 0; }

FileHold& FileHold::operator=(FileHold&& other) noexcept
{
    if (this != &other) {
        release();
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void FileHold::release()
{
    if (m_id != 0)
        FileHolds::instance().remove(m_id);
    m_id = 0;
}

std::optional<HeldFileReached> heldFileReached(const QByteArray& target)
{
    struct stat status {};
    return heldFileReached(target, ::stat(target.constData(), &status) == 0 ? &status : nullptr);
}

std::optional<HeldFileReached> heldFileReached(const QByteArray& target, const struct stat* status)
{
    const Target reached(target, status);
    if (std::optional<HeldFileReached> held = fileReached(FileHolds::instance().files(), reached))
        return held;
    return fileReached(libraryFiles(), reached);
}

} // namespace vty::files
