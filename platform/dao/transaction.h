#pragma once
// One level of the workspace's nested transactions for one scope: begun when
// it is made, rolled back when the scope is left without a commit (also
// through an exception). A commit that fails has ended its level already (the
// layer rolled it back and raises); a rollback after it does nothing. When
// something else rolled the level back (the standard error box's Abort rolls
// back every open level), a later rollback finds nothing left to undo.

namespace vty::dao {

class Workspace;

class Transaction {
public:
    explicit Transaction(Workspace& workspace);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // Rolls back this level and every level opened inside it and still open.
    void rollback();
    bool open() const { return m_open; }

private:
    Workspace& m_workspace;
    int m_level = 0; // the workspace's depth with this level open
    bool m_open = false;
};

} // namespace vty::dao
