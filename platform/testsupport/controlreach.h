#pragma once
// Whether a user reaches every control of a window with the mouse: a click
// at a control's visible centre lands on the widget that lies topmost there
// (userclick.h), which may be another widget laid over it.
#include <QStringList>

class QWidget;

namespace vty::test {

// The controls of `window` (buttons, check and option boxes, combo boxes,
// text boxes, lists and grids, tab strips) that are visible and that a click
// at their visible centre does not reach, each "name: under other".
QStringList unreachableControls(const QWidget& window);

} // namespace vty::test
