#pragma once
// A tree-edit transaction on the workspace of the codebook database: the
// layer's scoped transaction. The workspace counts the levels still open
// (dao::Workspace::transactionDepth()). And how an edit, or one step of it,
// ends: every step of an edit runs through runEditStep and every edit's
// outermost commit through commitEdit, the one home of the edits' error
// box. Both are writes the user waits for; how they wait for another
// program's lock is the database layer's (dao::WaitingWrite, lockwait.h).

#include "transaction.h"

#include <functional>

namespace vty::tree {

// Ends either way: a commit that fails has rolled its level back (and
// raises); a rollback after it does nothing.
using TreeTransaction = dao::Transaction;

// How an edit, or one step of it, ended.
enum class EditOutcome {
    Committed,
    RolledBack, // refused, or given up in the error box: nothing of it stays
    Cancelled,  // the user's Cancel at one of the edit's own questions: nothing of it stays
    Waited,     // another program's lock kept it out (told): nothing of it stays, the user may do it again
};

// An edit's own way out of a step (a row that is gone, the user's Cancel
// at one of its questions): no failure, so no error box; it passes
// runEditStep on to the edit, the step's writes rolled back.
struct EditExit {};

// Runs one step of an edit (the writes of one entry or item, each in its
// own transaction level) as a write the user waits for: another program's
// lock on the codebook is waited for as reads wait (dao::WaitingWrite: the
// progress window with Cancel after a second). A failure shows the
// standard error box: Retry runs the step again from its start, Abort and
// Ignore give it up (RolledBack; Abort has rolled back every open level). A
// wait that ended without the step (the user's Cancel, or a lock that
// stayed) is told without a box and comes back as Waited, every open level
// rolled back. The step rolls its own level back before the box shows.
EditOutcome runEditStep(const std::function<void()>& step);

// Commits the outermost transaction of an edit, waiting for another
// program's lock as the steps do. When the commit fails (a full disk, a
// transaction that SQLite gave up after a failed write, a wait that ended),
// nothing of the edit was written: the error box says why and RolledBack
// comes back, or an ended wait is told and Waited comes back.
EditOutcome commitEdit(TreeTransaction& transaction);

} // namespace vty::tree
