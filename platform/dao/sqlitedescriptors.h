#pragma once
// SQLite's own opens and closes of files go through the files' list of the
// library's descriptors (`files::openLibraryFile`,
// `files::closeLibraryFile` in librarydescriptors.h), so that no read of this
// process opens and closes a second descriptor of a file that SQLite holds
// locks on (a database file's head is read through SQLite's own descriptor
// while it holds the file: POSIX would drop every lock of the process on the
// file at that close), and so that no write of a whole file replaces a file
// SQLite has open (heldfiles.h).
//
// The list is kept through SQLite's system-call interface of its unix file
// layers (xSetSystemCall), which every file of them opens and closes
// through: the database, its journal and log, the shared memory of the log
// (opened by the layer itself, past any file layer in front of it) and the
// folder it syncs. A file layer in front (vfsshim.h) sees only the files
// SQLite opens through it, and no descriptor.

namespace vty::dao::detail {

// Installs the watch once, at the layer's first open of a file (every open
// calls this; only the first installs), and says whether SQLite's opens and
// closes are watched. Where SQLite refuses (its unix file layer lacks the
// interface), that is said once on the program's warning channel: a read of
// a database file's bytes may then drop its locks, and a write of a whole
// file does not know the files SQLite has open.
bool watchSqliteDescriptors();

} // namespace vty::dao::detail
