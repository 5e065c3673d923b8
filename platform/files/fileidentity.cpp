#include "fileidentity.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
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
