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

// What of `files` a write to a target (links followed) would reach, by the
// target's identity (when it is there) and place. A -wal, -shm or -journal
// of one of them first: where SQLite puts it (beside the file its name leads
// to), there or not, by place; one there by identity; and a name with the
// suffix beside any name of the held file (a second hard link, a second
// mount of its folder), whatever name the file is held under. Then the file
// itself, by identity.
std::optional<HeldFileReached> fileReached(const std::vector<NamedFile>& files, const QByteArray& target,
                                           const std::optional<FileIdentity>& identity, const std::optional<Place>& place)
{
    const std::optional<CompanionName> named = companionNamed(target);
    const std::optional<FileIdentity> namedDatabase = named ? fileIdentity(named->database) : std::nullopt;
    for (const NamedFile& file : files) {
        if (namedDatabase == file.identity)
            return HeldFileReached{QFile::decodeName(file.name), named->companion};
        for (const Companion companion : kCompanions) {
            const QByteArray path = companionPath(file.name, companion);
            if ((place && place == placeOf(path)) || (identity && identity == fileIdentity(path)))
                return HeldFileReached{QFile::decodeName(file.name), companion};
        }
    }
    if (identity)
        for (const NamedFile& file : files)
            if (file.identity == *identity)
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
    const std::optional<FileIdentity> identity = fileIdentity(target);
    const std::optional<Place> place = placeOf(target);
    if (std::optional<HeldFileReached> reached = fileReached(FileHolds::instance().files(), target, identity, place))
        return reached;
    return fileReached(libraryFiles(), target, identity, place);
}

} // namespace vty::files
