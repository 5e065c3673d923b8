/*
 * Copies or moves a node and its descendants, parents first, inside one outer transaction with an
 * inner one for each entry. runOnce writes the dragged node, then walks its children, handing each
 * level the key its parent has just received. copyNode chooses the category or the study routine;
 * both write through the store and collect new keys and window changes in the one shared result.
 * Cancel and Abandon are thrown up to runOnce, which rolls back and empties that result, so the
 * windows get changes only after a commit.
 */
#include "subtreecopier.h"

#include "editcontext.h"
#include "entrykey.h"
#include "entrystore.h"
#include "messagebox.h"
#include "treeprogress.h"
#include "runtimeerror.h"
#include "studynumber.h"
#include "treetransaction.h"

namespace vty::tree {

SubtreeCopier::SubtreeCopier(const EditContext& context, TreeWindows* windows) : m_context(context), m_windows(windows) {}

SubtreeEditResult SubtreeCopier::run(const SubtreeNode& dragged, int sourceTreeType, int targetTreeType,
                                     const QString& targetParentKey, DragMode mode)
{
    // Repeats only when the wait ended without the copy and the user had typed a number in this
    // very attempt. m_lastAnswer outlives the attempt and becomes the next suggestion; a wait
    // without typed input is returned to the caller at once.
    for (;;) {
        m_numberTyped = false;
        SubtreeEditResult result = runOnce(dragged, sourceTreeType, targetTreeType, targetParentKey, mode);
        if (result.outcome != EditOutcome::Waited || !m_numberTyped)
            return result;
    }
}

SubtreeEditResult SubtreeCopier::runOnce(const SubtreeNode& dragged, int sourceTreeType, int targetTreeType,
                                         const QString& targetParentKey, DragMode mode)
{
    SubtreeEditResult result;
    const Progress progress(m_context.progress);
    // Declared outside the try block so that the handlers below can still roll it back.
    TreeTransaction outer(m_context.ws());
    try {
        const QString newKey = copyNode(dragged, sourceTreeType, targetTreeType, targetParentKey, mode, result);
        // A study move carries the entries below it along through their parent.
        if (!newKey.isEmpty()) {
            // The children go under the new key, not the old one: if the dragged category becomes
            // row 12, its children are written with 12 as their parent.
            for (const SubtreeNode& child : dragged.children)
                walk(child, newKey, sourceTreeType, targetTreeType, mode, result);
        }
        progress.toEnd();
        // A commit can fail to go through as well. Throwing its outcome sends it down the same
        // cleanup path as a failed entry.
        if (const EditOutcome committed = commitEdit(outer); committed != EditOutcome::Committed)
            throw Abandon{{}, committed};
    } catch (const Cancel&) {
        outer.rollback();
        // The rows behind these keys and changes no longer exist after the rollback, so neither
        // may reach the caller.
        result.changes.clear();
        result.newKeys.clear();
        result.outcome = EditOutcome::Cancelled;
        return result;
    } catch (const Abandon& abandon) {
        outer.rollback();
        result.changes.clear();
        result.newKeys.clear();
        result.outcome = abandon.outcome;
        return result;
    }
    // The old place is cleared in the windows only now that the move is committed. A moved
    // category was placed as a new node, so its old node is removed; a moved study records no such
    // change, so its whole tree is filled again.
    if (mode == DragMode::Move) {
        if (m_context.types().at(sourceTreeType).isStudyTree())
            result.changes.refillTrees(sourceTreeType);
        else
            result.changes.removeNode(sourceTreeType, dragged.key);
    }
    result.outcome = EditOutcome::Committed;
    result.changes.applyTo(m_windows);
    return result;
}

void SubtreeCopier::walk(const SubtreeNode& node, const QString& targetKey, int sourceTreeType, int targetTreeType, DragMode mode,
                         SubtreeEditResult& result)
{
    const Progress progress(m_context.progress);
    progress.status(QStringLiteral(" '") + node.text + QStringLiteral("' ")
                    + m_context.getText(mode == DragMode::Move ? QStringLiteral("verschieben...") : QStringLiteral("kopieren...")));
    progress.value(0);
    progress.repaint();
    // The node is written before its children because they need its new key as their parent. Moved
    // studies never get here: runOnce stops at their empty key, so a move in this method concerns
    // categories only.
    const QString newKey = copyNode(node, sourceTreeType, targetTreeType, targetKey, mode, result);
    for (const SubtreeNode& child : node.children)
        walk(child, newKey, sourceTreeType, targetTreeType, mode, result);
}

QString SubtreeCopier::copyNode(const SubtreeNode& node, int sourceTreeType, int targetTreeType, const QString& targetParentKey,
                                DragMode mode, SubtreeEditResult& result)
{
    const bool study = m_context.types().at(sourceTreeType).isStudyTree();
    // Checked before this entry writes anything, since the two kinds have different keys and
    // tables.
    if (study != m_context.types().at(targetTreeType).isStudyTree())
        throw ui::RuntimeError(ui::err::InvalidCall, QStringLiteral("Studies and categories cannot be mixed"));
    // Snapshots for a repeated step. If two keys were placed before and a failed try added a
    // third, the next try cuts the list back to two; without this, the entry would be listed
    // twice.
    const std::size_t placedBefore = result.newKeys.size();
    const PendingWindowChanges changesBefore = result.changes;
    QString newKey;
    const EditOutcome copied = runEditStep([&] {
        // A step run again starts from what the entries before it left.
        result.newKeys.resize(placedBefore);
        result.changes = changesBefore;
        TreeTransaction entry(m_context.ws());
        m_context.step(node.key);
        newKey = study ? copyStudy(node, targetTreeType, targetParentKey, mode, result)
                       : copyCategory(node, sourceTreeType, targetTreeType, targetParentKey, mode, result);
        entry.commit();
    });
    // Ignore cannot skip one entry of a subtree without leaving it half written.
    if (copied != EditOutcome::Committed)
        throw Abandon{{}, copied};
    return newKey;
}

QString SubtreeCopier::copyCategory(const SubtreeNode& node, int sourceTreeType, int targetTreeType,
                                    const QString& targetParentKey, DragMode mode, SubtreeEditResult& result)
{
    const EntryStore store(m_context);
    const Progress progress(m_context.progress);
    const qint64 id = categoryId(parseKeyOrThrow(node.key).id);
    const EntryKey target = parseKeyOrThrow(targetParentKey);
    const qint64 targetId = categoryId(target.id);
    // Read before any write, since the new row is made from it. If it is gone, the user is told
    // and the default outcome RolledBack ends the whole operation, not just this entry.
    const auto row = store.category(sourceTreeType, id);
    if (!row) {
        ui::msgBox(m_context.getText(QStringLiteral("Kann nicht kopiert werden! (")) + node.text + QLatin1Char(')'));
        throw Abandon{};
    }
    const int assignments = store.countAssignments(sourceTreeType, id);
    // One step for each assignment and two more: with 3 assignments the maximum is 5, and the bar
    // stands at 1 after the new row and at 4 after the assignments.
    progress.maximum(float(assignments + 2));
    const qint64 newId = store.insertCategory(targetTreeType, targetId, store.nextCategoryOrder(targetTreeType, targetId), *row);
    progress.value(1);
    store.copyAssignments(sourceTreeType, id, targetTreeType, newId);
    progress.value(float(assignments + 1));
    if (mode == DragMode::Move) {
        // Deletion comes last, when row and assignments have been repeated. The entries below are
        // not lost with their parent's row, because the walk takes them from the node's children
        // in memory, not from the database.
        store.deleteAssignments(sourceTreeType, id);
        store.deleteCategory(sourceTreeType, id);
    }
    const QString newKey = EntryKey::make(target.treeType, QString::number(newId));
    result.newKeys.push_back(newKey);
    result.changes.placeNode({target.treeType, targetParentKey, newKey, node.text, row->description.toString(),
                              row->descriptionEnglish.toString()});
    return newKey;
}

QString SubtreeCopier::copyStudy(const SubtreeNode& node, int treeType, const QString& targetParentKey, DragMode mode,
                                 SubtreeEditResult& result)
{
    const EntryStore store(m_context);
    const Progress progress(m_context.progress);
    const QString number = parseKeyOrThrow(node.key).id;
    const EntryKey target = parseKeyOrThrow(targetParentKey);
    const auto row = store.study(treeType, number);
    if (!row) {
        ui::msgBox(m_context.getText(QStringLiteral("Kann nicht kopiert werden! (")) + node.text + QLatin1Char(')'));
        throw Abandon{};
    }
    const int variables = store.countStudyVariables(number);
    progress.maximum(float(variables + 2));
    const qint64 order = store.nextStudyOrder(treeType, target.id);
    if (mode == DragMode::Move) {
        // The number stays the same, so neither variables nor descendants need rewriting. No
        // question is asked, and no key or window change is recorded.
        store.moveStudy(treeType, number, target.id, order);
        progress.value(1);
        return {}; // the entries below follow through their unchanged parent number
    }
    // Starts from the whole source row, so every field but number and parent is carried over.
    codebookdb::StudyRecord copy = *row;
    copy.number = askNewStudyNumber(treeType, number, codebookdb::textOf(row->title));
    copy.parent = target.id;
    store.insertStudy(treeType, copy, order);
    progress.value(1);
    store.copyStudyVariables(number, copy.number);
    progress.value(float(variables + 1));
    const QString newKey = EntryKey::make(target.treeType, copy.number);
    result.newKeys.push_back(newKey);
    result.changes.placeNode({target.treeType, targetParentKey, newKey, node.text, row->description, row->descriptionEnglish});
    return newKey;
}

QString SubtreeCopier::askNewStudyNumber(int treeType, const QString& sourceNumber, const QString& title)
{
    const EntryStore store(m_context);
    // The last typed answer is preferred to the source number, so in a subtree with several
    // studies each question starts from the previous answer, which the user need only adapt.
    QString suggestion = m_lastAnswer.isEmpty() ? sourceNumber : m_lastAnswer;
    for (;;) {
        const auto answer = ui::messageService().askText({m_context.getText(QStringLiteral("Bitte geben Sie eine neue Studiennummer für ")) + title,
                                                          m_context.getText(QStringLiteral("Studie kopieren")), suggestion});
        if (!answer)
            throw Cancel{};
        // Blank input asks again with the same suggestion and is not remembered.
        if (answer->trimmed().isEmpty())
            continue;
        suggestion = *answer;
        // Remembered as typed, before the checks, so a refused number comes back for correction,
        // and a repeated run offers it too.
        m_lastAnswer = *answer;
        m_numberTyped = true;
        const QString number = codebookdb::cleanStudyNumber(*answer);
        if (number.isEmpty()) {
            ui::msgBox(studyNumberRuleMessage(m_context));
            continue;
        }
        // Case is ignored, so s1 is no new number for S1; the question simply appears again,
        // without a message.
        if (number.compare(sourceNumber, Qt::CaseInsensitive) == 0)
            continue;
        if (store.studyExists(treeType, number)) {
            ui::msgBox(m_context.getText(QStringLiteral("Die Studiennummer ist bereits vergeben.")));
            continue;
        }
        return number;
    }
}

} // namespace vty::tree
