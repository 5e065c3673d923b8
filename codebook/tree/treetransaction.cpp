#include "treetransaction.h"

#include "errhandler.h"
#include "lockwait.h"

namespace vty::tree {

EditOutcome runEditStep(const std::function<void()>& step)
{
    for (;;) {
        try {
            const dao::WaitingWrite userWaits;
            step();
            return EditOutcome::Committed;
        } catch (const EditExit&) {
            throw;
        } catch (...) {
            const bool waited = services::isEndedWait(std::current_exception());
            if (services::chooseAfterFailure() == services::ErrorChoice::Retry)
                continue;
            return waited ? EditOutcome::Waited : EditOutcome::RolledBack;
        }
    }
}

EditOutcome commitEdit(TreeTransaction& transaction)
{
    try {
        const dao::WaitingWrite userWaits;
        transaction.commit();
        return EditOutcome::Committed;
    } catch (...) {
        // Nothing of the edit stays: an ended wait is told as such, any
        // other failure in the box, whose choices change nothing of that.
        if (services::tellEndedWait(std::current_exception()))
            return EditOutcome::Waited;
        services::showStandardErrorBox(services::describeFailure(std::current_exception()));
        return EditOutcome::RolledBack;
    }
}

} // namespace vty::tree
