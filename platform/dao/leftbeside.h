#pragma once
// What a database file leaves beside its name when another program renames
// another file over it (or removes it) while this process has it open.
//
// SQLite keeps a database's write-ahead log, the log's shared memory and
// its rollback journal under the database's name with a suffix, and ties
// none of them to the file: a connection that opens whatever the name leads
// to reads it through the log that lies beside the name, and a hot journal
// there is rolled back into it. A connection to a file no longer at its
// name never takes its log and shared memory away (its close leaves them
// there, with the program's commits that were not yet checkpointed into
// the file), and another program writing the old file keeps its journal
// beside the name until it commits. The file the name leads to now would
// be read through them, and written over with the old file's pages at its
// next checkpoint.
#include <QString>

namespace vty::dao::detail {

// Makes sure that the file `path` leads to now (a file renamed over the
// one this process holds under that name, or none) is read without what a
// file this process's SQLite holds under that name left beside it:
// - the log and its shared memory that the process holds for another file
//   than the one the name leads to are taken from beside the name (the
//   connections that have the old file open, the process's and other
//   programs', keep them, as SQLite keeps a removed file: a program that
//   opens the name then makes new ones), unless another program has the
//   new file open, which may read it through them already;
// - a rollback journal beside the name while another program writes the
//   old file (it holds the write lock of it) is that program's journal of
//   the old file, which is left to it.
// False where either stays beside the name: the new file cannot be opened
// without being read through it, and the old one is to be read on until
// that has ended. True at once where the process holds no such file, or
// has the new file open (what lies beside the name was opened with it).
bool clearWhatTheGoneFileLeft(const QString& path);

} // namespace vty::dao::detail
