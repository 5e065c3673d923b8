#pragma once
// The check of a codebook's tree queries at open (codebookObjectProblem
// makes each ready to run) remembered across runs, so that a program that
// opens a codebook as it was checked before makes none of them ready
// again: in the user folder's cache (cache/querychecks), one small file
// per codebook name, holding the proof of the last check that passed
// there. A proof is a digest of all that check made them ready from and
// judged them by: the file's schema, catalogue and stored queries, the
// schema of each linked file they may read (that of every link a stored
// query names, and of every file attached), the code of the layer and of
// the check (dao::Database::storedQueriesDigest), and the queries checked.
// An open whose proof is the one remembered would find them as that check
// found them; any other (a query, a table or a field changed, a linked
// file's schema changed, another file under the name, a program rebuilt)
// checks them and is remembered where they pass. A failure is never
// remembered: a query that cannot run is said at every open.
//
// The cache is trusted as the user's own files are: its folder is used
// only where it is the user's alone (no other user may enter it), read
// through the folder it checked; elsewhere every open checks, and nothing
// is written.
#include <QByteArray>
#include <QString>

namespace vty::codebookdb {

// Whether the last check that passed on the codebook of that name had this
// proof.
bool provenBefore(const QString& codebook, const QByteArray& proof);

// Remembers the proof of a check that passed (a proof that cannot be
// written is not remembered: the next open checks).
void rememberProof(const QString& codebook, const QByteArray& proof);

} // namespace vty::codebookdb
