#include "heldfiles.h"

#include "librarydescriptors.h"

#include <QFile>

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vty::folders {

namespace {

struct Hold {
    quint64 id;
    int fd; // of the path alone: keeps the inode while the hold lives
    FileIdentity identity;
    QString name;
};

// The files of a database that SQLite makes beside it: its name, after
// links, with these added.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// The name of one of `files` that a write to a target (links followed)
// would reach: the file itself, by its identity (`identity`, when the
// target is there); else a -wal, -shm or -journal of it where SQLite puts
// them (beside the file its name leads to), there or not, by the target's
// `place`. A companion is named after the name given where that leads to
// it, else by its own path.
std::optional<QString> nameReached(const std::vector<NamedFile>& files, const std::optional<FileIdentity>& identity,
                                   const std::optional<Place>& place)
{
    if (identity)
        for (const NamedFile& file : files)
            if (file.identity == *identity)
                return QFile::decodeName(file.name);
    if (!place && !identity)
        return std::nullopt;
    for (const NamedFile& file : files) {
        const QByteArray database = pathAfterLinks(file.name);
        const std::optional<Place> databasePlace = placeOf(database);
        if (!databasePlace)
            continue;
        for (const char* suffix : kCompanionSuffixes) {
            const Place companion{databasePlace->folder, databasePlace->name + suffix};
            if (place != companion && (!identity || fileIdentity(database + suffix) != identity))
                continue;
            const QByteArray named = file.name + suffix;
            return QFile::decodeName(placeOf(pathAfterLinks(named)) == companion ? named : database + suffix);
        }
    }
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

std::optional<QString> heldFileName(const QByteArray& target)
{
    const std::optional<FileIdentity> identity = fileIdentity(target);
    const std::optional<Place> place = placeOf(target);
    if (std::optional<QString> name = nameReached(FileHolds::instance().files(), identity, place))
        return name;
    return nameReached(libraryFiles(), identity, place);
}

} // namespace vty::folders
