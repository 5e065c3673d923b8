#include "treetransaction.h"

#include "dbengine.h"

namespace vty::tree {

namespace {
int g_transactionDepth = 0;
}

int transactionDepth()
{
    return g_transactionDepth;
}

TreeTransaction::TreeTransaction(dao::Workspace& workspace) : m_workspace(workspace)
{
    m_workspace.beginTrans();
    m_level = m_workspace.transactionDepth();
    m_open = true;
    ++g_transactionDepth;
}

TreeTransaction::~TreeTransaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (...) {
            // a rollback that fails while unwinding has nothing left to undo
        }
    }
}

void TreeTransaction::commit()
{
    m_workspace.commitTrans();
    m_open = false;
    --g_transactionDepth;
}

void TreeTransaction::rollback()
{
    m_open = false;
    --g_transactionDepth;
    while (m_workspace.transactionDepth() >= m_level)
        m_workspace.rollback();
}

} // namespace vty::tree
