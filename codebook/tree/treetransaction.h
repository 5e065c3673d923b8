#pragma once
// A tree-edit transaction on the workspace of the codebook database, counted
// in TransactionDepth. Left without commit, it rolls back.

namespace vty::dao {
class Workspace;
}

namespace vty::tree {

struct EditContext;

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
    bool m_open = false;
};

// Commits the outermost transaction of an edit. When the commit fails (a
// full disk, a transaction that SQLite gave up after a failed write), nothing
// of the edit was written: the error box says why and false comes back.
bool commitEdit(const EditContext& context, TreeTransaction& transaction);

} // namespace vty::tree
