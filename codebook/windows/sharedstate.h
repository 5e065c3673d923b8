#pragma once
// State that the browser windows, the search window and the main window
// share for the whole run.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace vty::windows {

// The source of a drag (or of Edit > Copy) in a browser window: the mode
// "Copy" or "Move", the window and the key of the node. The node is gone
// when its window is (window is then null).
struct DragState {
    QString DragMode;
    QPointer<QWidget> window;
    std::optional<QString> DragNode; // node key; nullopt for "nothing"
};
DragState& dragState();

// The text of the last quick search; empty until one was made.
QString& LastSearchText();

} // namespace vty::windows
