#pragma once
// Copying and moving an entry with everything below it (CopyMoveSubtree).
// The whole operation is one transaction: any failure, an Abort or Ignore in
// the error box, Cancel at the study-number question or a wait for another
// program's lock that ended without the copy rolls every row of it back,
// and the windows are changed only after the commit. A copy that such a
// wait kept out after the user typed a study number runs again, the typed
// number offered.
//
// Copying a category writes a new row under the target as its last child and
// repeats its assignments; moving does the same and then deletes the old
// assignments and row. Copying a study asks for a new study number and
// repeats its variables under it; moving a study changes only the parent
// and position of its row.

#include "dragstate.h"
#include "subtreenode.h"
#include "treetransaction.h"
#include "treewindows.h"

#include <QString>
#include <vector>

namespace vty::tree {

using windows::DragMode;

struct EditContext;

struct SubtreeEditResult {
    EditOutcome outcome = EditOutcome::RolledBack;
    std::vector<QString> newKeys; // keys of the entries written, in walk order
    PendingWindowChanges changes; // handed to the windows when committed
};

class SubtreeCopier {
public:
    SubtreeCopier(const EditContext& context, TreeWindows* windows);

    SubtreeEditResult run(const SubtreeNode& dragged, int sourceTreeType, int targetTreeType, const QString& targetParentKey,
                          DragMode mode);

private:
    // Leaves the copy: its rows are rolled back, and it ends so.
    struct Abandon : EditExit {
        EditOutcome outcome = EditOutcome::RolledBack;
    };
    struct Cancel : EditExit {};

    SubtreeEditResult runOnce(const SubtreeNode& dragged, int sourceTreeType, int targetTreeType, const QString& targetParentKey,
                              DragMode mode);

    QString copyNode(const SubtreeNode& node, int sourceTreeType, int targetTreeType, const QString& targetParentKey,
                     DragMode mode, SubtreeEditResult& result);
    QString copyCategory(const SubtreeNode& node, int sourceTreeType, int targetTreeType, const QString& targetParentKey,
                         DragMode mode, SubtreeEditResult& result);
    QString copyStudy(const SubtreeNode& node, int treeType, const QString& targetParentKey, DragMode mode,
                      SubtreeEditResult& result);
    QString askNewStudyNumber(int treeType, const QString& sourceNumber, const QString& title);
    void walk(const SubtreeNode& node, const QString& targetKey, int sourceTreeType, int targetTreeType, DragMode mode,
              SubtreeEditResult& result);

    const EditContext& m_context;
    TreeWindows* m_windows;
    QString m_lastAnswer;
    bool m_numberTyped = false; // in the copy on hand
};

} // namespace vty::tree
