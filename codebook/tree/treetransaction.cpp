#include "treetransaction.h"

#include "dbengine.h"
#include "errhandler.h"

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
    if (!m_open)
        return;
    m_open = false;
    --g_transactionDepth;
    m_workspace.commitTrans();
}

void TreeTransaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    --g_transactionDepth;
    while (m_workspace.transactionDepth() >= m_level)
        m_workspace.rollback();
}

bool commitEdit(TreeTransaction& transaction)
{
    try {
        transaction.commit();
        return true;
    } catch (...) {
        // Nothing of the edit stays: the box says why; no choice changes that.
        services::showStandardErrorBox(services::describeFailure(std::current_exception()));
        return false;
    }
}

} // namespace vty::tree
