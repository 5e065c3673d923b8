#pragma once
// A tree-edit transaction on the workspace of the codebook database: the
// layer's scoped transaction. The workspace counts the levels still open
// (dao::Workspace::transactionDepth()).

#include "transaction.h"

namespace vty::tree {

// Ends either way: a commit that fails has rolled its level back (and
// raises); a rollback after it does nothing.
using TreeTransaction = dao::Transaction;

// Commits the outermost transaction of an edit. When the commit fails (a
// full disk, a transaction that SQLite gave up after a failed write), nothing
// of the edit was written: the error box says why and false comes back.
bool commitEdit(TreeTransaction& transaction);

} // namespace vty::tree
