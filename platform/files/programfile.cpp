/*
 * Takes the executable's path from Qt's application object, or without one from the /proc/self/exe
 * link.
 */
#include "programfile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vty::files {

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString executableBaseName()
{
    const QString path = QCoreApplication::instance()
        ? QCoreApplication::applicationFilePath()
        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // Only the last suffix goes: "tool.v2.bin" gives "tool.v2".
    return QFileInfo(path).completeBaseName();
}

} // namespace vty::files
