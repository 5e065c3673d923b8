#include "jetimporter.h"

#include "childconversion.h"
#include "jetheader.h"

#include "fileidentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vty::jet {
namespace {

void syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QStringList JetImporter::userTables(const QString& jetPath, ProgressSink& progress)
{
    inspectJetFile(jetPath);
    return userTablesInChildProcess(jetPath, m_stallLimit, progress);
}

ConversionReport JetImporter::convert(const QString& jetPath, const QString& sqlitePath,
                                      ProgressSink& progress)
{
    inspectJetFile(jetPath);  // the common refusals without starting a process

    // Named as the system reads the name (Qt's own absolute names take
    // "link/.." for the link's folder), so that the file is put where the
    // name leads.
    const QFileInfo target(files::cleanAbsoluteName(sqlitePath));
    QTemporaryFile temporary(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temporary.open())
        throw JetError(JetErrorKind::WriteFailed, sqlitePath,
                       QStringLiteral("cannot create a file in this folder: %1").arg(temporary.errorString()));
    const QString tempPath = temporary.fileName();
    temporary.close();

    ConversionReport report;
    try {
        report = convertInChildProcess(jetPath, tempPath, m_stallLimit, progress);
    } catch (...) {
        // A child stopped half-way may leave SQLite's side files behind.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(tempPath + QLatin1String(suffix));
        throw;
    }
    syncFile(tempPath);
    if (::rename(QFile::encodeName(tempPath).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        throw JetError(JetErrorKind::WriteFailed, sqlitePath,
                       QStringLiteral("cannot put the converted file in place"));
    temporary.setAutoRemove(false);
    QFile::setPermissions(target.absoluteFilePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return report;
}

} // namespace vty::jet
