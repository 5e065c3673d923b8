#pragma once
// SQLite's own opens and closes of files go through the folders' noting
// (`folders::openHeld`, `folders::closeHeld` in regularfile.h), so that no
// read of this process opens and closes a second descriptor of a file that
// SQLite holds locks on: a database file's head is read through SQLite's
// own descriptor while it holds the file (POSIX would drop every lock of
// the process on the file at that close).

namespace vty::dao::detail {

// Installed once, before any connection of the process opens a file (as
// the layer's library is loaded, and again before each of its opens).
void watchSqliteDescriptors();

} // namespace vty::dao::detail
