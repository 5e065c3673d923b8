#pragma once
// Ordering the entries that share a parent (ApplyOrder for trees): the
// entries get the order values 0 to n - 1 in list order, in one
// transaction. An entry whose row is gone rolls the whole reordering back
// with a message; the trees of the tree type are filled again either way,
// but for a wait for another program's lock that ended without the order
// (Waited: the position dialog keeps the order to be saved again).

#include "treetransaction.h"
#include "treewindows.h"

#include <QString>
#include <vector>

namespace vty::tree {

struct EditContext;

struct OrderEntry {
    QString text;
    QString id; // the node's key without the tree letter: a category id or a study number
};

class PositionList;

EditOutcome applyTreeOrder(const EditContext& context, int treeType, const std::vector<OrderEntry>& entries, TreeWindows* windows);

struct SiblingNode {
    QString key;
    QString text;
};

// The position dialog's list for the siblings of the selected node, in tree
// order, the selected one selected; empty for the root or no selection.
PositionList siblingPositionList(int treeType, const std::vector<SiblingNode>& siblings, const QString& selectedKey);
// OK in the position dialog for a tree.
EditOutcome applyPositionList(const EditContext& context, const PositionList& list, TreeWindows* windows);

} // namespace vty::tree
