#pragma once
// Clicking as a user does: where the control shows on the screen, and only
// when a click there reaches it (no other window or control lies on top).
#include <QPoint>
#include <optional>

class QWidget;

namespace vty::test {

// Clicks `widget` with the left button at `at` (its own coordinates; its
// centre when not given) when the widget under that point on the screen is
// `widget` or one of its children; otherwise a test failure and no click.
bool clickWhereShown(QWidget* widget, std::optional<QPoint> at = std::nullopt);

} // namespace vty::test
