#pragma once
// The child windows of the main window as the search and description
// windows handle them: showing a window in the frame, restoring a minimised
// one, minimising, and the frame's side-by-side arrangement.
#include <QFont>

class QWidget;

namespace vty::search {

// Shows the window in the main window's frame (a top-level window when
// there is none) and brings it to the front.
void presentWindow(QWidget* form);
// Makes the window the active child window and brings it to the front.
void activateWindow(QWidget* form);
bool isMinimised(const QWidget* form);
void restoreIfMinimised(QWidget* form);
void minimiseWindow(QWidget* form);
// The window is closed from sight (hidden with its frame); it stays loaded.
bool isHiddenWindow(const QWidget* form);
// Brings every maximised child window back to its normal state. While one of them is maximised, the frame shows every
// window it activates maximised, a window being minimised among them.
void restoreMaximisedWindows();
// Hides the window (and its frame); it stays loaded.
void hideWindow(QWidget* form);
// The design font of the windows: "MS Sans Serif" 8.25 pt (the system's
// sans-serif font stands in for it, under that name).
QFont designFont();
// The outer width of the window (its frame included), in twips.
double outerWidthTwips(const QWidget* form);

} // namespace vty::search
