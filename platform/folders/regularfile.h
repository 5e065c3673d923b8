#pragma once
// Files named by users (codebooks, links, option files, hives) are read only
// when they are regular files: opening a FIFO blocks until a writer comes,
// and a device or socket never ends. The open itself never blocks, and the
// test is made on the file that was opened, not on its name.
//
// A file may be held by a library of this process with POSIX record locks
// on it (SQLite: a database file, its journal, the shared memory of its
// write-ahead log). POSIX drops every lock a process holds on a file when
// the process closes any descriptor of that file, also one the locks were
// never taken through: the database then stands unlocked for other
// programs, which may write into it, or delete its log, while this process
// still reads it. So the library opens and closes its descriptors through
// `openLibraryFile` and `closeLibraryFile`, which note them (the list of the
// library's descriptors; the files held against writes, heldfiles.h, are
// another list, which this one is part of), and a read here goes through
// the library's own descriptor while it holds the file: a descriptor of the
// reader's own is opened only when the library holds none of that file, and
// closed only while it holds none.
#include <QByteArray>
#include <QString>

#include "fileidentity.h"

#include <optional>
#include <vector>

namespace vty::folders {

// True when the path (after links) names a regular file.
bool isRegularFile(const QString& path);

// The first `maxBytes` bytes (all when negative) of a regular file; nothing
// when the path names no regular file or it cannot be read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes = -1);

// The library's open and close as it makes them: `open` (the system's, or
// what the library would call) runs while no read here can open a file,
// and the descriptor is noted until it is closed through `closeLibraryFile`.
using OpenCall = int (*)(const char* path, int flags, int mode);
using CloseCall = int (*)(int fd);
int openLibraryFile(OpenCall open, const char* path, int flags, int mode);
int closeLibraryFile(CloseCall close, int fd);

// The regular files the library has open now, each once: a database file,
// its -wal, -shm or -journal, exactly as long as SQLite keeps it open, with
// the name the library opened it under.
std::vector<NamedFile> libraryFiles();

// How many descriptors of the library are noted now, and how many of the
// readers' own wait to be closed with the library's last of their file.
int libraryDescriptorCount();
int parkedDescriptorCount();

} // namespace vty::folders
