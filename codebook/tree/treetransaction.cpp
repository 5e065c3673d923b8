#include "treetransaction.h"

#include "errhandler.h"

namespace vty::tree {

namespace {
int g_transactionDepth = 0;
}

int transactionDepth()
{
    return g_transactionDepth;
}

TreeTransaction::TreeTransaction(dao::Workspace& workspace) : m_transaction(workspace)
{
    ++g_transactionDepth;
}

// The layer's transaction rolls back as it goes, when still open.
TreeTransaction::~TreeTransaction() { ending(); }

void TreeTransaction::ending()
{
    if (m_transaction.open())
        --g_transactionDepth;
}

void TreeTransaction::commit()
{
    ending();
    m_transaction.commit();
}

void TreeTransaction::rollback()
{
    ending();
    m_transaction.rollback();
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
