/*
 * Answers questions about the program's identity from constants and passes those about its folders
 * on to vty::folders and vty::files. The system database has two paths: one for the user's
 * writable copy, one for reading texts.
 */
#include "programinfo.h"

#include "folders.h"
#include "programfile.h"

#include <QFileInfo>

#ifndef VTY_VERSION_MAJOR
// Only the major number is tested, so a build that defines it must define the other two as well.
#define VTY_VERSION_MAJOR 3
#define VTY_VERSION_MINOR 6
#define VTY_VERSION_REVISION 0
#endif

namespace vty::services {

const VersionInfo& programVersion()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const VersionInfo info{
        QStringLiteral("Vantry"),
        QStringLiteral("Morvane"),
        QStringLiteral("Documentation and analysis of survey data"),
        QStringLiteral("Copyright (C) Morvane. Licensed under the GPL-3.0-or-later."),
        VTY_VERSION_MAJOR, VTY_VERSION_MINOR, VTY_VERSION_REVISION};
    return info;
}

QString programTitle() { return QStringLiteral("Vantry"); }

QString programExeName() { return vty::files::executableBaseName(); }

QString resourceFolder() { return vty::folders::resourceFolder(); }

QString userFolder() { return vty::folders::userFolder(); }

QString userFile(const QString& name) { return vty::folders::userFile(name); }

QString systemDatabasePath()
{
    const QString name = QStringLiteral("Vy.mdb");
    const auto copied = vty::folders::copyResourceOnFirstRun(name);
    if (copied == vty::folders::FirstRunCopy::Failed)
        return vty::folders::resourceFile(name); // read what there is; writes will fail and say so
    return vty::folders::userFile(name);
}

QString systemTextsPath()
{
    const QString resource = vty::folders::resourceFile(QStringLiteral("Vy.mdb"));
    // Only a regular file counts; a folder of that name leads to the user's copy.
    return QFileInfo(resource).isFile() ? resource : vty::folders::userFile(QStringLiteral("Vy.mdb"));
}

} // namespace vty::services
