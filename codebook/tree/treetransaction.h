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
#include <optional>

namespace vty::dao {
class Workspace;
} // namespace vty::dao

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
// `beforeTheBox`, where given, runs before the box shows (an action's
// commit of what it did so far: ActionTransaction); when it returns false
// (that commit failed, and its own box said why) no box shows for the step
// and RolledBack comes back.
EditOutcome runEditStep(const std::function<void()>& step, const std::function<bool()>& beforeTheBox = {});

// One user action that changes many rows (a drop of variables), committed
// once at its end, where each item's step stands by itself: the steps run
// (runEditStep) inside one transaction of the action's, each step's writes
// a level of their own inside it, so that a failing step takes back only
// its own. What the action did so far is committed before it asks the user
// anything (an error box, a question of its own): the box's Abort, which
// rolls back every open level, then takes nothing of the items before, and
// no other program waits for the file while a box waits for the user. With
// a write-ahead log, the one commit is checkpointed once.
class ActionTransaction {
public:
    explicit ActionTransaction(dao::Workspace& workspace) : m_workspace(workspace) {}
    ActionTransaction(const ActionTransaction&) = delete;
    ActionTransaction& operator=(const ActionTransaction&) = delete;

    // One item's step, in the action's transaction (begun where none is open).
    EditOutcome runStep(const std::function<void()>& step);
    // Commits what the action did so far, before it asks the user; the
    // next write begins its transaction again. False when that commit
    // failed (said in its box, or a wait that ended told): nothing since the
    // last commit stays, and the action ends (failed()).
    bool commitSoFar();
    // Within a step, after a question: the writes that follow belong to the
    // action's transaction again.
    void resume();
    // The action's one commit: Committed, or RolledBack where it or one
    // before failed (said).
    EditOutcome finish();
    bool failed() const { return m_failed; }

private:
    dao::Workspace& m_workspace;
    std::optional<TreeTransaction> m_transaction;
    bool m_failed = false;
};

// Commits the outermost transaction of an edit, waiting for another
// program's lock as the steps do. When the commit fails (a full disk, a
// transaction that SQLite gave up after a failed write, a wait that ended),
// nothing of the edit was written: the error box says why and RolledBack
// comes back, or an ended wait is told and Waited comes back.
EditOutcome commitEdit(TreeTransaction& transaction);

} // namespace vty::tree
