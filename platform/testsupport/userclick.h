#pragma once
// Clicking as a user does: at the place where a control shows on the screen,
// on whatever widget really lies there. A control that another widget covers,
// or that lies outside its window, cannot be clicked this way.
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace vty::test {

// The centre of the part of the widget that shows (its visible region).
QPoint visibleCentre(const QWidget* widget);
// The widget a user reaches at the point (in the widget's coordinates):
// QApplication::widgetAt at its place on the screen.
QWidget* widgetUnder(const QWidget* widget, QPoint local);
// True when the point of the widget reaches the widget itself (or a child of it).
bool reachable(const QWidget* widget, QPoint local);
bool reachable(const QWidget* widget);
// Clicks (or double-clicks) the widget at the point, at its visible centre
// by default, through the widget really found there; false, and no click,
// when the point does not reach the widget.
bool userClick(QWidget* widget, QPoint local, Qt::MouseButton button = Qt::LeftButton);
bool userClick(QWidget* widget);
bool userDoubleClick(QWidget* widget, QPoint local);
// A click at the visible centre of a shown widget; a test failure, and no
// click, when it is hidden or another widget covers that place.
void clickWhereShown(QWidget* widget);

// How a failure names a widget: its object name, else its class, with its
// index in a control array ("name(2)"); "nothing" for none.
QString controlName(const QWidget* widget);

} // namespace vty::test
