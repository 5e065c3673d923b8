#pragma once
// The descriptors that a library of this process (SQLite) has open, and
// the files they are of.
//
// A library may hold a file with POSIX record locks on it (SQLite: a
// database file, its journal, the shared memory of its write-ahead log).
// POSIX drops every lock a process holds on a file when the process closes
// any descriptor of that file, also one the locks were never taken through:
// the database then stands unlocked for other programs, which may write into
// it, or delete its log, while this process still reads it. So the library
// opens and closes its descriptors through `openLibraryFile` and
// `closeLibraryFile`, which note them, and every other read of a file's
// bytes in the process (readRegularFile, regularfile.h) goes through
// `readKeepingLibraryLocks`: through the library's own descriptor while it
// holds the file; a descriptor of the reader's own is opened only when the
// library holds none of that file, and closed only while it holds none (one
// of a file the library came to hold meanwhile waits, parked, for the
// library's last descriptor of it). The library's own descriptor of a file
// waits so too while the library keeps another one of the file open,
// whatever the file system: two of its connections may hold the same file
// (the log's shared memory of a database and of another one renamed over it
// bear one name), and the one that closes first would drop the other's
// locks. The library's next open of that file in the same mode takes such a
// descriptor back, so that they do not pile up.
//
// The list is the process's, shared by every thread, and each operation
// here keeps it locked while it runs: the library's open or close never
// runs between a read's look at the list and the close of the descriptor
// it opened. The files held against writes (heldfiles.h) are another list,
// which takes this one's files as well.
#include "fileidentity.h"
#include "fileversion.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace vty::files {

// The library's open and close as it makes them: `open` (the system's, or
// what the library would call) runs while no read here can open a file,
// and the descriptor is noted until it is closed through `closeLibraryFile`.
using OpenCall = int (*)(const char* path, int flags, int mode);
using CloseCall = int (*)(int fd);
int openLibraryFile(OpenCall open, const char* path, int flags, int mode);
int closeLibraryFile(CloseCall close, int fd);

// What `read` gives from a descriptor of the regular file that `name` (the
// system's bytes) leads to after links: the library's own descriptor of it,
// whose offset the library may use (so `read` reads by position), or one
// opened here without waiting (a FIFO named so is never waited on) and
// checked to be of a regular file. Nothing when the name leads to no
// regular file or it cannot be opened. `read` runs while the list is
// locked: it reads that descriptor and nothing else through this list.
using DescriptorRead = std::function<std::optional<QByteArray>(int fd)>;
std::optional<QByteArray> readKeepingLibraryLocks(const QByteArray& name, const DescriptorRead& read);

// Closes a descriptor of the process's own (one opened to write a file, and
// then not written) as a reader's own is closed: where the library holds
// its file, it waits, parked, for the library's last descriptor of it.
void closeKeepingLibraryLocks(int fd);

// Whether another process holds a record lock on a file: any lock (a
// reader's too), or a write lock. Asked of the system (F_GETLK, which
// shows only other processes' locks) through the library's own descriptor
// of the file: by its identity, only while the library holds it; by a name
// (after links), through one opened as readKeepingLibraryLocks opens it
// where the library holds none. Nothing where there is no such regular
// file or the system does not say.
enum class LockAsked { Any, Write };
std::optional<bool> lockedByAnotherProcess(const FileIdentity& file, LockAsked asked);
std::optional<bool> lockedByAnotherProcess(const QByteArray& name, LockAsked asked);
// The same for any lock on one byte of a file the library holds.
std::optional<bool> byteLockedByAnotherProcess(const FileIdentity& file, qint64 byte);
// The process lets go of whatever lock it holds on one byte of a file the
// library holds, through the library's own descriptor; its locks on every
// other byte stay (POSIX locks are the process's, of any of its
// descriptors). False where the library holds no descriptor of the file
// or the system refuses.
bool letGoOfLockedByte(const FileIdentity& file, qint64 byte);

// The regular files the library has open now, each once: a database file,
// its -wal, -shm or -journal, exactly as long as SQLite keeps it open, with
// the name the library opened it under.
std::vector<NamedFile> libraryFiles();

// Where the file lies now that the library holds a descriptor of (a
// database whose folder was renamed since it was opened, say): the path the
// system gives that descriptor, where it leads to that file. Nothing when
// the library holds no descriptor of that file, or that path no longer
// reaches it (no name does, or only another hard link the system does not
// name).
std::optional<QByteArray> libraryFilePathNow(const FileIdentity& identity);

// How many descriptors of the library are noted now, and how many (the
// readers' own, and the library's own closed beside another) wait to be
// closed with the library's last of their file.
int libraryDescriptorCount();
int parkedDescriptorCount();

} // namespace vty::files
