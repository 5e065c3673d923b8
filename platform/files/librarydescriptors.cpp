#include "librarydescriptors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::files {

namespace {

// Whether another process holds a lock on the file of `fd` that the one
// asked for would meet: a write lock meets every lock, a read lock only a
// write lock. On the whole file, whatever its size, or on one byte of it.
std::optional<bool> lockMet(int fd, LockAsked asked, std::optional<qint64> byte = std::nullopt)
{
    struct flock lock {};
    lock.l_type = asked == LockAsked::Any ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte.value_or(0);
    lock.l_len = byte ? 1 : 0;
    if (::fcntl(fd, F_GETLK, &lock) != 0)
        return std::nullopt;
    return lock.l_type != F_UNLCK;
}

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

    int openFile(OpenCall open, const char* path, int flags, int mode)
    {
        const std::lock_guard lock(m_mutex);
        if (const int parked = reusableParked(path, flags); parked >= 0) {
            noteOpened(parked, path);
            return parked;
        }
        const int fd = open(path, flags, mode);
        if (fd >= 0) {
            const int error = errno;
            noteOpened(fd, path);
            errno = error;
        }
        return fd;
    }

    int closeFile(CloseCall close, int fd)
    {
        const std::lock_guard lock(m_mutex);
        if (parkedBesideAnother(fd))
            return 0;
        const int rc = close(fd);
        const int error = errno;
        noteClosed(fd);
        errno = error;
        return rc;
    }

    std::optional<QByteArray> readFile(const QByteArray& name, const DescriptorRead& reader)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_library.empty()) {
            struct stat info {};
            if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
                return std::nullopt;
            if (const int fd = libraryDescriptor(FileIdentity::of(info)); fd >= 0)
                return reader(fd);
        }
        // The library holds no descriptor of the file: none of its can open
        // one while this one is open.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return std::nullopt;
        }
        std::optional<QByteArray> content = reader(fd);
        // The name led to another file than it did a moment ago, one the
        // library holds: this descriptor stays open as long as the library's.
        if (libraryDescriptor(FileIdentity::of(info)) >= 0)
            m_parked.emplace(FileIdentity::of(info), Parked{fd, false});
        else
            ::close(fd);
        return content;
    }

    void closeOwn(int fd)
    {
        const std::lock_guard lock(m_mutex);
        struct stat info {};
        if (::fstat(fd, &info) == 0 && libraryDescriptor(FileIdentity::of(info)) >= 0)
            m_parked.emplace(FileIdentity::of(info), Parked{fd, false});
        else
            ::close(fd);
    }

    // The regular files it has open, each once.
    std::vector<NamedFile> regularFiles() const
    {
        const std::lock_guard lock(m_mutex);
        std::vector<NamedFile> files;
        for (const auto& entry : m_library) {
            const auto& file = entry.second;
            if (file.regular && std::none_of(files.begin(), files.end(), [&](const NamedFile& f) { return f.identity == file.identity; }))
                files.push_back({file.identity, file.name});
        }
        return files;
    }

    std::optional<bool> lockedElsewhere(const FileIdentity& identity, LockAsked asked, std::optional<qint64> byte) const
    {
        const std::lock_guard lock(m_mutex);
        const int fd = libraryDescriptor(identity);
        return fd >= 0 ? lockMet(fd, asked, byte) : std::nullopt;
    }

    bool unlockByte(const FileIdentity& identity, qint64 byte) const
    {
        const std::lock_guard lock(m_mutex);
        const int fd = libraryDescriptor(identity);
        struct flock unlock {};
        unlock.l_type = F_UNLCK;
        unlock.l_whence = SEEK_SET;
        unlock.l_start = byte;
        unlock.l_len = 1;
        return fd >= 0 && ::fcntl(fd, F_SETLK, &unlock) == 0;
    }

    std::optional<QByteArray> pathNow(const FileIdentity& identity) const
    {
        const std::lock_guard lock(m_mutex);
        const int fd = libraryDescriptor(identity);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_nlink == 0)
            return std::nullopt;
        QByteArray path(4096, '\0');
        const ssize_t length = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), path.data(),
                                          static_cast<size_t>(path.size()));
        if (length <= 0 || length >= path.size() || path.front() != '/')
            return std::nullopt;
        path.truncate(length);
        // The system gives the name the descriptor was reached by, with
        // " (deleted)" after it once that name no longer leads to the file
        // (a file renamed over it), even where the file keeps another name
        // (a second hard link): a path is given only where it leads to the
        // very file.
        if (fileIdentity(path) != identity)
            return std::nullopt;
        return path;
    }

    int libraryCount() const
    {
        const std::lock_guard lock(m_mutex);
        return static_cast<int>(m_library.size());
    }

    int parkedCount() const
    {
        const std::lock_guard lock(m_mutex);
        return static_cast<int>(m_parked.size());
    }

private:
    LibraryDescriptors() = default;

    // The helpers below run with the list locked.
    void noteOpened(int fd, const char* path)
    {
        struct stat info {};
        if (::fstat(fd, &info) == 0)
            m_library[fd] = {FileIdentity::of(info), path, S_ISREG(info.st_mode)};
    }
    // A descriptor of a file the library keeps another descriptor of open:
    // two connections of the library to the same file, such as those of two
    // databases whose logs' shared memory bears one name (one renamed over
    // the other). The other may hold record locks on the file, which this
    // close would drop (POSIX drops every lock of the process on a file at
    // the close of any of its descriptors). Whether it holds any is not
    // asked: the kernel's list of locks names files by a device that is not
    // always the one the file's status gives (a btrfs subvolume), and names
    // processes as the namespace that mounted the list sees them. It waits,
    // parked, for the library's last descriptor of the file, or for the
    // library to open the file once more (reusableParked).
    bool parkedBesideAnother(int fd)
    {
        const auto it = m_library.find(fd);
        if (it == m_library.end() || !it->second.regular)
            return false;
        const FileIdentity identity = it->second.identity;
        const bool another = std::any_of(m_library.begin(), m_library.end(), [&](const auto& entry) {
            return entry.first != fd && entry.second.identity == identity;
        });
        if (!another)
            return false;
        m_library.erase(it);
        m_parked.emplace(identity, Parked{fd, true});
        return true;
    }
    // A parked descriptor of the library's own that serves an open of `path`
    // with `flags` as a new one would: of the file the path names now, in
    // the same mode. It is taken off the parked ones (-1 when there is
    // none), so that a connection opened and closed again and again beside
    // one that stays parks one descriptor, not one at each close. As with
    // an open, the path may lead to another file a moment later.
    int reusableParked(const char* path, int flags)
    {
        if (m_parked.empty() || (flags & (O_EXCL | O_TRUNC | O_DIRECTORY)) != 0)
            return -1;
        struct stat info {};
        const int found = (flags & O_NOFOLLOW) != 0 ? ::lstat(path, &info) : ::stat(path, &info);
        if (found != 0 || !S_ISREG(info.st_mode))
            return -1;
        constexpr int kModes = O_ACCMODE | O_APPEND | O_NONBLOCK | O_SYNC | O_DSYNC;
        const auto [first, last] = m_parked.equal_range(FileIdentity::of(info));
        for (auto p = first; p != last; ++p) {
            const int fd = p->second.fd;
            if (!p->second.library || (::fcntl(fd, F_GETFL) & kModes) != (flags & kModes)
                || ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0) != ((flags & O_CLOEXEC) != 0))
                continue;
            m_parked.erase(p);
            return fd;
        }
        return -1;
    }
    // The descriptor goes; the readers' own of its file are closed with the
    // library's last, as are the library's own parked ones.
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
            ::close(p->second.fd);
        m_parked.erase(first, last);
    }
    // A descriptor of the library of that file; -1 when it holds none.
    int libraryDescriptor(const FileIdentity& identity) const
    {
        for (const auto& [fd, file] : m_library)
            if (file.identity == identity)
                return fd;
        return -1;
    }

    struct OpenFile {
        FileIdentity identity;
        QByteArray name; // as the library named it to open it
        bool regular;    // no folder (which the library opens to sync it)
    };
    // A descriptor that waits for the library's last one of its file: the
    // library's own, or a reader's.
    struct Parked {
        int fd;
        bool library;
    };
    mutable std::mutex m_mutex;
    std::map<int, OpenFile> m_library;
    std::multimap<FileIdentity, Parked> m_parked;
};

} // namespace

int openLibraryFile(OpenCall open, const char* path, int flags, int mode)
{
    return LibraryDescriptors::instance().openFile(open, path, flags, mode);
}

int closeLibraryFile(CloseCall close, int fd) { return LibraryDescriptors::instance().closeFile(close, fd); }

std::optional<QByteArray> readKeepingLibraryLocks(const QByteArray& name, const DescriptorRead& read)
{
    return LibraryDescriptors::instance().readFile(name, read);
}

void closeKeepingLibraryLocks(int fd) { LibraryDescriptors::instance().closeOwn(fd); }

std::optional<bool> lockedByAnotherProcess(const FileIdentity& file, LockAsked asked)
{
    return LibraryDescriptors::instance().lockedElsewhere(file, asked, std::nullopt);
}

std::optional<bool> byteLockedByAnotherProcess(const FileIdentity& file, qint64 byte)
{
    return LibraryDescriptors::instance().lockedElsewhere(file, LockAsked::Any, byte);
}

bool letGoOfLockedByte(const FileIdentity& file, qint64 byte) { return LibraryDescriptors::instance().unlockByte(file, byte); }

std::optional<bool> lockedByAnotherProcess(const QByteArray& name, LockAsked asked)
{
    std::optional<bool> locked;
    LibraryDescriptors::instance().readFile(name, [&](int fd) {
        locked = lockMet(fd, asked);
        return std::optional<QByteArray>();
    });
    return locked;
}

std::vector<NamedFile> libraryFiles() { return LibraryDescriptors::instance().regularFiles(); }

std::optional<QByteArray> libraryFilePathNow(const FileIdentity& identity)
{
    return LibraryDescriptors::instance().pathNow(identity);
}

int libraryDescriptorCount() { return LibraryDescriptors::instance().libraryCount(); }

int parkedDescriptorCount() { return LibraryDescriptors::instance().parkedCount(); }

} // namespace vty::files
