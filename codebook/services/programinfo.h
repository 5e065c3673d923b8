#pragma once
// What the services know about the running program: its version information
// and its two folders (the read-only resource folder and the user folder
// that receives every file the program writes).
#include <QString>

namespace vty::services {

struct VersionInfo {
    QString productName;
    QString companyName;
    QString comments;
    QString copyright;
    int major = 0;
    int minor = 0;
    int revision = 0;
};

const VersionInfo& programVersion();

// The program's own title ("Vantry").
QString programTitle();
// The executable's file name without folder and extension ("codebook").
QString programExeName();

// Resource folder: VANTRY_HOME, else the share folder of the build.
QString resourceFolder();
// User folder: VANTRY_DATA, else ~/.local/share/Vantry; created on demand.
QString userFolder();
// A file in the user folder.
QString userFile(const QString& name);
// The user's copy of the system database, copied from the resource folder
// when it is not there yet: where the UI language and the welcome flag are
// read and written.
QString systemDatabasePath();
// Where the texts of the system database are read: the resource folder's
// file, which each version of the program brings along (so a user's older
// copy never hides new texts); the user's copy when the resource is missing.
QString systemTextsPath();

} // namespace vty::services
