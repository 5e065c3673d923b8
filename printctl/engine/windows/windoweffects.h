#pragma once
// The closing effect of the print dialog: the window fades out before it
// closes. Where the window system cannot make a window translucent (the
// offscreen and minimal platforms, some Wayland compositors) the window
// closes at once.

#include <QList>

class QWidget;

namespace vty::printctl {

// The opacities of a fade from ‹from› to ‹to› in ‹steps› equal steps, the
// last one exactly ‹to›; none for fewer than one step.
QList<double> fadeSteps(double from, double to, int steps);

// Fades ‹window› out over about ‹milliseconds›, letting window events run
// between the steps, and leaves it fully opaque again (the caller hides or
// closes it). Nothing happens when the platform has no translucent windows.
void fadeOutWindow(QWidget& window, int milliseconds = 150);

} // namespace vty::printctl
