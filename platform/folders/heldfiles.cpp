#include "heldfiles.h"

#include <QFile>

#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace vty::folders {

namespace {

struct Hold {
    quint64 id;
    FileIdentity identity;
    QString name;
};

class HeldFiles {
public:
    // Never destroyed: holds in objects of static storage (the print
    // document) end after every other static object.
    static HeldFiles& instance()
    {
        static HeldFiles* const files = new HeldFiles;
        return *files;
    }
    quint64 add(const FileIdentity& identity, const QString& name)
    {
        const std::lock_guard lock(m_mutex);
        m_holds.push_back({++m_lastId, identity, name});
        return m_lastId;
    }
    void remove(quint64 id)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_holds, [id](const Hold& hold) { return hold.id == id; });
    }
    std::optional<QString> nameOf(const FileIdentity& identity) const
    {
        const std::lock_guard lock(m_mutex);
        for (const Hold& hold : m_holds) {
            if (hold.identity == identity)
                return hold.name;
        }
        return std::nullopt;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Hold> m_holds;
    quint64 m_lastId = 0;
};

} // namespace

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

FileHold::FileHold(const QString& path)
{
    if (const std::optional<FileIdentity> identity = fileIdentity(path))
        m_id = HeldFiles::instance().add(*identity, path);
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
        HeldFiles::instance().remove(m_id);
    m_id = 0;
}

std::optional<QString> heldFileName(const FileIdentity& identity) { return HeldFiles::instance().nameOf(identity); }

} // namespace vty::folders
