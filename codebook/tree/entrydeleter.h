#pragma once
// Deleting entries and variables. A subtree is deleted in one transaction:
// any failure, Abort or Ignore, or a wait for another program's lock that
// ended without the delete, rolls every row of it back and no window
// changes. A category loses its row and assignments, a study its row and
// its variables. Variables of a list are deleted one row each, found by
// exactly their name and study number; such a wait ends the delete at the
// variable on hand.

#include "browserstate.h"
#include "subtreecopier.h"
#include "subtreenode.h"
#include "treewindows.h"
#include "windowkinds.h"

#include <QString>
#include <vector>

namespace vty::tree {

struct EditContext;

// An entry of a browser window's variable list: the variable name, the
// study number and whether it is selected.
using VariableItem = windows::VariableListItem;

class EntryDeleter {
public:
    EntryDeleter(const EditContext& context, TreeWindows* windows);

    EditOutcome deleteSubtree(const SubtreeNode& node, int treeType);
    // One row per item; ‹nodeKey› is the node whose list shows the items.
    int deleteVariables(const QString& nodeKey, const std::vector<VariableItem>& items);

private:
    bool deleteEntry(const SubtreeNode& node, int treeType);
    const EditContext& m_context;
    TreeWindows* m_windows;
};

// The node selected after a deletion: the next sibling, else the previous
// one, else the parent. ‹siblings› are the keys of the parent's children in
// tree order, the deleted node among them.
QString nodeToSelectAfterDelete(const std::vector<QString>& siblings, const QString& deletedKey, const QString& parentKey);

struct DeleteCommandOptions {
    bool editStudiesMode = false;
    QString listTitle;                 // caption of lblTitle(1)
    QString listNodeKey;               // node whose variables the list shows
    std::vector<VariableItem> items;   // all items of the list
};

// The delete command on the active browser window; ‹selected› is the
// selected node with everything below it.
void runDeleteCommand(const EditContext& context, const BrowserWindowState& window, const SubtreeNode& selected,
                      const DeleteCommandOptions& options, TreeWindows* windows);

} // namespace vty::tree
