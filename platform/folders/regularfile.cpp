#include "regularfile.h"

#include "fileidentity.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::folders {

namespace {

// The library's descriptors and the files they are of, and the readers'
// own descriptors of those files, which wait for the library's last one.
// It lives as long as the process: the library may close its files while
// the process ends.
class LibraryDescriptors {
public:
    static LibraryDescriptors& instance()
    {
        static LibraryDescriptors* const descriptors = new LibraryDescriptors;
        return *descriptors;
    }

    std::mutex mutex;

    void noteOpened(int fd, const char* path)
    {
        struct stat info {};
        if (::fstat(fd, &info) == 0)
            m_library[fd] = {FileIdentity::of(info), path, S_ISREG(info.st_mode)};
    }
    // The descriptor goes; the readers' own of its file are closed with the
    // library's last.
    void noteClosed(int fd)
    {
        const auto it = m_library.find(fd);
        if (it == m_library.end())
            return;
        const FileIdentity identity = it->second.identity;
        m_library.erase(it);
        if (libraryDescriptor(identity) >= 0)
            return;
        const auto [first, last] = m_parked.equal_range(identity);
        for (auto p = first; p != last; ++p)
            ::close(p->second);
        m_parked.erase(first, last);
    }
    bool empty() const { return m_library.empty(); }
    // A descriptor of the library of that file; -1 when it holds none.
    int libraryDescriptor(const FileIdentity& identity) const
    {
        for (const auto& [fd, file] : m_library)
            if (file.identity == identity)
                return fd;
        return -1;
    }
    // The regular files it has open, each once.
    std::vector<NamedFile> regularFiles() const
    {
        std::vector<NamedFile> files;
        for (const auto& [fd, file] : m_library)
            if (file.regular && std::none_of(files.begin(), files.end(), [&](const NamedFile& f) { return f.identity == file.identity; }))
                files.push_back({file.identity, file.name});
        return files;
    }
    void park(const FileIdentity& identity, int fd) { m_parked.emplace(identity, fd); }
    int libraryCount() const { return static_cast<int>(m_library.size()); }
    int parkedCount() const { return static_cast<int>(m_parked.size()); }

private:
    LibraryDescriptors() = default;
    struct OpenFile {
        FileIdentity identity;
        QByteArray name; // as the library named it to open it
        bool regular;    // no folder (which the library opens to sync it)
    };
    std::map<int, OpenFile> m_library;
    std::multimap<FileIdentity, int> m_parked;
};

// Up to `maxBytes` bytes (all when negative) from the start of the file,
// read by position: the descriptor's offset, which the library may use, is
// left as it is.
std::optional<QByteArray> readFrom(int fd, qint64 maxBytes)
{
    QByteArray content;
    char buffer[65536];
    while (maxBytes < 0 || content.size() < maxBytes) {
        const qint64 wanted = maxBytes < 0 ? qint64(sizeof buffer) : std::min<qint64>(sizeof buffer, maxBytes - content.size());
        const ssize_t got = ::pread(fd, buffer, static_cast<size_t>(wanted), static_cast<off_t>(content.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        content.append(buffer, static_cast<qsizetype>(got));
    }
    return content;
}

} // namespace

bool isRegularFile(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    LibraryDescriptors& descriptors = LibraryDescriptors::instance();
    const std::lock_guard lock(descriptors.mutex);
    if (!descriptors.empty()) {
        struct stat info {};
        if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        if (const int fd = descriptors.libraryDescriptor(FileIdentity::of(info)); fd >= 0)
            return readFrom(fd, maxBytes);
    }
    // The library holds no descriptor of the file: none of its can open one
    // while this one is open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<QByteArray> content = readFrom(fd, maxBytes);
    // The name led to another file than it did a moment ago, one the
    // library holds: this descriptor stays open as long as the library's.
    if (descriptors.libraryDescriptor(FileIdentity::of(info)) >= 0)
        descriptors.park(FileIdentity::of(info), fd);
    else
        ::close(fd);
    return content;
}

int openLibraryFile(OpenCall open, const char* path, int flags, int mode)
{
    LibraryDescriptors& descriptors = LibraryDescriptors::instance();
    const std::lock_guard lock(descriptors.mutex);
    const int fd = open(path, flags, mode);
    if (fd >= 0) {
        const int error = errno;
        descriptors.noteOpened(fd, path);
        errno = error;
    }
    return fd;
}

int closeLibraryFile(CloseCall close, int fd)
{
    LibraryDescriptors& descriptors = LibraryDescriptors::instance();
    const std::lock_guard lock(descriptors.mutex);
    const int rc = close(fd);
    const int error = errno;
    descriptors.noteClosed(fd);
    errno = error;
    return rc;
}

std::vector<NamedFile> libraryFiles()
{
    LibraryDescriptors& descriptors = LibraryDescriptors::instance();
    const std::lock_guard lock(descriptors.mutex);
    return descriptors.regularFiles();
}

int libraryDescriptorCount()
{
    LibraryDescriptors& descriptors = LibraryDescriptors::instance();
    const std::lock_guard lock(descriptors.mutex);
    return descriptors.libraryCount();
}

int parkedDescriptorCount()
{
    LibraryDescriptors& descriptors = LibraryDescriptors::instance();
    const std::lock_guard lock(descriptors.mutex);
    return descriptors.parkedCount();
}

} // namespace vty::folders
