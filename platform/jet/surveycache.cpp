/*
 * Turns a Jet source file into a reusable SQLite copy. Freshness is decided by file name alone:
 * resolve builds the name from the source's present state and, if that file exists, returns it
 * without opening either file. Otherwise it makes the folder, converts, and then sweeps up copies
 * whose names share the source's key.
 */
#include "surveycache.h"

#include "fileidentity.h"
#include "jeterror.h"
#include "jetimporter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vty::jet {

SurveyCache::SurveyCache(QString cacheDir)
    : m_dir(cacheDir.isEmpty() ? defaultCacheDir() : std::move(cacheDir))
{
}

QString SurveyCache::defaultCacheDir()
{
    QString userFolder = qEnvironmentVariable("VANTRY_DATA");
    if (userFolder.isEmpty())
        userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Vantry");
    return QDir(userFolder).filePath(QStringLiteral("cache"));
}

QString SurveyCache::sourceKey(const QString& jetPath) const
{
    const QByteArray path = files::cleanAbsoluteName(jetPath).toUtf8();
    // Twenty hex digits are 80 bits of the hash, so this part of the name has a fixed length and
    // no path separators.
    return QString::fromLatin1(
        QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(20));
}

QString SurveyCache::cachePathFor(const QString& jetPath) const
{
    const QFileInfo source(jetPath);
    return QDir(m_dir).filePath(QStringLiteral("%1-%2-%3.trvx")
                                    .arg(sourceKey(jetPath))
                                    .arg(source.size())
                                    .arg(source.lastModified().toMSecsSinceEpoch()));
}

void SurveyCache::removeStaleCopies(const QString& jetPath, const QString& keep) const
{
    const QDir dir(m_dir);
    // The key without size and time matches the copies of this source in its earlier states.
    const QString pattern = sourceKey(jetPath) + QStringLiteral("-*.trvx");
    for (const QString& name : dir.entryList({pattern}, QDir::Files)) {
        if (dir.filePath(name) != keep)
            QFile::remove(dir.filePath(name));
    }
}

QString SurveyCache::resolve(const QString& jetPath, ProgressSink& progress) const
{
    if (!QFileInfo(jetPath).isFile())
        throw JetError(JetErrorKind::Unreadable, jetPath, QStringLiteral("the file does not exist"));
    const QString cached = cachePathFor(jetPath);
    if (QFileInfo::exists(cached))
        return cached;
    if (!QDir().mkpath(m_dir))
        throw JetError(JetErrorKind::WriteFailed, m_dir, QStringLiteral("cannot create the cache folder"));
    JetImporter().convert(jetPath, cached, progress);
    // Runs last because convert throws on failure, which leaves the older copies in place.
    removeStaleCopies(jetPath, cached);
    return cached;
}

QString SurveyCache::resolve(const QString& jetPath) const
{
    SilentProgress silent;
    return resolve(jetPath, silent);
}

} // namespace vty::jet
