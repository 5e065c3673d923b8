#pragma once
// The rules that start a drag in a browser window and the drag pointer shown
// while it lasts. The left button copies, the right button moves; both
// buttons, or the middle one, start nothing. The drag state itself is the
// program's one (windows/dragstate.h).

#include "dragstate.h"

#include <QString>

namespace vty::browser {

using windows::DragMode;
using windows::DragState;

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
// Mouse move over the list; needs neither an item nor a selection. A drag
// that begins carries the entries of ‹list› that are selected at that moment.
DragStart listMouseMove(DragState& state, HeldButtons buttons, const QList<windows::VariableListItem>& list);

// The drag pointer over a tree or a list (only while a list drag runs; a
// node drag keeps the pointer it started with).
int dragIconFor(DragKind kind, DragMode mode);
// Over a question text or an assignment list: the no-drop pointer while a
// list drag runs, else unchanged (0).
int iconOverNoDropArea(const DragState& state);

} // namespace vty::browser
