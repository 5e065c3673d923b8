#include "heldfiles.h"

#include "regularfile.h"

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

// The files of a database that SQLite makes beside it under its name.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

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
    std::optional<QString> nameOf(const FileIdentity& identity) const
    {
        const std::lock_guard lock(m_mutex);
        for (const Hold& hold : m_holds) {
            if (hold.identity == identity)
                return hold.name;
        }
        for (const Hold& hold : m_holds)
            for (const char* suffix : kCompanionSuffixes) {
                const QString companion = hold.name + QLatin1String(suffix);
                if (fileIdentity(companion) == identity)
                    return companion;
            }
        return std::nullopt;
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

std::optional<QString> heldFileName(const FileIdentity& identity)
{
    if (std::optional<QString> name = FileHolds::instance().nameOf(identity))
        return name;
    return libraryFileName(identity);
}

} // namespace vty::folders
