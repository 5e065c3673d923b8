#pragma once
// Input as a user gives it: a click lands on whatever widget shows at the
// place, not on the widget the test means.
class QWidget;

namespace vty::test {

// A press and release of the left button where `w` shows its centre, on the
// widget that lies there; a test failure when `w` is hidden or nothing
// lies there.
void clickWhereShown(QWidget* w);

} // namespace vty::test
