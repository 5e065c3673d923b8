#include "programinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef VTY_VERSION_MAJOR
#define VTY_VERSION_MAJOR 3
#define VTY_VERSION_MINOR 6
#define VTY_VERSION_REVISION 0
#endif
#ifndef VTY_SHARE_DIR
#define VTY_SHARE_DIR ""
#endif

namespace vty::services {

const VersionInfo& programVersion()
{
    static const VersionInfo info{
        QStringLiteral("Vantry"),
        QStringLiteral("Morvane"),
        QStringLiteral("Documentation and analysis of survey data"),
        QStringLiteral("Copyright (C) Morvane. Licensed under the GPL-3.0-or-later."),
        VTY_VERSION_MAJOR, VTY_VERSION_MINOR, VTY_VERSION_REVISION};
    return info;
}

QString programTitle() { return QStringLiteral("Vantry"); }

QString programExeName()
{
    const QString path = QCoreApplication::applicationFilePath();
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("codebook") : name;
}

QString resourceFolder()
{
    const QByteArray home = qgetenv("VANTRY_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    return QDir::cleanPath(QStringLiteral(VTY_SHARE_DIR));
}

QString userFolder()
{
    QString dir;
    const QByteArray data = qgetenv("VANTRY_DATA");
    if (!data.isEmpty())
        dir = QString::fromLocal8Bit(data);
    else
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vantry");
    dir = QDir::cleanPath(dir);
    QDir().mkpath(dir);
    return dir;
}

QString userFile(const QString& name) { return userFolder() + QLatin1Char('/') + name; }

QString systemDatabasePath()
{
    const QString user = userFile(QStringLiteral("Vy.mdb"));
    if (QFileInfo(user).isFile())
        return user;
    const QString resource = resourceFolder() + QStringLiteral("/Vy.mdb");
    if (!QFileInfo(resource).isFile())
        return user; // missing: callers report the path they looked for
    if (QFile::copy(resource, user)) {
        QFile::setPermissions(user, QFile::ReadOwner | QFile::WriteOwner);
        return user;
    }
    return resource;
}

} // namespace vty::services
