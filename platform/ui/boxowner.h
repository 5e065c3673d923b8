#pragma once
// Message and input boxes belong to a window that outlives them. A window
// that running work shows and deletes on its own (the progress windows) may
// go while a box is open; a box it owned would go with it, under the feet of
// the code waiting for the answer. Such windows mark themselves, and a box
// never takes one of them as its owner.
class QWidget;

namespace vty::ui {

// Marks a window that work shows and deletes while it runs.
void markTransientWindow(QWidget& window);
bool isTransientWindow(const QWidget* window);

// The window a box opened now belongs to: the active window, unless it is
// transient; then the window that owns the transient one, else the
// application's visible main window; none when there is neither.
QWidget* boxOwner();

// The window the user works in now, which work started now belongs to: the
// active child window inside the box owner's window area, else the box
// owner itself; none when there is no box owner.
QWidget* workWindow();

} // namespace vty::ui
