#pragma once
// A tree-edit transaction on the workspace of the codebook database, counted
// in TransactionDepth. Left without commit, it rolls back. When the standard
// error box's Abort has rolled back every open transaction already, a later
// rollback finds nothing left to undo and does nothing.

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
    bool open() const { return m_open; }

private:
    dao::Workspace& m_workspace;
    int m_level = 0; // the workspace's transaction depth this one opened
    bool m_open = false;
};

// Commits the outermost transaction of an edit. When the commit fails (a
// full disk, a transaction that SQLite gave up after a failed write), nothing
// of the edit was written: the error box says why and false comes back.
bool commitEdit(TreeTransaction& transaction);

} // namespace vty::tree
