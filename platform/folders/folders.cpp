/*
 * Chooses the resource and user folders afresh on each call, from the environment first and then
 * from built-in defaults, and builds file paths on them. Nothing is cached, so a changed variable
 * takes effect at the next call. The first-run copy joins both sides: it reads through the
 * resource path and writes through the user path, whose lookup also tries to create the folder.
 */
#include "folders.h"

#include "fileidentity.h"
#include "programfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace vty::folders {

namespace {

// Stops at one character so that the root stays "/"; "/a//" becomes "/a".
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString environmentFolder(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        return {};
    // Made absolute as the system reads it: a ".." after a link goes up from
    // where the link leads, never the link's own folder.
    return withoutTrailingSlash(files::cleanAbsoluteName(value));
}

// A relative XDG_DATA_HOME is ignored, as if it were unset.
QString xdgDataHome()
{
    const QString value = qEnvironmentVariable("XDG_DATA_HOME");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return withoutTrailingSlash(value);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

bool runsFromBuildTree()
{
    const QString build = QDir(QStringLiteral(VTY_BUILD_BINARY_DIR)).canonicalPath();
    const QString exe = QDir(files::executableFolder()).canonicalPath();
    // The added slash keeps a sibling out: with build "/b/out", "/b/out/bin" matches but "/b/out2"
    // does not. canonicalPath() is empty for a folder that does not exist.
    return !build.isEmpty() && (exe == build || exe.startsWith(build + QLatin1Char('/')));
}

bool makePrivateFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return false;
    // Only the last folder gets mode 0700; missing parents get default permissions. The second
    // isDir() accepts a folder that another process made in the meantime.
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        || QFileInfo(path).isDir();
}

} // namespace

QString resourceFolder()
{
    const QString fromEnvironment = environmentFolder("VANTRY_HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (runsFromBuildTree())
        return QStringLiteral(VTY_BUILD_SHARE_DIR);
    // An installed tree is relocatable: <prefix>/bin/program reads <prefix>/share/vantry.
    const QString beside = files::cleanAbsoluteName(files::executableFolder() + QStringLiteral("/../share/vantry"));
    if (QFileInfo(beside).isDir())
        return beside;
    return QStringLiteral(VTY_INSTALL_DATA_DIR);
}

QString userFolder()
{
    QString folder = environmentFolder("VANTRY_DATA");
    if (folder.isEmpty())
        folder = xdgDataHome() + QStringLiteral("/Vantry");
    makePrivateFolder(folder);
    return folder;
}

QString resourceFile(const QString& name)
{
    return resourceFolder() + QLatin1Char('/') + name;
}

QString userFile(const QString& name)
{
    return userFolder() + QLatin1Char('/') + name;
}

FirstRunCopy copyResourceOnFirstRun(const QString& name)
{
    const QString target = userFile(name);
    if (QFileInfo::exists(target))
        return FirstRunCopy::AlreadyPresent;
    QFile source(resourceFile(name));
    if (!source.open(QIODevice::ReadOnly))
        return FirstRunCopy::SourceMissing;

    // Made beside the target, so the rename stays within one folder.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX"));
    part.setAutoRemove(true);
    if (!part.open())
        return FirstRunCopy::Failed;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk alone does not tell a read error from the end.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return FirstRunCopy::Failed;
        if (part.write(chunk) != chunk.size())
            return FirstRunCopy::Failed;
    }
    // Brings out write errors of buffered data before the file takes its final name.
    if (!part.flush())
        return FirstRunCopy::Failed;
    // The template may be installed read-only; the user's copy is written to.
    part.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!part.rename(target))
        return FirstRunCopy::Failed;
    // After the rename the object refers to the target, which its destructor would otherwise
    // delete.
    part.setAutoRemove(false);
    return FirstRunCopy::Copied;
}

} // namespace vty::folders
