/*
 * Runs the steps of an edit and its commit, and turns their exceptions into an EditOutcome.
 * runEditStep repeats a step for as long as the user chooses Retry; commitEdit tries once.
 * ActionTransaction joins the two: runStep opens the transaction when needed, and on a failure
 * commitSoFar closes it before the error box shows.
 */
#include "treetransaction.h"

#include "errhandler.h"
#include "dbengine.h"
#include "lockwait.h"

namespace vty::tree {

EditOutcome runEditStep(const std::function<void()>& step, const std::function<bool()>& beforeTheBox)
{
    for (;;) {
        try {
            // Lives only as long as the try block, so it is already gone when a handler shows a
            // box.
            const dao::WaitingWrite userWaits;
            step();
            return EditOutcome::Committed;
        } catch (const EditExit&) {
            throw;
        } catch (...) {
            const bool waited = services::isEndedWait(std::current_exception());
            if (beforeTheBox && !beforeTheBox())
                return EditOutcome::RolledBack;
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

EditOutcome ActionTransaction::runStep(const std::function<void()>& step)
{
    return runEditStep(
        [&] {
            // Needed on each try: the commit before the box closed the transaction, so a Retry
            // must begin a new one.
            resume();
            step();
        },
        [this] { return commitSoFar(); });
}

void ActionTransaction::resume()
{
    if (!m_transaction || !m_transaction->open())
        m_transaction.emplace(m_workspace);
}

bool ActionTransaction::commitSoFar()
{
    if (!m_transaction || !m_transaction->open()) {
        m_transaction.reset();
        return !m_failed;
    }
    const EditOutcome outcome = commitEdit(*m_transaction);
    m_transaction.reset();
    // Once set this stays set, so a later successful commit cannot make finish() report Committed.
    m_failed = m_failed || outcome != EditOutcome::Committed;
    return !m_failed;
}

EditOutcome ActionTransaction::finish()
{
    if (commitSoFar())
        return EditOutcome::Committed;
    return EditOutcome::RolledBack;
}

} // namespace vty::tree
