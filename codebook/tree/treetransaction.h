#pragma once
// A tree-edit transaction on the workspace of the codebook database, counted
// in TransactionDepth. Left without commit, it rolls back.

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

    void commit();
    void rollback();
    bool open() const { return m_open; }

private:
    dao::Workspace& m_workspace;
    bool m_open = false;
};

} // namespace vty::tree
