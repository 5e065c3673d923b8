#pragma once
// The keys go back where the user works after a modal box: to a control of
// a window, an MDI child window of the main window included.
class QWidget;

namespace vty::ui {

// Makes the window that shows `control` the active one (and, inside an MDI
// area, its child window the active child) and gives `control` the focus.
// Nothing happens for a control that is gone, hidden or disabled.
void returnFocusTo(QWidget* control);

} // namespace vty::ui
