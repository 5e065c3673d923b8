#include "fileidentity.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace vty::files {

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return fileIdentity(QFile::encodeName(path));
}

std::optional<FileIdentity> fileIdentity(const QByteArray& path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(path.constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity::of(status);
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QString folderOf(const QString& path) { return QFile::decodeName(folderOf(QFile::encodeName(path))); }

QByteArray baseNameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray pathAfterLinks(QByteArray path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length <= 0 || length >= target.size())
            return path;
        target.truncate(length);
        if (!target.startsWith('/'))
            target.prepend(path.left(path.lastIndexOf('/') + 1));
        path = target;
    }
    return path; // a loop of links: what opens it fails
}

QByteArray absoluteName(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    // Asked with no buffer, the C library finds a current folder of any
    // depth (walking up from it where the system's own call gives up).
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder)
        return path;
    QByteArray absolute(folder.get());
    if (!absolute.endsWith('/'))
        absolute += '/';
    return absolute + path;
}

QString absoluteName(const QString& path) { return QFile::decodeName(absoluteName(QFile::encodeName(path))); }

namespace {

// A folder open for looking up names in it: the walk of resolvedPath.
class FolderHandle {
public:
    FolderHandle() : m_fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderHandle() { close(); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // To the folder `name` of this one; closed where it cannot be entered.
    void enter(const char* name)
    {
        const int next = isOpen() ? ::openat(m_fd, name, O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
        close();
        m_fd = next;
    }
    void toRoot()
    {
        close();
        m_fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd;
};

std::optional<QByteArray> linkTarget(int folder, const char* name, qint64 size)
{
    QByteArray target(std::max<qint64>(size, PATH_MAX) + 1, '\0');
    const ssize_t length = ::readlinkat(folder, name, target.data(), static_cast<size_t>(target.size()));
    if (length <= 0 || length >= target.size())
        return std::nullopt;
    target.truncate(length);
    return target;
}

} // namespace

std::optional<QByteArray> resolvedPath(const QByteArray& path)
{
    constexpr int kMostLinks = 40; // as the system follows them
    std::deque<QByteArray> pending;
    for (const QByteArray& part : absoluteName(path).split('/'))
        pending.push_back(part);
    QList<QByteArray> done;
    FolderHandle folder; // the folder `done` names, while it can be entered
    int links = 0;
    while (!pending.empty()) {
        const QByteArray part = pending.front();
        pending.pop_front();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!done.isEmpty())
                done.removeLast();
            folder.enter("..");
            continue;
        }
        struct stat status {};
        if (folder.isOpen() && ::fstatat(folder.fd(), part.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
            const std::optional<QByteArray> target = linkTarget(folder.fd(), part.constData(), status.st_size);
            if (++links > kMostLinks || !target)
                return std::nullopt;
            const QList<QByteArray> parts = target->split('/');
            pending.insert(pending.begin(), parts.begin(), parts.end());
            if (target->startsWith('/')) {
                done.clear();
                folder.toRoot();
            }
            continue;
        }
        done.append(part);
        if (!pending.empty())
            folder.enter(part.constData());
    }
    return '/' + done.join('/');
}

namespace {

// Whether an absolute name holds a part that the system passes over or
// takes back: "." or "..", an empty one (repeated slashes), a slash at its end.
bool holdsPartsToClean(const QByteArray& absolute)
{
    if (absolute.size() > 1 && absolute.endsWith('/'))
        return true;
    return absolute.contains("//") || absolute.contains("/./") || absolute.contains("/../") || absolute.endsWith("/.")
        || absolute.endsWith("/..");
}

} // namespace

QByteArray cleanAbsoluteName(const QByteArray& path)
{
    const QByteArray absolute = absoluteName(path);
    if (!absolute.startsWith('/') || !holdsPartsToClean(absolute))
        return absolute;
    const QList<QByteArray> parts = absolute.split('/');
    QByteArray clean; // the root as empty: each part is added as "/part"
    QList<bool> links; // for each part of `clean`, whether it is a link
    FolderHandle folder; // the folder `clean` names
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            // The system goes up from the folder it is in: where the part
            // before is a link, from the folder that link leads to, and so
            // at every later ".." (each part the resolved name holds is a
            // folder of its own). Above the root is the root.
            if (!links.isEmpty() && links.constLast()) {
                clean = resolvedPath(clean).value_or(clean);
                links = QList<bool>(clean.count('/'), false);
            }
            clean.truncate(std::max<qsizetype>(clean.lastIndexOf('/'), 0));
            if (!links.isEmpty())
                links.removeLast();
            folder.enter("..");
            continue;
        }
        clean += '/' + part;
        if (i + 1 == parts.size())
            break;
        // A part that more parts follow is a folder the system enters.
        struct stat status {};
        links.append(::fstatat(folder.fd(), part.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode));
        folder.enter(part.constData());
        if (!folder.isOpen()) {
            for (qsizetype rest = i + 1; rest < parts.size(); ++rest)
                clean += '/' + parts[rest];
            return clean;
        }
    }
    return clean.isEmpty() ? QByteArrayLiteral("/") : clean;
}

QString cleanAbsoluteName(const QString& path) { return QFile::decodeName(cleanAbsoluteName(QFile::encodeName(path))); }

std::optional<Place> placeOf(const QByteArray& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QByteArray name = baseNameOf(path);
    QByteArray folder = folderOf(path);
    // A folder's own name: the place of the folder it resolves to.
    if (name.isEmpty() || name == "." || name == "..") {
        char resolved[PATH_MAX];
        if (::realpath(path.constData(), resolved) == nullptr)
            return std::nullopt;
        const QByteArray real(resolved);
        name = baseNameOf(real);
        folder = folderOf(real);
    }
    const std::optional<FileIdentity> folderIdentity = fileIdentity(folder);
    if (!folderIdentity)
        return std::nullopt;
    return Place{*folderIdentity, name};
}

std::optional<Unreachable> unreachableBecause(const QByteArray& path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(path.constData(), &status) == 0)
        return std::nullopt;
    if (errno == ELOOP)
        return Unreachable{Unreachable::Kind::LinkLoop, {}};
    if (errno != ENOTDIR)
        return std::nullopt;
    // The first part of the name that the system finds to be no folder.
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = path.left(slash);
        if (::stat(part.constData(), &status) == 0 && !S_ISDIR(status.st_mode))
            return Unreachable{Unreachable::Kind::FileAsFolder, part};
    }
    return std::nullopt;
}

} // namespace vty::files
