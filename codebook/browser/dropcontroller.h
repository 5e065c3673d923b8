#pragma once
// Carries out a drop on a browser window's tree or list: the rules decide,
// a refusal is shown, the question is asked, and on OK the variables or the
// node are transferred and the windows brought up to date. Cancel and every
// refusal leave the database and the windows as they were.

#include "droptable.h"
#include "entrydeleter.h"
#include "subtreenode.h"
#include "treewindows.h"

#include <QString>
#include <vector>

namespace vty::tree {
struct EditContext;
}

namespace vty::browser {

// What a drop reads of a browser window.
class DropSite {
public:
    virtual ~DropSite() = default;
    virtual DropWindow window() const = 0;
    // The key and the keys of its ancestors, the node first.
    virtual std::vector<QString> chainOf(const QString& key) const = 0;
    virtual QString nodeText(const QString& key) const = 0;
    // The node with everything below it, as the tree holds it.
    virtual tree::SubtreeNode subtree(const QString& key) const = 0;
};

struct DropRequest {
    DropOn on = DropOn::Tree;
    DraggedControl dragged = DraggedControl::Other;
    const DropSite* source = nullptr;
    const DropSite* target = nullptr;
    QString highlightedKey;       // drop on a tree
    bool draggedIsTargetsOwnList = false;
    bool editStudiesMode = false;
};

struct DropOutcome {
    DropDecision decision;
    bool confirmed = false;
    bool committed = false;
};

// Uses and changes the program's drag state (DragMode, DragNode); variables
// dropped are those the drag state holds from the start of the drag.
DropOutcome performDrop(const tree::EditContext& context, const DropRequest& request, tree::TreeWindows* windows);

} // namespace vty::browser
