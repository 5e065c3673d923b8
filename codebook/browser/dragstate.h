#pragma once
// The drag state shared by every browser window, the rules that start a drag
// and the drag pointer shown while it lasts. The left button copies, the
// right button moves; both buttons, or the middle one, start nothing.

#include "dragmode.h"

#include <QString>

namespace vty::browser {

using tree::DragMode;

struct DragState {
    QString dragNode;            // key of the node of the last press on a tree (DragNode)
    DragMode dragMode = DragMode::None;
    bool isDragging = false;     // a drag from a list is in progress

    // Load of a browser window.
    void reset()
    {
        dragMode = DragMode::None;
        isDragging = false;
    }
};

// The one drag state of the program. DragNode and DragMode are shared with
// the main window's Copy command: pull them before the rules read them and
// push them after the rules changed them.
DragState& dragState();
void pullSharedDragState();
void pushSharedDragState();

enum class HeldButtons { None, Left, Right, Other };

// Pictures of imlIconsDrag, 1-based.
enum DragIcon : int {
    IconMoveVariables = 1,
    IconMoveNode = 2,
    IconCopyVariables = 3,
    IconCopyNode = 4,
    IconNoDrop = 5,
};

enum class DragKind { Node, Variables }; // from tvTreeView or from lvListView

struct DragStart {
    bool begin = false;  // a drag of the control begins
    int icon = 0;        // the control's drag icon, 0 when unchanged
    bool clearHighlight = false;
};

// Mouse move over the tree. ‹collapseOrExpand› is cleared by the first move
// with a button after a node was collapsed or expanded.
DragStart treeMouseMove(DragState& state, HeldButtons buttons, bool& collapseOrExpand);
// Mouse move over the list; needs neither an item nor a selection.
DragStart listMouseMove(DragState& state, HeldButtons buttons);

// The drag pointer over a tree or a list (only while a list drag runs; a
// node drag keeps the pointer it started with).
int dragIconFor(DragKind kind, DragMode mode);
// Over a question text or an assignment list: the no-drop pointer while a
// list drag runs, else unchanged (0).
int iconOverNoDropArea(const DragState& state);

} // namespace vty::browser
