#include "commandline.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <dirent.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::folders {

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

// The folders of links of the run: one for each folder of a file named by
// bytes that Qt's text cannot hold, with a link for every entry of that
// folder whose name it can hold.
class LinkFolders {
public:
    // A path Qt can open for the file of `raw` (absolute), or nothing.
    std::optional<QString> linkTo(const QByteArray& raw)
    {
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
        return QFile::decodeName(link);
    }

private:
    std::optional<QByteArray> linkFolderOf(const QByteArray& folder)
    {
        if (const auto known = m_folders.find(folder); known != m_folders.end())
            return known->second;
        if (!m_root) {
            m_root = std::make_unique<QTemporaryDir>();
            if (!m_root->isValid())
                return std::nullopt;
        }
        const QByteArray links = QFile::encodeName(m_root->path()) + '/' + QByteArray::number(m_folders.size() + 1);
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

    // Removed (the links, never what they point to) at the end of the run.
    std::unique_ptr<QTemporaryDir> m_root;
    std::map<QByteArray, QByteArray> m_folders;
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
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        QString argument = QFile::decodeName(raw);
        const bool output = i > 1 && outputOptions.contains(QFile::decodeName(argv[i - 1]));
        if (!decodesExactly(raw) && (output || exists(raw))) {
            const QByteArray absolute = raw.startsWith('/') ? raw : workingFolder() + '/' + raw;
            if (const std::optional<QString> link = linkFolders().linkTo(absolute))
                argument = *link;
        }
        arguments.append(argument);
    }
    return arguments;
}

} // namespace vty::folders
