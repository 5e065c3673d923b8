/*
 * Puts the selected variables of a study's or category's list into a target category.
 * transferVariables opens one ActionTransaction, gives it to an AssignmentDrop and sends each
 * selected item through addStudyVariable or copyMoveVariable. Both do their database work inside
 * runItem, which hands back an EditOutcome that decides whether the loop goes on. Boxes raised by
 * an item go through ask, which commits before the box opens and resumes after it. The
 * AssignmentDrop carries the count of added assignments and the user's answer about duplicates
 * from one item to the next.
 */
#include "variableassigner.h"

#include "codebookrecords.h"
#include "dao.h"
#include "editcontext.h"
#include "entrykey.h"
#include "entrystore.h"
#include "messagebox.h"
#include "treeprogress.h"
#include "treetransaction.h"

namespace vty::tree {

namespace {
// The message of a variable the target category holds already, written in
// both languages (its pieces do not pass through the text table).
QString duplicateMessage(ui::Language language, const QString& name, const QString& study)
{
    if (language == ui::Language::German)
        return QStringLiteral("Variable ") + name + QStringLiteral(" aus Studie ") + study
            + QStringLiteral(" ist bereits in Kategorie vorhanden und wird übersprungen!\r\n"
                             "Möchten Sie für jede weitere doppelte Variable diese Meldung bekommen?");
    return QStringLiteral("Variable ") + name + QStringLiteral(" from study  ") + study
        + QStringLiteral(" is already in Category and is skipped!\r\n"
                         "Do you want to get this message for each duplicate variable?");
}
} // namespace

AssignmentDrop::AssignmentDrop(const EditContext& context, ActionTransaction* action) : m_context(context), m_action(action) {}

template <class Ask>
auto AssignmentDrop::ask(Ask asking)
{
    // Nothing of the drop waits uncommitted while the user reads: no other
    // program waits for the file meanwhile.
    if (m_action && !m_action->commitSoFar())
        throw EditExit{};
    const auto answer = asking();
    // Takes the action up again for the statements that follow the box. Without m_action there is
    // nothing to commit or resume, and the question is simply asked.
    if (m_action)
        m_action->resume();
    return answer;
}

EditOutcome AssignmentDrop::runItem(const std::function<void()>& step)
{
    // An EditExit thrown by ask before its box opens ends here as RolledBack. The outcome alone
    // does not tell this from an item that was merely given up, so transferVariables also looks at
    // oneCommit.failed().
    try {
        return m_action ? m_action->runStep(step) : runEditStep(step);
    } catch (const EditExit&) {
        return EditOutcome::RolledBack; // the drop's commit before a question failed, and said so
    }
}

std::optional<VariableItem> AssignmentDrop::storedVariable(const QString& study, const QString& name) const
{
    // The select list fixes the positions read below: 0 is the study, 1 the variable name. They go
    // into VariableItem the other way round, name first.
    const auto row = codebookdb::openVariableRow(m_context.db(), study, name, QStringLiteral("fi_StudyNo, id_VarName"));
    if (row->eof())
        return std::nullopt;
    return VariableItem{row->value(1).toString(), row->value(0).toString(), true};
}

bool AssignmentDrop::targetHolds(int targetType, qint64 targetId, const VariableItem& item) const
{
    // Only the table name, chosen by tree type, is put into the text; the three key values are
    // bound as parameters.
    return EntryStore(m_context)
               .scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE fid = ? AND fi_VariableNo = ? AND fi_StudyNo = ?")
                           .arg(m_context.assignmentTable(targetType)),
                       {targetId, item.variable, item.study})
               .toLongLong()
        > 0;
}

void AssignmentDrop::reportDuplicate(const QString& message)
{
    // Once the user has answered No, the flag stops the test before ask is called, so later
    // duplicates cause neither a box nor the commit that goes with it. The answer lasts as long as
    // this AssignmentDrop.
    if (m_showDuplicateMessage && ask([&] { return ui::msgBox(message, ui::vbYesNo); }) == ui::vbNo)
        m_showDuplicateMessage = false;
}

EditOutcome AssignmentDrop::copyMoveVariable(const VariableItem& item, const QString& sourceKey, const QString& targetKey, DragMode mode)
{
    // The keys are parsed outside runItem, so an exception from a bad key leaves the method
    // instead of becoming an EditOutcome.
    const EntryKey source = parseKeyOrThrow(sourceKey);
    const EntryKey target = parseKeyOrThrow(targetKey);
    if (source.key() == target.key())
        return EditOutcome::RolledBack; // the drops never pass this pair; a move onto itself would lose the assignment
    return runItem([&] {
        m_context.step(item.variable);
        const EntryStore store(m_context);
        const qint64 sourceId = categoryId(source.id);
        const qint64 targetId = categoryId(target.id);
        const QString sourceTable = m_context.assignmentTable(source.treeType);
        // Question number and print selection belong to the assignment, not to the variable, so
        // they are read from the source row to be carried into the target.
        const auto found = store.rows(QStringLiteral("SELECT dt_QuestionNo, dt_PrintSelect FROM %1 WHERE fid = ? AND "
                                                     "fi_VariableNo = ? AND fi_StudyNo = ?")
                                          .arg(sourceTable),
                                      {sourceId, item.variable, item.study});
        if (found.empty()) {
            ask([&] { return ui::msgBox(m_context.getText(QStringLiteral("Variable %1 nicht gefunden!")).arg(item.variable)); });
            return;
        }
        // On a move, the insert into the target and the delete from the source end with the same
        // commit, so neither is committed without the other.
        TreeTransaction transaction(m_context.ws());
        if (!targetHolds(target.treeType, targetId, item)) {
            store.execute(QStringLiteral("INSERT INTO %1 (fid, fi_StudyNo, fi_VariableNo, dt_QuestionNo, dt_PrintSelect) "
                                         "VALUES (?, ?, ?, ?, ?)")
                              .arg(m_context.assignmentTable(target.treeType)),
                          {targetId, item.study, item.variable, found.front()[0], found.front()[1]});
            ++m_added;
        } else {
            // Nothing has been written yet; this closes the inner transaction before the question,
            // so that it is not open while the box waits for an answer. A move then needs a
            // transaction of its own for the delete.
            transaction.commit();
            reportDuplicate(duplicateMessage(m_context.language, item.variable, item.study));
            // A copy of a duplicate ends here. A move goes on to delete the source row, since the
            // target already holds the variable: one assignment is left and m_added stays as it
            // was.
            if (mode != DragMode::Move)
                return;
            TreeTransaction removal(m_context.ws());
            store.execute(QStringLiteral("DELETE FROM %1 WHERE fid = ? AND fi_VariableNo = ? AND fi_StudyNo = ?").arg(sourceTable),
                          {sourceId, item.variable, item.study});
            removal.commit();
            return;
        }
        if (mode == DragMode::Move)
            store.execute(QStringLiteral("DELETE FROM %1 WHERE fid = ? AND fi_VariableNo = ? AND fi_StudyNo = ?").arg(sourceTable),
                          {sourceId, item.variable, item.study});
        transaction.commit();
    });
}

EditOutcome AssignmentDrop::addStudyVariable(const VariableItem& item, const QString& studyKey, const QString& targetKey)
{
    const EntryKey study = parseKeyOrThrow(studyKey);
    const EntryKey target = parseKeyOrThrow(targetKey);
    return runItem([&] {
        m_context.step(item.variable);
        const EntryStore store(m_context);
        const qint64 targetId = categoryId(target.id);
        // The study comes from the node's key, not from the item. The spelling found in the
        // codebook is then used for both the duplicate check and the insert.
        const std::optional<VariableItem> found = storedVariable(study.id, item.variable);
        if (!found) {
            ask([&] { return ui::msgBox(m_context.getText(QStringLiteral("Variable nicht gefunden!"))); });
            return;
        }
        const VariableItem& variable = *found;
        if (targetHolds(target.treeType, targetId, variable)) {
            reportDuplicate(duplicateMessage(m_context.language, variable.variable, variable.study));
            return;
        }
        // Unlike a copy between categories, there is no source assignment here to take a question
        // number or print selection from, so those two columns are not set.
        store.execute(QStringLiteral("INSERT INTO %1 (fid, fi_StudyNo, fi_VariableNo) VALUES (?, ?, ?)")
                          .arg(m_context.assignmentTable(target.treeType)),
                      {targetId, variable.study, variable.variable});
        ++m_added;
    });
}

int transferVariables(const EditContext& context, const VariableTransfer& transfer, TreeWindows* windows)
{
    const Progress progress(context.progress);
    progress.maximum(float(transfer.items.size() + (transfer.dropOnList ? 1 : 0)));
    progress.value(0);
    progress.show();
    // Must be declared before drop, which keeps a pointer to it and so must not outlive it.
    ActionTransaction oneCommit(context.ws());
    AssignmentDrop drop(context, &oneCommit);
    // A study's list has no assignment that a move could remove, so a drop from it is a copy
    // whatever transfer.mode says. The status text follows the same choice.
    const DragMode mode = transfer.sourceIsStudy ? DragMode::Copy : transfer.mode;
    const QString action = context.getText(mode == DragMode::Move ? QStringLiteral("verschieben...") : QStringLiteral("kopieren..."));
    bool waited = false;
    bool anyDone = false;
    for (const VariableItem& item : transfer.items) {
        if (item.selected) {
            const EditOutcome outcome = transfer.sourceIsStudy
                ? drop.addStudyVariable(item, transfer.sourceKey, transfer.targetKey)
                : drop.copyMoveVariable(item, transfer.sourceKey, transfer.targetKey, mode);
            // An item given up in the error box is left and the next one
            // follows; another program's lock holds for the next ones as
            // well, and a commit of the drop that failed ends it.
            if (outcome == EditOutcome::Waited || oneCommit.failed()) {
                // Stays false when the drop ends on a failed commit with another outcome; the
                // lists are then filled again below even if no item was committed.
                waited = outcome == EditOutcome::Waited;
                break;
            }
            // One committed item is enough to have the lists filled again, even if a later item
            // ends in a wait.
            anyDone = anyDone || outcome == EditOutcome::Committed;
            progress.status(QStringLiteral("Variable '") + item.variable + QStringLiteral("' ") + context.getText(QStringLiteral("aus Studie"))
                            + QStringLiteral(" '") + item.study + QStringLiteral("' ") + action);
        }
        // Unselected items move the bar as well, because its maximum counts the whole list: 5
        // items with 2 selected make 5 steps.
        progress.step();
        progress.repaint();
    }
    // The drop's one commit (a failure is said in its box; the lists then
    // show what the commits before it kept).
    oneCommit.finish();
    // A wait that ended before any item was done changed nothing to show
    // (and the lists would only wait for the lock again).
    if (waited && !anyDone) {
        progress.hide();
        return 0;
    }
    progress.status(context.getText(QStringLiteral("Ansicht aktualisieren...")));
    progress.repaint();
    PendingWindowChanges changes;
    const auto source = EntryKey::parse(transfer.sourceKey);
    const auto target = EntryKey::parse(transfer.targetKey);
    if (source)
        changes.refillLists(source->treeType);
    // Fills each tree type once: source type 2 and target type 2 give one refill, types 2 and 5
    // give two. If the source key does not parse, the target's type is still refilled.
    if (target && (!source || target->treeType != source->treeType))
        changes.refillLists(target->treeType);
    changes.applyTo(windows);
    progress.status({});
    progress.hide();
    return drop.added();
}

} // namespace vty::tree
