#pragma once
// A tree-edit transaction on the workspace of the codebook database: the
// layer's scoped transaction, counted in TransactionDepth while it is open.

#include "transaction.h"

namespace vty::dao {
class Workspace;
}

namespace vty::tree {

// The open tree-edit transactions.
int transactionDepth();

class TreeTransaction {
public:
    explicit TreeTransaction(dao::Workspace& workspace);
    ~TreeTransaction();
    TreeTransaction(const TreeTransaction&) = delete;
    TreeTransaction& operator=(const TreeTransaction&) = delete;

    // Ends the transaction either way: a commit that fails has rolled its
    // level back (and raises); a rollback after it does nothing.
    void commit();
    void rollback();
    bool open() const { return m_transaction.open(); }

private:
    // Takes an open transaction off TransactionDepth as it ends.
    void ending();
    dao::Transaction m_transaction;
};

// Commits the outermost transaction of an edit. When the commit fails (a
// full disk, a transaction that SQLite gave up after a failed write), nothing
// of the edit was written: the error box says why and false comes back.
bool commitEdit(TreeTransaction& transaction);

} // namespace vty::tree
