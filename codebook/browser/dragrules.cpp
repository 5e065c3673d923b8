/*
 * Decides from the held button and the drag state whether a mouse move starts a drag, and which
 * icon belongs to it. The caller passes in the state, which is updated in place, and acts on the
 * returned DragStart. A move with no button held clears isDragging; both buttons or another one
 * leave the state as it is.
 */
#include "dragrules.h"

namespace vty::browser {

DragStart treeMouseMove(DragState& state, HeldButtons buttons, bool& collapseOrExpand)
{
    DragStart start;
    if (buttons == HeldButtons::Left || buttons == HeldButtons::Right) {
        // The first move after a collapse or expand is used up here, so that click does not turn
        // into a node drag; the next move can start one.
        if (collapseOrExpand) {
            collapseOrExpand = false;
            return start;
        }
        if (!state.dragNode.isEmpty()) {
            start.begin = !state.isDragging;
            state.dragMode = buttons == HeldButtons::Left ? DragMode::Copy : DragMode::Move;
            start.icon = buttons == HeldButtons::Left ? IconCopyNode : IconMoveNode;
        }
    } else if (buttons == HeldButtons::None) {
        state.isDragging = false;
        start.clearHighlight = true;
    }
    return start;
}

DragStart listMouseMove(DragState& state, HeldButtons buttons, const QList<windows::VariableListItem>& list)
{
    DragStart start;
    if (buttons == HeldButtons::Left || buttons == HeldButtons::Right) {
        if (!state.isDragging) {
            start.begin = true;
            // The old entries are cleared first, so the drag carries just the current selection;
            // later moves skip this block and leave the snapshot unchanged.
            state.variables.clear();
            for (const windows::VariableListItem& item : list)
                if (item.selected)
                    state.variables.append(item);
            state.dragMode = buttons == HeldButtons::Left ? DragMode::Copy : DragMode::Move;
            start.icon = buttons == HeldButtons::Left ? IconCopyVariables : IconMoveVariables;
        }
        state.isDragging = true;
    } else if (buttons == HeldButtons::None) {
        state.isDragging = false;
    }
    return start;
}

int dragIconFor(DragKind kind, DragMode mode)
{
    if (kind == DragKind::Node)
        return mode == DragMode::Move ? IconMoveNode : IconCopyNode;
    return mode == DragMode::Move ? IconMoveVariables : IconCopyVariables;
}

int iconOverNoDropArea(const DragState& state)
{
    // Only listMouseMove() sets isDragging here, so a node drag on its own yields 0 and keeps its
    // pointer.
    return state.isDragging ? IconNoDrop : 0;
}

} // namespace vty::browser
