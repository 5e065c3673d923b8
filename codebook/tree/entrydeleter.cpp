/*
 * Deletes a subtree or the selected variables of a list, after runDeleteCommand has picked one of
 * the two by where the focus is and had the user confirm. A subtree is walked from the top down
 * within an outer transaction, with an edit step and a nested transaction per entry, and the
 * windows are updated only once the outer commit succeeds. Variables instead get an edit step
 * each, so those deleted before a lock wait stay deleted and the lists are refilled for them.
 */
#include "entrydeleter.h"

#include "editcontext.h"
#include "entrykey.h"
#include "entrystore.h"
#include "language.h"
#include "messagebox.h"
#include "treeprogress.h"
#include "treetransaction.h"

#include <algorithm>

namespace vty::tree {

namespace {
// Leaves the delete of a subtree: its rows are rolled back, and it ends so.
struct Abandon {
    // How the failed entry's step ended; deleteSubtree returns it after the rollback.
    EditOutcome outcome;
};
} // namespace

EntryDeleter::EntryDeleter(const EditContext& context, TreeWindows* windows) : m_context(context), m_windows(windows) {}

// Deletes one entry without its children, which the walk in deleteSubtree visits separately. It
// returns false, with nothing deleted, when the row is missing.
bool EntryDeleter::deleteEntry(const SubtreeNode& node, int treeType)
{
    const EntryStore store(m_context);
    const Progress progress(m_context.progress);
    const EntryKey key = parseKeyOrThrow(node.key);
    if (m_context.types().at(treeType).isStudyTree()) {
        if (!store.studyExists(treeType, key.id))
            return false;
        // The maximum is the count of dependent rows plus 2, so with 5 variables the bar runs to 7
        // and stands at 5 once they are gone, leaving room for the entry itself.
        progress.maximum(float(store.countStudyVariables(key.id) + 2));
        progress.value(float(store.deleteStudyVariables(key.id)));
        store.deleteStudy(treeType, key.id);
    } else {
        const qint64 id = categoryId(key.id);
        if (!store.category(treeType, id))
            return false;
        progress.maximum(float(store.countAssignments(treeType, id) + 2));
        progress.value(float(store.deleteAssignments(treeType, id)));
        store.deleteCategory(treeType, id);
    }
    progress.step();
    return true;
}

EditOutcome EntryDeleter::deleteSubtree(const SubtreeNode& node, int treeType)
{
    const Progress progress(m_context.progress);
    TreeTransaction outer(m_context.ws());
    try {
        node.visitPreOrder([&](const SubtreeNode& entry, int depth) {
            if (depth > 0) {
                progress.status(QStringLiteral(" '") + entry.text + QStringLiteral("' ") + m_context.getText(QStringLiteral("löschen...")));
                progress.value(0);
                progress.repaint();
            }
            bool found = true;
            // The nested transaction is opened inside the step, so each run of the step has its
            // own and commits it only when the hook and the delete have both returned.
            const EditOutcome deleted = runEditStep([&] {
                TreeTransaction nested(m_context.ws());
                m_context.step(entry.key);
                found = deleteEntry(entry, treeType);
                nested.commit();
            });
            // The exception leaves the walk from inside the visitor, at whatever depth it stands,
            // and carries the outcome to the rollback below.
            if (deleted != EditOutcome::Committed)
                throw Abandon{deleted};
            // An entry that is already gone is only told to the user; the walk goes on.
            if (!found)
                ui::msgBox(m_context.getText(QStringLiteral("Nicht gefunden!")));
        });
        progress.toEnd();
        // The final commit can fail or be kept out as well, so the windows are touched only past
        // this point.
        if (const EditOutcome committed = commitEdit(outer); committed != EditOutcome::Committed)
            return committed;
    } catch (const Abandon& abandon) {
        outer.rollback();
        return abandon.outcome;
    }
    PendingWindowChanges changes;
    changes.removeNode(treeType, node.key);
    changes.refillLists(treeType);
    changes.applyTo(m_windows);
    return EditOutcome::Committed;
}

int EntryDeleter::deleteVariables(const QString& nodeKey, const std::vector<VariableItem>& items)
{
    const EntryStore store(m_context);
    const Progress progress(m_context.progress);
    const EntryKey key = parseKeyOrThrow(nodeKey);
    const bool study = m_context.types().at(key.treeType).isStudyTree();
    int deleted = 0;
    bool waited = false;
    for (const VariableItem& item : items) {
        if (item.selected) {
            int changed = 0;
            // In the study tree the variable itself is deleted from tkey_Variable; in a category
            // tree only its assignment to this node goes and the variable stays.
            const EditOutcome outcome = runEditStep([&] {
                // Exactly this name and study number, never a pattern.
                if (study)
                    changed = store.execute(QStringLiteral("DELETE FROM tkey_Variable WHERE fi_StudyNo = ? AND id_VarName = ?"),
                                            {item.study, item.variable});
                else
                    changed = store.execute(QStringLiteral("DELETE FROM %1 WHERE fid = ? AND fi_VariableNo = ? AND fi_StudyNo = ?")
                                                .arg(m_context.assignmentTable(key.treeType)),
                                            {categoryId(key.id), item.variable, item.study});
            });
            // Abort or Ignore leaves this item and the next one follows;
            // another program's lock holds for the next ones as well.
            if (outcome == EditOutcome::Waited) {
                waited = true;
                break;
            }
            // A committed step that changed no row means that no row matched the item.
            if (outcome == EditOutcome::Committed && changed == 0)
                ui::msgBox(m_context.getText(QStringLiteral("Variable nicht gefunden!")));
            deleted += changed;
        }
        progress.status(QStringLiteral("Variable '") + item.variable + QStringLiteral("' ") + m_context.getText(QStringLiteral("aus Studie"))
                        + QStringLiteral(" '") + item.study + QStringLiteral("' ") + m_context.getText(QStringLiteral("löschen...")));
        // Unselected items advance the bar too, because runDeleteCommand sets its maximum to the
        // number of all items.
        progress.step();
        progress.repaint();
    }
    // A wait that ended before anything was deleted changed nothing to show
    // (and the lists would only wait for the lock again).
    if (waited && deleted == 0)
        return 0;
    PendingWindowChanges changes;
    changes.refillLists(key.treeType);
    changes.applyTo(m_windows);
    return deleted;
}

// With siblings C4, C7 and C9, deleting C7 selects C9 and deleting C9 selects C7. An only child,
// or a key not among the siblings, gives the parent.
QString nodeToSelectAfterDelete(const std::vector<QString>& siblings, const QString& deletedKey, const QString& parentKey)
{
    const auto it = std::find(siblings.begin(), siblings.end(), deletedKey);
    if (it == siblings.end())
        return parentKey;
    if (it + 1 != siblings.end())
        return *(it + 1);
    if (it != siblings.begin())
        return *(it - 1);
    return parentKey;
}

void runDeleteCommand(const EditContext& context, const BrowserWindowState& window, const SubtreeNode& selected,
                      const DeleteCommandOptions& options, TreeWindows* windows)
{
    if (window.treeType == 0)
        return;
    if (window.isStudy && !options.editStudiesMode) {
        ui::msgBox(context.getText(QStringLiteral("Studien und deren Variablen können nicht gelöscht werden")));
        return;
    }
    const Progress progress(context.progress);
    EntryDeleter deleter(context, windows);
    if (window.treeHasFocus) {
        if (window.selectedKey.isEmpty())
            return;
        const auto key = EntryKey::parse(window.selectedKey);
        // A key that cannot be parsed is refused with the same message as the root, whose id is 0.
        if (!key || key->isRoot()) {
            ui::msgBox(context.getText(QStringLiteral("Oberster Eintrag kann nicht gelöscht werden")));
            return;
        }
        const QString prompt = context.getText(QStringLiteral("Möchten Sie löschen:")) + QStringLiteral("\r\n '") + window.selectedText
            + QStringLiteral("'\r\n")
            + context.getText(QStringLiteral("(Achtung! Alle Unterkategorien und Variablenzuordnungen werden mitgelöscht!)"));
        // The text table compares without regard to case: one English title for both.
        const QString title = context.getText(window.isStudy ? QStringLiteral("löschen") : QStringLiteral("Löschen"));
        if (ui::msgBox(prompt, ui::vbOKCancel, title) != ui::vbOK)
            return;
        progress.show();
        deleter.deleteSubtree(selected, window.treeType);
        progress.status({});
        progress.hide();
        return;
    }
    // Without the focus in the list, or with an empty list or title, the command ends silently
    // before any question.
    if (!window.listHasFocus || options.items.empty() || options.listTitle.isEmpty())
        return;
    QString prompt;
    if (window.isStudy)
        prompt = context.getText(QStringLiteral("Möchten Sie die ausgewählten Variablen löschen:")) + QStringLiteral("\r\n'")
            + options.listTitle + QStringLiteral("' ") + context.getText(QStringLiteral("löschen?"));
    else
        prompt = ui::byLanguage(context.language, QStringLiteral("Do you want to delete the selected variables:"),
                                  QStringLiteral("Möchten Sie die ausgewählten Variablen löschen:"))
            + QStringLiteral("\r\n '") + options.listTitle + QStringLiteral("' ?");
    if (ui::msgBox(prompt, ui::vbOKCancel) != ui::vbOK)
        return;
    progress.maximum(float(options.items.size()));
    progress.value(0);
    progress.show();
    // The list's own node key is passed, not the tree's selection, since the assignments to delete
    // are those of the node the list shows.
    deleter.deleteVariables(options.listNodeKey, options.items);
    progress.status({});
    progress.hide();
}

} // namespace vty::tree
