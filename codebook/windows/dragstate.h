#pragma once
// The drag state of the program, one for all windows: the browser windows
// write it when a drag starts and read it when it ends, and the main
// window's Edit > Copy writes the node a later drop carries.
#include "windowkinds.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vty::windows {

// What a drag does: the left button copies, the right button moves.
enum class DragMode { None, Copy, Move };

struct DragState {
    // DragNode: the key of the node of the last press on a tree (or of Edit
    // > Copy); empty for nothing.
    QString dragNode;
    // DragMode: "Copy" or "Move"; None before the first drag.
    DragMode dragMode = DragMode::None;
    // The window of DragNode; null once that window is gone.
    QPointer<QWidget> window;
    // IsDragging: a drag from a list is in progress.
    bool isDragging = false;
    // The variables a drag from a list carries: the entries selected when
    // the drag began. A selection that changes while the drag lasts (a list
    // that scrolls under the pointer) does not change what is dropped.
    QList<VariableListItem> variables;

    // The load of a browser window ends any drag in progress.
    void reset()
    {
        dragMode = DragMode::None;
        isDragging = false;
        variables.clear();
    }
};

// The one drag state of the program.
DragState& dragState();

} // namespace vty::windows
