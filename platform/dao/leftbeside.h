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
// there, with the commits that were not yet checkpointed into the file),
// and another program writing the old file keeps its journal beside the
// name until it commits. The file the name leads to now would be read
// through them, and written over with the old file's pages at its next
// checkpoint. So the process leaves nothing of its own in the log: each
// of its commits is checkpointed into its file right after it, and the log
// emptied (Connection); what the log beside the name holds is what other
// programs wrote, the commit of one that opened the new file among it, and
// it is never taken away.
#include <QString>

namespace vty::files {
struct FileIdentity;
} // namespace vty::files

namespace vty::dao::detail {

// Makes sure that the file `path` leads to now (a file renamed over the
// one this process holds under that name, or none) is read without what a
// file this process's SQLite holds under that name left beside it:
// - the process's own commits into the log that are not yet checkpointed
//   into the gone file (ownCommitsLeftInLog) keep the name's new file from
//   being opened until the connection that made them has finished that;
// - the log beside the name is never taken away: it holds nothing of the
//   process's own, and may hold the commit of another program that opened
//   the new file. While another program holds the gone file and the log is
//   not empty, what is in it may be that program's commit into the gone
//   file, which is left to it;
// - the shared memory that the process holds for another file than the one
//   the name leads to (SQLite's index of the log, made anew from the log
//   by the next program that opens the name) is taken from beside the
//   name, unless another program has the new file open, which reads the
//   log through it (the connections that have the old file open keep it,
//   as SQLite keeps a removed file);
// - a rollback journal beside the name while another program writes the
//   old file (it holds the write lock of it) is that program's journal of
//   the old file, which is left to it; once seen so, it is the gone file's
//   until it is gone: should that program end without finishing, the
//   connection that holds the gone file rolls it back into that file
//   (Connection::settleTheGoneFile), and the new file is never read
//   through it.
// False where any of these stays beside the name: the new file cannot be
// opened without being read through it, and the old one is to be read on
// until that has ended. True at once where the process holds no such file,
// or has the new file open (what lies beside the name was opened with it).
bool clearWhatTheGoneFileLeft(const QString& path);

// The process's commits into the write-ahead log of `file` that are not
// yet checkpointed into it, counted by the connections that made them: a
// connection adds 1 when its checkpoint after a commit does not finish
// (another connection's read keeps it from that) and takes it back when it
// finishes or closes.
void countOwnCommitsLeftInLog(const files::FileIdentity& file, int change);
bool ownCommitsLeftInLog(const files::FileIdentity& file);

// Whether the journal `journalName` (the -journal beside a database's
// name) is one that was seen beside the name as the journal of a gone file
// another program was writing; and forgetting it once it is rolled back.
bool isTheGoneFilesJournal(const QByteArray& journalName);
void forgetTheGoneFilesJournal(const QByteArray& journalName);
// Whether any journal is remembered so (none: no look at any file).
bool goneFilesJournalsSeen();

} // namespace vty::dao::detail
