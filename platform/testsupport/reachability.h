#pragma once
// Whether a user reaches a control with the mouse: a click lands on the
// widget that lies topmost at the control's visible centre (the part of it
// its parents do not cut off), which may be another widget laid over it.
// QAbstractButton::click() and friends reach a control whatever lies over it;
// these helpers ask the application, as a user's click does.
#include <QPoint>
#include <QStringList>

#include <optional>

class QWidget;

namespace vty::test {

// The centre of the part of `control` that its parents show, in global
// coordinates; nothing when no part of it shows.
std::optional<QPoint> visibleCentre(const QWidget& control);

// The controls of `window` (buttons, check and option boxes, combo boxes,
// text boxes, lists and grids, tab strips) that are visible and that a click
// at their visible centre does not reach, each "name: under other".
QStringList unreachableControls(const QWidget& window);

// Clicks `control` at its visible centre as a user does; a test failure
// (and no click) when another widget lies over that point.
void clickAsUser(QWidget* control);

} // namespace vty::test
