#include "longpath.h"

#include "regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vty::test {

namespace {

// Enters the folders of an absolute path one at a time from the root,
// making those that are not there where asked.
bool enterStepwise(const QByteArray& folder, bool make)
{
    if (::chdir("/") != 0)
        return false;
    for (const QByteArray& part : folder.split('/')) {
        if (part.isEmpty())
            continue;
        if (make)
            ::mkdir(part.constData(), 0755);
        if (::chdir(part.constData()) != 0)
            return false;
    }
    return true;
}

// Copies a file into the current folder under its own name, by system
// calls alone: Qt's copy asks for the current folder's path, which it
// cannot have where that is longer than PATH_MAX.
bool copyHere(const QString& source)
{
    const std::optional<QByteArray> read = files::readRegularFile(source);
    if (!read)
        return false;
    const QByteArray& bytes = *read;
    const int out = ::open(QFile::encodeName(QFileInfo(source).fileName()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    const bool written = ::write(out, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    return ::close(out) == 0 && written;
}

QByteArray folderBytes(const QString& path) { return QFile::encodeName(path.left(path.lastIndexOf(QLatin1Char('/')))); }

} // namespace

QString copyToPathOfBytes(const QString& base, int bytes, const QStringList& sources)
{
    QString folder = QFileInfo(base).canonicalFilePath();
    const QString name = QLatin1Char('/') + QFileInfo(sources.value(0)).fileName();
    for (int left = bytes - int(folder.toUtf8().size()) - int(name.toUtf8().size()); left > 0;) {
        const int part = left > 202 ? 200 : left - 1; // a slash and at least one letter in each folder's name
        folder += QLatin1Char('/') + QString(part, QLatin1Char('p'));
        left -= part + 1;
    }
    const QString path = folder + name;
    EXPECT_EQ(path.toUtf8().size(), bytes) << "the base folder is too deep already";
    {
        const int before = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_TRUE(enterStepwise(QFile::encodeName(folder), true)) << "folders of " << bytes << " bytes";
        for (const QString& source : sources)
            EXPECT_TRUE(copyHere(source)) << source.toStdString();
        EXPECT_EQ(::fchdir(before), 0);
        ::close(before);
    }
    return path;
}

InFolderOf::InFolderOf(const QString& path) : m_before(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    EXPECT_TRUE(enterStepwise(folderBytes(path), false)) << "cannot enter the folder of " << path.size() << " characters";
}

InFolderOf::~InFolderOf()
{
    EXPECT_EQ(::fchdir(m_before), 0);
    ::close(m_before);
}

const char* reachName(Reach reach)
{
    switch (reach) {
    case Reach::ByName:
        return "by name";
    case Reach::ThroughLink:
        return "through a short link";
    case Reach::Relative:
        return "relatively from its folder";
    }
    return "";
}

QString nameFor(Reach reach, const QString& path, const QString& linkFolder, const QString& linkName)
{
    switch (reach) {
    case Reach::ByName:
        return path;
    case Reach::ThroughLink: {
        // A relative target: an absolute one could not hold a path longer
        // than a link may.
        const QString folder = QFileInfo(linkFolder).canonicalFilePath();
        const QString link = folder + QLatin1Char('/') + linkName;
        EXPECT_TRUE(path.startsWith(folder + QLatin1Char('/'))) << "the link lies in a folder above the file";
        QFile::remove(link);
        EXPECT_EQ(::symlink(QFile::encodeName(path.mid(folder.size() + 1)).constData(), QFile::encodeName(link).constData()), 0);
        return link;
    }
    case Reach::Relative:
        return QFileInfo(path).fileName();
    }
    return path;
}

} // namespace vty::test
