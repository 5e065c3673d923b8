#pragma once
// Variable assignments by a drop (CopyMoveVariable, AddStudyVariables):
// each selected list item puts one variable into the target category. A
// variable of a study is in a category at most once; a duplicate is skipped
// with a question that the user can silence for the rest of the drop. The
// study number is matched exactly, never as a pattern.

#include "dragstate.h"
#include "entrydeleter.h"
#include "treetransaction.h"
#include "treewindows.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vty::tree {

using windows::DragMode;

struct EditContext;

class AssignmentDrop {
public:
    // With `action`, every item is a step of that one transaction
    // (ActionTransaction), which commits what it did before each question;
    // without it, each item commits on its own.
    explicit AssignmentDrop(const EditContext& context, ActionTransaction* action = nullptr);

    // One item of a category's list into the target category; on Move the
    // source assignment goes, also when the target already held it. Each
    // item is one step of the drop (runEditStep): how it ended.
    EditOutcome copyMoveVariable(const VariableItem& item, const QString& sourceKey, const QString& targetKey, DragMode mode);
    // One item of a study's list into the target category.
    EditOutcome addStudyVariable(const VariableItem& item, const QString& studyKey, const QString& targetKey);

    bool showDuplicateMessage() const { return m_showDuplicateMessage; }
    int added() const { return m_added; }

private:
    // The variable of that study and name as the codebook spells them.
    std::optional<VariableItem> storedVariable(const QString& study, const QString& name) const;
    bool targetHolds(int targetType, qint64 targetId, const VariableItem& item) const;
    void reportDuplicate(const QString& message);
    // A message or question to the user, with what the action did so far committed first.
    template <class Ask>
    auto ask(Ask asking);
    EditOutcome runItem(const std::function<void()>& step);

    const EditContext& m_context;
    ActionTransaction* m_action;
    bool m_showDuplicateMessage = true; // each drop asks afresh
    int m_added = 0;
};

struct VariableTransfer {
    QString sourceKey;   // node whose list holds the items
    bool sourceIsStudy = false;
    QString targetKey;
    DragMode mode = DragMode::Copy;
    std::vector<VariableItem> items; // every item of the source list, in list order
    bool dropOnList = false;         // the bar's maximum is one more then
};

// The transfer of a confirmed drop of variables: the progress window with
// its count, one assignment per selected item, then the lists of the source
// and target tree types are filled again. The drop is one commit
// (ActionTransaction), each item a step of its own in it, committed before
// any question or error box. Returns the assignments added. A wait for
// another program's lock that ended without an item, or a commit that
// failed, ends the drop there; when no item was done, no list is filled
// again.
int transferVariables(const EditContext& context, const VariableTransfer& transfer, TreeWindows* windows);

} // namespace vty::tree
