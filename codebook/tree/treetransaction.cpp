#include "treetransaction.h"

#include "dbengine.h"
#include "errorbox.h"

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
    m_workspace.rollback();
}

bool commitEdit(const EditContext& context, TreeTransaction& transaction)
{
    try {
        transaction.commit();
        return true;
    } catch (...) {
        showErrorBox(context, describeError(std::current_exception()));
        return false;
    }
}

} // namespace vty::tree
