#include "transaction.h"

#include "dbengine.h"

namespace vty::dao {

Transaction::Transaction(Workspace& workspace) : m_workspace(workspace)
{
    m_workspace.beginTrans();
    m_level = m_workspace.transactionDepth();
    m_open = true;
}

Transaction::~Transaction()
{
    try {
        rollback();
    } catch (...) {
        // A rollback does not fail; nothing may leave a destructor either way.
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    m_open = false;
    m_workspace.commitTrans();
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    while (m_workspace.transactionDepth() >= m_level)
        m_workspace.rollback();
}

} // namespace vty::dao
