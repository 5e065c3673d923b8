#include "commandline.h"

#include "fileidentity.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vty::files {

namespace {

// True when the decoded text of the bytes gives them back.
bool decodesExactly(const QByteArray& bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

bool exists(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

QByteArray workingFolder()
{
    QByteArray folder(4096, '\0');
    while (::getcwd(folder.data(), static_cast<size_t>(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return QByteArrayLiteral("/");
        folder.resize(folder.size() * 2);
    }
    return QByteArray(folder.constData());
}

// The folders of links of a run lie in one folder of the temporary folder,
// named so and locked (flock) by the run as long as it lasts: one left by a
// run that was killed is unlocked, and a later run removes it.
const QByteArray kRootPrefix = QByteArrayLiteral("vty-links-");

// True for a name of exactly the form mkdtemp gives a folder of links of a
// run: the prefix and six letters or digits.
bool isLinkRootName(const QByteArray& name)
{
    if (name.size() != kRootPrefix.size() + 6 || !name.startsWith(kRootPrefix))
        return false;
    return std::all_of(name.begin() + kRootPrefix.size(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// True for a folder as a run makes it (mkdtemp, mkdir 0700): the user's own,
// a folder for the user alone.
bool isFolderARunMade(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

// True for the name of a numbered folder of links ("1", "2", ...).
bool isLinkFolderName(const QByteArray& name)
{
    return !name.isEmpty() && name.front() != '0'
        && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes a folder of links as a run makes it: its numbered folders and the
// links in them (never what a link points to); anything else stays, and so
// does the folder holding it, and no folder a run does not make is entered.
void removeLinkRoot(int parent, const QByteArray& name)
{
    const int root = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0)
        return;
    if (DIR* folders = ::fdopendir(root)) {
        while (const dirent* entry = ::readdir(folders)) {
            const QByteArray folder(entry->d_name);
            struct stat info {};
            if (!isLinkFolderName(folder) || ::fstatat(root, folder.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
                || !isFolderARunMade(info))
                continue;
            const int links = ::openat(root, folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (links < 0)
                continue;
            if (DIR* entries = ::fdopendir(links)) {
                while (const dirent* link = ::readdir(entries))
                    if (::fstatat(links, link->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
                        ::unlinkat(links, link->d_name, 0);
                ::closedir(entries);
            } else {
                ::close(links);
            }
            ::unlinkat(root, folder.constData(), AT_REMOVEDIR);
        }
        ::closedir(folders);
    } else {
        ::close(root);
    }
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

// Removes the folders of links that runs of this user left behind (killed
// before they could): those no run holds locked.
void removeStaleLinkRoots(const QByteArray& temporaryFolder)
{
    const int parent = ::open(temporaryFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    DIR* entries = ::fdopendir(parent);
    if (!entries) {
        ::close(parent);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        struct stat info {};
        if (!isLinkRootName(name) || ::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !isFolderARunMade(info))
            continue;
        const int root = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (root < 0)
            continue;
        // Held as long as it is removed: a run that starts meanwhile makes
        // its own.
        if (::flock(root, LOCK_EX | LOCK_NB) == 0)
            removeLinkRoot(parent, name);
        ::close(root);
    }
    ::closedir(entries);
}

// The folders of links of the run: one for each folder of a file named by
// bytes that Qt's text cannot hold, with a link for every entry of that
// folder whose name it can hold.
class LinkFolders {
public:
    ~LinkFolders()
    {
        if (m_root < 0)
            return;
        const qsizetype slash = m_rootPath.lastIndexOf('/');
        const int parent = ::open(slash == 0 ? "/" : m_rootPath.left(slash).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent >= 0) {
            removeLinkRoot(parent, m_rootPath.mid(slash + 1));
            ::close(parent);
        }
        ::close(m_root);
    }

    // A path Qt can open for the file of `raw` (absolute), which the user
    // named `given`, or nothing. A name given twice (the codebook and the
    // output) has one link.
    std::optional<QString> linkTo(const QByteArray& raw, const QByteArray& given)
    {
        for (const auto& [link, target] : m_targets)
            if (target == raw)
                return QFile::decodeName(link);
        const qsizetype slash = raw.lastIndexOf('/');
        const QByteArray folder = slash == 0 ? QByteArrayLiteral("/") : raw.left(slash);
        const QByteArray name = raw.mid(slash + 1);
        if (name.isEmpty() || name == "." || name == "..")
            return std::nullopt;
        const std::optional<QByteArray> links = linkFolderOf(folder);
        if (!links)
            return std::nullopt;
        QByteArray link = *links + '/' + (decodesExactly(name) ? name : QFile::encodeName(QFile::decodeName(name)));
        if (!decodesExactly(name)) {
            // The decoded name may be taken by another entry of the folder:
            // then a number goes before the extension.
            const qsizetype dot = link.lastIndexOf('.');
            const qsizetype cut = dot > links->size() + 1 ? dot : link.size();
            const QByteArray stem = link.left(cut);
            const QByteArray extension = link.mid(cut);
            for (int n = 2; exists(link); ++n)
                link = stem + '~' + QByteArray::number(n) + extension;
        }
        if (!exists(link) && ::symlink(raw.constData(), link.constData()) != 0)
            return std::nullopt;
        m_targets.emplace(link, raw);
        m_given.emplace(link, given);
        return QFile::decodeName(link);
    }

    // An argument whose bytes Qt's text cannot hold and which got no link
    // (a file that is not there): a message names it by its decoded text,
    // as given or made absolute, each to be written as the bytes given.
    void noteUnlinked(const QByteArray& given)
    {
        const QString decoded = QFile::decodeName(given);
        m_unlinked.emplace(decoded.toUtf8(), given);
        m_unlinked.emplace(cleanAbsoluteName(decoded).toUtf8(), given);
    }

    // The bytes with every path of a link, and every decoded text of an
    // argument without one, written as the name it stands for.
    QByteArray givenNames(QByteArray text) const
    {
        // Longest first: a file's own link before its folder's.
        std::vector<std::pair<QByteArray, QByteArray>> names(m_given.begin(), m_given.end());
        names.insert(names.end(), m_unlinked.begin(), m_unlinked.end());
        for (const auto& [folder, links] : m_folders)
            names.emplace_back(links + '/', folder.endsWith('/') ? folder : folder + '/');
        std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const auto& [link, given] : names)
            text.replace(link, given);
        return text;
    }

private:
    std::optional<QByteArray> linkFolderOf(const QByteArray& folder)
    {
        if (const auto known = m_folders.find(folder); known != m_folders.end())
            return known->second;
        if (m_root < 0 && !makeRoot())
            return std::nullopt;
        const QByteArray links = m_rootPath + '/' + QByteArray::number(m_folders.size() + 1);
        if (::mkdir(links.constData(), 0700) != 0)
            return std::nullopt;
        if (DIR* entries = ::opendir(folder.constData())) {
            const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
            while (const dirent* entry = ::readdir(entries)) {
                const QByteArray name(entry->d_name);
                if (name != "." && name != ".." && decodesExactly(name))
                    ::symlink((prefix + name).constData(), (links + '/' + name).constData());
            }
            ::closedir(entries);
        }
        m_folders.emplace(folder, links);
        return links;
    }

    // The run's folder, locked for as long as the run lasts. A run that
    // removes stale folders between its making and its lock takes it away:
    // then another is made.
    bool makeRoot()
    {
        const QByteArray temporary = QFile::encodeName(QDir::tempPath());
        for (int attempt = 0; attempt < 3; ++attempt) {
            QByteArray path = temporary + '/' + kRootPrefix + "XXXXXX";
            if (!::mkdtemp(path.data()))
                return false;
            const int root = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat opened {};
            struct stat named {};
            if (root >= 0 && ::flock(root, LOCK_EX | LOCK_NB) == 0 && ::fstat(root, &opened) == 0
                && ::lstat(path.constData(), &named) == 0 && FileIdentity::of(opened) == FileIdentity::of(named)) {
                m_root = root;
                m_rootPath = path;
                return true;
            }
            if (root >= 0)
                ::close(root);
        }
        return false;
    }

    int m_root = -1; // locked while the run lasts
    QByteArray m_rootPath;
    std::map<QByteArray, QByteArray> m_folders; // a file's folder -> its folder of links
    std::map<QByteArray, QByteArray> m_targets; // a link -> the file it leads to (absolute)
    std::map<QByteArray, QByteArray> m_given;   // a link -> the name given for it, as given
    std::map<QByteArray, QByteArray> m_unlinked; // a decoded argument (UTF-8) -> its bytes as given
};

LinkFolders& linkFolders()
{
    static LinkFolders folders;
    return folders;
}

} // namespace

QStringList commandLineArguments(int argc, char** argv, const QStringList& outputOptions)
{
    QStringList arguments;
    bool staleLookedFor = false; // only a run that makes links looks for those of killed runs
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        QString argument = QFile::decodeName(raw);
        const bool output = i > 1 && outputOptions.contains(QFile::decodeName(argv[i - 1]));
        if (!decodesExactly(raw) && (output || exists(raw))) {
            if (!std::exchange(staleLookedFor, true))
                removeStaleLinkRoots(QFile::encodeName(QDir::tempPath()));
            const QByteArray absolute = raw.startsWith('/') ? raw : workingFolder() + '/' + raw;
            if (const std::optional<QString> link = linkFolders().linkTo(absolute, raw))
                argument = *link;
        }
        if (!decodesExactly(raw) && argument == QFile::decodeName(raw))
            linkFolders().noteUnlinked(raw);
        arguments.append(argument);
    }
    return arguments;
}

QByteArray withGivenNames(const QString& text) { return linkFolders().givenNames(text.toUtf8()); }

} // namespace vty::files
