/*
 * Holds one drag state for the browser windows and translates it to and from the state in the
 * windows namespace, which stores the node as an optional and the mode as text. Pulling overwrites
 * the local node and mode, and pushing writes them back, so a change made between the two is lost
 * if a pull comes before the push. The mouse-move rules work on the state passed to them and do
 * not synchronise it themselves.
 */
#include "dragstate.h"

#include "sharedstate.h"

namespace vty::browser {

DragState& dragState()
{
    static DragState state;
    return state;
}

void pullSharedDragState()
{
    // isDragging is not part of the exchange; pulling leaves the local flag untouched.
    const windows::DragState& shared = windows::dragState();
    DragState& state = dragState();
    state.dragNode = shared.DragNode.value_or(QString());
    // The match is exact: "Move" gives Move and "Copy" gives Copy, while any other text, including
    // an empty one, becomes None.
    state.dragMode = shared.DragMode == QLatin1String("Move")   ? DragMode::Move
        : shared.DragMode == QLatin1String("Copy")              ? DragMode::Copy
                                                                 : DragMode::None;
}

void pushSharedDragState()
{
    windows::DragState& shared = windows::dragState();
    const DragState& state = dragState();
    // An empty key stands for no node on this side, so it is stored as nullopt and reads back as
    // an empty string.
    shared.DragNode = state.dragNode.isEmpty() ? std::nullopt : std::optional<QString>(state.dragNode);
    shared.DragMode = tree::dragModeText(state.dragMode);
}

DragStart treeMouseMove(DragState& state, HeldButtons buttons, bool& collapseOrExpand)
{
    DragStart start;
    if (buttons == HeldButtons::Left || buttons == HeldButtons::Right) {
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

DragStart listMouseMove(DragState& state, HeldButtons buttons)
{
    DragStart start;
    if (buttons == HeldButtons::Left || buttons == HeldButtons::Right) {
        if (!state.isDragging) {
            start.begin = true;
            state.dragMode = buttons == HeldButtons::Left ? DragMode::Copy : DragMode::Move;
            start.icon = buttons == HeldButtons::Left ? IconCopyVariables : IconMoveVariables;
        }
        // Setting the flag makes later moves of the same drag return begin as false and icon as 0.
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
    return state.isDragging ? IconNoDrop : 0;
}

} // namespace vty::browser
