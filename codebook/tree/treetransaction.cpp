#include "treetransaction.h"

#include "errhandler.h"

namespace vty::tree {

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
