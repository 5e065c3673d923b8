#pragma once
// The two folders that stand in for the program folder: the resource folder
// (read only: system database template, help, licence, logo, sample codebook)
// and the user folder (written: logs, the user's copy of the system database,
// the work database, traces).
#include <QString>

namespace vty::folders {

// The resource folder, without a trailing slash. VANTRY_HOME names it (made
// absolute and clean as the system reads it: files::cleanAbsoluteName);
// otherwise the build tree's share/ folder when the program runs from the
// build, else the install's data folder.
QString resourceFolder();

// The user folder, without a trailing slash. VANTRY_DATA names it (as
// VANTRY_HOME is read); otherwise
// $XDG_DATA_HOME/Vantry (~/.local/share/Vantry). It is created (mode 0700)
// when it does not exist yet.
QString userFolder();

// A file of the resource folder, e.g. resourceFile("Vy.mdb").
QString resourceFile(const QString& name);

// A file of the user folder, e.g. userFile("Error.log"); creates the folder.
QString userFile(const QString& name);

enum class FirstRunCopy {
    AlreadyPresent, // the user folder holds the file already: left as it is
    Copied,         // copied now from the resource folder, writable by the user
    SourceMissing,  // the resource folder has no such file
    Failed          // the copy could not be written
};

// Copies a resource file into the user folder unless the user folder has it
// already (the system database "Vy.mdb" on first run). The copy is written
// under a temporary name and renamed, so a half copy is never left behind.
FirstRunCopy copyResourceOnFirstRun(const QString& name);

} // namespace vty::folders
