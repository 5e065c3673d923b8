#include "cappedlog.h"

#include "wholefile.h"

#include <QFile>
#include <QFileInfo>

namespace vty::files {

QString rotatedLogPath(const QString& path)
{
    return path + QStringLiteral(".1");
}

bool appendToCappedLog(const QString& path, const QByteArray& bytes, qint64 capBytes)
{
    // Checked as every file the process writes, before it is rotated.
    if (writeTargetProblem(path))
        return false;
    const QFileInfo info(path);
    if (info.exists() && info.size() > 0 && info.size() + bytes.size() > capBytes) {
        const QString rotated = rotatedLogPath(path);
        QFile::remove(rotated);
        if (!QFile::rename(path, rotated))
            return false;
    }
    QFile log(path);
    if (!openInPlace(log, QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The bytes are buffered: only the flush tells whether they reached the disk.
    return log.write(bytes) == bytes.size() && log.flush();
}

} // namespace vty::files
